#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "sequence/SequenceRecord.h"

// FFmpeg says that it could not decode a frame, but at its default log level
// not which file that was. When an export counted such frames, one more
// FFmpeg run reads the same frames as a list in which every frame lasts one
// second and prints each decoded frame's time (the showinfo filter): the
// seconds that never appear are the list places, and so the files, FFmpeg
// could not decode. The export's own command line stays as it was.

struct UndecodedFrame {
    int64_t number = 0;   // the frame's own number, as the window shows it
    std::wstring name;    // the file's name, without its folder
    bool partly = false;  // decoded only in part (in the video as FFmpeg made it), not left out
};

// The words after FFmpeg's path: the list at listPath read by the concat
// demuxer, every decoded frame's time printed to standard error, nothing
// written. One decoding thread, so that what the decoder says about a frame
// comes just before that frame's time.
std::vector<std::wstring> NamingPassArguments(const std::wstring& listPath);

// Reads the naming run's output as it comes (two lines a frame: a long
// sequence says a lot) and keeps only which list places showed a frame.
class DecodedFrameTally {
public:
    explicit DecodedFrameTally(int32_t frameCount);
    void Feed(const char* bytes, size_t count);
    // Takes an unfinished last line.
    void Finish();
    // The list places (0 ... frameCount - 1) that showed no decoded frame.
    // Empty when no frame's time was read at all: such output does not say
    // which frames are missing.
    std::vector<int32_t> PlacesWithoutFrame() const;
    // The list places whose frame the decoder said it made only in part.
    std::vector<int32_t> PlacesPartlyDecoded() const;

private:
    void ReadLine(const std::string& line);

    std::vector<bool> decoded_;
    std::vector<bool> partly_;
    std::string partial_;
    bool anyTime_ = false;
    bool damageSaid_ = false;  // about the frame whose time comes next
};

// The same for output read whole.
std::vector<int32_t> PlacesWithoutFrame(const std::string& ffmpegOutput, int32_t frameCount);

// The span's frames (their paths and own numbers, in list order) at those
// places; partly marks them as decoded in part.
std::vector<UndecodedFrame> FramesAtPlaces(const std::vector<std::wstring>& spanPaths,
                                           const std::vector<int64_t>& spanNumbers,
                                           const std::vector<int32_t>& places, bool partly = false);

// Both kinds from one naming run: frames left out, then frames decoded in part.
std::vector<UndecodedFrame> FramesNamedBy(const DecodedFrameTally& tally, const std::vector<std::wstring>& spanPaths,
                                          const std::vector<int64_t>& spanNumbers);

// The span's paths with each undecodable one (places from
// PlacesWithoutFrame) replaced by the next frame that decodes, or by the one
// before it at the span's end: a frame list read this way shows the
// neighbour where FFmpeg would otherwise leave a frame time out. Empty when
// no frame of the span decodes.
std::vector<std::wstring> PathsWithNeighbours(const std::vector<std::wstring>& spanPaths,
                                              const std::vector<int32_t>& undecodedPlaces);

// The own numbers of the frames firstIndex ... lastIndex, in order.
std::vector<int64_t> SpanNumbers(const SequenceRecord& sequence, int32_t firstIndex, int32_t lastIndex);

// The export's warning with the frames named: "Export finished with a
// warning: FFmpeg could not decode frame 24 (shot_0024.png) and shows the
// next good frame in its place." Frames decoded in part follow: "..., and
// could only partly decode frame 5 (j_0005.jpg)." The first few frames of
// each kind are named, then "…"; ffmpegLine is added as UndecodedFramesText
// adds it.
std::wstring UndecodedFramesNamedText(const std::vector<UndecodedFrame>& frames, const std::wstring& ffmpegLine);

// The same warning for frames the export decodes itself (the pictures it
// pipes to FFmpeg): "Export finished with a warning: Kadrix could not decode
// frame 12 (x_0012.exr) and shows the next good frame in its place (damaged
// or cut short)." problem: the first frame's reason, may be empty.
std::wstring UnreadFramesNamedText(const std::vector<UndecodedFrame>& frames, const std::wstring& problem);
