/*
 * Checks two things: how JudgeFinishedRun turns a finished FFmpeg run into an ending and its user
 * text, and how FfmpegTranscript counts frames from FFmpeg's console output that failed to decode
 * or decoded only in part. A finished run carries the exit code, the written file's size and first
 * bytes, the asked format, and the frames written against those expected. Most verdict cases copy
 * WholeMp4 and change one or two fields, so a failed expectation points at the field changed.
 * Transcript text is fed in one piece and finished before its counts are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/ExportOptions.h"
#include "export/ExportTexts.h"
#include "export/ExportVerdict.h"
#include "export/FfmpegTranscript.h"

namespace {

// The lengths are given because these literals begin with NUL bytes, where a plain C-string
// constructor would stop.
const std::string kMp4Start("\0\0\0\x20" "ftypisom", 12);
const std::string kMovStart("\0\0\0\x14" "ftypqt  ", 12);
const std::string kWebmStart("\x1A\x45\xDF\xA3\x9F\x42\x86\x81", 8);

// The baseline that the verdict cases copy: exit 0, a non-empty file with an MP4 start, and all 48
// expected frames written, judged Complete.
FinishedRun WholeMp4() {
    FinishedRun run;
    run.exitCode = 0;
    run.fileSize = 4096;
    run.fileStart = kMp4Start;
    run.formatIndex = kFormatMp4;
    run.finalFrames = 48;
    run.expectedFrames = 48;
    return run;
}

TEST(ExportVerdict, OnlyAWholeVideoOfEveryFrameIsComplete) {
    struct Case {
        const char* what;
        FinishedRun run;
        ExportEnding ending;
        std::wstring text;
    };
    // Cases are gathered first and checked in one loop, so SCOPED_TRACE names whichever case
    // failed.
    std::vector<Case> cases;
    cases.push_back({"whole", WholeMp4(), ExportEnding::Complete, kCompleteText});
    {
        // A finalFrames of -1 stands for a missing statistics line; with the file also empty, the
        // no-video text is expected, not the frame-count one.
        FinishedRun run = WholeMp4();  // a wrapper that lost FFmpeg's exit status: /bin/true
        run.fileSize = 0;
        run.fileStart.clear();
        run.finalFrames = -1;
        cases.push_back({"exit 0, empty file", run, ExportEnding::Failed,
                         L"FFmpeg ended without writing a video; the chosen file was left as it was."});
    }
    {
        FinishedRun run = WholeMp4();  // fake progress, no video
        run.fileSize = 0;
        // Even with 500 frames reported, a zero size gives the no-video text, so the file is
        // judged before the frame counts.
        run.finalFrames = 500;
        cases.push_back({"progress printed, nothing written", run, ExportEnding::Failed,
                         L"FFmpeg ended without writing a video; the chosen file was left as it was."});
    }
    {
        FinishedRun run = WholeMp4();
        // Three bytes cannot hold the MP4 start, so exit 0 and all 48 frames still end as Failed,
        // and the text names the asked extension.
        run.fileStart = "old";
        run.fileSize = 3;
        cases.push_back({"not an MP4", run, ExportEnding::Failed,
                         L"FFmpeg ended without an error, but what it wrote is not a .mp4 video; the chosen file was "
                         L"left as it was."});
    }
    {
        FinishedRun run = WholeMp4();  // FFmpeg stopped at an empty frame file
        // FFmpeg's own reason is appended after "FFmpeg said:" to the frame-count text.
        run.finalFrames = 23;
        run.ffmpegReason = L"[image2] Could not open file : f_0024.png";
        cases.push_back({"short", run, ExportEnding::Failed,
                         L"FFmpeg wrote 23 of 48 frames; the chosen file was left as it was. FFmpeg said: [image2] "
                         L"Could not open file : f_0024.png"});
    }
    {
        FinishedRun run = WholeMp4();
        // A missing statistics line (-1) is reported to the user as 0 frames written.
        run.finalFrames = -1;
        cases.push_back({"no statistics line", run, ExportEnding::Failed,
                         L"FFmpeg wrote 0 of 48 frames; the chosen file was left as it was."});
    }
    {
        FinishedRun run = WholeMp4();
        // One frame too many also fails: only finalFrames equal to expectedFrames passes this
        // check.
        run.finalFrames = 49;
        cases.push_back({"more than asked", run, ExportEnding::Failed,
                         L"FFmpeg wrote 49 of 48 frames; the chosen file was left as it was."});
    }
    {
        FinishedRun run = WholeMp4();
        // An undecoded frame keeps the file but lowers the ending to CompleteWithWarning; a count
        // of 1 takes the singular "frame".
        run.undecodedFrames = 1;
        cases.push_back({"a frame that did not decode", run, ExportEnding::CompleteWithWarning,
                         L"Export finished with a warning: FFmpeg could not decode 1 frame and shows the next good "
                         L"frame in its place."});
    }
    {
        FinishedRun run = WholeMp4();
        // A non-zero exit outranks the undecoded count: the text speaks only of the exit code.
        run.exitCode = 1;
        run.undecodedFrames = 3;
        cases.push_back({"a non-zero exit wins", run, ExportEnding::Failed,
                         L"FFmpeg error (exit code 1). Check codec/GPU settings."});
    }
    {
        FinishedRun run = WholeMp4();
        // The same run is pushed twice; push_back copies it, so changing fileStart afterwards
        // leaves the WebM case as it was.
        run.formatIndex = kFormatWebm;
        run.fileStart = kWebmStart;
        cases.push_back({"WebM", run, ExportEnding::Complete, kCompleteText});
        run.fileStart = kMp4Start;
        cases.push_back({"an MP4 where WebM was asked", run, ExportEnding::Failed,
                         L"FFmpeg ended without an error, but what it wrote is not a .webm video; the chosen file "
                         L"was left as it was."});
    }
    {
        FinishedRun run = WholeMp4();
        run.formatIndex = kFormatMov;
        run.fileStart = kMovStart;
        cases.push_back({"MOV", run, ExportEnding::Complete, kCompleteText});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the ending and the text are compared, so both the choice of case and its wording
        // are fixed by these tests.
        const ExportVerdict verdict = JudgeFinishedRun(c.run);
        EXPECT_EQ(verdict.ending, c.ending);
        EXPECT_EQ(verdict.text, c.text);
    }
}

FfmpegTranscript Transcript(const std::string& text) {
    FfmpegTranscript transcript;
    transcript.Feed(text.data(), text.size());
    transcript.Finish();
    return transcript;
}

// The lines FFmpeg prints for a frame its decoder rejects, as FFmpeg 4.1 and
// 5.1 print them and as later versions word them.
TEST(FfmpegTranscript, CountsTheFramesFfmpegCouldNotDecode) {
    // Each decoder complaint is followed by one "Error while decoding" line, and the two pairs
    // count as 2 frames, not 4.
    EXPECT_EQ(Transcript("frame=   10 fps=0.0 q=0.0 size=       0kB time=00:00:00.00\r"
                         "[png @ 0x5623a7693dc0] chunk too big\n"
                         "Error while decoding stream #0:0: Invalid data found when processing input\n"
                         "[png @ 0x5623a7693dc0] inflate returned error -5\n"
                         "Error while decoding stream #0:0: Invalid data found when processing input\n"
                         "frame=   48 fps=0.0 q=-1.0 Lsize=       3kB time=00:00:01.91\n")
                  .UndecodedFrames(),
              2u);
    // The later wording is counted too: "Decoding error" and "Error submitting packet" make 2.
    EXPECT_EQ(Transcript("[vist#0:0/png @ 0x55] Decoding error: Invalid data found when processing input\n"
                         "[vist#0:0/png @ 0x55] [dec:png @ 0x56] Error submitting packet to decoder: Invalid data\n")
                  .UndecodedFrames(),
              2u);
    // An encoder statistics line containing "frame" is not a decode failure, so the count is 0.
    EXPECT_EQ(Transcript("[libx264 @ 0x55] frame I:1 Avg QP:24.33 size: 680\nframe=   48 fps=0.0\n").UndecodedFrames(),
              0u);
}

// A JPEG cut short is decoded padded, without an error: its lines in a row
// are one frame, and a frame that then failed outright counts as undecoded.
TEST(FfmpegTranscript, CountsTheFramesFfmpegDecodedOnlyInPart) {
    struct Case {
        const char* what;
        const char* output;
        size_t damaged, undecoded;
    };
    // Lines in a row about one JPEG count as one damaged frame. In the second case a progress line
    // splits the two complaints into 2 frames, while the libx264 line between the last two does
    // not split them. A damaged frame that then fails outright counts only as undecoded.
    const Case cases[] = {
        {"FFmpeg 5.1 and 4.1", "[mjpeg @ 0x55] overread 8\n[mjpeg @ 0x55] EOI missing, emulating\n", 1, 0},
        {"two frames, progress between",
         "[mjpeg @ 0x55] EOI missing, emulating\r\nframe=    3 fps=0.0\r[mjpeg @ 0x55] EOI missing, emulating\r\n"
         "[libx264 @ 0x56] using SAR=1/1\n[mjpeg @ 0x55] Premature end of JPEG file\n",
         2, 0},
        {"then failed outright",
         "[mjpeg @ 0x55] EOI missing, emulating\nError while decoding stream #0:0: Invalid data found\n", 0, 1},
        {"an overread alone is no frame's", "[h264 @ 0x55] some text overread elsewhere\n", 0, 0},
    };
    for (const Case& c : cases) {
        const FfmpegTranscript transcript = Transcript(c.output);
        EXPECT_EQ(transcript.DamagedFrames(), c.damaged) << c.what;
        EXPECT_EQ(transcript.UndecodedFrames(), c.undecoded) << c.what;
    }
    // A run that is clean except for one damaged frame is kept with a warning that names partial
    // decoding.
    FinishedRun run;
    run.exitCode = 0;
    run.fileSize = 4096;
    run.fileStart = std::string("\0\0\0\x20" "ftypisom", 12);
    run.finalFrames = run.expectedFrames = 10;
    run.damagedFrames = 1;
    const ExportVerdict verdict = JudgeFinishedRun(run);
    EXPECT_EQ(verdict.ending, ExportEnding::CompleteWithWarning);
    EXPECT_EQ(verdict.text, L"Export finished with a warning: FFmpeg could only partly decode 1 frame.");
}

}  // namespace
