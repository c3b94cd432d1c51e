#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SequenceSamples.h"
#include "export/DecodeAhead.h"
#include "export/EncoderCommandLine.h"
#include "export/PipedPictures.h"

namespace {

const std::wstring kEncoder = L"C:\\Tools\\ffmpeg.exe";
const std::wstring kHead = L"\"C:\\Tools\\ffmpeg.exe\" -y -hide_banner -stats ";
const std::wstring kTail =
    L"-pix_fmt yuv420p -c:v libx264 -preset medium -crf 23 -colorspace bt709 -color_primaries bt709 "
    L"-color_trc bt709 -color_range tv -movflags +write_colr -f mp4 \"C:\\Videos\\out.mp4\"";

SequenceRecord ExrShot(int64_t first, int64_t last) {
    SequenceRecord sequence = Numbered(NumbersFromTo(first, last));
    sequence.extension = L".exr";
    for (std::wstring& path : sequence.framePaths) path.replace(path.size() - 4, 4, L".exr");
    sequence.imageWidth = 1920;
    sequence.imageHeight = 1080;
    return sequence;
}

TEST(PipesPictures, ExrFramesOnlyAndOnlyWithTheirPaths) {
    struct Case {
        const char* what;
        SequenceRecord sequence;
        bool piped;
    };
    std::vector<Case> cases;
    cases.push_back({"an EXR pattern", ExrShot(1, 3), true});
    SequenceRecord upper = ExrShot(1, 3);
    upper.extension = L".EXR";
    cases.push_back({"its extension in capitals", std::move(upper), true});
    cases.push_back({"PNG frames", Numbered(NumbersFromTo(1, 3)), false});
    SequenceRecord list = Numbered(NumbersFromTo(1, 3));
    list.explicitList = true;
    list.framePaths[1] = L"C:\\Renders\\beauty.exr";
    cases.push_back({"a list naming one EXR", std::move(list), true});
    SequenceRecord still;
    still.frameCount = 1;
    still.framePaths = {L"C:\\Pictures\\beauty.Exr"};
    cases.push_back({"a single EXR picture", std::move(still), true});
    SequenceRecord pathless = ExrShot(1, 3);
    pathless.framePaths.clear();
    cases.push_back({"no paths known", std::move(pathless), false});
    SequenceRecord lookalike = Numbered(NumbersFromTo(1, 3), 4, L"exr_");
    lookalike.extension = L".exr.png";
    cases.push_back({"names merely holding exr", std::move(lookalike), false});
    for (const Case& c : cases) EXPECT_EQ(PipesPictures(c.sequence), c.piped) << c.what;
}

std::wstring BuildRaw(const SequenceRecord& sequence, const ExportOptions& options, RawPictureInput raw,
                      const std::wstring& list = L"") {
    return BuildEncoderCommandLine(sequence, options, L"C:\\Videos\\out.mp4", kEncoder, list,
                                   NvencPresetNames::Numbered, BurnInFiles(), raw);
}

// The pictures come on standard input at their own size and the export's
// rate, with no transfer (they are on the sRGB curve already), no list, no
// start number and no frame count: the pipe holds exactly the video's frames.
TEST(BuildEncoderCommandLine, PipedPicturesAreReadRawFromStandardInput) {
    const std::wstring raw = L"-f rawvideo -pix_fmt rgba64le -s 1920x1080 -framerate 24 -i - ";
    const std::wstring convert = L"-vf \"scale=out_color_matrix=bt709:out_range=tv\" ";

    // Part of the sequence: the pipe holds only the range's pictures.
    ExportOptions range;
    range.rangeStart = 3;
    range.rangeEnd = 7;
    EXPECT_EQ(BuildRaw(ExrShot(1, 10), range, {1920, 1080}), kHead + raw + convert + kTail);
    // A list path, had one been written, is not read.
    EXPECT_EQ(BuildRaw(ExrShot(1, 10), range, {1920, 1080}, L"C:\\Temp\\list.txt"),
              kHead + raw + convert + kTail);

    // The rate, and an odd size padded to even as for any frames.
    ExportOptions fps25;
    fps25.fpsIndex = 4;
    SequenceRecord odd = ExrShot(1, 3);
    odd.imageWidth = 71;
    odd.imageHeight = 49;
    EXPECT_EQ(BuildRaw(odd, fps25, {71, 49}),
              kHead + L"-f rawvideo -pix_fmt rgba64le -s 71x49 -framerate 25 -i - " +
                  L"-vf \"pad=ceil(iw/2)*2:ceil(ih/2)*2,scale=out_color_matrix=bt709:out_range=tv\" " + kTail);

    // A sound is the second input, after the pipe's "-".
    ExportOptions sound;
    sound.sound.path = L"C:\\Sound\\mix.wav";
    const std::wstring line = BuildRaw(ExrShot(1, 3), sound, {1920, 1080});
    EXPECT_NE(line.find(L"-framerate 24 -i - -i \"C:\\Sound\\mix.wav\" "), std::wstring::npos) << line;
    EXPECT_NE(line.find(L"-map 0:v:0 -map 1:a:0"), std::wstring::npos) << line;

    for (const std::wstring& word : {L"-apply_trc", L"-start_number", L"-vframes", L"concat", L"shot_"}) {
        EXPECT_EQ(BuildRaw(ExrShot(1, 3), sound, {1920, 1080}).find(word), std::wstring::npos) << word;
    }
}

// Pictures made on the workers: 1 x 1 with the position in red ('g'), none
// ('b': damaged), or 2 x 2 ('s': another size).
ExrPicture Made(char kind, size_t position) {
    ExrPicture picture;
    if (kind == 'b') {
        picture.problem = L"damaged or cut short";
        picture.damaged = true;
        return picture;
    }
    picture.width = picture.height = kind == 's' ? 2 : 1;
    picture.rgba.assign(static_cast<size_t>(picture.width * picture.height) * 4, 0);
    picture.rgba[0] = static_cast<uint16_t>(position);
    return picture;
}

struct Fed {
    bool primed = false;
    bool written = false;
    std::vector<int> order;  // the position each written picture was made from
    std::vector<size_t> unread;
    size_t bytes = 0;
};

Fed Feed(const std::string& kinds, const std::vector<int64_t>& times, size_t refuseAfter = 1000) {
    DecodeAhead pictures(kinds.size(), [&kinds](size_t i) { return Made(kinds[i], i); }, 2, 2);
    PictureFeed feed(pictures, kinds.size(), times);
    Fed fed;
    fed.primed = feed.Prime();
    if (fed.primed) {
        fed.written = feed.WriteAll([&fed, refuseAfter](const void* bytes, size_t size) {
            if (fed.order.size() >= refuseAfter) return false;
            fed.bytes += size;
            fed.order.push_back(static_cast<const uint16_t*>(bytes)[0]);
            return true;
        });
    }
    for (const UnreadFrame& frame : feed.Unread()) fed.unread.push_back(frame.position);
    return fed;
}

// Every frame time gets a picture, in span order: held frames repeat, and an
// unreadable frame's times go to the next readable picture (the last one at
// the end), so the video keeps its length whatever cannot be read.
TEST(PictureFeed, EveryFrameTimeGetsAPictureInOrder) {
    struct Case {
        const char* what;
        std::string kinds;
        std::vector<int64_t> times;
        std::vector<int> order;
        std::vector<size_t> unread;
    };
    const Case cases[] = {
        {"all readable, holes skipped", "ggg", {}, {0, 1, 2}, {}},
        {"a hole held", "ggg", {1, 3, 1}, {0, 1, 1, 1, 2}, {}},
        {"damaged in the middle", "gbg", {}, {0, 2, 2}, {1}},
        {"damaged first", "bgg", {}, {1, 1, 2}, {0}},
        {"damaged last", "ggb", {}, {0, 1, 1}, {2}},
        {"damaged and held at the end", "gbb", {2, 1, 2}, {0, 0, 0, 0, 0}, {1, 2}},
        {"a held frame damaged", "gbg", {1, 2, 1}, {0, 2, 2, 2}, {1}},
        {"another size", "gsg", {}, {0, 2, 2}, {1}},
        {"long, every worker busy", "gggbggggbbgggg", {}, {0, 1, 2, 4, 4, 5, 6, 7, 10, 10, 10, 11, 12, 13}, {3, 8, 9}},
    };
    for (const Case& c : cases) {
        const Fed fed = Feed(c.kinds, c.times);
        EXPECT_TRUE(fed.primed) << c.what;
        EXPECT_TRUE(fed.written) << c.what;
        EXPECT_EQ(fed.order, c.order) << c.what;
        EXPECT_EQ(fed.unread, c.unread) << c.what;
        EXPECT_EQ(fed.bytes, c.order.size() * 8) << c.what;  // 1 x 1, four 16-bit values a picture
    }
}

TEST(PictureFeed, NoReadablePictureAndAClosedPipeEndTheFeed) {
    const Fed none = Feed("bbb", {});
    EXPECT_FALSE(none.primed);
    // 's' is the first readable one here, so it sets the size.
    EXPECT_EQ(Feed("bbs", {}).unread, (std::vector<size_t>{0, 1}));
    EXPECT_EQ(none.unread, (std::vector<size_t>{0, 1, 2}));

    const Fed refused = Feed("gggg", {}, 2);
    EXPECT_TRUE(refused.primed);
    EXPECT_FALSE(refused.written);
    EXPECT_EQ(refused.order, (std::vector<int>{0, 1}));
}

// However slowly the pictures are taken, the workers never run more than
// `ahead` positions past the one taken last, and the pictures come in order.
TEST(DecodeAhead, DecodesAheadInOrderButNeverFarAhead) {
    const size_t count = 40;
    const size_t ahead = 3;
    std::atomic<size_t> taken{0};
    std::atomic<size_t> farthest{0};
    DecodeAhead pictures(
        count,
        [&](size_t i) {
            const size_t past = i - std::min(i, taken.load());
            if (past > farthest.load()) farthest.store(past);
            return Made('g', i);
        },
        3, ahead);
    ExrPicture picture;
    for (size_t i = 0; i < count; ++i) {
        ASSERT_TRUE(pictures.Next(picture));
        EXPECT_EQ(picture.rgba[0], i);
        // The workers have time to run ahead while this one is held back.
        std::this_thread::yield();
        taken.store(i + 1);
    }
    EXPECT_FALSE(pictures.Next(picture));
    // i may be started while position taken - 1 is on its way out of Next.
    EXPECT_LE(farthest.load(), ahead);
}

// A stop wakes a Next that waits for a picture still being decoded.
TEST(DecodeAhead, StopWakesAWaitingTake) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    DecodeAhead pictures(
        2,
        [&](size_t i) {
            std::unique_lock<std::mutex> lock(mutex);
            released.wait(lock, [&] { return release; });
            return Made('g', i);
        },
        1, 1);
    std::atomic<int> result{-1};
    std::thread taker([&] {
        ExrPicture picture;
        result.store(pictures.Next(picture) ? 1 : 0);
    });
    pictures.Stop();
    taker.join();
    EXPECT_EQ(result.load(), 0);
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    released.notify_all();
}

}  // namespace
