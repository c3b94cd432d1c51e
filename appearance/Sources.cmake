list(APPEND KADRIX_PORTABLE_SOURCES
  appearance/ThemePalette.cpp
  appearance/Centering.cpp
)
list(APPEND KADRIX_WIN32_SOURCES
  appearance/WindowChrome.cpp
  appearance/WindowDpi.cpp
  appearance/OwnedWindow.cpp
  appearance/OptionsWindow.cpp
  appearance/DonePopup.cpp
)
