# Colour management: the user's choice and its defaults are plain code; the
# config, its transform and applying it go through the OpenColorIO library,
# which only the native build has so far, so they are a list of their own
# (cmake/Native.cmake compiles them into the POSIX edge under `kadrix`).
list(APPEND KADRIX_PORTABLE_SOURCES
  colour/ColourDefaults.cpp
)
list(APPEND KADRIX_COLOUR_SOURCES
  colour/ColourConfig.cpp
  colour/ColourTransform.cpp
)
