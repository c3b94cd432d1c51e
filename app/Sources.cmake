list(APPEND KADRIX_PORTABLE_SOURCES
  app/AppSettings.cpp
  app/CommandLine.cpp
  app/FormatAlphaLock.cpp
  app/LockedCodec.cpp
  app/SoundOffset.cpp
  app/SaveNameChoice.cpp
  app/SaveDialogPath.cpp
  app/KeyFilter.cpp
  app/KeyboardRules.cpp
  app/MainLayout.cpp
  app/LayerMemory.cpp
  app/MissingFrameTexts.cpp
  app/ProgressEstimate.cpp
  app/WindowTexts.cpp
  app/SettingsPlace.cpp
)
list(APPEND KADRIX_WIN32_SOURCES
  app/SettingsFile.cpp
  app/AppGlobals.cpp
  app/PendingOpen.cpp
  app/DroppedFiles.cpp
  app/SingleInstance.cpp
  app/SequenceLoader.cpp
  app/StatusLine.cpp
  app/KeyboardNavigation.cpp
  app/ListDrawing.cpp
  app/MainControls.cpp
  app/ExportFlow.cpp
  app/ExportSaveDialog.cpp
  app/TaskbarProgress.cpp
  app/MainWindow.cpp
  app/EncoderProbe.cpp
  app/SoundChoice.cpp
)
list(APPEND KADRIX_PROGRAM_SOURCES
  app/Main.cpp
)
