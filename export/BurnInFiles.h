#pragma once
#include <string>

#include "export/FontAdvances.h"

// The system's side of burnt-in frame numbers: the font drawtext draws with
// and the file of text changes it reads.

// The font file for labels of these characters (see BurnInCharacters): on
// Windows the first in the Windows Fonts folder of Segoe UI, Arial, Tahoma,
// DejaVu Sans, then the CJK faces Microsoft YaHei, MS Gothic, Malgun Gothic,
// SimSun and WenQuanYi Micro Hei, that has every one of them (the first
// there at all when none has); on Linux the file fontconfig matches for a
// sans face with them. Empty when there is none.
std::wstring FindBurnInFont(const std::wstring& characters = L"0123456789");

// The widths of those characters in the font file at path; unitsPerEm 0
// when it cannot be read.
FontAdvances ReadBurnInFont(const std::wstring& path, const std::wstring& characters);

// Said when FindBurnInFont finds nothing; nothing is exported then.
std::wstring NoBurnInFontText();

// Writes the sendcmd script beside the job's frame list (the temporary
// folder) and returns its path, or empty when it cannot be written. The
// caller deletes it once FFmpeg is done.
std::wstring WriteBurnInScript(const std::wstring& script);

// The path a dry run shows for that script; nothing is written.
std::wstring BurnInScriptNameShown();
