# Real frames in every format a sequence may hold, written by Debian's ffmpeg
# into the build folder (never committed) before the native tests run.
set(KADRIX_HEADER_SAMPLES ${CMAKE_BINARY_DIR}/header-samples)
add_test(NAME header_samples
  COMMAND ${PROJECT_SOURCE_DIR}/tests/native/make-header-samples ${KADRIX_HEADER_SAMPLES})
set_tests_properties(header_samples PROPERTIES FIXTURES_SETUP header_samples TIMEOUT 600)
set_property(TEST native_tests APPEND PROPERTY FIXTURES_REQUIRED header_samples)
set_property(TEST native_tests APPEND PROPERTY ENVIRONMENT "KADRIX_HEADER_SAMPLES=${KADRIX_HEADER_SAMPLES}")

# libFuzzer over the header reader, never part of the tests:
#   cmake --build BUILD --target fuzz_image_header
find_program(KADRIX_CLANGXX clang++)
if(KADRIX_CLANGXX)
  add_custom_target(fuzz_image_header
    COMMAND ${PROJECT_SOURCE_DIR}/tests/native/fuzz/run-header-fuzz ${CMAKE_BINARY_DIR} 60
    USES_TERMINAL
    VERBATIM)
endif()

# libFuzzer over the EXR reader, never part of the tests:
#   cmake --build BUILD --target fuzz_exr_frame
if(KADRIX_CLANGXX)
  add_custom_target(fuzz_exr_frame
    COMMAND ${PROJECT_SOURCE_DIR}/tests/native/fuzz/run-exr-fuzz ${CMAKE_BINARY_DIR} 60
    USES_TERMINAL
    VERBATIM)
  add_dependencies(fuzz_exr_frame kadrix_make_exr_fixtures)
endif()
