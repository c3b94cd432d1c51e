#pragma once
#include <windows.h>

#include <string>

namespace e2e {

// Control ids of the program's main window.
enum KadrixControl : int {
    kFileEdit = 201,
    kBrowseButton = 202,
    kPreviewPanel = 203,
    kTimeline = 204,
    kFpsCombo = 208,
    kQualityCombo = 209,
    kCodecCombo = 210,
    kPresetCombo = 211,
    kFormatCombo = 212,
    kGpuCombo = 213,
    kRangeStartEdit = 214,
    kRangeEndEdit = 215,
    kProgressBar = 217,
    kExportButton = 218,
    kCancelButton = 219,
    kOptionsButton = 221,
    kAlphaCombo = 222,
    kDetailsButton = 223,
    kSoundButton = 224,
    kSoundRemoveButton = 225,
    kSoundOffsetEdit = 226,
    kLayerCombo = 227,
};

constexpr const wchar_t* kMainWindowClass = L"KadrixV2Window";
// The main window's timer that opens the queued paths (500 ms after the last).
constexpr UINT_PTR kOpenTimerId = 1;

// The main window of process pid (of any process when pid is 0), once it is shown.
HWND WaitForMainWindow(DWORD pid, DWORD timeoutMs);

// The main window of a running KadrixV2.exe, worked from this process the
// way a user's automation would: messages, focus, keys and the mouse.
class KadrixWindow {
public:
    explicit KadrixWindow(HWND window);

    HWND Handle() const { return window_; }
    DWORD ProcessId() const { return process_; }
    DWORD ThreadId() const { return thread_; }
    bool Exists() const { return IsWindow(window_) != FALSE; }
    // Empty when the unnamed labels were found; otherwise what went wrong.
    const std::wstring& LabelProblem() const { return labelProblem_; }
    // Looks for the labels again until they are found or timeoutMs has
    // passed: a program still on its way to its message loop answers no
    // WM_GETTEXT yet. True when LabelProblem() is empty.
    bool FindLabelsWithin(DWORD timeoutMs);

    HWND Control(int id) const { return GetDlgItem(window_, id); }
    HWND FileCaption() const { return fileCaption_; }
    HWND FrameLabel() const { return frameLabel_; }
    HWND CounterLabel() const { return counterLabel_; }
    HWND InfoLabel() const { return infoLabel_; }
    HWND StatusLabel() const { return statusLabel_; }

    std::wstring Title() const;
    std::wstring Status() const;
    std::wstring FileField() const;
    std::wstring Summary() const;
    std::wstring FrameText() const;
    std::wstring CounterText() const;
    std::wstring RangeStart() const;
    std::wstring RangeEnd() const;

    int Selection(int comboId) const;
    std::wstring ComboText(int comboId) const;
    bool Enabled(int id) const;
    bool Visible(int id) const;
    int ProgressPosition() const;
    // A user's choice in a drop-down list: the selection, then the
    // notification the list sends its parent.
    bool Choose(int comboId, int index);

    // Keyboard focus in the program's thread, set through shared input state.
    bool Focus(HWND control);
    HWND Focused() const;
    HWND Captured() const;
    // WM_KEYDOWN and WM_KEYUP to the control that has the focus.
    bool PostKey(UINT virtualKey);
    // Focuses the edit field, selects all and types text character by character.
    bool Type(int editId, const std::wstring& text);
    // Returns once the program has handled every message posted to it so far.
    bool Settle();
    // The open timer made to fire now, then Settle: every path the program
    // had queued (handed over, dropped, from its command line) has been
    // opened, or turned down, when it returns. Where a test checks that a
    // path opened nothing, this is the moment after which it never will.
    bool OpenQueuedPathsNow();

    // The mouse on the timeline, at client coordinates of the timeline; the
    // real pointer is moved there too, so the two never disagree.
    void TimelineMouse(UINT message, int x, int y);
    SIZE TimelineSize() const;

    // BM_CLICK, posted: the click may open a modal window.
    void PostClick(int id);
    SIZE ClientSize() const;
    // Sizes the window so that its client area is width x height; false when
    // the window keeps another size (it has a least size).
    bool ResizeClient(int width, int height);
    void BringToFront();

private:
    void FindLabels();

    HWND window_;
    DWORD process_ = 0;
    DWORD thread_ = 0;
    HWND fileCaption_ = nullptr;
    HWND frameLabel_ = nullptr;
    HWND counterLabel_ = nullptr;
    HWND infoLabel_ = nullptr;
    HWND statusLabel_ = nullptr;
    std::wstring labelProblem_;
    LPARAM settleToken_ = 0;
};

}  // namespace e2e
