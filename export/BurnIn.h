#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "export/ExportFrames.h"
#include "export/ExportOptions.h"
#include "export/FontAdvances.h"
#include "sequence/SequenceRecord.h"

// Frame numbers burnt into the video: each frame shows its own file's number
// (and name) in a corner, on a dark box. FFmpeg's drawtext draws it. While
// the numbers run on with the frames, one text of drawtext's own expansion
// (%{eif:...} of the frame's time, not of its place: a frame FFmpeg cannot
// decode leaves a gap in the times and none in the places) gives every frame
// its number; where they jump (holes, held frames, a list of files), the
// text changes at those frames through a sendcmd file, one command per
// stretch, written beside the frame list.

// The rows of the window's Frame numbers list, in order.
enum { kBurnInNone = 0, kBurnInFrame, kBurnInFrameAndName, kBurnInCount };
extern const wchar_t* const burnInLabels[kBurnInCount];

// From the frame time firstFrameTime on (0 is the video's first frame), the
// text in drawtext's expansion syntax, until the next run.
// shownFirst and shownLast: the text as drawn on the run's first and last
// frames (the widest is one of them).
struct BurnInRun {
    int64_t firstFrameTime = 0;
    std::wstring text;
    std::wstring shownFirst;
    std::wstring shownLast;
};

// Names longer than this many characters are drawn shortened.
constexpr size_t kWholeNames = static_cast<size_t>(-1);

// The runs of the span's frames. frameTimes: how many frame times each frame
// of the span is shown for (held holes); empty when every frame is shown
// once. rate: the export's frame rate as FFmpeg takes it ("24000/1001").
// Names longer than nameLimit lose characters in the middle to an ellipsis.
// Empty when nothing is burnt in.
std::vector<BurnInRun> BurnInRuns(const SequenceRecord& sequence, const ExportSpan& span,
                                  const std::vector<int64_t>& frameTimes, int32_t burnInIndex,
                                  const std::wstring& rate, size_t nameLimit = kWholeNames);

// A file name as it can be drawn: bytes of a Linux name that are not UTF-8
// (held as U+DC80..U+DCFF) read as Latin-1, control characters and lone
// surrogates as U+FFFD. drawtext takes its text as UTF-8, and a stray byte
// there swallows the characters after it.
std::wstring DrawableName(const std::wstring& name);

// The name with characters taken out of its middle for an ellipsis, so that
// it is limit characters long; the end (number and extension) is kept.
std::wstring MiddleShortened(const std::wstring& name, size_t limit);

// The sendcmd script for runs at this frame duration (seconds): every run's
// text is set on the frame where it begins.
std::wstring BurnInScriptText(const std::vector<BurnInRun>& runs, double frameDuration);

// The text of the video's first frame and, when the text changes otherwise
// than drawtext's counting, the script of those changes (empty when the
// first text serves every frame). Both empty when nothing is burnt in.
// fontSize: the size the label fits the video's width at (0: the usual
// size, when the font's widths or the video's size are unknown).
struct BurnInPlan {
    std::wstring firstText;
    std::wstring script;
    int fontSize = 0;
};
// font: the widths of the font drawtext draws with (see BurnInCharacters);
// with them the label is made to fit the video's width: first a smaller
// text, then shorter names.
BurnInPlan PlanBurnIn(const SequenceRecord& sequence, const ExportSpan& span, const std::vector<int64_t>& frameTimes,
                      const ExportOptions& options, const FontAdvances& font = FontAdvances());

// Every character the labels of the span can draw, each once: what the font
// must have.
std::wstring BurnInCharacters(const SequenceRecord& sequence, const ExportSpan& span,
                              const std::vector<int64_t>& frameTimes, const ExportOptions& options);

// What the encoder's command line needs to burn the numbers in: the font,
// the text of the first frame, and the script of the later changes (empty
// when the first text serves every frame); fontSize 0: the usual size.
struct BurnInFiles {
    std::wstring fontPath;
    std::wstring firstText;
    std::wstring scriptPath;
    int fontSize = 0;
};

// The filters (sendcmd and drawtext, joined by a comma) for a video of this
// height (0: unknown), to follow the scale that converts the frames.
std::wstring BurnInFilters(const BurnInFiles& files, uint32_t videoHeight);

// One level of FFmpeg's quoting (its option parser, its filter-graph parser
// and sendcmd each take one off): '...' with each ' written as '\''. Inside,
// ':', ',', ';', '[' and '\' stay what they are.
std::wstring QuotedForFfmpeg(const std::wstring& text);

// The text's size in pixels for a video this tall: small, and the same
// share of the picture at every size.
int BurnInFontSize(uint32_t videoHeight);

// The space between the frame's edge and the text at this size (the box's
// border is inside it).
int BurnInMargin(int fontSize);

// FFmpeg's drawtext says why it drew nothing (an expression it could not
// work out, a font it could not load) and FFmpeg still ends well: a video
// without the text it was asked for is a failed export. ffmpegLines: the
// run's output; the failure's text, or empty when drawtext said nothing.
std::wstring BurnInNotDrawnText(const std::vector<std::string>& ffmpegLines);
