#include "export/BurnInFiles.h"

#include <windows.h>

#include <cstdio>

#include "export/FrameListFile.h"
#include "export/Utf8Text.h"

namespace {

// In the order they are preferred; DejaVu Sans is what a bare Wine prefix
// can be given.
const wchar_t* const kFontFiles[] = {L"segoeui.ttf", L"arial.ttf", L"tahoma.ttf", L"DejaVuSans.ttf"};

std::wstring FontsFolder() {
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return L"C:\\Windows\\Fonts";
    return std::wstring(windows) + L"\\Fonts";
}

}  // namespace

std::wstring FindBurnInFont() {
    const std::wstring folder = FontsFolder();
    for (const wchar_t* name : kFontFiles) {
        const std::wstring path = folder + L"\\" + name;
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return path;
    }
    return L"";
}

std::wstring NoBurnInFontText() {
    return L"No font for the frame numbers: none of Segoe UI, Arial, Tahoma or DejaVu Sans is in " + FontsFolder() +
           L". Nothing was exported.";
}

// The frame list's own name and folder, so the two files of a job live and
// go together.
std::wstring BurnInScriptNameShown() {
    std::wstring path = FrameListPath();
    const size_t place = path.rfind(L"filelist");
    if (place != std::wstring::npos) path.replace(place, 8, L"burnin");
    return path;
}

std::wstring WriteBurnInScript(const std::wstring& script) {
    const std::wstring path = BurnInScriptNameShown();
    const std::string text = Utf8FromWide(script);
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return L"";
    const bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    if (fclose(file) != 0 || !written) {
        DeleteFileW(path.c_str());
        return L"";
    }
    return path;
}
