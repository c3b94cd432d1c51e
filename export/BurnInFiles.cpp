#include "export/BurnInFiles.h"

#include <windows.h>

#include <cstdio>

#include "export/FrameListFile.h"
#include "export/Utf8Text.h"

namespace {

// In the order they are preferred: the Latin faces first, then those with
// Chinese, Japanese and Korean. DejaVu Sans and WenQuanYi Micro Hei are what
// a bare Wine prefix can be given.
const wchar_t* const kFontFiles[] = {L"segoeui.ttf", L"arial.ttf",   L"tahoma.ttf", L"DejaVuSans.ttf",
                                     L"msyh.ttc",    L"msgothic.ttc", L"malgun.ttf", L"simsun.ttc",
                                     L"wqy-microhei.ttc"};

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string FileBytes(const std::wstring& path) {
    std::string bytes;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file) return bytes;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    fclose(file);
    return bytes;
}

std::wstring FontsFolder() {
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return L"C:\\Windows\\Fonts";
    return std::wstring(windows) + L"\\Fonts";
}

}  // namespace

std::wstring FindBurnInFont(const std::wstring& characters) {
    const std::wstring folder = FontsFolder();
    std::wstring first;
    for (const wchar_t* name : kFontFiles) {
        const std::wstring path = folder + L"\\" + name;
        if (!IsFile(path)) continue;
        if (first.empty()) first = path;
        if (HasEveryCharacter(ReadBurnInFont(path, characters), characters)) return path;
    }
    // The numbers at least are drawn.
    return first;
}

FontAdvances ReadBurnInFont(const std::wstring& path, const std::wstring& characters) {
    return ReadFontAdvances(FileBytes(path), characters);
}

std::wstring NoBurnInFontText() {
    return L"No font for the frame numbers: none of Segoe UI, Arial, Tahoma, DejaVu Sans, Microsoft YaHei, "
           L"MS Gothic, Malgun Gothic, SimSun or WenQuanYi Micro Hei is in " +
           FontsFolder() + L". Nothing was exported.";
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
