/*
 * Builds the texts for a sequence's missing frames. Each hole becomes a single number or an
 * en-dash range, at most two holes are listed with an ellipsis when there are more, and the
 * summary and the question add the count that MissingCount gives.
 */
#include "app/MissingFrameTexts.h"

namespace {

// Holes 12, 56–59 and 80 give "12, 56–59, …".
const size_t kRangesShown = 2;

std::wstring RangeText(const FrameHole& hole) {
    if (hole.firstMissing == hole.lastMissing) return std::to_wstring(hole.firstMissing);
    return std::to_wstring(hole.firstMissing) + L"\u2013" + std::to_wstring(hole.lastMissing);
}

}  // namespace

std::wstring MissingRangesText(const std::vector<FrameHole>& holes) {
    std::wstring text;
    for (size_t i = 0; i < holes.size() && i < kRangesShown; ++i) {
        if (i > 0) text += L", ";
        text += RangeText(holes[i]);
    }
    // The ellipsis is added only when more holes exist than are listed.
    if (holes.size() > kRangesShown) text += L", \u2026";
    return text;
}

std::wstring MissingSummaryText(const std::vector<FrameHole>& holes) {
    if (holes.empty()) return L"";
    return std::to_wstring(MissingCount(holes)) + L" missing (" + MissingRangesText(holes) + L")";
}

std::wstring HoldGapsQuestion(const std::vector<FrameHole>& holes, bool withSound) {
    const int64_t count = MissingCount(holes);
    // Exactly one missing frame takes the singular: "1 frame is missing (".
    const std::wstring head = count == 1 ? L"1 frame is missing (" : std::to_wstring(count) + L" frames are missing (";
    std::wstring question = head + MissingRangesText(holes) +
                            L"). Hold the frame before each gap so the video keeps the shot's length?";
    if (withSound) question += L"\n\nSkipping the gaps puts the picture out of step with the sound.";
    return question;
}
