#include "cli/CliSystem.h"

#include <windows.h>

#include <vector>

#include "export/BurnIn.h"
#include "export/BurnInFiles.h"
#include "export/EncoderCommandLine.h"
#include "export/ExportFrames.h"
#include "export/ExtendedLengthPath.h"
#include "export/FrameListFile.h"
#include "export/Utf8Text.h"

namespace {

std::atomic<bool>* cancelFlag = nullptr;
HANDLE settledEvent = nullptr;

// A console gets UTF-16 as it is; a pipe or a file gets UTF-8 bytes, which
// is what a farm manager or a log reads.
void WriteTo(DWORD which, const std::wstring& text) {
    if (text.empty()) return;
    HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const std::string bytes = Utf8FromWide(text);
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::wstring FullPath(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::vector<wchar_t> full(size);
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    return length > 0 && length < size ? std::wstring(full.data(), length) : path;
}

// Ctrl+C and Ctrl+Break return at once: the export sees the flag and stops
// FFmpeg. Closing the console (or logging off) ends the process as soon as
// this returns, so it first waits until FFmpeg is gone; Windows allows a
// handler about five seconds.
BOOL WINAPI OnConsoleControl(DWORD event) {
    if (cancelFlag) cancelFlag->store(true);
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        if (settledEvent) WaitForSingleObject(settledEvent, 4500);
        return TRUE;
    default:
        return FALSE;
    }
}

// The burnt-in numbers as the export would draw them; the script's name is
// the form of the one the export writes, and a missing font is named as such.
BurnInFiles BurnInShown(const SequenceRecord& sequence, const ExportOptions& options) {
    BurnInFiles files;
    if (options.burnInIndex == kBurnInNone) return files;
    const ExportSpan span = ExportSpanOf(sequence, options);
    const std::wstring characters = BurnInCharacters(sequence, span, {}, options);
    files.fontPath = FindBurnInFont(characters);
    const BurnInPlan plan = PlanBurnIn(sequence, span, {}, options, ReadBurnInFont(files.fontPath, characters));
    if (files.fontPath.empty()) files.fontPath = L"(no font found)";
    files.firstText = plan.firstText;
    files.fontSize = plan.fontSize;
    if (!plan.script.empty()) files.scriptPath = BurnInScriptNameShown();
    return files;
}

}  // namespace

CliSystem ThisSystem() { return CliSystem::Windows; }

void WriteOutput(const std::wstring& text) { WriteTo(STD_OUTPUT_HANDLE, text); }

void WriteError(const std::wstring& text) { WriteTo(STD_ERROR_HANDLE, text); }

bool OutputIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

PathKind KindOfPath(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(ExtendedLengthPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return RefusedAsTooLong(path, GetLastError()) ? PathKind::TooLong : PathKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
}

std::wstring AbsolutePath(const std::wstring& path) { return FullPath(path); }

// FindFirstFileW gives each size with its name, so detection never took them.
void LeaveOutEmptyFramesOfExport(SequenceRecord&, const ExportOptions&) {}

bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    HANDLE file = CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    // Frames above a gigabyte are not images a sequence holds.
    bool read = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart < (1LL << 30);
    if (read) bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (read && done < bytes.size()) {
        DWORD got = 0;
        read = ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr) && got > 0;
        done += got;
    }
    CloseHandle(file);
    if (!read) bytes.clear();
    return read;
}

std::wstring EncoderCommandText(const SequenceRecord& sequence, const ExportOptions& options,
                                const std::wstring& output, const std::wstring& encoderPath, bool& namesFrameList) {
    // Piped pictures (at the size the first frame's header gives) need no list.
    const RawPictureInput raw = PipedInputShown(sequence);
    namesFrameList = !raw.Piped() && NeedsFrameList(sequence, options);
    const std::wstring frameList = namesFrameList ? FrameListPath() : L"";
    return BuildEncoderCommandLine(sequence, options, output, encoderPath, frameList, NvencPresetNames::Numbered,
                                   BurnInShown(sequence, options), raw);
}

void CancelOnInterrupt(std::atomic<bool>& cancel) {
    cancelFlag = &cancel;
    if (!settledEvent) settledEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void ExportSettled() {
    if (settledEvent) SetEvent(settledEvent);
}

// The colour library is not in the Windows build yet: the options are read
// and refused, and OCIO is not looked at, so every video is as it was.
ColourPlan SettleColourFor(const ColourSettings& given, const SequenceRecord&) {
    ColourPlan plan;
    if (given.Given())
        plan.problem = L"colour management (--ocio, --input-space, --display, --view, --lut) is not in this build "
                       L"of kadrix.exe; the Linux kadrix has it";
    return plan;
}
