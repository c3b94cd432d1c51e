/*
 * Turns what is known of a finished FFmpeg run into an ending and a status-line text. The checks
 * run in a fixed order (exit code, file size, container signature, frame count, decode problems),
 * and the first that fails decides. Only the last two branches set an ending; every earlier one
 * keeps the default Failed.
 */
#include "export/ExportVerdict.h"

#include "export/ExportOptions.h"
#include "export/ExportTexts.h"

bool BeginsWithContainerSignature(const std::string& fileStart, int32_t formatIndex) {
    // A start shorter than four bytes compares unequal, so a truncated WebM start fails; the size
    // check for the other containers is needed because compare at position 4 throws when the
    // string is shorter than that.
    if (formatIndex == kFormatWebm) return fileStart.compare(0, 4, "\x1A\x45\xDF\xA3") == 0;
    // Box size (4 bytes), then the box type.
    return fileStart.size() >= 8 && fileStart.compare(4, 4, "ftyp") == 0;
}

ExportVerdict JudgeFinishedRun(const FinishedRun& run) {
    ExportVerdict verdict;
    if (run.exitCode != 0) {
        verdict.text = FfmpegErrorText(run.exitCode, run.ffmpegReason);
    } else if (run.fileSize == 0) {
        verdict.text = NoVideoWrittenText(run.ffmpegReason);
    } else if (!BeginsWithContainerSignature(run.fileStart, run.formatIndex)) {
        verdict.text = NotAVideoText(FormatExtension(run.formatIndex), run.ffmpegReason);
    } else if (run.finalFrames != run.expectedFrames) {
        // A finalFrames of -1 (no "frame=" line seen) is reported as 0 frames written.
        verdict.text = FramesShortText(run.finalFrames < 0 ? 0 : run.finalFrames, run.expectedFrames,
                                       run.ffmpegReason);
    } else if (run.undecodedFrames > 0 || run.damagedFrames > 0) {
        verdict.ending = ExportEnding::CompleteWithWarning;
        verdict.text = UndecodedFramesText(run.undecodedFrames, run.ffmpegReason, run.damagedFrames);
    } else {
        verdict.ending = ExportEnding::Complete;
        verdict.text = kCompleteText;
    }
    return verdict;
}
