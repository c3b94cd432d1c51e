// EXR sequences exported by both command-line programs, Linux kadrix against
// Debian's ffmpeg and kadrix.exe under Wine against the test ffmpeg.exe
// (4.1): the video's decoded frames are held against the preview's own
// picture of each frame (ReadExrFrame). Frames are written by the OpenEXR
// library (KADRIX_EXR_FIXTURES), as renderers write them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/ShellRun.h"
#include "view/ExrFrame.h"

namespace {

std::string Fixture(const std::string& name) { return Env("KADRIX_EXR_FIXTURES") + "/" + name; }

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Linux kadrix with these words (paths as they are).
Ran RunLinux(const std::vector<std::string>& words) {
    std::string command = Quoted(Env("KADRIX_CLI"));
    for (const std::string& word : words) command += " " + Quoted(word);
    return RunShell(command);
}

// A Linux path as Wine's programs name it.
std::string WinePath(const std::string& path) {
    std::string windows = "Z:" + path;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
}

bool WineAtHand() { return !Env("KADRIX_CLI_EXE").empty() && Exists(Env("KADRIX_CLI_EXE")); }

// kadrix.exe under Wine with the test ffmpeg.exe; words that start with '/'
// are paths, handed over in Wine's spelling.
Ran RunWindows(std::vector<std::string> words) {
    for (std::string& word : words) {
        if (!word.empty() && word[0] == '/') word = WinePath(word);
    }
    std::string command = Quoted(Env("KADRIX_WINE")) + " " + Quoted(Env("KADRIX_CLI_EXE"));
    for (const std::string& word : words) command += " " + Quoted(word);
    command += " --ffmpeg " + Quoted(WinePath(Env("KADRIX_FFMPEG_EXE")));
    return RunShell(command);
}

// The preview's picture of a frame file.
FrameImage Preview(const std::string& path) {
    const std::string bytes = ReadAll(path);
    return ReadExrFrame(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The video's frames as 8-bit RGBA, decoded by Debian's ffmpeg with the
// matrix and range the video is tagged with. The videos compared are ProRes
// 4444 with alpha (--format mov --alpha preserve): no chroma subsampling, so
// a sharp edge (the alpha's, the data window's) differs no more than the
// rest and every pixel can be held to the preview's.
std::vector<std::string> DecodedFrames(const std::string& video, int width, int height) {
    const Ran decoded =
        RunShell("ffmpeg -v error -i " + Quoted(video) +
                 " -vf scale=in_color_matrix=bt709:in_range=tv:flags=accurate_rnd+full_chroma_int,format=rgba"
                 " -f rawvideo - 2>/dev/null");
    std::vector<std::string> frames;
    const size_t size = static_cast<size_t>(width) * height * 4;
    for (size_t at = 0; size > 0 && at + size <= decoded.out.size(); at += size) frames.push_back(decoded.out.substr(at, size));
    return frames;
}

// The largest difference of the mean of any value (red, green, blue,
// alpha) over any block of 5 x 5 pixels. The encoder's rounding of single
// pixels (a few levels where the sRGB curve is steep, or at a sharp edge)
// averages out there, while a wrong curve, matrix, channel, layer or
// placement moves whole blocks.
int LargestDifference(const FrameImage& preview, const std::string& rgba) {
    const int block = 5;
    if (rgba.size() < preview.argb.size() * 4) return 255;
    int largest = 0;
    for (int top = 0; top < preview.height; top += block) {
        for (int left = 0; left < preview.width; left += block) {
            for (int c = 0; c < 4; ++c) {
                const int shift = c == 3 ? 24 : 16 - 8 * c;
                int shown = 0, made = 0, count = 0;
                for (int y = top; y < std::min(top + block, preview.height); ++y) {
                    for (int x = left; x < std::min(left + block, preview.width); ++x) {
                        const size_t i = static_cast<size_t>(y) * preview.width + x;
                        shown += static_cast<int>(preview.argb[i] >> shift & 0xFFu);
                        made += static_cast<unsigned char>(rgba[i * 4 + c]);
                        ++count;
                    }
                }
                largest = std::max(largest, (std::abs(shown - made) + count / 2) / count);
            }
        }
    }
    return largest;
}

// Copies of the fixtures as a numbered sequence x_0001.exr ... in folder.
void MakeSequence(const std::string& folder, const std::vector<std::string>& fixtures) {
    for (size_t i = 0; i < fixtures.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/x_%04zu.exr", i + 1);
        ASSERT_EQ(std::system(("cp " + Quoted(fixtures[i]) + " " + Quoted(folder + name)).c_str()), 0);
    }
}

// The largest difference of each of the video's frames from the preview
// of the fixture it was made from (in order); empty when the frame count
// differs.
std::vector<int> DifferencesFromPreview(const std::string& video, const std::vector<std::string>& shownFixtures) {
    const FrameImage first = Preview(shownFixtures.front());
    const int width = first.width + first.width % 2, height = first.height + first.height % 2;
    const std::vector<std::string> frames = DecodedFrames(video, width, height);
    std::vector<int> differences;
    if (frames.size() != shownFixtures.size() || width != first.width || height != first.height) return differences;
    for (size_t i = 0; i < frames.size(); ++i) differences.push_back(LargestDifference(Preview(shownFixtures[i]), frames[i]));
    return differences;
}

}  // namespace

namespace {

// Frames of several kinds in one sequence, each compared with its own
// preview: the colours (the sRGB curve, the BT.709 conversion), the grey of
// a Y-only file, a file without alpha, float channels, tiles, bottom-first
// blocks; and a data window inside a larger display window on its own.
TEST(ExrExport, EveryFrameOfTheVideoIsThePreviewsPicture) {
    const std::vector<std::string> kinds = {Fixture("scan_zip.exr"),  Fixture("luma_zip.exr"),
                                            Fixture("rgb_piz.exr"),   Fixture("float_zip.exr"),
                                            Fixture("tiled_piz.exr"), Fixture("decreasing_zip.exr"),
                                            Fixture("scan_rle.exr")};
    const std::string folder = FreshFolder("exr-kinds");
    MakeSequence(folder, kinds);
    ASSERT_EQ(std::system(("cp " + Quoted(Fixture("window_zip.exr")) + " " + Quoted(folder + "/window.exr")).c_str()), 0);

    struct Program {
        const char* name;
        Ran (*run)(const std::vector<std::string>&);
    };
    const Program programs[] = {{"Linux kadrix", [](const std::vector<std::string>& w) { return RunLinux(w); }},
                                {"kadrix.exe", [](const std::vector<std::string>& w) { return RunWindows(w); }}};
    for (const Program& program : programs) {
        if (std::string(program.name) == "kadrix.exe" && !WineAtHand()) continue;
        SCOPED_TRACE(program.name);
        const std::string video = folder + "/" + (program.name[0] == 'L' ? "linux" : "windows") + ".mov";
        const Ran run = program.run({folder + "/x_0001.exr", "-o", video, "--quality", "highest", "--alpha", "preserve"});
        ASSERT_EQ(run.exitCode, 0) << run.out;
        const std::vector<int> differences = DifferencesFromPreview(video, kinds);
        ASSERT_EQ(differences.size(), kinds.size()) << "frames in " << video;
        for (size_t i = 0; i < kinds.size(); ++i) EXPECT_LE(differences[i], 2) << kinds[i];

        const std::string windowed = folder + "/" + (program.name[0] == 'L' ? "linux" : "windows") + "-window.mov";
        const Ran single = program.run({folder + "/window.exr", "-o", windowed, "--quality", "highest", "--alpha", "preserve"});
        ASSERT_EQ(single.exitCode, 0) << single.out;
        const std::vector<int> window = DifferencesFromPreview(windowed, {Fixture("window_zip.exr")});
        ASSERT_EQ(window.size(), 1u) << "frames in " << windowed;
        EXPECT_LE(window[0], 2) << "the data window inside the display window";
    }
}

// The pictures go to FFmpeg in the video's order: a hole skipped or held (the
// frame before it shown for its length), and a frame that cannot be read
// named (exit 4) with the next good picture in its place, or at the end the
// one before it. A and B are two different pictures.
TEST(ExrExport, HolesAndUnreadableFramesKeepTheVideosOrderAndLength) {
    const std::string a = Fixture("scan_zip.exr"), b = Fixture("luma_zip.exr");
    const std::string damaged = Env("KADRIX_DAMAGED_EXR") + "/tile-width-zero.exr";
    const std::string folder = FreshFolder("exr-order");
    // 1 A, 2 B, (3 missing), 4 damaged, 5 A, 6 damaged.
    const std::vector<std::pair<int, std::string>> files = {{1, a}, {2, b}, {4, damaged}, {5, a}, {6, damaged}};
    for (const auto& file : files) {
        char name[32];
        std::snprintf(name, sizeof name, "/x_%04d.exr", file.first);
        ASSERT_EQ(std::system(("cp " + Quoted(file.second) + " " + Quoted(folder + name)).c_str()), 0);
    }
    struct Case {
        const char* missing;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"skip", {a, b, a, a, a}},     // 1 2 4->5 5 6->5
        {"hold", {a, b, b, a, a, a}},  // 1 2 (3 held) 4->5 5 6->5
    };
    for (bool windows : {false, true}) {
        if (windows && !WineAtHand()) continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(windows ? "kadrix.exe" : "Linux kadrix") + ", --missing " + c.missing);
            const std::string video = folder + "/" + c.missing + (windows ? "-windows" : "-linux") + ".mov";
            const std::vector<std::string> words = {folder + "/x_0001.exr", "-o", video, "--quality", "highest", "--alpha", "preserve",
                                                    "--missing", c.missing};
            const Ran run = windows ? RunWindows(words) : RunLinux(words);
            EXPECT_EQ(run.exitCode, 4) << run.out;
            EXPECT_NE(run.out.find("could not decode 2 frames: 4 (x_0004.exr), 6 (x_0006.exr) and shows the next "
                                   "good frame in their place"),
                      std::string::npos)
                << run.out;
            const std::vector<int> differences = DifferencesFromPreview(video, c.shown);
            ASSERT_EQ(differences.size(), c.shown.size()) << run.out;
            for (size_t i = 0; i < differences.size(); ++i) EXPECT_LE(differences[i], 2) << "frame " << i;
        }
    }
}

// No frame that can be read: a clear failure, FFmpeg never started, and the
// file already there kept as it was.
TEST(ExrExport, NoReadableFrameFailsAndKeepsTheOldFile) {
    const std::string folder = FreshFolder("exr-unreadable");
    MakeSequence(folder, {Env("KADRIX_DAMAGED_EXR") + "/tile-width-zero.exr",
                          Env("KADRIX_DAMAGED_EXR") + "/tile-offset-zero.exr"});
    const std::string video = folder + "/old.mp4";
    ASSERT_EQ(std::system(("printf 'old video' > " + Quoted(video)).c_str()), 0);
    for (bool windows : {false, true}) {
        if (windows && !WineAtHand()) continue;
        const std::vector<std::string> words = {folder + "/x_0001.exr", "-o", video};
        const Ran run = windows ? RunWindows(words) : RunLinux(words);
        EXPECT_EQ(run.exitCode, 1) << run.out;
        EXPECT_NE(run.out.find("No frame of the range could be decoded (x_0001.exr: "), std::string::npos) << run.out;
        EXPECT_EQ(ReadAll(video), "old video");
    }
}

// A stop signal while the pictures are being piped: FFmpeg ends, nothing is
// left waiting on the pipe, and the old file stays.
TEST(ExrExport, CancellingWhilePipingKeepsTheOldFile) {
    const std::string folder = FreshFolder("exr-cancel");
    MakeSequence(folder, std::vector<std::string>(300, Fixture("view/view_0001.exr")));
    const std::string video = folder + "/old.mp4";
    ASSERT_EQ(std::system(("printf 'old video' > " + Quoted(video)).c_str()), 0);
    // Stopped once the first progress line shows the pipe is flowing.
    const Ran run = RunShell(Quoted(Env("KADRIX_CLI")) + " " + Quoted(folder + "/x_0001.exr") + " -o " +
                             Quoted(video) + " --preset veryslow > " + Quoted(folder + "/out.txt") +
                             " 2>&1 & pid=$!; until grep -q progress " + Quoted(folder + "/out.txt") +
                             " || ! kill -0 $pid 2>/dev/null; do sleep 0.05; done; kill -INT $pid; wait $pid; "
                             "echo exit=$?");
    EXPECT_NE(run.out.find("exit=130"), std::string::npos) << run.out << ReadAll(folder + "/out.txt");
    EXPECT_EQ(ReadAll(video), "old video");
    // "[e]" keeps the pattern from matching the shell that runs pgrep.
    EXPECT_EQ(RunShell("pgrep -f '[e]xr-cancel/'").out, "") << "an FFmpeg or kadrix left running";
}

}  // namespace

namespace {

// What users measured, for every kind of file renderers write: a cell says
// "exports" only when that program's video of the file decodes to the
// preview's picture within 2 levels, and "shows" when the preview reads it.
// Anything else fails the test, and the whole table is printed either way.
TEST(ExrExportTable, EveryKindExportsEverywhereAndShows) {
    struct Row {
        const char* kind;
        const char* fixture;
    };
    const Row rows[] = {
        {"ZIP", "scan_zip.exr"},     {"PIZ", "scan_piz.exr"},   {"PXR24", "scan_pxr24.exr"},
        {"B44", "scan_b44.exr"},     {"B44A", "scan_b44a.exr"}, {"DWAA", "scan_dwaa.exr"},
        {"DWAB", "scan_dwab.exr"},   {"tiled", "tiled_zip.exr"}, {"tiled DWAA", "tiled_dwaa.exr"},
        {"multilayer", "multilayer_zip.exr"}, {"multilayer DWAA", "multilayer_dwaa.exr"},
        {"multipart", "multipart_zip.exr"}, {"multipart DWAB", "multipart_dwab.exr"},
        {"Y only", "luma_zip.exr"},
    };
    const std::string folder = FreshFolder("exr-table");
    std::ostringstream table;
    table << "\n" << std::string(16, ' ') << "| Linux kadrix   | kadrix.exe + ffmpeg.exe 4.1 | Preview\n";
    bool whole = true;
    for (const Row& row : rows) {
        const std::string source = Fixture(row.fixture);
        const std::string file = folder + "/" + row.fixture;
        std::string cells[3] = {"no fixture", "no fixture", "no fixture"};
        if (Exists(source) && std::system(("cp " + Quoted(source) + " " + Quoted(file)).c_str()) == 0) {
            const FrameImage preview = Preview(file);
            cells[2] = preview.Read() ? "shows" : "refused";
            for (int program = 0; program < 2; ++program) {
                if (program == 1 && !WineAtHand()) {
                    cells[1] = "no kadrix.exe";
                    continue;
                }
                const std::string video = file + (program == 0 ? ".linux.mov" : ".windows.mov");
                const std::vector<std::string> words = {file, "-o", video, "--quality", "highest", "--alpha", "preserve"};
                const Ran run = program == 0 ? RunLinux(words) : RunWindows(words);
                if (run.exitCode != 0) {
                    cells[program] = "fails (exit " + std::to_string(run.exitCode) + ")";
                    continue;
                }
                const std::vector<int> difference = preview.Read() ? DifferencesFromPreview(video, {file}) : std::vector<int>();
                cells[program] = difference.size() == 1 && difference[0] <= 2
                                     ? "exports"
                                     : difference.size() == 1 ? "differs by " + std::to_string(difference[0])
                                                              : "no picture to compare";
            }
        }
        whole = whole && cells[0] == "exports" && cells[1] == "exports" && cells[2] == "shows";
        char line[160];
        std::snprintf(line, sizeof line, "%-15s | %-14s | %-27s | %s\n", row.kind, cells[0].c_str(), cells[1].c_str(),
                      cells[2].c_str());
        table << line;
    }
    std::printf("%s", table.str().c_str());
    EXPECT_TRUE(whole) << "a cell above says neither \"exports\" nor \"shows\"";
}

}  // namespace
