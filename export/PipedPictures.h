#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/DecodeAhead.h"
#include "export/UndecodedFrameNames.h"
#include "sequence/SequenceRecord.h"
#include "view/ExrPicture.h"

// OpenEXR frames are not handed to FFmpeg as files: the export decodes them
// with the preview's own reader and writes the pictures to FFmpeg's standard
// input, 16 bits a channel, so the video is made of exactly the pixels the
// preview shows, whatever FFmpeg's own EXR decoder can or cannot read.

// True when the export pipes this sequence's pictures: its frames are EXR
// (a pattern of .exr names, or a list or single picture naming one) and
// their paths are known.
bool PipesPictures(const SequenceRecord& sequence);

// The picture size of the raw input; 0 x 0 when the frames are files.
struct RawPictureInput {
    int32_t width = 0;
    int32_t height = 0;
    bool Piped() const { return width > 0 && height > 0; }
};

// The raw input a piped export of sequence would have, at the size its
// first frame was probed at, for showing the command before any frame is
// decoded; not Piped() for a sequence whose frames FFmpeg reads.
RawPictureInput PipedInputShown(const SequenceRecord& sequence);

// A frame of the span that could not be shown: its place in the span and why.
struct UnreadFrame {
    size_t position = 0;
    std::wstring problem;
};

// The pictures of a span in their video order. frameTimes: how many frame
// times each span position is shown for (HeldFrameTimesOf; empty: one each,
// the holes skipped). An unreadable frame's times go to the next readable
// picture, or at the span's end to the last one, as a frame FFmpeg cannot
// decode did, so the video keeps its length; so does a picture of another
// size than the first readable one (a raw stream has one size).
class PictureFeed {
public:
    PictureFeed(DecodeAhead& pictures, size_t positions, std::vector<int64_t> frameTimes);

    // Takes pictures up to the first readable one, which sets the size;
    // false when there is none (Unread then names every frame taken).
    bool Prime();
    int32_t Width() const { return current_.width; }
    int32_t Height() const { return current_.height; }

    // Hands every frame time's picture to write, in order, from the primed
    // one on (rgba64le: the reader's values as they lie in memory on these
    // little-endian machines). False when write refuses (the pipe has
    // closed: FFmpeg has ended) or the pictures stop coming.
    bool WriteAll(const std::function<bool(const void* bytes, size_t size)>& write);

    const std::vector<UnreadFrame>& Unread() const { return unread_; }

private:
    int64_t TimesOf(size_t position) const;
    bool Take(ExrPicture& picture, int64_t& times);
    bool WriteCurrent(const std::function<bool(const void*, size_t)>& write, int64_t times);

    DecodeAhead& pictures_;
    const size_t positions_;
    const std::vector<int64_t> frameTimes_;
    size_t taken_ = 0;
    ExrPicture current_;
    int64_t currentTimes_ = 0;  // still to be written of current_
    int64_t pendingTimes_ = 0;  // of unreadable frames waiting for the next picture
    std::vector<UnreadFrame> unread_;
};

// The unread frames as the warning names them: own numbers and file names
// from the span's (in span order).
std::vector<UndecodedFrame> UnreadFramesNamed(const std::vector<UnreadFrame>& unread,
                                              const std::vector<std::wstring>& spanPaths,
                                              const std::vector<int64_t>& spanNumbers);

// The failure when no frame of the span can be read (FFmpeg is not started):
// the first frame named with its reason.
std::wstring NoFrameReadTextOf(const std::vector<UnreadFrame>& unread, const std::vector<std::wstring>& spanPaths);

// A copy of a sequence for a piped export, its picture size the pictures'
// own (the size the encoder's filters are worked out for).
SequenceRecord SequenceAtPictureSize(const SequenceRecord& sequence, int32_t width, int32_t height);
