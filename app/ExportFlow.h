#pragma once
#include <windows.h>
#include <string>
#include "export/ExportJob.h"

// Copies the option lists and the range fields into appSettings.
void ReadOptionsFromControls();
// The Export button: checks, the save dialog, then the export job.
void StartExportFlow();
// WM_EXPORT_PROGRESS: frames done of the total.
void ShowExportProgress(WPARAM framesDone, LPARAM frameTotal);
// WM_EXPORT_WRITTEN: the frames FFmpeg's time= puts in the file, which the
// speed and the time left are measured from.
void NoteFramesWritten(WPARAM framesWritten);
// WM_EXPORT_DONE: the controls back to idle and the outcome shown.
void ShowExportResult(ExportDoneKind kind, const std::wstring& message);
