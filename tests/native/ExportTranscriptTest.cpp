/*
 * Collects FFmpeg's error output, fed in chunks the pipe may cut anywhere, into lines split at CR
 * or LF. Within a run of CR-ended progress lines only the newest is kept, NUL bytes are dropped,
 * and very long lines and very long outputs are bounded. TellingErrorLine picks the line that best
 * explains a failure, shortening "[name @ address]" tags to "[name]". ReasonForFailure falls back
 * further, to a library's last lines. Finish must follow the last Feed so that an unterminated
 * last line is kept. ExportLogText writes a log entry with the transcript.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/FfmpegTranscript.h"

namespace {

using Lines = std::vector<std::string>;

// Feeds text in chunks of the given size, as the pipe may cut it anywhere.
FfmpegTranscript Transcript(const std::string& text, size_t chunk = 4095) {
    // Each chunk is at most chunk bytes, and the last one may be shorter.
    FfmpegTranscript transcript;
    for (size_t at = 0; at < text.size(); at += chunk) {
        transcript.Feed(text.data() + at, std::min(chunk, text.size() - at));
    }
    transcript.Finish();
    return transcript;
}

// What this FFmpeg (4.1 for Windows) printed, CRLF and all, when h264_nvenc
// was asked for "-preset p5".
const char kNvencFailure[] =
    "Input #0, image2, from 'Z:\\tmp\\errors\\a_%04d.png':\r\n"
    "  Duration: 00:00:00.13, start: 0.000000, bitrate: N/A\r\n"
    "    Stream #0:0: Video: png, rgba(pc), 64x48, 24 fps, 24 tbr, 24 tbn, 24 tbc\r\n"
    "Stream mapping:\r\n"
    "  Stream #0:0 -> #0:0 (png (native) -> h264 (h264_nvenc))\r\n"
    "Press [q] to stop, [?] for help\r\n"
    "[h264_nvenc @ 0000000000cc0680] [Eval @ 000000000021e110] Undefined constant or missing '(' in 'p5'\r\n"
    "[h264_nvenc @ 0000000000cc0680] Unable to parse option value \"p5\"\r\n"
    "[h264_nvenc @ 0000000000cc0680] Error setting option preset to value p5.\r\n"
    "Error initializing output stream 0:0 -- Error while opening encoder for output stream #0:0 - maybe "
    "incorrect parameters such as bit_rate, rate, width or height\r\n"
    "Conversion failed!\r\n";

// ... and when the input folder did not exist.
const char kMissingInput[] =
    "[image2 @ 0000000000cb3880] Could find no file with path 'Z:\\gone\\shot_%04d.png' and index in the range "
    "1-5\r\n"
    "Z:\\gone\\shot_%04d.png: No such file or directory\r\n";

TEST(FfmpegTranscript, TellingErrorLineOfRealFailures) {
    // The line with a nested tag is not chosen; the "Unable to parse option value" line is, with
    // its address removed.
    EXPECT_EQ(Transcript(kNvencFailure).TellingErrorLine(), "[h264_nvenc] Unable to parse option value \"p5\"");
    EXPECT_EQ(Transcript(kMissingInput).TellingErrorLine(),
              "[image2] Could find no file with path 'Z:\\gone\\shot_%04d.png' and index in the range 1-5");
    // Cut into small chunks, the lines are the same.
    EXPECT_EQ(Transcript(kNvencFailure, 7).Lines(), Transcript(kNvencFailure).Lines());
}

// These cases cover several rules. Words inside quoted paths are not errors, and "Conversion
// failed!" is never chosen. A reason is still found after progress that ended with CR. Known
// harmless warnings are passed over, surrounding blanks are trimmed, and an "@" outside a
// bracketed tag stays. The frame-list warning that every export prints is no reason.
TEST(FfmpegTranscript, TellingErrorLineCases) {
    struct {
        const char* what;
        std::string output;
        std::string line;
    } cases[] = {
        {"a clean run has none",
         "Input #0, image2, from 'shot_%04d.png':\r\n  Duration: 00:00:02.00\r\n"
         "frame=   12 fps=0.0 q=28.0 size=0kB\rframe=   48 fps=0.0 q=-1.0 Lsize=20kB\r\n"
         "[libx264 @ 0000000000cb9240] kb/s:4.25\r\n",
         ""},
        {"words in quoted paths of the input description are not errors",
         "Input #0, image2, from 'C:\\errors\\invalid\\shot_%04d.png':\r\n"
         "    Stream #0:0: Video: png, Unknown error test\r\n",
         ""},
        {"only consequences: the first of them, never \"Conversion failed!\"",
         "Error initializing output stream 0:0 -- Error while opening encoder for output stream #0:0\r\n"
         "Conversion failed!\r\n",
         "Error initializing output stream 0:0 -- Error while opening encoder for output stream #0:0"},
        {"a reason after the progress began",
         "frame=   10 fps=0.0\r[Parsed_pad_0 @ 0x55d0] Input area 0:0:322:242 not within the padded area\r\n"
         "Error reinitializing filters!\r\nFailed to inject frame into filter network: Invalid argument\r\n",
         "[Parsed_pad_0] Input area 0:0:322:242 not within the padded area"},
        {"harmless warnings are passed over",
         "Past duration 0.999992 too large\n[swscaler @ 0x1] deprecated pixel format used\n"
         "[libx264 @ 0x2] height not divisible by 2 (321x241)\n",
         "[libx264] height not divisible by 2 (321x241)"},
        {"LF-only output and surrounding blanks", "\n\n  \t\n[mp4 @ 00AB] Could not find tag for codec prores  \n",
         "[mp4] Could not find tag for codec prores"},
        {"an @ outside a context tag stays", "Unknown encoder 'h264 @ 30fps'\n", "Unknown encoder 'h264 @ 30fps'"},
        {"the warning of every frame-list export is no reason (FFmpeg 5.1)",
         "Using -vsync passthrough and -r/-fpsmax can produce invalid output files\n[png @ 0x55] chunk too big\n"
         "Error while decoding stream #0:0: Invalid data found when processing input\n",
         "Error while decoding stream #0:0: Invalid data found when processing input"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Transcript(c.output).TellingErrorLine(), c.line) << c.what;
    }
}

// FFmpeg 5.1 (Debian) asked for the native Vorbis encoder, which is
// experimental: no line reads like an error.
const char kExperimentalEncoder[] =
    "Stream mapping:\n"
    "  Stream #0:0 -> #0:0 (rawvideo (native) -> mjpeg (native))\n"
    "  Stream #1:0 -> #0:1 (pcm_s16le (native) -> vorbis (native))\n"
    "Press [q] to stop, [?] for help\n"
    "[swscaler @ 0x55ee67e881c0] [swscaler @ 0x55ee67e95180] deprecated pixel format used, make sure you did set "
    "range correctly\n"
    "[vorbis @ 0x55ee67e7f340] The encoder 'vorbis' is experimental but experimental codecs are not enabled, add "
    "'-strict -2' if you want to use it.\n"
    "[vorbis @ 0x55ee67e7f340] Alternatively use the non experimental encoder 'libvorbis'.\n"
    "Conversion failed!\n";

// FFmpeg 5.1 asked for H.264 in WebM: the muxer's refusal, then only
// consequences.
const char kMuxerRefusal[] =
    "Press [q] to stop, [?] for help\n"
    "[libx264 @ 0x565435b14280] 264 - core 164 r3095 baee400 - H.264/MPEG-4 AVC codec - Copyleft 2003-2022\n"
    "[webm @ 0x565435b13080] Only VP8 or VP9 or AV1 video and Vorbis or Opus audio and WebVTT subtitles are "
    "supported for WebM.\n"
    "Could not write header for output file #0 (incorrect codec parameters ?): Invalid argument\n"
    "Error initializing output stream 0:0 -- \n"
    "Conversion failed!\n";

// An NVENC that refuses to start on an old driver, in the words of FFmpeg
// 4.1's nvenc.c, with the progress line FFmpeg still prints.
const char kEncoderRefusedToStart[] =
    "Press [q] to stop, [?] for help\r\n"
    "[h264_nvenc @ 0000000000cc0680] Driver does not support the required nvenc API version. Required: 8.1 "
    "Found: 8.0\r\n"
    "[h264_nvenc @ 0000000000cc0680] The minimum required Nvidia driver for nvenc is 390.77 or newer\r\n"
    "Error initializing output stream 0:0 -- Error while opening encoder for output stream #0:0 - maybe "
    "incorrect parameters such as bit_rate, rate, width or height\r\n"
    "frame=    0 fps=0.0 q=0.0 Lsize=       0kB time=00:00:00.00 bitrate=N/A speed=   0x    \r\n"
    "Conversion failed!\r\n";

// When the telling line is empty, one library's consecutive lines are joined with spaces under a
// single tag, keeping the last three of a longer run. An untagged library line counts too. A
// muxer's refusal is chosen over the consequences that follow it. A run of only consequences gives
// the first of them, and a run of only routine lines gives nothing.
TEST(FfmpegTranscript, AFailureAlwaysNamesFfmpegsLastWord) {
    struct {
        const char* what;
        std::string output;
        std::string reason;
    } cases[] = {
        {"an experimental encoder: the library's lines joined, tag once", kExperimentalEncoder,
         "[vorbis] The encoder 'vorbis' is experimental but experimental codecs are not enabled, add '-strict -2' "
         "if you want to use it. Alternatively use the non experimental encoder 'libvorbis'."},
        {"a muxer's refusal before the consequences", kMuxerRefusal,
         "[webm] Only VP8 or VP9 or AV1 video and Vorbis or Opus audio and WebVTT subtitles are supported for WebM."},
        {"an encoder that refused to start", kEncoderRefusedToStart,
         "[h264_nvenc] Driver does not support the required nvenc API version. Required: 8.1 Found: 8.0 The "
         "minimum required Nvidia driver for nvenc is 390.77 or newer"},
        {"a line worded as an error still wins", kNvencFailure, "[h264_nvenc] Unable to parse option value \"p5\""},
        {"an untagged line, as a library writing to stderr itself prints it", "Press [q] to stop, [?] for help\nx264 [info]: started\n"
         "lib265 refused the level 1 stream for this size\nframe=    0 fps=0.0\nConversion failed!\n",
         "lib265 refused the level 1 stream for this size"},
        {"a library's message is quoted up to its last three lines",
         "[lib @ 0x1] one\n[lib @ 0x1] two\n[lib @ 0x1] three\n[lib @ 0x1] four\nConversion failed!\n",
         "[lib] two three four"},
        {"only consequences after routine lines: the first consequence",
         "Stream mapping:\n  Stream #0:0 -> #0:0 (png (native) -> h264 (libx264))\n"
         "Error initializing output stream 0:0 -- Error while opening encoder\nConversion failed!\n",
         "Error initializing output stream 0:0 -- Error while opening encoder"},
        {"nothing but routine: nothing to name",
         "Stream mapping:\n  Stream #0:0 -> #0:0 (png (native) -> h264 (libx264))\n"
         "Press [q] to stop, [?] for help\nframe=    0 fps=0.0\r\nConversion failed!\n",
         ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Transcript(c.output).ReasonForFailure(), c.reason) << c.what;
}

// Chunks of 5 bytes cut through the CRs. Of frames 1 to 3 only frame 3 stays, as the newest before
// the warning. The last line has no newline and is kept only because Finish is called.
TEST(FfmpegTranscript, ARunOfProgressLinesKeepsItsNewest) {
    const FfmpegTranscript transcript = Transcript(
        "Press [q] to stop\r\n"
        "frame=    1 fps=0.0\rframe=    2 fps=0.0\rframe=   3 fps=0.0\r"
        "[libx264 @ 0x1] warning\r\n"
        "frame=   4 fps=1.0\rframe=   48 fps=2.0 Lsize=20kB\r\n"
        "[libx264 @ 0x1] kb/s:4.25",
        5);
    EXPECT_EQ(transcript.Lines(), (Lines{"Press [q] to stop", "frame=   3 fps=0.0", "[libx264 @ 0x1] warning",
                                         "frame=   48 fps=2.0 Lsize=20kB", "[libx264 @ 0x1] kb/s:4.25"}));
}

TEST(FfmpegTranscript, AChattyEncodeKeepsItsFirstAndLastLinesAndCountsTheRest) {
    std::string output;
    for (int i = 0; i < 5000; ++i) output += "Past duration " + std::to_string(i) + " too large\n";
    output += std::string(3000, 'w') + "\nend\n";
    const Lines lines = Transcript(output).Lines();
    ASSERT_EQ(lines.size(), 200u + 1u + 800u);
    EXPECT_EQ(lines.front(), "Past duration 0 too large");
    EXPECT_EQ(lines[199], "Past duration 199 too large");
    EXPECT_EQ(lines[200], "[... 4002 lines left out ...]");
    EXPECT_EQ(lines[201], "Past duration 4202 too large");
    // A line longer than 1000 bytes is cut.
    EXPECT_EQ(lines[999], std::string(1000, 'w') + "..." + std::string(500, 'w'));
    EXPECT_EQ(lines.back(), "end");
}

// FFmpeg puts a path first and its reason last: a line longer than the
// transcript keeps loses its middle, never its end.
TEST(FfmpegTranscript, ALineLongerThanItKeepsLosesItsMiddle) {
    FfmpegTranscript transcript;
    const std::string line = "/renders/" + std::string(3000, 'd') + "/f_%04d.png: No such file or directory\n";
    transcript.Feed(line.data(), line.size());
    transcript.Finish();
    // The reason keeps the path's start and FFmpeg's words at the end, and stays under 1600 bytes.
    const std::string reason = transcript.ReasonForFailure();
    EXPECT_EQ(reason.substr(0, 12), "/renders/ddd");
    EXPECT_NE(reason.find("d...d"), std::string::npos);
    const std::string end = "/f_%04d.png: No such file or directory";
    EXPECT_EQ(reason.substr(reason.size() - end.size()), end);
    EXPECT_LT(reason.size(), 1600u);
}

TEST(FfmpegTranscript, NulBytesAreDropped) {
    // The length is given explicitly so that the string holds the NUL and the bytes after it.
    const std::string withNul("ab\0c\nd", 6);
    EXPECT_EQ(Transcript(withNul).Lines(), (Lines{"abc", "d"}));
}

TEST(ExportLogText, HoldsOutputCommandLineFfmpegsOutputExitCodeAndEnding) {
    ExportLogEntry entry;
    entry.outputPath = "C:\\Videos\\shot.mp4";
    entry.commandLine = "\"ffmpeg.exe\" -y \"C:\\Videos\\shot.mp4.kadrix-temp-1\"";
    entry.ffmpegStarted = true;
    entry.exitCode = 1;
    entry.ending = "FFmpeg error (exit code 1). Check codec/GPU settings.";
    // Lines end in CRLF. The output shows only frame=2, the newest of the CR-separated progress
    // lines.
    EXPECT_EQ(ExportLogText(entry, Transcript("frame=1\rframe=2\rConversion failed!\r\n")),
              "Output: C:\\Videos\\shot.mp4\r\n"
              "Command line:\r\n\"ffmpeg.exe\" -y \"C:\\Videos\\shot.mp4.kadrix-temp-1\"\r\n\r\n"
              "FFmpeg output:\r\nframe=2\r\nConversion failed!\r\n\r\n"
              "Exit code: 1\r\n"
              "Ending: FFmpeg error (exit code 1). Check codec/GPU settings.\r\n");

    ExportLogEntry notStarted;
    notStarted.ending = "Failed to start FFmpeg. Make sure ffmpeg.exe is available.";
    // With FFmpeg never started, the output and transcript are empty, the command line is a
    // placeholder and the exit code reads "none".
    EXPECT_EQ(ExportLogText(notStarted, FfmpegTranscript()),
              "Output: \r\nCommand line:\r\n(none: FFmpeg was not started)\r\n\r\nFFmpeg output:\r\n\r\n"
              "Exit code: none (FFmpeg did not run)\r\n"
              "Ending: Failed to start FFmpeg. Make sure ffmpeg.exe is available.\r\n");
}

}  // namespace
