#include "cli/CliSystem.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "export/BurnIn.h"
#include "export/BurnInFiles.h"
#include "export/EncoderCommandLine.h"
#include "export/ExportFrames.h"
#include "export/ExportTexts.h"
#include "export/PipedPictures.h"
#include "export/Utf8Text.h"
#include "posix/EmptyFiles.h"
#include "posix/NativePath.h"

namespace {

// The handler may only touch a lock-free atomic.
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler needs a lock-free flag");
std::atomic<bool>* cancelFlag = nullptr;

extern "C" void OnStopSignal(int) {
    if (cancelFlag) cancelFlag->store(true);
}

// A reader that went away (kadrix ... | head) must not kill the process
// while FFmpeg runs; the write just fails. A handler rather than SIG_IGN, so
// FFmpeg does not inherit the disposition.
extern "C" void OnBrokenPipe(int) {}

void Handle(int signalNumber, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}

// Names go out as the bytes they came in as, so a printed command still
// names a file whose name is not valid UTF-8.
void WriteAll(int fd, const std::wstring& text) {
    const std::string bytes = NativeFromWide(text);
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        written += static_cast<size_t>(count);
    }
}

std::string Bytes(const std::wstring& path) { return NativeFromWide(path); }

bool StatOf(const std::wstring& path, struct stat& info) { return stat(Bytes(path).c_str(), &info) == 0; }

// "." and empty components go; ".." stays, as the file system resolves it.
std::wstring WithoutDotComponents(const std::wstring& path) {
    std::wstring clean;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(L'/', start);
        if (end == std::wstring::npos) end = path.size();
        const std::wstring component = path.substr(start, end - start);
        if (!component.empty() && component != L".") clean += L"/" + component;
        start = end + 1;
    }
    return clean.empty() ? L"/" : clean;
}

std::wstring CurrentFolder() {
    std::string buffer(4096, '\0');
    while (getcwd(&buffer[0], buffer.size()) == nullptr) {
        if (errno != ERANGE) return L"/";
        buffer.resize(buffer.size() * 2);
    }
    return WideFromNative(buffer.c_str());
}

// Each export writes its frame list under a fresh name of this form (mkstemps
// in posix/FrameListFile.cpp); a dry run writes none, so it shows the form.
std::wstring FrameListNameShown() {
    const char* folder = std::getenv("TMPDIR");
    std::string path = (folder && *folder) ? folder : "/tmp";
    if (path.back() != '/') path += '/';
    return WideFromNative(path + "kadrix_v2_filelist.XXXXXX.txt");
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

CliSystem ThisSystem() { return CliSystem::Posix; }

void WriteOutput(const std::wstring& text) { WriteAll(STDOUT_FILENO, text); }

void WriteError(const std::wstring& text) { WriteAll(STDERR_FILENO, text); }

bool OutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

PathKind KindOfPath(const std::wstring& path) {
    struct stat info;
    if (!StatOf(path, info)) return PathKind::Missing;
    return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::File;
}

std::wstring AbsolutePath(const std::wstring& path) {
    if (!path.empty() && path[0] == L'/') return WithoutDotComponents(path);
    return WithoutDotComponents(CurrentFolder() + L"/" + path);
}

void LeaveOutEmptyFramesOfExport(SequenceRecord& sequence, const ExportOptions& options) {
    LeaveOutEmptyFrames(sequence, options);
}

bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    std::ifstream file(Bytes(path), std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) bytes.clear();
    return !file.bad();
}

std::wstring EncoderCommandText(const SequenceRecord& sequence, const ExportOptions& options,
                                const std::wstring& output, const std::wstring& encoderPath, bool& namesFrameList) {
    // Piped pictures (at the size the first frame's header gives) need no list.
    const RawPictureInput raw = PipedInputShown(sequence);
    namesFrameList = !raw.Piped() && NeedsFrameList(sequence, options, kPosixPaths);
    const std::wstring frameList = namesFrameList ? FrameListNameShown() : L"";
    return ShellQuotedCommandLine(BuildEncoderArguments(sequence, options, output, encoderPath, frameList, L'/',
                                                        NvencPresetNames::Numbered, BurnInShown(sequence, options),
                                                        raw));
}

void CancelOnInterrupt(std::atomic<bool>& cancel) {
    cancelFlag = &cancel;
    Handle(SIGINT, OnStopSignal);
    Handle(SIGTERM, OnStopSignal);
    Handle(SIGHUP, OnStopSignal);
    Handle(SIGPIPE, OnBrokenPipe);
}

void ExportSettled() {}

ColourPlan SettleColourFor(const ColourSettings& given, const SequenceRecord& sequence) {
    if (!PipesPictures(sequence)) {
        ColourPlan plan;
        if (given.Given()) plan.problem = ColourNeedsExrText();
        return plan;
    }
    const char* environment = std::getenv("OCIO");
    return SettleColour(given, environment ? WideFromUtf8(environment) : std::wstring(),
                        sequence.framePaths.front(), true);
}
