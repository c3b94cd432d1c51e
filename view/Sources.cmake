list(APPEND KADRIX_PORTABLE_SOURCES
  view/PreviewGeometry.cpp
  view/RangeText.cpp
  view/TimelineGeometry.cpp
)
list(APPEND KADRIX_WIN32_SOURCES
  view/PreviewPanel.cpp
  view/Timeline.cpp
)
