#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "export/ExportFrames.h"
#include "export/ExportOptions.h"
#include "sequence/SequenceRecord.h"

// Frame numbers burnt into the video: each frame shows its own file's number
// (and name) in a corner, on a dark box. FFmpeg's drawtext draws it. While
// the numbers run on with the frames, one text of drawtext's own expansion
// (%{eif:n+...}) gives every frame its number; where they jump (holes, held
// frames, a list of files), the text changes at those frames through a
// sendcmd file, one command per stretch, written beside the frame list.

// The rows of the window's Frame numbers list, in order.
enum { kBurnInNone = 0, kBurnInFrame, kBurnInFrameAndName, kBurnInCount };
extern const wchar_t* const burnInLabels[kBurnInCount];

// From the frame time firstFrameTime on (0 is the video's first frame), the
// text in drawtext's expansion syntax, until the next run.
struct BurnInRun {
    int64_t firstFrameTime = 0;
    std::wstring text;
};

// The runs of the span's frames. frameTimes: how many frame times each frame
// of the span is shown for (held holes); empty when every frame is shown
// once. Empty when nothing is burnt in.
std::vector<BurnInRun> BurnInRuns(const SequenceRecord& sequence, const ExportSpan& span,
                                  const std::vector<int64_t>& frameTimes, int32_t burnInIndex);

// The sendcmd script for runs at this frame duration (seconds): every run's
// text is set on the frame where it begins.
std::wstring BurnInScriptText(const std::vector<BurnInRun>& runs, double frameDuration);

// The text of the video's first frame and, when the text changes otherwise
// than drawtext's counting, the script of those changes (empty when the
// first text serves every frame). Both empty when nothing is burnt in.
struct BurnInPlan {
    std::wstring firstText;
    std::wstring script;
};
BurnInPlan PlanBurnIn(const SequenceRecord& sequence, const ExportSpan& span, const std::vector<int64_t>& frameTimes,
                      const ExportOptions& options);

// What the encoder's command line needs to burn the numbers in: the font,
// the text of the first frame, and the script of the later changes (empty
// when the first text serves every frame).
struct BurnInFiles {
    std::wstring fontPath;
    std::wstring firstText;
    std::wstring scriptPath;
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
