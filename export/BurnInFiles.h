#pragma once
#include <string>

// The system's side of burnt-in frame numbers: the font drawtext draws with
// and the file of text changes it reads.

// The font file: on Windows the first of Segoe UI, Arial, Tahoma and DejaVu
// Sans in the Windows Fonts folder; on Linux the file fontconfig matches for
// "sans". Empty when there is none.
std::wstring FindBurnInFont();

// Said when FindBurnInFont finds nothing; nothing is exported then.
std::wstring NoBurnInFontText();

// Writes the sendcmd script beside the job's frame list (the temporary
// folder) and returns its path, or empty when it cannot be written. The
// caller deletes it once FFmpeg is done.
std::wstring WriteBurnInScript(const std::wstring& script);

// The path a dry run shows for that script; nothing is written.
std::wstring BurnInScriptNameShown();
