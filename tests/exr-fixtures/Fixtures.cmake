# EXR frames written by the OpenEXR library in every compression it has, made
# into the build folder by a small native program before the tests that read
# them run (never committed). Included by Native.cmake; kadrix_needs_exr_fixtures
# gives a test the folder, in Wine's spelling for the Windows programs, and
# the folder of damaged files kept in the repository (KADRIX_DAMAGED_EXR).
find_package(PkgConfig REQUIRED)
pkg_check_modules(KADRIX_OPENEXR REQUIRED IMPORTED_TARGET OpenEXR)
add_executable(kadrix_make_exr_fixtures ${CMAKE_CURRENT_LIST_DIR}/MakeExrFixtures.cpp)
target_link_libraries(kadrix_make_exr_fixtures PRIVATE PkgConfig::KADRIX_OPENEXR)

set(KADRIX_EXR_FIXTURES ${CMAKE_BINARY_DIR}/exr-fixtures)
add_test(NAME exr_fixtures COMMAND kadrix_make_exr_fixtures ${KADRIX_EXR_FIXTURES})
set_tests_properties(exr_fixtures PROPERTIES FIXTURES_SETUP exr_fixtures)

function(kadrix_needs_exr_fixtures test)
  set(damaged ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/damaged)
  if(ARGN STREQUAL "wine")
    string(REPLACE "/" "\\" folder "Z:${KADRIX_EXR_FIXTURES}")
    string(REPLACE "/" "\\" damaged "Z:${damaged}")
  else()
    set(folder ${KADRIX_EXR_FIXTURES})
  endif()
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED exr_fixtures)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "KADRIX_EXR_FIXTURES=${folder};KADRIX_DAMAGED_EXR=${damaged}")
endfunction()
