list(APPEND KADRIX_PORTABLE_SOURCES
  export/ExportOptions.cpp
  export/ExportFrames.cpp
  export/EncoderCommandLine.cpp
  export/FrameListText.cpp
  export/HeldFrames.cpp
  export/ProgressParser.cpp
  export/TemporaryOutputName.cpp
  export/ExtendedLengthPath.cpp
  export/ExportTexts.cpp
  export/ExportVerdict.cpp
  export/FfmpegTranscript.cpp
  export/FfmpegFacts.cpp
  export/EncoderAvailability.cpp
  export/EncoderSearchOrder.cpp
)
list(APPEND KADRIX_WIN32_SOURCES
  export/EncoderDiscovery.cpp
  export/FrameListFile.cpp
  export/Utf8Text.cpp
  export/TemporaryOutput.cpp
  export/ExportLog.cpp
  export/SystemErrorText.cpp
  export/ExportJob.cpp
  export/CapturedRun.cpp
  export/BoundChild.cpp
  export/FfmpegProbe.cpp
)
