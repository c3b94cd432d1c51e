list(APPEND KADRIX_PORTABLE_SOURCES
  view/FrameCache.cpp
  view/FrameDecodeCommand.cpp
  view/PlaybackClock.cpp
  view/PlaybackKeys.cpp
  view/PreviewGeometry.cpp
  view/PreviewPixels.cpp
  view/ReadAhead.cpp
  view/RangeText.cpp
  view/TimelineGeometry.cpp
)
list(APPEND KADRIX_WIN32_SOURCES
  view/DecodeWorkers.cpp
  view/Playback.cpp
  view/PreviewDecoder.cpp
  view/PreviewPanel.cpp
  view/Timeline.cpp
)
