list(APPEND KADRIX_PORTABLE_SOURCES
  sequence/FrameName.cpp
  sequence/ImageHeader.cpp
  sequence/SequenceDecision.cpp
  sequence/MissingFrames.cpp
  sequence/NumberWidth.cpp
  sequence/FrameNumbers.cpp
)
list(APPEND KADRIX_WIN32_SOURCES
  sequence/ImageProbe.cpp
  sequence/SequenceDetection.cpp
  sequence/MultiFileSelection.cpp
  sequence/FolderFirstImage.cpp
)
