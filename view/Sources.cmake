list(APPEND KADRIX_PORTABLE_SOURCES
  view/ExrDecode.cpp
  view/ExrFrame.cpp
  view/ExrLayerChoice.cpp
  view/ExrPicture.cpp
  view/FrameCache.cpp
  view/FrameDecodeCommand.cpp
  view/FrameScratch.cpp
  view/PlaybackClock.cpp
  view/PlaybackKeys.cpp
  view/PreviewGeometry.cpp
  view/PreviewPixels.cpp
  view/PreviewValue.cpp
  view/ReadAhead.cpp
  view/RangeText.cpp
  view/TgaFrame.cpp
  view/TimelineGeometry.cpp
)
list(APPEND KADRIX_WIN32_SOURCES
  view/AccessibleObject.cpp
  view/DecodeWorkers.cpp
  view/Playback.cpp
  view/SoundPlayer.cpp
  view/PreviewDecoder.cpp
  view/PreviewPanel.cpp
  view/Timeline.cpp
)
