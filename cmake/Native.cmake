# Linux: the platform-free code and its tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, plus the Windows build (cross-compiled with
# MinGW-w64) whose tests CTest runs under Wine.
find_package(GTest REQUIRED)
enable_testing()
include(${PROJECT_SOURCE_DIR}/cmake/FrameReaders.cmake)

# The colour management library: Debian's libopencolorio-dev natively, its
# shared library (the Windows build links 2.1.3 of the same series statically).
if(NOT TARGET PkgConfig::KADRIX_OCIO)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(KADRIX_OCIO REQUIRED IMPORTED_TARGET OpenColorIO=2.1.2)
endif()

set(KADRIX_SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)

add_library(kadrix_portable STATIC ${KADRIX_PORTABLE_SOURCES})
target_include_directories(kadrix_portable PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(kadrix_portable PUBLIC ${KADRIX_SANITIZE})
target_link_options(kadrix_portable PUBLIC ${KADRIX_SANITIZE})
kadrix_warnings(kadrix_portable)
kadrix_frame_readers(kadrix_portable)

if(KADRIX_BUILD_TESTS)
  file(GLOB KADRIX_NATIVE_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/native/*.cpp)
  add_executable(kadrix_native_tests ${KADRIX_NATIVE_TEST_SOURCES})
  target_link_libraries(kadrix_native_tests PRIVATE kadrix_portable GTest::gtest GTest::gtest_main)
  kadrix_warnings(kadrix_native_tests)
  add_test(NAME native_tests COMMAND kadrix_native_tests)
  # tools/install-deps puts a decimal-comma locale here.
  set_tests_properties(native_tests PROPERTIES ENVIRONMENT "LOCPATH=${CMAKE_BINARY_DIR}/locale")
  # Sample files the native tests need, made with Debian's tools.
  include(${PROJECT_SOURCE_DIR}/tests/native/Fixtures.cmake OPTIONAL)
  include(${PROJECT_SOURCE_DIR}/tests/exr-fixtures/Fixtures.cmake)
  include(${PROJECT_SOURCE_DIR}/tests/layer-frames/Fixtures.cmake)
  kadrix_needs_exr_fixtures(native_tests)
  # The EXR tests hold the reader's pictures against the library's own C++
  # interface; only their file sees its headers.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/native/ExrFrameTest.cpp PROPERTIES
    INCLUDE_DIRECTORIES "${KADRIX_OPENEXR_INCLUDE_DIRS}")
  target_link_libraries(kadrix_native_tests PRIVATE ${KADRIX_OPENEXR_LINK_LIBRARIES})
  # The colour library's own test links it directly.
  target_link_libraries(kadrix_native_tests PRIVATE PkgConfig::KADRIX_OCIO)
endif()

if(KADRIX_BUILD_BENCH)
  # Timed without sanitizers.
  add_library(kadrix_portable_fast STATIC ${KADRIX_PORTABLE_SOURCES})
  target_include_directories(kadrix_portable_fast PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(kadrix_portable_fast PRIVATE -O2)
  kadrix_frame_readers(kadrix_portable_fast)
  add_executable(kadrix_progress_bench bench/progress_bench.cpp)
  target_compile_options(kadrix_progress_bench PRIVATE -O2)
  target_link_libraries(kadrix_progress_bench PRIVATE kadrix_portable_fast)
endif()

# --- The POSIX edge and the command-line tool on Linux -----------------------
if(KADRIX_POSIX_SOURCES)
  # The colour library is read under the POSIX edge, where `kadrix` builds
  # its transforms.
  list(APPEND KADRIX_POSIX_SOURCES ${KADRIX_COLOUR_SOURCES})
  add_library(kadrix_posix STATIC ${KADRIX_POSIX_SOURCES})
  target_link_libraries(kadrix_posix PUBLIC kadrix_portable PkgConfig::KADRIX_OCIO)
  kadrix_warnings(kadrix_posix)
  if(KADRIX_BUILD_TESTS)
    file(GLOB KADRIX_POSIX_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/posix/*.cpp)
    if(KADRIX_POSIX_TEST_SOURCES)
      add_executable(kadrix_posix_tests ${KADRIX_POSIX_TEST_SOURCES})
      target_link_libraries(kadrix_posix_tests PRIVATE kadrix_posix GTest::gtest GTest::gtest_main)
      kadrix_warnings(kadrix_posix_tests)
      add_test(NAME posix_tests COMMAND kadrix_posix_tests)
      set_tests_properties(posix_tests PROPERTIES ENVIRONMENT "KADRIX_TEST_TMP=${CMAKE_BINARY_DIR}/posix-test-output")
    endif()
  endif()
endif()
# Benchmarks and other targets of the POSIX edge.
include(${PROJECT_SOURCE_DIR}/posix/Targets.cmake OPTIONAL)
# The command-line tool `kadrix`, its tests and benchmarks.
include(${PROJECT_SOURCE_DIR}/cli/Targets.cmake OPTIONAL)

# --- The Windows program, cross-compiled, and its tests under Wine ---------
option(KADRIX_WINDOWS "Cross-compile the Windows program with MinGW-w64 and test it under Wine" ON)
if(NOT KADRIX_WINDOWS)
  return()
endif()

# Wine prefix, FFmpeg and test folders all live inside this build folder.
set(KADRIX_WINE ${PROJECT_SOURCE_DIR}/tools/wine-run)
set(KADRIX_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(KADRIX_FFMPEG_EXE ${CMAKE_BINARY_DIR}/cache/ffmpeg/ffmpeg.exe CACHE FILEPATH "Windows ffmpeg.exe for the tests")
set(KADRIX_TEST_OUTPUT ${CMAKE_BINARY_DIR}/test-output)

# Wine sees the Linux root as drive Z:.
string(REPLACE "/" "\\" KADRIX_FFMPEG_WIN "Z:${KADRIX_FFMPEG_EXE}")
string(REPLACE "/" "\\" KADRIX_TEST_OUTPUT_WIN "Z:${KADRIX_TEST_OUTPUT}")
string(REPLACE "/" "\\" KADRIX_BENCH_FRAMES_WIN "Z:${CMAKE_BINARY_DIR}/bench-frames")
string(REPLACE "/" "\\" KADRIX_APP_WIN "Z:${CMAKE_BINARY_DIR}/windows/program/KadrixV2.exe")
string(REPLACE "/" "\\" KADRIX_APP_BENCH_FRAME_WIN "Z:${CMAKE_BINARY_DIR}/bench-app-frames/bench_0001.png")
string(REPLACE "/" "\\" KADRIX_APP_BENCH_EXR_WIN "Z:${CMAKE_BINARY_DIR}/bench-app-exr/bench_0001.exr")
string(REPLACE "/" "\\" KADRIX_APP_BENCH_PIZ_WIN "Z:${CMAKE_BINARY_DIR}/bench-app-exr-piz/bench_0001.exr")
string(REPLACE "/" "\\" KADRIX_APP_BENCH_DWAA_WIN "Z:${CMAKE_BINARY_DIR}/bench-app-exr-dwaa/bench_0001.exr")
string(REPLACE "/" "\\" KADRIX_APP_BENCH_4K_WIN "Z:${CMAKE_BINARY_DIR}/bench-app-exr-4k/bench_0001.exr")
string(REPLACE "/" "\\" KADRIX_APP_BENCH_4K_DWAA_WIN "Z:${CMAKE_BINARY_DIR}/bench-app-exr-4k-dwaa/bench_0001.exr")

include(ExternalProject)
set(KADRIX_WINDOWS_BUILD ${CMAKE_BINARY_DIR}/windows)
ExternalProject_Add(windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${KADRIX_WINDOWS_BUILD}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=Release
    -DKADRIX_BUILD_TESTS=${KADRIX_BUILD_TESTS}
    -DKADRIX_BUILD_BENCH=${KADRIX_BUILD_BENCH}
    -DKADRIX_FFMPEG_EXE=${KADRIX_FFMPEG_EXE}
    -DKADRIX_OPENEXR_MINGW=${CMAKE_BINARY_DIR}/cache/openexr-mingw-3.1.5
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON
)

if(KADRIX_BUILD_TESTS)
  add_test(NAME windows_tests
    COMMAND ${KADRIX_WINE} ${KADRIX_WINDOWS_BUILD}/kadrix_windows_tests.exe)
  set_tests_properties(windows_tests PROPERTIES
    ENVIRONMENT "WINEPREFIX=${KADRIX_WINEPREFIX};KADRIX_TEST_FFMPEG=${KADRIX_FFMPEG_WIN};KADRIX_TEST_OUTPUT=${KADRIX_TEST_OUTPUT_WIN}"
    FIXTURES_SETUP exported_videos
    # These tests point the prefix's AppData at a folder of their own for a
    # while; the program started by the end-to-end tests must not see that.
    RESOURCE_LOCK wineprefix_appdata
    TIMEOUT 1800)

  # The real program in a real window, driven from outside. Its screenshots
  # are kept in build/screenshots for people to look at.
  file(GLOB KADRIX_E2E_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/e2e/*.cpp)
  set(KADRIX_SCREENSHOTS ${CMAKE_BINARY_DIR}/screenshots)
  string(REPLACE "/" "\\" KADRIX_SCREENSHOTS_WIN "Z:${KADRIX_SCREENSHOTS}")
  if(KADRIX_E2E_TEST_SOURCES)
    add_test(NAME e2e_tests
      COMMAND ${KADRIX_WINE} ${KADRIX_WINDOWS_BUILD}/kadrix_e2e_tests.exe --gtest_filter=-HighDpiTest.*)
    set_tests_properties(e2e_tests PROPERTIES
      ENVIRONMENT "WINEPREFIX=${KADRIX_WINEPREFIX};KADRIX_APP=${KADRIX_APP_WIN};KADRIX_TEST_OUTPUT=${KADRIX_TEST_OUTPUT_WIN};KADRIX_SCREENSHOTS=${KADRIX_SCREENSHOTS_WIN}"
      FIXTURES_SETUP exported_videos
      RESOURCE_LOCK wineprefix_appdata
      TIMEOUT 1800)
    # The window on a 150% screen, on a display tall enough to hold it. It
    # sets the prefix's screen DPI for a while, so nothing else may run then.
    add_test(NAME e2e_high_dpi_tests
      COMMAND ${KADRIX_WINE} ${KADRIX_WINDOWS_BUILD}/kadrix_e2e_tests.exe --gtest_filter=HighDpiTest.*)
    set_tests_properties(e2e_high_dpi_tests PROPERTIES
      ENVIRONMENT "WINEPREFIX=${KADRIX_WINEPREFIX};KADRIX_APP=${KADRIX_APP_WIN};KADRIX_TEST_OUTPUT=${KADRIX_TEST_OUTPUT_WIN};KADRIX_SCREENSHOTS=${KADRIX_SCREENSHOTS_WIN};KADRIX_XVFB_SCREEN=1600x1200x24"
      RESOURCE_LOCK wineprefix_appdata
      TIMEOUT 600)
  endif()

  kadrix_needs_exr_fixtures(windows_tests wine)
  if(TEST e2e_tests)
    kadrix_needs_exr_fixtures(e2e_tests wine)
  endif()

  # kadrix.exe under Wine.
  include(${PROJECT_SOURCE_DIR}/cli/WineTests.cmake OPTIONAL)

  # Inputs the Windows tests need that only Linux tools can make.
  include(${PROJECT_SOURCE_DIR}/tests/probe/Fixtures.cmake OPTIONAL)

  # What the Windows tests exported, checked with Debian's ffprobe.
  file(GLOB KADRIX_PROBE_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/probe/*.cpp)
  if(KADRIX_PROBE_TEST_SOURCES)
    add_executable(kadrix_probe_tests ${KADRIX_PROBE_TEST_SOURCES})
    target_link_libraries(kadrix_probe_tests PRIVATE kadrix_posix GTest::gtest GTest::gtest_main)
    kadrix_warnings(kadrix_probe_tests)
    add_test(NAME probe_tests COMMAND kadrix_probe_tests)
    set_tests_properties(probe_tests PROPERTIES
      ENVIRONMENT "KADRIX_TEST_OUTPUT=${KADRIX_TEST_OUTPUT}"
      FIXTURES_REQUIRED exported_videos)
    kadrix_needs_layer_frames(probe_tests)
  endif()
  if(TEST e2e_tests)
    kadrix_needs_layer_frames(e2e_tests wine)
  endif()
endif()

# The release files and their tests.
include(${PROJECT_SOURCE_DIR}/packaging/Targets.cmake OPTIONAL)

# The demo sequence that `make run` opens.
include(${PROJECT_SOURCE_DIR}/cmake/Demo.cmake OPTIONAL)

if(KADRIX_BUILD_BENCH)
  # EXR frames for the window benchmark written by the OpenEXR library: PIZ
  # and DWAA, which Debian's ffmpeg does not write, and ZIP and DWAA at 3840 x 2160.
  if(NOT TARGET PkgConfig::KADRIX_OPENEXR)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(KADRIX_OPENEXR REQUIRED IMPORTED_TARGET OpenEXR)
  endif()
  add_executable(kadrix_exr_bench_frames bench/ExrBenchFrames.cpp)
  target_compile_options(kadrix_exr_bench_frames PRIVATE -O2)
  target_link_libraries(kadrix_exr_bench_frames PRIVATE PkgConfig::KADRIX_OPENEXR)
  add_custom_target(bench
    COMMAND $<TARGET_FILE:kadrix_progress_bench>
    COMMAND ${PROJECT_SOURCE_DIR}/bench/make-frame-folder ${CMAKE_BINARY_DIR}/bench-frames
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${KADRIX_WINEPREFIX}
            ${KADRIX_WINE} ${KADRIX_WINDOWS_BUILD}/kadrix_detect_bench.exe ${KADRIX_BENCH_FRAMES_WIN}
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${KADRIX_WINEPREFIX}
            ${KADRIX_WINE} ${KADRIX_WINDOWS_BUILD}/kadrix_export_bench.exe ${KADRIX_FFMPEG_WIN}
    COMMAND ${PROJECT_SOURCE_DIR}/bench/make-app-frames ${CMAKE_BINARY_DIR}/bench-app-frames
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${KADRIX_WINEPREFIX}
            ${KADRIX_WINE} ${KADRIX_WINDOWS_BUILD}/kadrix_app_bench.exe ${KADRIX_APP_WIN} ${KADRIX_APP_BENCH_FRAME_WIN}
    COMMAND ${PROJECT_SOURCE_DIR}/bench/make-app-frames ${CMAKE_BINARY_DIR}/bench-app-exr exr
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${KADRIX_WINEPREFIX}
            ${KADRIX_WINE} ${KADRIX_WINDOWS_BUILD}/kadrix_exr_decode_bench.exe ${KADRIX_APP_BENCH_EXR_WIN}
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${KADRIX_WINEPREFIX}
            ${KADRIX_WINE} ${KADRIX_WINDOWS_BUILD}/kadrix_app_bench.exe ${KADRIX_APP_WIN} ${KADRIX_APP_BENCH_EXR_WIN}
    COMMAND kadrix_exr_bench_frames ${CMAKE_BINARY_DIR}/bench-app-exr-piz 1920 1080 300 piz
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${KADRIX_WINEPREFIX}
            ${KADRIX_WINE} ${KADRIX_WINDOWS_BUILD}/kadrix_exr_decode_bench.exe ${KADRIX_APP_BENCH_PIZ_WIN}
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${KADRIX_WINEPREFIX}
            ${KADRIX_WINE} ${KADRIX_WINDOWS_BUILD}/kadrix_app_bench.exe ${KADRIX_APP_WIN} ${KADRIX_APP_BENCH_PIZ_WIN}
    COMMAND kadrix_exr_bench_frames ${CMAKE_BINARY_DIR}/bench-app-exr-dwaa 1920 1080 300 dwaa
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${KADRIX_WINEPREFIX}
            ${KADRIX_WINE} ${KADRIX_WINDOWS_BUILD}/kadrix_exr_decode_bench.exe ${KADRIX_APP_BENCH_DWAA_WIN}
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${KADRIX_WINEPREFIX}
            ${KADRIX_WINE} ${KADRIX_WINDOWS_BUILD}/kadrix_app_bench.exe ${KADRIX_APP_WIN} ${KADRIX_APP_BENCH_DWAA_WIN}
    COMMAND kadrix_exr_bench_frames ${CMAKE_BINARY_DIR}/bench-app-exr-4k 3840 2160 300 zip
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${KADRIX_WINEPREFIX}
            ${KADRIX_WINE} ${KADRIX_WINDOWS_BUILD}/kadrix_exr_decode_bench.exe ${KADRIX_APP_BENCH_4K_WIN}
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${KADRIX_WINEPREFIX}
            ${KADRIX_WINE} ${KADRIX_WINDOWS_BUILD}/kadrix_app_bench.exe ${KADRIX_APP_WIN} ${KADRIX_APP_BENCH_4K_WIN}
    COMMAND kadrix_exr_bench_frames ${CMAKE_BINARY_DIR}/bench-app-exr-4k-dwaa 3840 2160 300 dwaa
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${KADRIX_WINEPREFIX}
            ${KADRIX_WINE} ${KADRIX_WINDOWS_BUILD}/kadrix_app_bench.exe ${KADRIX_APP_WIN} ${KADRIX_APP_BENCH_4K_DWAA_WIN}
    DEPENDS windows kadrix_progress_bench kadrix_exr_bench_frames
    USES_TERMINAL
    VERBATIM)
endif()

# Benchmarks that other folders define run with `make bench` too.
if(KADRIX_BUILD_BENCH AND TARGET bench)
  foreach(extra bench_posix bench_cli bench_parts bench_exr_pipe)
    if(TARGET ${extra})
      add_dependencies(bench ${extra})
    endif()
  endforeach()
endif()
