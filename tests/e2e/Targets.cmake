# The real KadrixV2.exe driven from another process, as a user's automation
# would drive it: the driver library, the test program and the demo runner
# that `make run` uses where there is no display to watch.
set(KADRIX_E2E_DIR ${CMAKE_CURRENT_LIST_DIR})

file(GLOB KADRIX_E2E_DRIVER_SOURCES CONFIGURE_DEPENDS ${KADRIX_E2E_DIR}/driver/*.cpp)
add_library(kadrix_e2e_driver STATIC ${KADRIX_E2E_DRIVER_SOURCES})
target_include_directories(kadrix_e2e_driver PUBLIC ${KADRIX_E2E_DIR} ${PROJECT_SOURCE_DIR})
target_link_libraries(kadrix_e2e_driver PUBLIC gdiplus gdi32 user32 shell32 ole32)
kadrix_warnings(kadrix_e2e_driver)

# Test sources sit at the top of tests/e2e; the build of the main project
# registers the e2e test only when such files exist.
file(GLOB KADRIX_E2E_TEST_SOURCES CONFIGURE_DEPENDS ${KADRIX_E2E_DIR}/*.cpp)
if(KADRIX_E2E_TEST_SOURCES)
  add_executable(kadrix_e2e_tests ${KADRIX_E2E_TEST_SOURCES} ${PROJECT_SOURCE_DIR}/tests/windows/TestFiles.cpp)
  target_link_libraries(kadrix_e2e_tests PRIVATE kadrix_e2e_driver GTest::gtest ntdll oleacc oleaut32)
  kadrix_warnings(kadrix_e2e_tests)
  if(TARGET KadrixV2)
    add_dependencies(kadrix_e2e_tests KadrixV2)
  endif()
  # A stand-in ffmpeg.exe that answers from files a test writes beside it
  # and runs an export for as long as a test wants, in a folder of its own
  # below the test programs.
  add_executable(kadrix_fake_ffmpeg ${KADRIX_E2E_DIR}/fake-ffmpeg/FakeFfmpeg.cpp)
  set_target_properties(kadrix_fake_ffmpeg PROPERTIES OUTPUT_NAME ffmpeg
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fake-ffmpeg)
  kadrix_warnings(kadrix_fake_ffmpeg)
  add_dependencies(kadrix_e2e_tests kadrix_fake_ffmpeg)
  # The export job's tests hold a job running with it too.
  if(TARGET kadrix_windows_tests)
    add_dependencies(kadrix_windows_tests kadrix_fake_ffmpeg)
  endif()
endif()

if(EXISTS ${KADRIX_E2E_DIR}/demo/DemoRun.cpp)
  add_executable(kadrix_demo_run ${KADRIX_E2E_DIR}/demo/DemoRun.cpp)
  target_link_libraries(kadrix_demo_run PRIVATE kadrix_e2e_driver)
  kadrix_warnings(kadrix_demo_run)
  if(TARGET KadrixV2)
    add_dependencies(kadrix_demo_run KadrixV2)
  endif()
endif()
