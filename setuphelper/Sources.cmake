list(APPEND KADRIX_PORTABLE_SOURCES
  setuphelper/PathEntries.cpp
)
