# Inputs for the Windows export tests that only Linux tools can make.
#
# Included by the build: defines the test that makes them, which the Windows
# tests require. Run as a script (cmake -P) by that test: makes them.

if(CMAKE_SCRIPT_MODE_FILE)
  # Six frames of three sRGB bars, (200,40,40), (40,200,40) and (40,40,200),
  # 64 pixels wide each, turned into linear light and written as half-float
  # OpenEXR with ZIP compression, as a renderer would write them.
  if(NOT KADRIX_EXR_FOLDER)
    message(FATAL_ERROR "KADRIX_EXR_FOLDER is not set")
  endif()
  file(REMOVE_RECURSE ${KADRIX_EXR_FOLDER})
  file(MAKE_DIRECTORY ${KADRIX_EXR_FOLDER})
  execute_process(
    COMMAND ffmpeg -v error -y -f lavfi
            -i "color=c=0xC82828:s=64x64[r];color=c=0x28C828:s=64x64[g];color=c=0x2828C8:s=64x64[b];[r][g][b]hstack=3,format=rgb24"
            -vf "zscale=tin=iec61966-2-1:t=linear:rin=full:r=full,format=gbrpf32le"
            -frames:v 6 -c:v exr -format half -compression zip16
            ${KADRIX_EXR_FOLDER}/bars_%04d.exr
    RESULT_VARIABLE result
    ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT EXISTS ${KADRIX_EXR_FOLDER}/bars_0006.exr)
    message(FATAL_ERROR "Debian's ffmpeg could not write the linear EXR frames: ${errors}")
  endif()
  return()
endif()

add_test(NAME linear_exr_frames
  COMMAND ${CMAKE_COMMAND} -DKADRIX_EXR_FOLDER=${KADRIX_TEST_OUTPUT}/linear-exr -P ${CMAKE_CURRENT_LIST_FILE})
set_tests_properties(linear_exr_frames PROPERTIES FIXTURES_SETUP linear_exr)
# Added to what the tests already need (the EXR fixtures among them), never
# in place of it: a test that starts before its frames are written fails.
set_property(TEST windows_tests APPEND PROPERTY FIXTURES_REQUIRED linear_exr)
if(TEST e2e_tests)
  set_property(TEST e2e_tests APPEND PROPERTY FIXTURES_REQUIRED linear_exr)
endif()

# The sound the Windows tests put with their frames: silent but for a 10 ms
# tone 2.0 s in (where frame 49 of a 24 fps sequence is), 4 s long, written by
# Debian's ffmpeg from FFmpeg's expression source.
add_test(NAME click_sound
  COMMAND sh -c "mkdir -p \"$1\" && ffmpeg -v error -y -f lavfi -i \"aevalsrc='if(between(t,2,2.01),0.8*sin(2*PI*1000*t),0)':s=44100:d=4\" \"$1/click.wav\""
          click_sound ${KADRIX_TEST_OUTPUT}/sound)
set_tests_properties(click_sound PROPERTIES FIXTURES_SETUP click_sound)
foreach(windows_test cli_wine_tests e2e_tests)
  if(TEST ${windows_test})
    set_property(TEST ${windows_test} APPEND PROPERTY FIXTURES_REQUIRED click_sound)
  endif()
endforeach()
if(TEST cli_wine_tests)
  # Its sound exports are checked with ffprobe by the probe tests.
  set_property(TEST cli_wine_tests APPEND PROPERTY FIXTURES_SETUP exported_videos)
endif()
