list(APPEND KADRIX_PORTABLE_SOURCES
  export/ExportOptions.cpp
  export/ExportFrames.cpp
  export/EncoderCommandLine.cpp
  export/FrameListText.cpp
  export/ProgressParser.cpp
)
list(APPEND KADRIX_WIN32_SOURCES
  export/EncoderDiscovery.cpp
  export/FrameListFile.cpp
  export/ExportJob.cpp
)
