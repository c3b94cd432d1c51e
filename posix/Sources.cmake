# The POSIX edge under the command-line tool on Linux: folders, files, FFmpeg
# and signals, beside the Win32 edge and behind the same headers.
list(APPEND KADRIX_POSIX_SOURCES
  posix/Utf8Codec.cpp
  posix/NativePath.cpp
  posix/PathParts.cpp
  posix/FolderListing.cpp
  posix/EmptyFiles.cpp
  posix/FamilyNameMatch.cpp
  posix/FramePathCollector.cpp
  posix/SequenceDetection.cpp
  posix/MultiFileSelection.cpp
  posix/FolderFirstImage.cpp
  posix/ImageProbe.cpp
  posix/EncoderDiscovery.cpp
  posix/Utf8Text.cpp
  posix/TemporaryOutput.cpp
  posix/FrameListFile.cpp
  posix/ChildProcess.cpp
  posix/ExportRun.cpp
  posix/ExportLog.cpp
  posix/SoundProbeRun.cpp
  posix/BurnInFiles.cpp
)
