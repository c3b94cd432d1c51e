# kadrix-setup-helper.exe: the installer's PATH and FFmpeg steps, a console
# program the installer runs hidden and never ships. Put beside the programs,
# where tools/make-dist takes it from. Included by cmake/Windows.cmake.
add_executable(kadrix_setup_helper ${PROJECT_SOURCE_DIR}/setuphelper/SetupHelperMain.cpp)
target_link_libraries(kadrix_setup_helper PRIVATE kadrix_core)
set_target_properties(kadrix_setup_helper PROPERTIES
  OUTPUT_NAME kadrix-setup-helper
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/program)
kadrix_warnings(kadrix_setup_helper)
