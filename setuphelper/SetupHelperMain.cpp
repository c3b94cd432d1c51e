// kadrix-setup-helper.exe: the installer's steps that NSIS's own strings
// cannot do safely. NSIS holds 1,024 characters in a string and reads a
// longer registry value as empty, so the user's PATH is read and written
// here, whole, as UTF-16 of any length. The installer runs it hidden from
// its temporary plug-in folder and acts on the exit code.
//
//   add-path FOLDER                     FOLDER appended to the user's PATH
//   remove-path FOLDER                  that entry taken away again
//   find-ffmpeg PROGRAM_FOLDER OUTFILE  the ffmpeg.exe KadrixV2.exe in
//                                       PROGRAM_FOLDER would run, written
//                                       to OUTFILE (UTF-16LE, no BOM)
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/SettingsFile.h"
#include "export/EncoderSearchOrder.h"
#include "export/ExtendedLengthPath.h"
#include "setuphelper/PathEntries.h"

namespace {

// The installer's NSIS script reads these.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kNothingToDo = 3;

const wchar_t kEnvironmentKey[] = L"Environment";
const wchar_t kPathName[] = L"Path";

int Fail(const std::wstring& why) {
    fwprintf(stderr, L"kadrix-setup-helper: %ls\n", why.c_str());
    return kFailed;
}

std::wstring SystemMessage(LONG code) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = text ? text : L"error " + std::to_wstring(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) message.pop_back();
    return message;
}

// The user's Path as stored: its type is written back unchanged, so a
// REG_EXPAND_SZ keeps its %VARIABLES% unexpanded.
struct StoredPath {
    bool readable = false;
    bool present = false;
    DWORD type = REG_EXPAND_SZ;
    std::wstring text;
    std::wstring why;
};

StoredPath ReadUserPath(HKEY key) {
    StoredPath stored;
    std::vector<BYTE> data(4096);
    LONG status;
    for (;;) {
        DWORD size = static_cast<DWORD>(data.size());
        status = RegQueryValueExW(key, kPathName, nullptr, &stored.type, data.data(), &size);
        if (status == ERROR_MORE_DATA) {
            data.resize(size + sizeof(wchar_t));
            continue;
        }
        data.resize(size);
        break;
    }
    if (status == ERROR_FILE_NOT_FOUND) {
        stored.readable = true;
        stored.type = REG_EXPAND_SZ;
        return stored;
    }
    if (status != ERROR_SUCCESS) {
        stored.why = L"cannot read PATH: " + SystemMessage(status);
        return stored;
    }
    if (stored.type != REG_SZ && stored.type != REG_EXPAND_SZ) {
        stored.why = L"PATH is not stored as text";
        return stored;
    }
    if (data.size() % sizeof(wchar_t) != 0) {
        stored.why = L"PATH is stored with an odd number of bytes";
        return stored;
    }
    stored.text.assign(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
    if (!stored.text.empty() && stored.text.back() == L'\0') stored.text.pop_back();
    // Windows would read only up to a NUL inside; what follows it would be
    // lost by any rewrite, so such a value is not touched.
    if (stored.text.find(L'\0') != std::wstring::npos) {
        stored.why = L"PATH holds a NUL character";
        return stored;
    }
    stored.present = true;
    stored.readable = true;
    return stored;
}

void AnnounceEnvironmentChange() {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
}

int ChangeUserPath(const std::wstring& folder, bool add) {
    HKEY key;
    const LONG opened = RegCreateKeyExW(HKEY_CURRENT_USER, kEnvironmentKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                                        nullptr, &key, nullptr);
    if (opened != ERROR_SUCCESS) return Fail(L"cannot open HKCU\\Environment: " + SystemMessage(opened));
    const StoredPath stored = ReadUserPath(key);
    if (!stored.readable) {
        RegCloseKey(key);
        return Fail(stored.why);
    }
    const PathChange change = add ? AddPathEntry(stored.text, folder) : RemovePathEntry(stored.text, folder);
    if (change.outcome != PathChange::Outcome::Changed) {
        RegCloseKey(key);
        return change.outcome == PathChange::Outcome::Refused ? Fail(change.reason) : kNothingToDo;
    }
    LONG written;
    if (change.value.empty()) {
        written = RegDeleteValueW(key, kPathName);
    } else {
        const DWORD bytes = static_cast<DWORD>((change.value.size() + 1) * sizeof(wchar_t));
        written = RegSetValueExW(key, kPathName, 0, stored.type, reinterpret_cast<const BYTE*>(change.value.c_str()), bytes);
    }
    RegCloseKey(key);
    if (written != ERROR_SUCCESS) return Fail(L"cannot write PATH: " + SystemMessage(written));
    AnnounceEnvironmentChange();
    return kDone;
}

// KadrixV2.exe's own search (FindEncoder) seen from its folder: the FFmpeg
// chosen in Options, then ffmpeg.exe beside the program, then the system's
// search. That search starts in the searching program's folder, which here
// is the installer's temporary folder and holds no ffmpeg.exe; the program's
// folder was looked in just before, and the current folder is the program's
// as its shortcut sets it (the installer starts this in it).
int FindFfmpeg(const std::wstring& programFolder, const std::wstring& outFile) {
    AppSettings settings;
    LoadSettings(settings);
    const EncoderLookup lookup{
        [](const std::wstring& path) {
            return GetFileAttributesW(ExtendedLengthPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
        },
        [] {
            std::vector<wchar_t> found(kLongestPathBuffer, L'\0');
            const DWORD length =
                SearchPathW(nullptr, L"ffmpeg.exe", nullptr, static_cast<DWORD>(found.size()), found.data(), nullptr);
            return length == 0 || length >= found.size() ? std::wstring() : std::wstring(found.data(), length);
        }};
    const std::wstring encoder = PickEncoder(settings.ffmpegPath, programFolder, lookup);
    if (encoder.empty()) return kNothingToDo;
    HANDLE file = CreateFileW(outFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail(L"cannot write " + outFile + L": " + SystemMessage(static_cast<LONG>(GetLastError())));
    DWORD written = 0;
    const DWORD bytes = static_cast<DWORD>(encoder.size() * sizeof(wchar_t));
    const bool ok = WriteFile(file, encoder.data(), bytes, &written, nullptr) && written == bytes;
    CloseHandle(file);
    return ok ? kDone : Fail(L"cannot write " + outFile);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"add-path" && argc == 3) return ChangeUserPath(argv[2], true);
    if (command == L"remove-path" && argc == 3) return ChangeUserPath(argv[2], false);
    if (command == L"find-ffmpeg" && argc == 4) return FindFfmpeg(argv[2], argv[3]);
    fwprintf(stderr, L"usage: kadrix-setup-helper add-path FOLDER | remove-path FOLDER | find-ffmpeg PROGRAM_FOLDER OUTFILE\n");
    return kUsage;
}
