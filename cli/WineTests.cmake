# kadrix.exe under Wine against the Windows ffmpeg.exe: a pattern job, a
# list job, and --dry-run held against the window's own command line.
string(REPLACE "/" "\\" KADRIX_CLI_WIN "Z:${KADRIX_WINDOWS_BUILD}/program/kadrix.exe")
add_test(NAME cli_wine_tests
  COMMAND ${KADRIX_WINE} ${KADRIX_WINDOWS_BUILD}/kadrix_cli_wine_tests.exe)
set_tests_properties(cli_wine_tests PROPERTIES
  ENVIRONMENT "WINEPREFIX=${KADRIX_WINEPREFIX};KADRIX_CLI=${KADRIX_CLI_WIN};KADRIX_TEST_FFMPEG=${KADRIX_FFMPEG_WIN};KADRIX_TEST_OUTPUT=${KADRIX_TEST_OUTPUT_WIN}"
  RESOURCE_LOCK wineprefix_appdata
  TIMEOUT 900)
