#include "export/SoundProbeRun.h"

#include "export/CapturedRun.h"
#include "export/Utf8Text.h"

namespace {

// FFmpeg reads a file's header in well under a second; a network share
// that does not answer must not hold the window for longer than this.
const DWORD kProbeTimeoutMs = 10000;
// What FFmpeg says about one input fits easily; a file with hundreds of
// streams is cut, its first audio stream is named early anyway.
const size_t kProbeOutputLimit = 256 * 1024;

}  // namespace

SoundProbe ProbeSoundFile(const std::wstring& encoderPath, const std::wstring& soundPath) {
    // A Windows path cannot hold a double quote, so plain quoting is enough.
    std::wstring commandLine;
    for (const std::wstring& word : SoundProbeArguments(encoderPath, soundPath)) {
        if (!commandLine.empty()) commandLine += L' ';
        const bool quoted = word == encoderPath || word == soundPath;
        commandLine += quoted ? L"\"" + word + L"\"" : word;
    }
    const CapturedRun run = RunCapturingOutput(commandLine, kProbeTimeoutMs, kProbeOutputLimit, true);
    if (!run.started || (run.timedOut && run.output.size() < kProbeOutputLimit)) return SoundProbeNotRun();
    return ReadSoundProbe(run.output, Utf8FromWide(soundPath));
}
