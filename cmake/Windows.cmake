# The Windows program and its tests: built by MSVC or MinGW on Windows, or by
# the MinGW-w64 cross compiler on Linux (see Native.cmake).
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

if(MINGW)
  # Nothing beside the .exe but Windows itself: no libgcc, libstdc++ or
  # winpthread DLLs to ship.
  add_link_options(-static -static-libgcc -static-libstdc++ -municode)
elseif(MSVC)
  add_compile_definitions(_CRT_SECURE_NO_WARNINGS)
  set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
endif()

include(${PROJECT_SOURCE_DIR}/cmake/FrameReaders.cmake)

# The colour management library: OpenColorIO 2.1.3 and what it reads configs
# with, cross-compiled by tools/install-deps into the build's cache as static
# libraries (the same 2.1 interface as Debian's 2.1.2 on Linux). Its half
# floats come from the Imath the EXR reader links.
set(KADRIX_OCIO_MINGW ${kadrix_parent_build}/cache/opencolorio-mingw-2.1.3 CACHE PATH
    "OpenColorIO cross-compiled by tools/install-deps")
add_library(kadrix_ocio INTERFACE IMPORTED)
target_include_directories(kadrix_ocio INTERFACE ${KADRIX_OCIO_MINGW}/include)
# Static: no dllimport in OpenColorIO's headers, none in expat's or yaml-cpp's.
target_compile_definitions(kadrix_ocio INTERFACE OpenColorIO_SKIP_IMPORTS XML_STATIC YAML_CPP_STATIC_DEFINE)
# In the order a static link needs them: each before what it uses.
foreach(archive ${KADRIX_OCIO_MINGW}/lib/libOpenColorIO.a ${KADRIX_OCIO_MINGW}/lib/libyaml-cpp.a
                ${KADRIX_OCIO_MINGW}/lib/libpystring.a ${KADRIX_OCIO_MINGW}/lib/libexpat.a
                ${KADRIX_OPENEXR_MINGW}/lib/libImath-3_1.a)
  if(NOT EXISTS ${archive})
    message(FATAL_ERROR "${archive} is missing: run tools/install-deps BUILD_DIR")
  endif()
  target_link_libraries(kadrix_ocio INTERFACE ${archive})
endforeach()
# Its monitor lookup asks Windows for the displays' ICC profiles.
target_link_libraries(kadrix_ocio INTERFACE Threads::Threads user32 gdi32)

add_library(kadrix_core STATIC ${KADRIX_PORTABLE_SOURCES} ${KADRIX_WIN32_SOURCES})
kadrix_frame_readers(kadrix_core)
target_include_directories(kadrix_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kadrix_core PUBLIC gdiplus shlwapi shell32 ole32 oleaut32 oleacc comctl32 comdlg32 dwmapi uxtheme gdi32 psapi winmm)
kadrix_warnings(kadrix_core)

# The program a user runs. FFmpeg goes beside it in the build, where a user's
# copy would be found.
if(KADRIX_PROGRAM_SOURCES)
  enable_language(RC)
  add_executable(KadrixV2 WIN32 ${KADRIX_PROGRAM_SOURCES})
  target_link_libraries(KadrixV2 PRIVATE kadrix_core)
  # A folder of its own, as it ships: the test programs must not find this
  # ffmpeg.exe beside themselves.
  set_target_properties(KadrixV2 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/program)
  # The resource script carries the manifest; MSVC's linker would add a second.
  target_link_options(KadrixV2 PRIVATE $<$<CXX_COMPILER_ID:MSVC>:/MANIFEST:NO>)
  # Sections aligned in the file as in memory: Wine then maps the program
  # from its file, as Windows maps every program, instead of reading all of
  # it into private memory, and only the pages that run become resident.
  if(MINGW)
    target_link_options(KadrixV2 PRIVATE -Wl,--file-alignment=0x1000)
  endif()
  kadrix_warnings(KadrixV2)
  set(KADRIX_FFMPEG_EXE "" CACHE FILEPATH "ffmpeg.exe to put beside KadrixV2.exe in the build")
  if(KADRIX_FFMPEG_EXE)
    add_custom_command(TARGET KadrixV2 POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KADRIX_FFMPEG_EXE} $<TARGET_FILE_DIR:KadrixV2>/ffmpeg.exe)
  endif()
endif()

# kadrix.exe, the console tool for scripts and render farms.
include(${PROJECT_SOURCE_DIR}/cli/Targets.cmake OPTIONAL)
# The installer's helper for the user's PATH and the FFmpeg it names.
include(${PROJECT_SOURCE_DIR}/setuphelper/Targets.cmake)

if(KADRIX_BUILD_TESTS)
  set(GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources")
  if(EXISTS "${GTEST_SOURCE_DIR}/CMakeLists.txt")
    # The program links the C runtime statically; GoogleTest must match.
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(${GTEST_SOURCE_DIR} googletest EXCLUDE_FROM_ALL)
  else()
    find_package(GTest REQUIRED)
  endif()

  file(GLOB KADRIX_WINDOWS_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/windows/*.cpp)
  # The colour library's test is the native one, so that both builds hold
  # the library to the same numbers.
  add_executable(kadrix_windows_tests ${KADRIX_WINDOWS_TEST_SOURCES}
                 ${PROJECT_SOURCE_DIR}/tests/native/ColourLibraryTest.cpp)
  target_link_libraries(kadrix_windows_tests PRIVATE kadrix_core GTest::gtest kadrix_ocio)
  kadrix_warnings(kadrix_windows_tests)

  enable_testing()
  add_test(NAME windows_tests COMMAND kadrix_windows_tests)

  # Drives the real KadrixV2.exe from outside, as a user's automation would.
  include(${PROJECT_SOURCE_DIR}/tests/e2e/Targets.cmake OPTIONAL)
  # The export job's tests run the stand-in too, where the real FFmpeg cannot
  # misbehave on purpose.
  if(TARGET kadrix_fake_ffmpeg)
    add_dependencies(kadrix_windows_tests kadrix_fake_ffmpeg)
  endif()
  # Works the installer and the portable zip as a user meets them.
  include(${PROJECT_SOURCE_DIR}/tests/dist/Targets.cmake OPTIONAL)
endif()

if(KADRIX_BUILD_BENCH)
  add_executable(kadrix_detect_bench bench/detect_bench.cpp)
  add_executable(kadrix_export_bench bench/export_bench.cpp tests/windows/TestFiles.cpp)
  add_executable(kadrix_app_bench bench/app_bench.cpp)
  add_executable(kadrix_exr_decode_bench bench/exr_decode_bench.cpp)
  foreach(bench kadrix_detect_bench kadrix_export_bench kadrix_app_bench kadrix_exr_decode_bench)
    target_link_libraries(${bench} PRIVATE kadrix_core)
    kadrix_warnings(${bench})
  endforeach()
endif()
