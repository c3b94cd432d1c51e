// A stand-in ffmpeg.exe for the tests: it answers the program's questions
// about the build from text files a test writes beside it, so the window can
// be shown an FFmpeg built without some encoders, or one that never answers,
// and it runs an export for exactly as long as a test wants. Files beside it:
//   version.txt, encoders.txt, help.txt - printed for -version, -encoders
//                                         and -h (nothing when missing)
//   filters.txt                         - printed for -filters (nothing
//                                         when missing)
//   hang                                - every run waits while it is
//                                         there (at most 60 s)
// Any other run is an export: it appends its command line to commands.txt,
// then does what the first file of the export table below that exists
// beside it asks for. With none of them it fails with exit code 1, making no
// video.
// Two more files, looked at when none of that table's files is there:
//   succeed                             - the export prints progress.txt
//                                         (when there) and exits 0, still
//                                         making no video, as a wrapper that
//                                         loses FFmpeg's status would
//   hold-export                         - the export writes its process id
//                                         to export-pid.txt, then waits
//                                         while hold-export is there (at
//                                         most 300 s)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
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

std::string ReadBeside(const std::wstring& name) {
    std::string text;
    HANDLE file = CreateFileW(Beside(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return text;
    std::vector<char> buffer(64 * 1024);
    DWORD read = 0;
    while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) && read > 0)
        text.append(buffer.data(), read);
    CloseHandle(file);
    return text;
}

void Print(const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void PrintFile(const std::wstring& name) { Print(ReadBeside(name)); }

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

// One statistics line as FFmpeg's -stats prints it, ended with a CR: the
// time is where frame N of a 24 fps video ends up, in hundredths cut off as
// FFmpeg cuts them.
std::string StatsLine(long frame) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "frame=%5ld fps= 12 q=28.0 size=%8ldkB time=00:00:%02ld.%02ld bitrate= 900.0kbits/s speed=0.5x    \r",
                  frame, frame * 4, frame / 24 % 60, frame % 24 * 100 / 24);
    return line;
}

// A line from before the first packet reaches the file: the encoder has
// taken frames (x264 looks 40 ahead), and FFmpeg 4's time is its negative
// start time.
std::string StatsLineBeforeWriting(long taken) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "frame=%5ld fps=0.0 q=0.0 size=       0kB time=-577014:32:22.77 bitrate=  -0.0kbits/s speed=N/A    \r",
                  taken);
    return line;
}

bool WriteOutput(const std::wstring& output, const std::string& bytes) {
    HANDLE file = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok;
}

// What an export run was asked for, read off its command line as FFmpeg
// would: the output comes last, its container after -f, the frames wanted
// after -vframes (0 when not given).
struct ExportCall {
    std::wstring output;
    std::wstring format;
    long frames = 0;
};

// The first bytes of a video of the format, so that the program takes what
// "finish" writes for a whole video: MP4 and MOV open with an ftyp box,
// WebM with the EBML header.
std::string VideoStart(const std::wstring& format) {
    if (format == L"webm") return std::string("\x1A\x45\xDF\xA3", 4) + "a video from the stand-in FFmpeg\n";
    return std::string("\0\0\0\x14" "ftypisom\0\0\x02\0isom", 20) + "a video from the stand-in FFmpeg\n";
}

// "finish", "finish N", "fail N" and "taken N" (N frames taken, none
// written yet), each alone on the first line; anything else is a frame
// number (none: 0). "finish" ends as FFmpeg does: a last
// statistics line with every frame asked for (N, or the -vframes given),
// and the video.
int HoldUntilTold(const ExportCall& call) {
    const std::wstring& output = call.output;
    // FFmpeg makes its output file at the start, as -y allows.
    if (!WriteOutput(output, "")) {
        Print("Error: the stand-in cannot write its output\r\n");
        return 1;
    }
    for (;;) {
        std::string order = ReadBeside(L"hold");
        order = order.substr(0, order.find_first_of("\r\n"));
        if (order == "finish" || order.rfind("finish ", 0) == 0) {
            const long frames = order == "finish" ? call.frames : std::atol(order.c_str() + 7);
            if (frames > 0) Print(StatsLine(frames) + "\n");
            return WriteOutput(output, VideoStart(call.format)) ? 0 : 1;
        }
        if (order.rfind("fail ", 0) == 0) {
            Print("Error: the stand-in was told to fail\r\n");
            return std::atoi(order.c_str() + 5);
        }
        if (!Exists(Beside(L"hold"))) return 1;  // the test went away
        if (order.rfind("taken ", 0) == 0) {
            Print(StatsLineBeforeWriting(std::atol(order.c_str() + 6)));
        } else {
            Print(StatsLine(std::atol(order.c_str())));
        }
        // FFmpeg prints its statistics about twice a second; a little more
        // often here keeps the waits of the tests short.
        Sleep(100);
    }
}

// What an export does; the first whose file is beside the program wins.
struct ExportBehaviour {
    const wchar_t* file;
    int (*run)(const ExportCall& call);
};
const ExportBehaviour kExportBehaviours[] = {
    // Progress lines for the frame number the file holds, until it says
    // "finish" (a small file at the output, exit code 0) or "fail N" (exit
    // code N).
    {L"hold", HoldUntilTold},
};

void HoldExport() {
    HANDLE file = CreateFileW(Beside(L"export-pid.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        const std::string pid = std::to_string(GetCurrentProcessId());
        DWORD written = 0;
        WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr);
        CloseHandle(file);
    }
    for (int waited = 0; waited < 3000 && Exists(Beside(L"hold-export")); ++waited) Sleep(100);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    for (int waited = 0; waited < 600 && Exists(Beside(L"hang")); ++waited) Sleep(100);
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (argument == L"-version") return PrintFile(L"version.txt"), 0;
        if (argument == L"-encoders") return PrintFile(L"encoders.txt"), 0;
        if (argument == L"-h") return PrintFile(L"help.txt"), 0;
        if (argument == L"-filters") return PrintFile(L"filters.txt"), 0;
    }
    RecordCommandLine();
    ExportCall call;
    call.output = argc > 1 ? argv[argc - 1] : L"";
    for (int i = 1; i + 1 < argc; ++i) {
        const std::wstring argument = argv[i];
        if (argument == L"-f") call.format = argv[i + 1];
        if (argument == L"-vframes") call.frames = std::wcstol(argv[i + 1], nullptr, 10);
    }
    for (const ExportBehaviour& behaviour : kExportBehaviours) {
        if (Exists(Beside(behaviour.file))) return behaviour.run(call);
    }
    if (Exists(Beside(L"hold-export"))) HoldExport();
    if (Exists(Beside(L"succeed"))) {
        PrintFile(L"progress.txt");
        return 0;
    }
    return 1;
}
