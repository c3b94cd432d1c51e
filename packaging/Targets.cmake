# The release files (`make dist`) and their tests. Included by
# cmake/Native.cmake once the Windows build is set up: the release needs both
# the Windows programs and the Linux kadrix.
if(NOT KADRIX_WINDOWS OR NOT TARGET kadrix)
  return()
endif()

# The Linux kadrix as it ships: optimised, without the sanitizers the
# development build carries. The benchmarks' libraries are that already.
if(NOT TARGET kadrix_portable_fast)
  add_library(kadrix_portable_fast STATIC ${KADRIX_PORTABLE_SOURCES})
  target_include_directories(kadrix_portable_fast PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(kadrix_portable_fast PRIVATE -O2)
endif()
if(NOT TARGET kadrix_posix_fast)
  find_package(Threads REQUIRED)
  add_library(kadrix_posix_fast STATIC ${KADRIX_POSIX_SOURCES})
  target_link_libraries(kadrix_posix_fast PUBLIC kadrix_portable_fast Threads::Threads)
  target_compile_options(kadrix_posix_fast PRIVATE -O2)
endif()
# Debian's hardening flags, as its own packages are built; the benchmarks
# that share these libraries lose nothing measurable to them.
foreach(target kadrix_portable_fast kadrix_posix_fast)
  target_compile_options(${target} PRIVATE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
endforeach()
add_executable(kadrix_release
  ${PROJECT_SOURCE_DIR}/cli/CliRun.cpp
  ${PROJECT_SOURCE_DIR}/cli/PosixSystem.cpp
  ${PROJECT_SOURCE_DIR}/cli/PosixMain.cpp)
target_compile_options(kadrix_release PRIVATE -O2 -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
target_link_options(kadrix_release PRIVATE -Wl,-z,relro -Wl,-z,now)
target_link_libraries(kadrix_release PRIVATE kadrix_posix_fast)
set_target_properties(kadrix_release PROPERTIES OUTPUT_NAME kadrix RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/release)
kadrix_warnings(kadrix_release)

set(KADRIX_DIST_ARGS ${PROJECT_VERSION} ${KADRIX_WINDOWS_BUILD}/program $<TARGET_FILE:kadrix_release>)
# `make dist` copies what this makes into the checkout's dist/.
add_custom_target(dist
  COMMAND ${PROJECT_SOURCE_DIR}/tools/make-dist ${KADRIX_DIST_ARGS} ${CMAKE_BINARY_DIR}/dist
  DEPENDS windows kadrix_release
  USES_TERMINAL
  VERBATIM)

if(NOT KADRIX_BUILD_TESTS)
  return()
endif()

# The tests take the release files as a user gets them, made afresh from this
# build into a folder of their own.
set(KADRIX_DIST_TEST_DIR ${CMAKE_BINARY_DIR}/dist-test)
add_test(NAME dist_files
  COMMAND ${PROJECT_SOURCE_DIR}/tools/make-dist ${KADRIX_DIST_ARGS} ${KADRIX_DIST_TEST_DIR}/files)
set_tests_properties(dist_files PROPERTIES FIXTURES_SETUP release_files TIMEOUT 600)

# What the Windows release's texts say against what it is: the notices
# against the programs' imports and the third-party code, README.txt.
add_test(NAME dist_texts
  COMMAND ${PROJECT_SOURCE_DIR}/tests/dist/shipped-texts-test ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR}
          ${KADRIX_WINDOWS_BUILD}/program ${KADRIX_DIST_TEST_DIR}/files
          ${CMAKE_BINARY_DIR}/cache/openexr-mingw-3.1.5/LICENSE-OpenEXR.md
          ${CMAKE_BINARY_DIR}/cache/openexr-mingw-3.1.5/LICENSE-Imath.md)
set_tests_properties(dist_texts PROPERTIES FIXTURES_REQUIRED release_files)

# The installer and the portable zip under Wine, in a prefix of their own:
# installing writes the user's registry, which no other test may see.
add_test(NAME dist_windows_tests
  COMMAND ${PROJECT_SOURCE_DIR}/tests/dist/run-windows-tests ${PROJECT_VERSION} ${KADRIX_DIST_TEST_DIR}
          ${KADRIX_WINDOWS_BUILD}/kadrix_dist_tests.exe ${CMAKE_BINARY_DIR}/demo/demo_0001.png)
set_tests_properties(dist_windows_tests PROPERTIES
  ENVIRONMENT "KADRIX_WINE=${KADRIX_WINE}"
  FIXTURES_REQUIRED release_files
  TIMEOUT 900)

# The .deb installed on this machine and removed again, pass or fail.
add_test(NAME dist_deb_tests
  COMMAND ${PROJECT_SOURCE_DIR}/tests/dist/deb-test ${PROJECT_VERSION} ${KADRIX_DIST_TEST_DIR}/files
          ${CMAKE_BINARY_DIR}/demo)
set_tests_properties(dist_deb_tests PROPERTIES FIXTURES_REQUIRED release_files TIMEOUT 600)
