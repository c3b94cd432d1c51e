/*
 * Decides when a sequence's pictures are decoded here and piped to FFmpeg raw, and feeds them.
 * PictureFeed takes pictures from DecodeAhead, one per span position. Prime fixes the first
 * readable picture's size, and WriteAll writes each picture once per frame time it covers.
 * Pictures that are unreadable or of another size are noted in unread_, and their frame times go
 * to the next readable picture, or to the last one at the end.
 */
#include "export/PipedPictures.h"

#include <utility>

#include "export/ExportTexts.h"
#include "sequence/FrameName.h"

namespace {

bool IsExrPath(const std::wstring& path) {
    return path.size() >= 4 && EqualsIgnoringAsciiCase(path.substr(path.size() - 4), L".exr");
}

std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool PipesPictures(const SequenceRecord& sequence) {
    if (sequence.framePaths.empty()) return false;
    // A numbered sequence of several frames shares one extension, so that decides; an explicit
    // list or a single frame is checked path by path, and one EXR is enough.
    if (!sequence.explicitList && sequence.frameCount > 1) return IsExrPath(sequence.extension);
    for (const std::wstring& path : sequence.framePaths) {
        if (IsExrPath(path)) return true;
    }
    return false;
}

RawPictureInput PipedInputShown(const SequenceRecord& sequence) {
    if (!PipesPictures(sequence) || sequence.imageWidth == 0 || sequence.imageHeight == 0) return {};
    return {static_cast<int32_t>(sequence.imageWidth), static_cast<int32_t>(sequence.imageHeight)};
}

PictureFeed::PictureFeed(DecodeAhead& pictures, size_t positions, std::vector<int64_t> frameTimes)
    : pictures_(pictures), positions_(positions), frameTimes_(std::move(frameTimes)) {}

int64_t PictureFeed::TimesOf(size_t position) const {
    return position < frameTimes_.size() ? frameTimes_[position] : 1;
}

// The next readable picture of the first one's size, with the frame times it
// is written for; the unreadable ones on the way are noted.
bool PictureFeed::Take(ExrPicture& picture, int64_t& times) {
    // Each picture pulled uses up one position, readable or not, so position stays in step with
    // frameTimes_.
    while (taken_ < positions_) {
        ExrPicture next;
        if (!pictures_.Next(next)) return false;
        const size_t position = taken_++;
        const int64_t own = TimesOf(position);
        // While current_ holds nothing read (during Prime), any size is accepted.
        const bool sized = !current_.Read() || (next.width == current_.width && next.height == current_.height);
        if (next.Read() && sized) {
            picture = std::move(next);
            // Example: with times 1, 1, 1 and position 1 unreadable, position 2 comes back with
            // times 2.
            times = own + pendingTimes_;
            pendingTimes_ = 0;
            return true;
        }
        std::wstring problem = next.problem.empty() ? L"damaged or cut short" : next.problem;
        if (next.Read()) {
            problem = std::to_wstring(next.width) + L"x" + std::to_wstring(next.height) + L", not " +
                      std::to_wstring(current_.width) + L"x" + std::to_wstring(current_.height) +
                      L" as the first frame";
        }
        unread_.push_back({position, problem});
        pendingTimes_ += own;
    }
    return false;
}

bool PictureFeed::Prime() {
    current_ = ExrPicture();
    // current_ is emptied first so Take accepts any size; false when no position yields a readable
    // picture.
    return Take(current_, currentTimes_);
}

bool PictureFeed::WriteCurrent(const std::function<bool(const void*, size_t)>& write, int64_t times) {
    // rgba holds 16-bit values, so the byte count is twice its length; times 0 writes nothing.
    const size_t bytes = current_.rgba.size() * sizeof(uint16_t);
    for (int64_t i = 0; i < times; ++i) {
        if (!write(current_.rgba.data(), bytes)) return false;
    }
    return true;
}

bool PictureFeed::WriteAll(const std::function<bool(const void*, size_t)>& write) {
    if (!current_.Read()) return false;
    for (;;) {
        if (!WriteCurrent(write, currentTimes_)) return false;
        currentTimes_ = 0;
        ExrPicture next;
        int64_t times = 0;
        if (!Take(next, times)) break;
        current_ = std::move(next);
        currentTimes_ = times;
    }
    // Stopped early: the video would be short whatever is written now.
    if (taken_ < positions_) return false;
    // Unreadable frames at the end show the last picture.
    const bool written = WriteCurrent(write, pendingTimes_);
    pendingTimes_ = 0;
    return written;
}

std::vector<UndecodedFrame> UnreadFramesNamed(const std::vector<UnreadFrame>& unread,
                                              const std::vector<std::wstring>& spanPaths,
                                              const std::vector<int64_t>& spanNumbers) {
    std::vector<UndecodedFrame> frames;
    for (const UnreadFrame& frame : unread) {
        UndecodedFrame named;
        // A position outside the span's lists leaves that field at its default.
        if (frame.position < spanNumbers.size()) named.number = spanNumbers[frame.position];
        if (frame.position < spanPaths.size()) named.name = FileNameOf(spanPaths[frame.position]);
        frames.push_back(named);
    }
    return frames;
}

std::wstring NoFrameReadTextOf(const std::vector<UnreadFrame>& unread, const std::vector<std::wstring>& spanPaths) {
    // Only the first unread frame is named.
    if (unread.empty() || unread.front().position >= spanPaths.size()) return NoFrameReadText(L"?", L"not read");
    return NoFrameReadText(FileNameOf(spanPaths[unread.front().position]), unread.front().problem);
}

SequenceRecord SequenceAtPictureSize(const SequenceRecord& sequence, int32_t width, int32_t height) {
    // Copied field by field, so any SequenceRecord member not set here keeps its default.
    SequenceRecord copy;
    copy.folder = sequence.folder;
    copy.prefix = sequence.prefix;
    copy.extension = sequence.extension;
    copy.numberWidth = sequence.numberWidth;
    copy.firstNumber = sequence.firstNumber;
    copy.lastNumber = sequence.lastNumber;
    copy.frameCount = sequence.frameCount;
    copy.imageWidth = static_cast<uint32_t>(width);
    copy.imageHeight = static_cast<uint32_t>(height);
    copy.framePaths = sequence.framePaths;
    copy.frameNumbers = sequence.frameNumbers;
    copy.loaded = sequence.loaded;
    copy.explicitList = sequence.explicitList;
    return copy;
}
