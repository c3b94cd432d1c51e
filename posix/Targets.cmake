# The detection benchmark of the POSIX edge, timed without sanitizers.
if(NOT KADRIX_BUILD_BENCH OR NOT KADRIX_POSIX_SOURCES OR NOT TARGET kadrix_portable_fast)
  return()
endif()

find_package(Threads REQUIRED)
add_library(kadrix_posix_fast STATIC ${KADRIX_POSIX_SOURCES})
target_link_libraries(kadrix_posix_fast PUBLIC kadrix_portable_fast Threads::Threads PkgConfig::KADRIX_OCIO)
target_compile_options(kadrix_posix_fast PRIVATE -O2)

add_executable(kadrix_posix_detect_bench ${PROJECT_SOURCE_DIR}/bench/posix_detect_bench.cpp)
target_include_directories(kadrix_posix_detect_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
target_compile_options(kadrix_posix_detect_bench PRIVATE -O2)
target_link_libraries(kadrix_posix_detect_bench PRIVATE kadrix_posix_fast)

add_custom_target(bench_posix
  COMMAND ${PROJECT_SOURCE_DIR}/bench/make-frame-folder ${CMAKE_BINARY_DIR}/bench-frames
  COMMAND $<TARGET_FILE:kadrix_posix_detect_bench> ${CMAKE_BINARY_DIR}/bench-frames
  DEPENDS kadrix_posix_detect_bench
  USES_TERMINAL
  VERBATIM)
