// kadrix's smaller copies and burnt-in frame numbers, against Debian's
// ffmpeg: the sizes ffprobe reads, the bars' colours after the one scale,
// alpha kept, and the numbers read back from the picture by matching them
// against references drawn by FFmpeg's own drawtext.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "../probe/BurnInReading.h"
#include "../probe/ProbeTools.h"
#include "tests/cli/ShellRun.h"

namespace {

// Runs kadrix with the words given; its exit code, stderr kept in err.
int Kadrix(const std::vector<std::string>& words, std::string* err = nullptr) {
    std::string command = Quoted(Env("KADRIX_CLI"));
    for (const std::string& word : words) command += " " + Quoted(word);
    const std::string errFile = FreshFolder("review-err") + "/err.txt";
    const int status = std::system((command + " >/dev/null 2>" + Quoted(errFile)).c_str());
    if (err) *err = Capture("cat " + Quoted(errFile));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Four columns of one size each: transparent, then the three bars.
void MakeBars(const std::string& folder, int column, int height, int count) {
    const std::string size = std::to_string(column) + "x" + std::to_string(height);
    std::string inputs;
    for (const char* colour : {"black@0.0", "0xC82828", "0x28C828", "0x2828C8"})
        inputs += " -f lavfi -i color=c=" + std::string(colour) + ":s=" + size + ":r=25,format=rgba";
    ASSERT_TRUE(Sh("ffmpeg -v error -y" + inputs + " -filter_complex '[0][1][2][3]hstack=inputs=4' -frames:v " +
                   std::to_string(count) + " -start_number 1 " + Quoted(folder + "/bars_%04d.png")))
        << "Debian's ffmpeg could not make the bars";
}

const std::array<int, 3> kBars[] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}};

// The middle of each bar in a video of this width, whose source had four
// columns, the first transparent.
void ExpectBars(const std::string& video, int width, int height) {
    for (int bar = 0; bar < 3; ++bar) {
        const int x = (2 * (bar + 1) + 1) * width / 8;
        const auto pixels = PixelOfEachFrame(video, x, height / 2);
        ASSERT_FALSE(pixels.empty()) << "nothing decoded from " << video;
        for (const auto& pixel : pixels) {
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(pixel[channel], kBars[bar][channel], 5) << video << " bar " << bar << " channel " << channel;
        }
    }
}

TEST(ReviewCopy, SizesForOddAndEvenSourcesWithEveryAlphaHandling) {
    const std::string even = FreshFolder("review-even");
    const std::string odd = FreshFolder("review-odd");
    MakeBars(even, 160, 360, 6);  // 640 x 360
    MakeBars(odd, 161, 361, 6);   // 644 x 361
    const std::string out = FreshFolder("review-sizes");

    struct Case {
        const char* name;
        std::vector<std::string> words;
        int width, height;
        const char* pixelFormat;
        bool bars;
    };
    // Not consecutive, so they reach FFmpeg as a frame list.
    const std::string oddFrames[] = {odd + "/bars_0001.png", odd + "/bars_0003.png", odd + "/bars_0005.png"};
    const Case cases[] = {
        {"even_half.mp4", {even + "/bars_0001.png", "--size", "half"}, 320, 180, "yuv420p", true},
        {"odd_half.mp4", {odd + "/bars_0001.png", "--size", "half"}, 322, 180, "yuv420p", true},
        {"odd_quarter.mp4", {odd + "/bars_0001.png", "--size", "quarter", "--alpha", "black"}, 160, 90, "yuv420p", true},
        // A box the odd source fits in: its odd row goes, none is added.
        {"odd_in_its_box.mp4", {odd + "/bars_0001.png", "--size", "644x361"}, 644, 360, "yuv420p", true},
        {"odd_in_a_large_box.mp4", {odd + "/bars_0001.png", "--size", "2000x2000"}, 644, 360, "yuv420p", true},
        {"even_fit.mp4", {even + "/bars_0001.png", "--size", "1920x1080"}, 640, 360, "yuv420p", true},
        {"odd_box_alpha.webm", {odd + "/bars_0001.png", "--size", "400x400", "--alpha", "preserve"}, 400, 224,
         "yuv420p", true},
        {"even_half_alpha.mov", {even + "/bars_0001.png", "--size", "half", "--alpha", "preserve"}, 320, 180,
         nullptr, true},
        // A frame list (three files picked) on black, and the whole sequence
        // on white.
        {"odd_list_black.mp4", {oddFrames[0], oddFrames[1], oddFrames[2], "--size", "half", "--alpha", "black"}, 322,
         180, "yuv420p", true},
        {"odd_white.mp4", {odd + "/bars_0001.png", "--size", "half", "--alpha", "white"}, 322, 180, "yuv420p", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string video = out + "/" + c.name;
        std::vector<std::string> words = c.words;
        words.insert(words.end(), {"-o", video});
        std::string err;
        ASSERT_EQ(Kadrix(words, &err), 0) << err;
        std::map<std::string, std::string> probe = Probe(video);
        std::printf("%-22s %sx%s SAR %s %s %s frames\n", c.name, probe["width"].c_str(), probe["height"].c_str(),
                    probe["sample_aspect_ratio"].c_str(), probe["pix_fmt"].c_str(), probe["nb_read_frames"].c_str());
        EXPECT_EQ(probe["width"], std::to_string(c.width));
        EXPECT_EQ(probe["height"], std::to_string(c.height));
        EXPECT_EQ(probe["sample_aspect_ratio"], "1:1") << "a review copy's pixels are square";
        if (c.pixelFormat) {
            EXPECT_EQ(probe["pix_fmt"], c.pixelFormat);
        }
        if (c.bars) ExpectBars(video, c.width, c.height);
    }

    // Alpha kept through the scale: ProRes 4444 with its alpha plane, and
    // VP9's transparent column still transparent.
    EXPECT_EQ(Probe(out + "/even_half_alpha.mov")["pix_fmt"].rfind("yuva444p", 0), 0u);
    const std::string alpha = Capture("ffmpeg -v error -c:v libvpx-vp9 -i " + Quoted(out + "/odd_box_alpha.webm") +
                                      " -frames:v 1 -vf format=rgba,crop=1:1:20:100 -f rawvideo - 2>/dev/null");
    ASSERT_EQ(alpha.size(), 4u);
    EXPECT_LE(static_cast<unsigned char>(alpha[3]), 8) << "the transparent column lost its alpha";
    for (const auto& rgb : PixelOfEachFrame(out + "/odd_white.mp4", 20, 90)) {
        for (int channel : rgb) EXPECT_GE(channel, 250) << "the transparent column on white";
    }
}

TEST(ReviewCopy, BurntInNumbersAreEachFilesOwnWhereverTheNumbersJump) {
    ASSERT_FALSE(FindBurnInFont().empty()) << "fc-match names no sans font";
    const std::string frames = FreshFolder("burn-frames");
    ASSERT_TRUE(Sh("ffmpeg -v error -y -f lavfi -i color=c=0x808080:s=320x180:r=25,format=rgb24 -frames:v 12 "
                   "-start_number 1 " + Quoted(frames + "/shot_%04d.png")));
    const std::string out = FreshFolder("burn-out");
    const std::map<int, std::string> references = NumberReferences(1, 12, 320, 180, "0x808080");
    ASSERT_EQ(references.at(1).size(), static_cast<size_t>(kCornerWidth * kCornerHeight * 3));
    ASSERT_GT(Difference(references.at(1), references.at(7)), 0) << "the references do not tell 1 from 7";

    // A range: drawtext counts on from the first number.
    ASSERT_EQ(Kadrix({frames + "/shot_0001.png", "--range", "3-9", "--burn-in", "frame", "-o", out + "/range.mp4"}), 0);
    // Files picked with gaps: the text changes through the script.
    std::vector<std::string> picked;
    for (int number : {1, 2, 3, 7, 8, 12}) picked.push_back(frames + "/shot_000" + std::to_string(number) + ".png");
    picked.back() = frames + "/shot_0012.png";
    std::vector<std::string> words = picked;
    words.insert(words.end(), {"--burn-in", "frame", "-o", out + "/picked.mp4"});
    std::string err;
    ASSERT_EQ(Kadrix(words, &err), 0) << err;
    // The same without numbers: the rest of the picture must not change.
    words.assign(picked.begin(), picked.end());
    words.insert(words.end(), {"-o", out + "/plain.mp4"});
    ASSERT_EQ(Kadrix(words), 0);

    const std::vector<std::pair<std::string, std::vector<int>>> expected = {
        {"range.mp4", {3, 4, 5, 6, 7, 8, 9}}, {"picked.mp4", {1, 2, 3, 7, 8, 12}}};
    for (const auto& video : expected) {
        const std::vector<int> numbers = NumbersShown(out + "/" + video.first, references);
        EXPECT_EQ(numbers, video.second) << video.first;
        std::string read;
        for (int number : numbers) read += std::to_string(number) + " ";
        std::printf("%s reads %s\n", video.first.c_str(), read.c_str());
    }

    // Outside the corner the picture is the one without numbers.
    const auto burnt = PixelOfEachFrame(out + "/picked.mp4", 200, 120);
    const auto plain = PixelOfEachFrame(out + "/plain.mp4", 200, 120);
    ASSERT_EQ(burnt.size(), plain.size());
    for (size_t i = 0; i < burnt.size(); ++i) {
        for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(burnt[i][channel], plain[i][channel], 2);
    }
    const std::vector<std::string> plainCorners = Corners(out + "/plain.mp4");
    ASSERT_FALSE(plainCorners.empty());
    EXPECT_GT(Difference(Corners(out + "/picked.mp4").front(), plainCorners.front()), 20000) << "no text drawn";
}

// The whole line of number and name at 180 lines.
const int kLineWidth = 240;

TEST(ReviewCopy, NamesWithQuotesPercentsAndAccentsDoNotBreakTheFilter) {
    const std::string frames = FreshFolder("burn-names");
    const std::string prefix = "\xC3\xA9t\xC3\xA9's 100%_a,b;c=d:e_";
    // FFmpeg's image writer takes '%' as a directive, so it is doubled for it.
    ASSERT_TRUE(Sh("ffmpeg -v error -y -f lavfi -i color=c=0x808080:s=320x180:r=25,format=rgb24 -frames:v 4 "
                   "-start_number 1 " + Quoted(frames + "/\xC3\xA9t\xC3\xA9's 100%%_a,b;c=d:e_%04d.png")));
    const std::string out = FreshFolder("burn-names-out");
    std::string err;
    // The whole sequence: the name is counted inside the filter itself.
    ASSERT_EQ(Kadrix({frames + "/" + prefix + "0001.png", "--burn-in", "frame+name", "-o", out + "/pattern.mp4"},
                     &err), 0)
        << err;
    // Two picked files with a gap: the names go through the script.
    ASSERT_EQ(Kadrix({frames + "/" + prefix + "0001.png", frames + "/" + prefix + "0003.png", "--burn-in",
                      "frame+name", "-o", out + "/picked.mp4"},
                     &err), 0)
        << err;
    // Read back against FFmpeg's own drawing of each candidate line (its
    // expansion takes '%' as a directive, so the reference escapes it).
    std::map<int, std::string> references;
    for (int number = 1; number <= 4; ++number) {
        const std::wstring name = WideFromNative(prefix) + L"000" + std::to_wstring(number) + L".png";
        std::wstring text = std::to_wstring(number) + L"   ";
        for (wchar_t c : name) text += c == L'%' ? std::wstring(L"\\%") : std::wstring(1, c);
        references[number] = ReferenceCorner(text, 320, 180, "0x808080", kLineWidth);
    }
    EXPECT_EQ(NumbersShown(out + "/pattern.mp4", references, kLineWidth), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(NumbersShown(out + "/picked.mp4", references, kLineWidth), (std::vector<int>{1, 3}));
}

TEST(ReviewCopy, AFrameFFmpegCannotDecodeShiftsNoLaterNumber) {
    const std::string frames = FreshFolder("burn-undecodable");
    ASSERT_TRUE(Sh("ffmpeg -v error -y -f lavfi -i color=c=0x808080:s=320x180:r=25,format=rgb24 -frames:v 20 "
                   "-start_number 1 " + Quoted(frames + "/x_%04d.png")));
    // Cut short, as a render stopped while writing it.
    ASSERT_TRUE(Sh("truncate -s 100 " + Quoted(frames + "/x_0012.png")));
    const std::string video = FreshFolder("burn-undecodable-out") + "/x.mp4";
    std::string err;
    Kadrix({frames + "/x_0001.png", "--burn-in", "frame", "-o", video}, &err);
    ASSERT_FALSE(Probe(video).empty()) << err;
    const std::vector<int> numbers = NumbersShown(video, NumberReferences(1, 20, 320, 180, "0x808080"));
    // FFmpeg shows file 13 in 12's place, and so its number.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 13, 14, 15, 16, 17, 18, 19, 20}));
}

TEST(ReviewCopy, NumbersPastTwoBillionAreDrawn) {
    const std::string frames = FreshFolder("burn-big");
    ASSERT_TRUE(Sh("ffmpeg -v error -y -f lavfi -i color=c=0x808080:s=320x180:r=25,format=rgb24 -frames:v 4 "
                   "-start_number 1 " + Quoted(frames + "/plain_%d.png")));
    // Past 3,000,000,000 the leading digit changes.
    const long long numbers[] = {2999999998, 2999999999, 3000000000, 3000000001};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Sh("mv " + Quoted(frames + "/plain_" + std::to_string(i + 1) + ".png") + " " +
                       Quoted(frames + "/big_" + std::to_string(numbers[i]) + ".png")));
    }
    const std::string out = FreshFolder("burn-big-out");
    std::string err;
    ASSERT_EQ(Kadrix({frames + "/big_2999999998.png", "--burn-in", "frame", "-o", out + "/big.mp4"}, &err), 0) << err;
    // With a hole, where the text changes through the script.
    ASSERT_EQ(Kadrix({frames + "/big_2999999998.png", frames + "/big_3000000000.png", frames + "/big_3000000001.png",
                      "--burn-in", "frame", "-o", out + "/picked.mp4"},
                     &err),
              0)
        << err;
    const int width = 96;
    std::map<int, std::string> references;
    references[-1] = ReferenceCorner(L"", 320, 180, "0x808080", width);  // nothing drawn
    for (int i = 0; i < 4; ++i)
        references[i] = ReferenceCorner(std::to_wstring(numbers[i]), 320, 180, "0x808080", width);
    EXPECT_EQ(NumbersShown(out + "/big.mp4", references, width), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(NumbersShown(out + "/picked.mp4", references, width), (std::vector<int>{0, 2, 3}));
}

// A Latin-1 name (bytes that are not UTF-8) and a Chinese one: each drawn
// whole, in a font that has its characters.
TEST(ReviewCopy, NamesInLatin1AndChineseAreDrawnWithTheirOwnCharacters) {
    struct Case {
        const char* prefix;       // as the file system holds it
        std::wstring drawn;       // as it should be drawn
    };
    const Case cases[] = {{"caf\xE9_", L"caf\u00E9_"}, {"\xE9\x95\x9C\xE5\xA4\xB4_", L"\u955C\u5934_"}};
    const std::wstring chinese = L"\u955C\u5934";
    const std::wstring chineseFont = FindBurnInFont(L"0" + chinese);
    ASSERT_TRUE(HasEveryCharacter(ReadBurnInFont(chineseFont, chinese), chinese))
        << "fontconfig has no font with Chinese (fonts-wqy-microhei)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        const std::string frames = FreshFolder("burn-charset");
        ASSERT_TRUE(Sh("ffmpeg -v error -y -f lavfi -i color=c=0x808080:s=320x180:r=25,format=rgb24 -frames:v 2 "
                       "-start_number 1 " + Quoted(frames + "/" + c.prefix + "%04d.png")));
        const std::string video = FreshFolder("burn-charset-out") + "/names.mp4";
        std::string err;
        ASSERT_EQ(Kadrix({frames + "/" + c.prefix + "0001.png", "--burn-in", "frame+name", "-o", video}, &err), 0)
            << err;
        std::map<int, std::string> references;
        for (int number = 1; number <= 2; ++number) {
            const std::wstring text = std::to_wstring(number) + L"   " + c.drawn + L"000" + std::to_wstring(number) + L".png";
            const std::wstring font = FindBurnInFont(L"0" + c.drawn);
            references[number] = ReferenceCorner(text, 320, 180, "0x808080", kLineWidth, font);
            // The same text in the digits' font: boxes where it lacks a character.
            if (font != FindBurnInFont()) references[-number] = ReferenceCorner(text, 320, 180, "0x808080", kLineWidth);
        }
        // The bytes as they are, and drawtext's expansion left in the picture.
        references[0] = ReferenceCorner(L"1   " + WideFromNative(c.prefix) + L"\\%{eif:n+1:d:4}.png", 320, 180,
                                        "0x808080", kLineWidth);
        EXPECT_EQ(NumbersShown(video, references, kLineWidth), (std::vector<int>{1, 2}));
    }
}

// At a quarter of 640 x 360 a long name runs past the right edge at the
// usual size: the label is made to fit.
TEST(ReviewCopy, TheLabelStaysInsideASmallFrame) {
    const std::string frames = FreshFolder("burn-fit");
    const std::string prefix = "a_rather_long_shot_name_comp_v012_";
    ASSERT_TRUE(Sh("ffmpeg -v error -y -f lavfi -i color=c=0x808080:s=640x360:r=25,format=rgb24 -frames:v 3 "
                   "-start_number 1 " + Quoted(frames + "/" + prefix + "%04d.png")));
    const std::string out = FreshFolder("burn-fit-out");
    std::string err;
    for (const char* burnIn : {"frame+name", "none"}) {
        ASSERT_EQ(Kadrix({frames + "/" + prefix + "0001.png", "--size", "quarter", "--burn-in", burnIn, "-o",
                          out + "/" + burnIn + ".mp4"},
                         &err),
                  0)
            << err;
    }
    EXPECT_EQ(Probe(out + "/frame+name.mp4")["width"], "160");
    // The rightmost columns over the label's rows are the plain picture's.
    for (int y : {6, 10, 14, 18}) {
        for (int x : {156, 158}) {
            const auto burnt = PixelOfEachFrame(out + "/frame+name.mp4", x, y);
            const auto plain = PixelOfEachFrame(out + "/none.mp4", x, y);
            ASSERT_EQ(burnt.size(), plain.size());
            for (size_t i = 0; i < burnt.size(); ++i)
                EXPECT_NEAR(burnt[i][0], plain[i][0], 6) << "x " << x << " y " << y << " frame " << i;
        }
    }
    EXPECT_GT(Difference(Corners(out + "/frame+name.mp4", 64).front(), Corners(out + "/none.mp4", 64).front()), 20000)
        << "no label drawn";
}

}  // namespace
