list(APPEND KADRIX_PORTABLE_SOURCES
  appearance/ThemePalette.cpp
)
list(APPEND KADRIX_WIN32_SOURCES
  appearance/WindowChrome.cpp
)
