// A stand-in ffmpeg.exe for the end-to-end tests: it answers the program's
// questions about the build from text files a test writes beside it, so the
// window can be shown an FFmpeg built without some encoders, or one that
// never answers. Files beside it:
//   version.txt, encoders.txt, help.txt - printed for -version, -encoders
//                                         and -h (nothing when missing)
//   hang                                - every run waits while it is
//                                         there (at most 60 s)
// Any other run (an export) appends its command line to commands.txt and
// fails with exit code 1, making no video, unless one of these is there:
//   succeed                             - the export prints progress.txt
//                                         (when there) and exits 0, still
//                                         making no video, as a wrapper that
//                                         loses FFmpeg's status would
//   hold-export                         - the export writes its process id
//                                         to export-pid.txt, then waits
//                                         while hold-export is there (at
//                                         most 60 s)
#include <windows.h>

#include <string>
#include <vector>

namespace {

std::wstring Beside(const std::wstring& name) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder = self;
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void PrintFile(const std::wstring& name) {
    HANDLE file = CreateFileW(Beside(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::vector<char> buffer(64 * 1024);
    DWORD read = 0, written = 0;
    while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) && read > 0)
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), buffer.data(), read, &written, nullptr);
    CloseHandle(file);
}

void RecordCommandLine() {
    HANDLE file = CreateFileW(Beside(L"commands.txt").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::wstring line = std::wstring(GetCommandLineW()) + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, &utf8[0], size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size() - 1), &written, nullptr);
    CloseHandle(file);
}

void HoldExport() {
    HANDLE file = CreateFileW(Beside(L"export-pid.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        const std::string pid = std::to_string(GetCurrentProcessId());
        DWORD written = 0;
        WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr);
        CloseHandle(file);
    }
    for (int waited = 0; waited < 600 && Exists(Beside(L"hold-export")); ++waited) Sleep(100);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    for (int waited = 0; waited < 600 && Exists(Beside(L"hang")); ++waited) Sleep(100);
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (argument == L"-version") return PrintFile(L"version.txt"), 0;
        if (argument == L"-encoders") return PrintFile(L"encoders.txt"), 0;
        if (argument == L"-h") return PrintFile(L"help.txt"), 0;
    }
    RecordCommandLine();
    if (Exists(Beside(L"hold-export"))) {
        HoldExport();
    }
    if (Exists(Beside(L"succeed"))) {
        PrintFile(L"progress.txt");
        return 0;
    }
    return 1;
}
