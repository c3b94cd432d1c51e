#include "app/LayerList.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "app/AppGlobals.h"
#include "app/LayerMemory.h"
#include "app/MainControls.h"
#include "appearance/GdiObjects.h"
#include "export/ExrLayerNames.h"
#include "export/ExtendedLengthPath.h"
#include "export/Utf8Text.h"
#include "view/ExrPicture.h"
#include "view/PreviewPanel.h"

namespace {

std::vector<std::string> layers;  // the first frame's, as the list shows them
std::string chosen;               // empty: the file's default
int defaultRow = -1;
bool listShown = false;
LayerMemory memory;

// Frames above a gigabyte are not images a sequence holds.
constexpr LONGLONG kLargestFrameFile = 1LL << 30;

// The whole first frame, read with every kind of sharing allowed: a renderer
// may be writing the next frames.
std::vector<uint8_t> ReadFrameBytes(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    LARGE_INTEGER size{};
    bool read = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < kLargestFrameFile;
    if (read) bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (read && done < bytes.size()) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
        read = ReadFile(file, bytes.data() + done, want, &got, nullptr) && got > 0;
        done += got;
    }
    CloseHandle(file);
    if (!read) bytes.clear();
    return bytes;
}

bool IsExrSequence() {
    const std::wstring& extension = currentSequence.extension;
    return currentSequence.loaded && !currentSequence.framePaths.empty() &&
           CompareStringOrdinal(extension.c_str(), -1, L".exr", -1, TRUE) == CSTR_EQUAL;
}

std::vector<std::string> FirstFrameLayers() {
    if (!IsExrSequence()) return {};
    const std::vector<uint8_t> bytes = ReadFrameBytes(currentSequence.framePaths.front());
    return bytes.empty() ? std::vector<std::string>() : ExrLayers(bytes.data(), bytes.size());
}

// The list's row as the layer the preview and export are asked for: always
// by its name, so that the row shown and the picture cannot disagree.
std::string LayerOfRow(int row) {
    if (row < 0 || row >= static_cast<int>(layers.size())) return std::string();
    return layers[static_cast<size_t>(row)];
}

// Room in the dropped list for the longest name, which the closed field may cut.
void FitDroppedWidth() {
    HDC dc = GetDC(layerCombo);
    if (!dc) return;
    int widest = 0;
    {
        SelectedObject font(dc, reinterpret_cast<HFONT>(SendMessageW(layerCombo, WM_GETFONT, 0, 0)));
        for (const std::string& layer : layers) {
            const std::wstring text = WideFromUtf8(layer);
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            widest = std::max(widest, static_cast<int>(size.cx));
        }
    }
    ReleaseDC(layerCombo, dc);
    RECT field{};
    GetWindowRect(layerCombo, &field);
    const int margins = GetSystemMetrics(SM_CXVSCROLL) + 16;
    SendMessageW(layerCombo, CB_SETDROPPEDWIDTH,
                 static_cast<WPARAM>(std::max<int>(field.right - field.left, widest + margins)), 0);
}

void Relayout() {
    HWND window = GetParent(layerCombo);
    RECT client{};
    GetClientRect(window, &client);
    LayoutMainWindow(client.right, client.bottom);
    InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

void ShowSequenceLayers() {
    if (!layerCombo) return;
    const bool wasShown = LayerListShown();
    layers = FirstFrameLayers();
    defaultRow = DefaultLayerIndex(layers);
    SendMessageW(layerCombo, CB_RESETCONTENT, 0, 0);
    for (const std::string& layer : layers) {
        const std::wstring text = WideFromUtf8(layer);
        SendMessageW(layerCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // A layer chosen earlier that the frames no longer hold (rendered again
    // without it) gives way to the default.
    const int remembered = LayerIndex(layers, memory.Recall(currentSequence));
    const int row = remembered >= 0 ? remembered : defaultRow;
    SendMessageW(layerCombo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    // The preview asks for it from here on; the load decodes afresh.
    chosen = LayerOfRow(row);

    const bool shown = layers.size() > 1;
    listShown = shown;
    // The focus leaves the list before it goes, for the control after it.
    if (!shown && GetFocus() == layerCombo) SetFocus(timelineControl);
    ShowWindow(layerCaption, shown ? SW_SHOWNA : SW_HIDE);
    ShowWindow(layerCombo, shown ? SW_SHOWNA : SW_HIDE);
    if (shown != wasShown) Relayout();
    if (shown) FitDroppedWidth();
}

void OnLayerChosen() {
    const int row = ComboSelection(layerCombo);
    const std::string now = LayerOfRow(row);
    // The default row is remembered as no choice: the file's own default,
    // should the next render of the sequence change it.
    memory.Remember(currentSequence, row == defaultRow ? std::string() : now);
    if (now == chosen) return;
    chosen = now;
    // The frames decoded so far show the other layer.
    RedecodePreviewFrame();
}

const std::string& ChosenExrLayer() { return chosen; }

bool LayerListShown() { return listShown; }
