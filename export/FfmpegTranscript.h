#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

// FFmpeg's merged output, kept as lines (bytes as FFmpeg wrote them) for the
// export log and for the reason of a failure. The -stats line rewrites itself
// with a CR several times a second, so a run of progress lines keeps only its
// newest. A long, chatty encode keeps its first and last lines and counts the
// ones it left out between them, so memory stays small.
class FfmpegTranscript {
public:
    // One chunk as read from the pipe; NUL bytes are dropped.
    void Feed(const char* bytes, size_t count);
    // Takes an unfinished last line (FFmpeg's output need not end in a line end).
    void Finish();

    // Every kept line in order; where lines were left out, one line saying how many.
    std::vector<std::string> Lines() const;

    // The line that best says why FFmpeg failed: the first error line that is
    // not merely a consequence of an earlier one ("Conversion failed!",
    // "Error initializing output stream ..."), else the first such consequence;
    // empty when there is none. Log-context tags lose their object address:
    // "[h264_nvenc @ 0000000000cc0680] x" reads "[h264_nvenc] x".
    std::string TellingErrorLine() const;

    // Why a failed run failed, never empty while FFmpeg said anything but
    // routine: the telling error line when one is more than a consequence;
    // otherwise FFmpeg's last word before it gave up (before the first
    // consequence line, or before the end): the last line that is not
    // progress, a stream description, "Stream mapping:", "Press [q] ..." or
    // "Conversion failed!". An encoder library that said it over several
    // lines of its own is quoted with up to three of them joined. Only when
    // there is no such line, the first consequence.
    std::string ReasonForFailure() const;

    // How many frames FFmpeg said it could not decode (one error line each,
    // counted over the whole run, left-out lines included). FFmpeg goes on
    // past them and fills their frame times with a neighbouring frame.
    size_t UndecodedFrames() const { return undecoded_; }

    // How many frames FFmpeg decoded only in part (a JPEG cut short: "EOI
    // missing", "Premature end of JPEG file"). These do not fail the decode,
    // so FFmpeg shows what it made of them: mostly garbage. One decoder's
    // lines in a row are one frame.
    size_t DamagedFrames() const { return damaged_; }

private:
    std::vector<const std::string*> AllLines() const;
    void AddLine(std::string line);
    std::string& LastLine();

    std::vector<std::string> head_;
    std::deque<std::string> tail_;
    size_t leftOut_ = 0;
    std::string partial_;
    std::string partialEnd_;  // the newest bytes of a line past its length limit
    bool partialCut_ = false;
    size_t undecoded_ = 0;
    size_t damaged_ = 0;
    bool lastWasDamage_ = false;  // the previous line said a frame was decoded only in part
};

// True for FFmpeg's line about a packet its decoder rejected outright;
// lowered is the line in lower case.
bool SaysFrameUndecoded(const std::string& lowered);

// True for a line in which a decoder says it could decode a frame only in
// part; lowered is the line in lower case.
bool SaysFramePartlyDecoded(const std::string& lowered);

// What last_export.log says about one export.
struct ExportLogEntry {
    std::string outputPath;    // UTF-8, the file the user chose
    std::string commandLine;   // UTF-8; empty when no command line was built
    bool ffmpegStarted = false;
    unsigned long exitCode = 0;  // read only when ffmpegStarted
    std::string ending;        // UTF-8, the text the window was sent
};

// The log: chosen output, command line, FFmpeg's output with progress collapsed, exit code and
// ending; lines end in CRLF for the editors a Windows user has.
std::string ExportLogText(const ExportLogEntry& entry, const FfmpegTranscript& output);
