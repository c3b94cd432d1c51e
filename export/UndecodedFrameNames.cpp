/*
 * Turns the output of a second FFmpeg run over an export's frame list into the frames it could not
 * decode, and into the warning shown afterwards. DecodedFrameTally takes that run's standard error
 * in pieces through Feed and then Finish. It splits the output into lines and marks each list
 * place whose showinfo time appears, and each place the decoder reported damage for just before.
 * FramesNamedBy turns places into file names and own numbers. PathsWithNeighbours builds a list in
 * which a good neighbour stands in for each bad frame, and the two text functions word the
 * warning.
 */
#include "export/UndecodedFrameNames.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "export/FfmpegTranscript.h"
#include "sequence/FrameNumbers.h"

namespace {

// Named one by one up to here; the status line has room for little more.
const size_t kFramesNamed = 3;

std::wstring NameOfPath(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The seconds value after "pts_time:" on one showinfo line; false when the
// line is not one of showinfo's frame lines.
bool ReadFrameTime(const std::string& line, double& seconds) {
    if (line.find("showinfo") == std::string::npos) return false;
    const size_t at = line.find(" pts_time:");
    if (at == std::string::npos) return false;
    // Skips the 10 characters of " pts_time:". strtod passes over any spaces before the number,
    // and a line with no number, or an infinite or NaN time, is not counted.
    const char* start = line.c_str() + at + 10;
    char* end = nullptr;
    seconds = std::strtod(start, &end);
    return end != start && std::isfinite(seconds);
}

}  // namespace

std::vector<std::wstring> NamingPassArguments(const std::wstring& listPath) {
    return {L"-hide_banner", L"-nostats", L"-threads", L"1", L"-f", L"concat", L"-safe", L"0", L"-i", listPath,
            L"-vf", L"showinfo", L"-an", L"-f", L"null", L"-"};
}

DecodedFrameTally::DecodedFrameTally(int32_t frameCount)
    : decoded_(static_cast<size_t>(frameCount > 0 ? frameCount : 0), false), partly_(decoded_.size(), false) {}

void DecodedFrameTally::Feed(const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const char c = bytes[i];
        // '\r' ends a line just as '\n' does, so a CRLF pair hands ReadLine one extra empty line.
        if (c == '\r' || c == '\n') {
            ReadLine(partial_);
            partial_.clear();
        } else if (partial_.size() < 4096) {  // a frame line is far shorter
            partial_ += c;
        }
    }
}

// Needed after the last Feed when the output does not end in a line end, or the last frame's time
// would never be read.
void DecodedFrameTally::Finish() {
    ReadLine(partial_);
    partial_.clear();
}

void DecodedFrameTally::ReadLine(const std::string& line) {
    double seconds = 0;
    if (!ReadFrameTime(line, seconds)) {
        std::string lowered = line;
        for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The damage report is held until the next time line. With one decoding thread, that line
        // belongs to the damaged frame.
        if (SaysFramePartlyDecoded(lowered)) damageSaid_ = true;
        // That frame failed outright: it shows no time, and the next one is whole.
        if (SaysFrameUndecoded(lowered)) damageSaid_ = false;
        return;
    }
    anyTime_ = true;
    // Each frame lasts one second in the list: its time is its place.
    const double place = std::floor(seconds + 0.5);
    // Places outside the tally are ignored, never grown into.
    if (place >= 0 && place < static_cast<double>(decoded_.size())) {
        decoded_[static_cast<size_t>(place)] = true;
        if (damageSaid_) partly_[static_cast<size_t>(place)] = true;
    }
    // Cleared after every time, so a damage report applies to one frame only.
    damageSaid_ = false;
}

std::vector<int32_t> DecodedFrameTally::PlacesWithoutFrame() const {
    std::vector<int32_t> missing;
    if (!anyTime_) return missing;
    for (size_t place = 0; place < decoded_.size(); ++place) {
        if (!decoded_[place]) missing.push_back(static_cast<int32_t>(place));
    }
    return missing;
}

std::vector<int32_t> DecodedFrameTally::PlacesPartlyDecoded() const {
    std::vector<int32_t> places;
    for (size_t place = 0; place < partly_.size(); ++place) {
        if (partly_[place]) places.push_back(static_cast<int32_t>(place));
    }
    return places;
}

std::vector<int32_t> PlacesWithoutFrame(const std::string& ffmpegOutput, int32_t frameCount) {
    DecodedFrameTally tally(frameCount);
    tally.Feed(ffmpegOutput.data(), ffmpegOutput.size());
    tally.Finish();
    return tally.PlacesWithoutFrame();
}

std::vector<UndecodedFrame> FramesAtPlaces(const std::vector<std::wstring>& spanPaths,
                                           const std::vector<int64_t>& spanNumbers,
                                           const std::vector<int32_t>& places, bool partly) {
    std::vector<UndecodedFrame> frames;
    for (int32_t place : places) {
        // Places past the span are skipped. A frame with no own number falls back to its place.
        if (place < 0 || static_cast<size_t>(place) >= spanPaths.size()) continue;
        const size_t at = static_cast<size_t>(place);
        frames.push_back({at < spanNumbers.size() ? spanNumbers[at] : place, NameOfPath(spanPaths[at]), partly});
    }
    return frames;
}

std::vector<UndecodedFrame> FramesNamedBy(const DecodedFrameTally& tally, const std::vector<std::wstring>& spanPaths,
                                          const std::vector<int64_t>& spanNumbers) {
    std::vector<UndecodedFrame> frames = FramesAtPlaces(spanPaths, spanNumbers, tally.PlacesWithoutFrame());
    const std::vector<UndecodedFrame> partly =
        FramesAtPlaces(spanPaths, spanNumbers, tally.PlacesPartlyDecoded(), true);
    frames.insert(frames.end(), partly.begin(), partly.end());
    return frames;
}

std::vector<std::wstring> PathsWithNeighbours(const std::vector<std::wstring>& spanPaths,
                                              const std::vector<int32_t>& undecodedPlaces) {
    std::vector<bool> bad(spanPaths.size(), false);
    for (int32_t place : undecodedPlaces) {
        if (place >= 0 && static_cast<size_t>(place) < bad.size()) bad[static_cast<size_t>(place)] = true;
    }
    // lastGood ends at the last decodable place. It stays at size when none decodes or the span is
    // empty, which gives the empty result.
    size_t lastGood = spanPaths.size();
    for (size_t i = 0; i < bad.size(); ++i) {
        if (!bad[i]) lastGood = i;
    }
    if (lastGood == spanPaths.size()) return {};
    std::vector<std::wstring> paths = spanPaths;
    // Bad frames after the last good one repeat it, as no good frame follows them.
    for (size_t i = lastGood + 1; i < paths.size(); ++i) paths[i] = spanPaths[lastGood];
    size_t nextGood = lastGood;
    // Walking backwards, nextGood is the nearest good place after i. With five frames and bad
    // places 1, 3 and 4, the result is p0, p2, p2, p2, p2.
    for (size_t i = lastGood; i-- > 0;) {
        if (!bad[i]) {
            nextGood = i;
        } else {
            paths[i] = spanPaths[nextGood];
        }
    }
    return paths;
}

std::vector<int64_t> SpanNumbers(const SequenceRecord& sequence, int32_t firstIndex, int32_t lastIndex) {
    std::vector<int64_t> numbers;
    // Empty when firstIndex is past lastIndex.
    for (int32_t index = firstIndex; index <= lastIndex; ++index) numbers.push_back(NumberOfFrame(sequence, index));
    return numbers;
}

namespace {

// "frame 24 (shot_0024.png)" or "3 frames: 24 (a), 25 (b), 30 (c), …".
std::wstring NamedFrames(const std::vector<const UndecodedFrame*>& frames) {
    std::wstring named;
    for (size_t i = 0; i < frames.size() && i < kFramesNamed; ++i) {
        if (i > 0) named += L", ";
        named += std::to_wstring(frames[i]->number) + L" (" + frames[i]->name + L")";
    }
    // The ellipsis is added only when some frames went unnamed, so exactly three frames end
    // without one.
    if (frames.size() > kFramesNamed) named += L", \u2026";
    return (frames.size() == 1 ? std::wstring(L"frame ") : std::to_wstring(frames.size()) + L" frames: ") + named;
}

}  // namespace

std::wstring UndecodedFramesNamedText(const std::vector<UndecodedFrame>& frames, const std::wstring& ffmpegLine) {
    std::vector<const UndecodedFrame*> leftOut;
    std::vector<const UndecodedFrame*> partly;
    // Split by kind, each kind keeping the input's order. The left-out frames are worded first.
    for (const UndecodedFrame& frame : frames) (frame.partly ? partly : leftOut).push_back(&frame);
    std::wstring text = L"Export finished with a warning: FFmpeg ";
    if (!leftOut.empty()) {
        const bool one = leftOut.size() == 1;
        text += L"could not decode " + NamedFrames(leftOut) + L" and shows the next good frame in " +
                (one ? L"its" : L"their") + L" place";
    }
    // The two clauses are joined only when both kinds are present.
    if (!leftOut.empty() && !partly.empty()) text += L", and ";
    if (!partly.empty()) text += L"could only partly decode " + NamedFrames(partly);
    text += L".";
    // FFmpeg's own line follows the sentence's period.
    if (!ffmpegLine.empty()) text += L" FFmpeg said: " + ffmpegLine;
    return text;
}

std::wstring UnreadFramesNamedText(const std::vector<UndecodedFrame>& frames, const std::wstring& problem) {
    std::vector<const UndecodedFrame*> named;
    for (const UndecodedFrame& frame : frames) named.push_back(&frame);
    std::wstring text = L"Export finished with a warning: Kadrix could not decode " + NamedFrames(named) +
                        L" and shows the next good frame in " + (named.size() == 1 ? L"its" : L"their") + L" place";
    // The reason sits in parentheses before the final period.
    if (!problem.empty()) text += L" (" + problem + L")";
    return text + L".";
}
