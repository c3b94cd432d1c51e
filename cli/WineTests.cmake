# kadrix.exe under Wine against the Windows ffmpeg.exe: a pattern job, a
# list job, and --dry-run held against the window's own command line.
string(REPLACE "/" "\\" KADRIX_CLI_WIN "Z:${KADRIX_WINDOWS_BUILD}/program/kadrix.exe")
add_test(NAME cli_wine_tests
  COMMAND ${KADRIX_WINE} ${KADRIX_WINDOWS_BUILD}/kadrix_cli_wine_tests.exe)
set_tests_properties(cli_wine_tests PROPERTIES
  ENVIRONMENT "WINEPREFIX=${KADRIX_WINEPREFIX};KADRIX_CLI=${KADRIX_CLI_WIN};KADRIX_TEST_FFMPEG=${KADRIX_FFMPEG_WIN};KADRIX_TEST_OUTPUT=${KADRIX_TEST_OUTPUT_WIN}"
  RESOURCE_LOCK wineprefix_appdata
  TIMEOUT 900)

# EXR sequences exported by Linux kadrix and by kadrix.exe under Wine, each
# video held against the preview's picture; and the table of every kind.
if(TARGET kadrix_cli_tests)
  add_test(NAME cli_exr_tests COMMAND kadrix_cli_tests --gtest_filter=ExrExport*)
  set_tests_properties(cli_exr_tests PROPERTIES
    ENVIRONMENT "KADRIX_CLI=$<TARGET_FILE:kadrix>;KADRIX_TEST_TMP=${CMAKE_BINARY_DIR}/cli-test-output;WINEPREFIX=${KADRIX_WINEPREFIX};KADRIX_WINE=${KADRIX_WINE};KADRIX_CLI_EXE=${KADRIX_WINDOWS_BUILD}/program/kadrix.exe;KADRIX_FFMPEG_EXE=${KADRIX_FFMPEG_EXE}"
    RESOURCE_LOCK wineprefix_appdata
    TIMEOUT 900)
  kadrix_needs_exr_fixtures(cli_exr_tests)
endif()
