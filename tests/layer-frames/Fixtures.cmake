# A multilayer EXR sequence written by the OpenEXR library, made into the
# build folder before the tests that load it run (never committed). Included
# by Native.cmake after the EXR fixtures, whose OpenEXR package it uses;
# kadrix_needs_layer_frames gives a test the folder, in Wine's spelling for
# the Windows programs.
add_executable(kadrix_make_layer_frames ${CMAKE_CURRENT_LIST_DIR}/MakeLayerFrames.cpp)
target_link_libraries(kadrix_make_layer_frames PRIVATE PkgConfig::KADRIX_OPENEXR)

set(KADRIX_LAYER_FRAMES ${CMAKE_BINARY_DIR}/layer-frames)
add_test(NAME layer_frames COMMAND kadrix_make_layer_frames ${KADRIX_LAYER_FRAMES})
set_tests_properties(layer_frames PROPERTIES FIXTURES_SETUP layer_frames)

function(kadrix_needs_layer_frames test)
  if(ARGN STREQUAL "wine")
    string(REPLACE "/" "\\" folder "Z:${KADRIX_LAYER_FRAMES}")
  else()
    set(folder ${KADRIX_LAYER_FRAMES})
  endif()
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED layer_frames)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "KADRIX_LAYER_FRAMES=${folder}")
endfunction()
