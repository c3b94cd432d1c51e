# `kadrix`, the command-line tool: the pure part is in the portable sources
# (cli/Sources.cmake); here are its platform edges, its entry point, its tests
# and its benchmark. Included by cmake/Windows.cmake after KadrixV2 and by
# cmake/Native.cmake after the POSIX library.
set(KADRIX_CLI_DIR ${PROJECT_SOURCE_DIR}/cli)

if(WIN32)
  # A console program, statically linked like KadrixV2.exe and put beside
  # it, where it finds the same ffmpeg.exe.
  add_executable(kadrix
    ${KADRIX_CLI_DIR}/CliRun.cpp
    ${KADRIX_CLI_DIR}/WindowsSystem.cpp
    ${KADRIX_CLI_DIR}/WindowsExportRun.cpp
    ${KADRIX_CLI_DIR}/WindowsMain.cpp
    ${PROJECT_SOURCE_DIR}/resources/kadrix.rc)
  target_link_libraries(kadrix PRIVATE kadrix_core)
  set_target_properties(kadrix PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/program)
  kadrix_warnings(kadrix)

  if(KADRIX_BUILD_TESTS)
    # Runs kadrix.exe as a farm would and holds its answers against the
    # window's own functions; registered by cli/WineTests.cmake.
    add_executable(kadrix_cli_wine_tests
      ${PROJECT_SOURCE_DIR}/tests/cli/CliWineTest.cpp
      ${PROJECT_SOURCE_DIR}/tests/windows/TestFiles.cpp
      ${PROJECT_SOURCE_DIR}/tests/windows/main.cpp)
    target_link_libraries(kadrix_cli_wine_tests PRIVATE kadrix_core GTest::gtest)
    kadrix_warnings(kadrix_cli_wine_tests)
    add_dependencies(kadrix_cli_wine_tests kadrix)
  endif()
  return()
endif()

if(NOT TARGET kadrix_posix)
  return()
endif()

add_executable(kadrix
  ${KADRIX_CLI_DIR}/CliRun.cpp
  ${KADRIX_CLI_DIR}/PosixSystem.cpp
  ${KADRIX_CLI_DIR}/PosixJoin.cpp
  ${KADRIX_CLI_DIR}/PosixMain.cpp)
target_link_libraries(kadrix PRIVATE kadrix_posix)
kadrix_warnings(kadrix)

# The manual page comes from the help's own entries: `cmake --build build
# --target man_page` writes it into the checkout, and cli_tests checks that
# the page there is that page.
add_executable(kadrix_manpage ${KADRIX_CLI_DIR}/ManPageMain.cpp)
target_link_libraries(kadrix_manpage PRIVATE kadrix_posix)
kadrix_warnings(kadrix_manpage)
add_custom_target(man_page
  COMMAND kadrix_manpage ${PROJECT_SOURCE_DIR}/packaging/kadrix.1
  VERBATIM)

if(KADRIX_BUILD_TESTS)
  # The real binary against Debian's ffmpeg: exit codes, signals, output.
  add_executable(kadrix_cli_tests ${PROJECT_SOURCE_DIR}/tests/cli/CliRunTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/cli/CliReviewCopyTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/cli/CliLayerTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/cli/CliPartJoinTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/cli/ManPageTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/cli/CliExrTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/cli/CliColourTest.cpp)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/cli/ManPageTest.cpp PROPERTIES
    COMPILE_DEFINITIONS "KADRIX_SHIPPED_MAN_PAGE=\"${PROJECT_SOURCE_DIR}/packaging/kadrix.1\"")
  # The colour tests write their frames with OpenEXR and ask the colour
  # library for its own answer.
  target_link_libraries(kadrix_cli_tests PRIVATE kadrix_posix GTest::gtest GTest::gtest_main
    PkgConfig::KADRIX_OPENEXR_LIBS PkgConfig::KADRIX_OCIO)
  kadrix_warnings(kadrix_cli_tests)
  # GCC 12's <regex> trips its own maybe-uninitialized check under -O2.
  target_compile_options(kadrix_cli_tests PRIVATE -Wno-maybe-uninitialized)
  add_dependencies(kadrix_cli_tests kadrix)
  # The EXR exports want kadrix.exe and the fixtures as well: cli_exr_tests.
  add_test(NAME cli_tests COMMAND kadrix_cli_tests --gtest_filter=-ExrExport*)
  set_tests_properties(cli_tests PROPERTIES
    ENVIRONMENT "KADRIX_CLI=$<TARGET_FILE:kadrix>;KADRIX_TEST_TMP=${CMAKE_BINARY_DIR}/cli-test-output"
    TIMEOUT 900)
  if(COMMAND kadrix_needs_layer_frames)
    kadrix_needs_layer_frames(cli_tests)
  endif()
  # kadrix-slurm on a one-node Slurm cluster the test starts and stops itself
  # (root, the packages tools/install-deps installs; skipped without them).
  add_test(NAME slurm_farm
    COMMAND ${PROJECT_SOURCE_DIR}/tests/farm/slurm-farm-test $<TARGET_FILE:kadrix>
            ${PROJECT_SOURCE_DIR}/packaging/kadrix-slurm ${CMAKE_BINARY_DIR}/slurm-farm)
  set_tests_properties(slurm_farm PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 RUN_SERIAL TRUE)
endif()

if(KADRIX_BUILD_BENCH AND TARGET kadrix_posix_fast)
  # Timed as it would ship: optimised, without the sanitizers.
  add_executable(kadrix_fast
    ${KADRIX_CLI_DIR}/CliRun.cpp
    ${KADRIX_CLI_DIR}/PosixSystem.cpp
    ${KADRIX_CLI_DIR}/PosixJoin.cpp
    ${KADRIX_CLI_DIR}/PosixMain.cpp)
  target_compile_options(kadrix_fast PRIVATE -O2)
  target_link_libraries(kadrix_fast PRIVATE kadrix_posix_fast)
  # The pipe of EXR pictures against FFmpeg alone; part of `make bench`.
  add_custom_target(bench_exr_pipe
    COMMAND ${PROJECT_SOURCE_DIR}/bench/exr_pipe_bench $<TARGET_FILE:kadrix_fast>
            $<TARGET_FILE:kadrix_exr_bench_frames> ${CMAKE_BINARY_DIR}/bench-exr-pipe
    DEPENDS kadrix_fast kadrix_exr_bench_frames
    USES_TERMINAL
    VERBATIM)
  add_custom_target(bench_cli
    COMMAND ${PROJECT_SOURCE_DIR}/bench/cli_export_bench $<TARGET_FILE:kadrix_fast> ${CMAKE_BINARY_DIR}/bench-cli
    DEPENDS kadrix_fast
    USES_TERMINAL
    VERBATIM)
  # One run against four parts and their join, and a join of 10,000 frames.
  add_custom_target(bench_parts
    COMMAND ${PROJECT_SOURCE_DIR}/bench/part-join-bench $<TARGET_FILE:kadrix_fast> ${CMAKE_BINARY_DIR}/bench-parts
    DEPENDS kadrix_fast
    USES_TERMINAL
    VERBATIM)
endif()
