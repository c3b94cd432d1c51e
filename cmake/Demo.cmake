# The demo sequence that `make run` opens: 120 RGBA frames drawn by Debian's
# ffmpeg into the build folder, never committed. tools/make-demo returns at
# once when the frames are already there.
add_custom_target(demo ALL
  COMMAND ${PROJECT_SOURCE_DIR}/tools/make-demo ${CMAKE_BINARY_DIR}/demo
  VERBATIM)
