/*
 * Turns a PreviewState into the one line a screen reader speaks for the preview, naming the frame
 * by its file name only and adding its size, a loading note or the problem text.
 */
#include "view/PreviewValue.h"

#include "view/FrameImage.h"
#include "view/TimelineGeometry.h"

namespace {

// The file's name: the folder is on the path field and in the title already.
std::wstring FileName(const std::wstring& path) {
    // Either kind of separator counts; a path without one is already a bare name.
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::wstring PreviewValueText(const PreviewState& state) {
    const std::wstring name = FileName(state.framePath);
    switch (state.showing) {
        case PreviewShowing::Frame:
            // A size that is not positive is left out instead of being spoken as 0x0.
            if (state.width <= 0 || state.height <= 0) return name;
            return name + L", " + std::to_wstring(state.width) + L"x" + std::to_wstring(state.height);
        case PreviewShowing::Loading: return L"Loading " + name;
        case PreviewShowing::Problem: return FrameProblemStatus(name, state.problem);
        case PreviewShowing::Nothing: break;
    }
    // Nothing, and any value the switch does not list, gives the no-sequence text.
    return kNoSequenceText;
}
