#include "export/FfmpegProbe.h"

#include "export/CapturedRun.h"

namespace {

// -encoders of a full build is about 20 KB; far more than that is not FFmpeg.
const size_t kOutputLimit = 1024 * 1024;

bool Ask(const std::wstring& encoderPath, const wchar_t* arguments, DWORD timeoutMs, std::string& answer) {
    const CapturedRun run =
        RunCapturingOutput(L"\"" + encoderPath + L"\" -hide_banner " + arguments, timeoutMs, kOutputLimit);
    if (!run.started || run.timedOut || run.exitCode != 0) return false;
    answer = run.output;
    return true;
}

}  // namespace

FfmpegFacts ProbeFfmpeg(const std::wstring& encoderPath, DWORD timeoutMsPerRun) {
    FfmpegFacts facts;
    std::string versionText, encoderText;
    if (encoderPath.empty() || !Ask(encoderPath, L"-version", timeoutMsPerRun, versionText) ||
        !Ask(encoderPath, L"-encoders", timeoutMsPerRun, encoderText))
        return facts;
    facts.version = ParseFfmpegVersion(versionText);
    facts.encoders = ParseEncoderNames(encoderText);
    if (!facts.version.known || facts.encoders.empty()) return FfmpegFacts();
    facts.known = true;

    // The version alone cannot tell for git builds, which print no release
    // number (the test's 4.1-era build says "N-92722-gf22fcd4483"), so the
    // build's own list of NVENC presets decides when it can be read.
    facts.nvencPresets = NvencPresetNamesOf(facts.version);
    const wchar_t* nvenc = facts.Has(L"h264_nvenc") ? L"-h encoder=h264_nvenc"
                           : facts.Has(L"hevc_nvenc") ? L"-h encoder=hevc_nvenc"
                                                      : nullptr;
    // Asked last and on its own: an FFmpeg that cannot list its filters
    // still has its encoders judged.
    std::string filterText;
    if (Ask(encoderPath, L"-filters", timeoutMsPerRun, filterText)) facts.filters = ParseFilterNames(filterText);

    std::string help;
    if (nvenc && Ask(encoderPath, nvenc, timeoutMsPerRun, help)) {
        const std::vector<std::string> presets = ParseOptionValues(help, "preset");
        if (!presets.empty()) facts.nvencPresets = NvencPresetNamesOf(presets);
    }
    return facts;
}
