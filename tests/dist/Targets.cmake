# kadrix_dist_tests.exe: the installer and the portable zip worked under Wine
# as a user meets them (registered by packaging/Targets.cmake in the Linux
# build, which makes the release files).
add_executable(kadrix_dist_tests
  ${PROJECT_SOURCE_DIR}/tests/dist/ReleaseTest.cpp
  ${PROJECT_SOURCE_DIR}/tests/e2e/main.cpp)
target_link_libraries(kadrix_dist_tests PRIVATE kadrix_e2e_driver kadrix_core GTest::gtest version)
kadrix_warnings(kadrix_dist_tests)
