list(APPEND KADRIX_PORTABLE_SOURCES
  app/AppSettings.cpp
)
list(APPEND KADRIX_WIN32_SOURCES
  app/SettingsFile.cpp
  app/AppGlobals.cpp
)
