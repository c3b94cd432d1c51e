#include "app/EncoderProbe.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "app/AppGlobals.h"
#include "app/MainControls.h"
#include "appearance/GdiObjects.h"
#include "appearance/OptionsWindow.h"
#include "export/EncoderAvailability.h"
#include "export/FfmpegProbe.h"

FfmpegFacts ffmpegFacts;

namespace {

// Each question normally takes a fraction of a second; Wine's first start
// of a large ffmpeg.exe can take several.
const DWORD kProbeTimeoutMs = 20000;

std::thread probeThread;
// Shared with the worker, which may outlive everything else at shutdown.
std::shared_ptr<std::atomic<bool>> probeFinished;
// Which start an answer belongs to: after the user chose another FFmpeg, a
// late answer about the previous one is dropped. Window thread only.
WPARAM probeGeneration = 0;

// The worker has only its own copies and the window's handle: if the window
// is gone when it posts, the post fails and the facts are freed here.
void RunProbe(HWND window, std::wstring program, std::shared_ptr<std::atomic<bool>> finished, WPARAM generation) {
    auto* facts = new FfmpegFacts(ProbeFfmpeg(program, kProbeTimeoutMs));
    if (!PostMessageW(window, WM_FFMPEG_PROBED, generation, reinterpret_cast<LPARAM>(facts))) delete facts;
    finished->store(true);
}

std::wstring RowText(HWND combo, int row) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length == CB_ERR) return L"";
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

// A marked row is longer than the list is wide: the open list widens to show
// every row whole (the closed list shows what fits).
void FitDroppedWidth(HWND combo, const std::vector<std::wstring>& rows) {
    HDC dc = GetDC(combo);
    if (!dc) return;
    LONG widest = 0;
    {
        SelectedObject font(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(combo, WM_GETFONT, 0, 0)));
        for (const std::wstring& row : rows) {
            SIZE size{};
            GetTextExtentPoint32W(dc, row.c_str(), static_cast<int>(row.size()), &size);
            widest = std::max(widest, size.cx);
        }
    }
    ReleaseDC(combo, dc);
    RECT box{};
    GetWindowRect(combo, &box);
    // Room for the item's margins and the list's border on both sides.
    const LONG needed = widest + 4 * GetSystemMetrics(SM_CXEDGE) + 8;
    SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(std::max(needed, box.right - box.left)), 0);
}

// Replaces only the rows whose text changes, in place, and puts the
// selection back (deleting the selected row clears it).
void Relabel(HWND combo, const std::vector<std::wstring>& rows) {
    const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        if (RowText(combo, row) == rows[i]) continue;
        SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(row), 0);
        SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(rows[i].c_str()));
    }
    if (SendMessageW(combo, CB_GETCURSEL, 0, 0) != selected)
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    FitDroppedWidth(combo, rows);
}

}  // namespace

void StartFfmpegProbe(HWND window, const std::wstring& program) {
    // Whatever was known is about another FFmpeg now.
    ffmpegFacts = FfmpegFacts{};
    ++probeGeneration;
    if (probeThread.joinable()) {
        // A worker still asking the previous FFmpeg is let go; its answer
        // will carry an old generation.
        if (probeFinished && probeFinished->load()) probeThread.join();
        else probeThread.detach();
    }
    if (program.empty()) return;
    probeFinished = std::make_shared<std::atomic<bool>>(false);
    try {
        probeThread = std::thread(RunProbe, window, program, probeFinished, probeGeneration);
    } catch (const std::system_error&) {
        // No answer will come; the lists stay as they are.
    }
}

LRESULT ReceiveFfmpegProbe(WPARAM wParam, LPARAM lParam) {
    std::unique_ptr<FfmpegFacts> facts(reinterpret_cast<FfmpegFacts*>(lParam));
    if (!facts || !facts->known || wParam != probeGeneration) return 0;
    ffmpegFacts = *facts;
    MarkMissingEncoders();
    RefreshOptionsFfmpegLine();
    return 0;
}

void MarkMissingEncoders() {
    if (!ffmpegFacts.known) return;
    ExportOptions current;
    current.codecIndex = ComboSelection(codecCombo);
    current.formatIndex = ComboSelection(formatCombo);
    current.gpuIndex = ComboSelection(gpuCombo);
    current.alphaIndex = ComboSelection(alphaCombo);
    const EncoderListLabels labels = MarkedListLabels(ffmpegFacts, current);
    Relabel(codecCombo, labels.codec);
    Relabel(formatCombo, labels.format);
    Relabel(gpuCombo, labels.gpu);
    Relabel(alphaCombo, labels.alpha);
}

bool RefuseMissingEncoder() {
    std::wstring text = MissingEncoderText(ffmpegFacts, appSettings, encoderPath);
    if (text.empty()) text = MissingDrawTextText(ffmpegFacts, appSettings, encoderPath);
    if (text.empty()) return false;
    MessageBoxW(mainWindow, text.c_str(), L"Encoder Missing", MB_ICONWARNING);
    return true;
}

void StopFfmpegProbe() {
    if (!probeThread.joinable()) return;
    // The questions take well under a second; the window is gone already, so
    // a short wait costs nothing seen. It keeps the process from ending while
    // the worker is inside CreateProcess, which under Wine leaves the new
    // FFmpeg stuck in its start-up for good.
    for (int waited = 0; waited < 100 && probeFinished && !probeFinished->load(); ++waited) Sleep(10);
    // A hung FFmpeg keeps the worker until its deadline; the program does not
    // wait for that, and the worker touches nothing that is being torn down.
    if (probeFinished && probeFinished->load()) {
        probeThread.join();
    } else {
        probeThread.detach();
    }
}
