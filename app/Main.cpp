// Entry of KadrixV2.exe: one instance per user, the main window, the loop.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "app/AppGlobals.h"
#include "app/EncoderProbe.h"
#include "app/KeyFilter.h"
#include "app/KeyboardNavigation.h"
#include "app/MainControls.h"
#include "app/MainLayout.h"
#include "app/MainWindow.h"
#include "app/PendingOpen.h"
#include "app/SettingsFile.h"
#include "app/SingleInstance.h"
#include "app/TaskbarProgress.h"
#include "appearance/DonePopup.h"
#include "appearance/WindowChrome.h"
#include "appearance/WindowDpi.h"
#include "export/EncoderDiscovery.h"
#include "export/ExportJob.h"
#include "resources/resource.h"
#include "sequence/GdiPlus.h"
#include "view/Playback.h"
#include "view/PlaybackKeys.h"

namespace {

ULONG_PTR gdiplusToken = 0;

void RegisterMainWindowClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = appInstance;
    windowClass.hIcon = LoadIconW(appInstance, MAKEINTRESOURCEW(IDI_APP));
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kMainWindowClass;
    RegisterClassExW(&windowClass);
}

HWND CreateMainWindow() {
    // Before the window exists its DPI is the screen's; a window that opens
    // on a screen of another DPI gets WM_DPICHANGED and follows.
    const int dpi = DpiOfWindow(nullptr);
    const ClientSize initial = InitialClientSize(dpi);
    const SIZE outer = OuterSizeForClient(initial.width, initial.height, WS_OVERLAPPEDWINDOW, 0, dpi);
    return CreateWindowExW(0, kMainWindowClass, L"Kadrix v2", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           outer.cx, outer.cy, nullptr, nullptr, appInstance, nullptr);
}

// The six timeline keys and the playback keys go to the main window wherever
// the focus is, except in an edit field (and Space on a button), so the lists
// and buttons do not swallow them. A list that is dropped down keeps its keys.
bool ForwardTimelineKey(const MSG& message) {
    if (message.message != WM_KEYDOWN || FocusedListIsDropped()) return false;
    wchar_t focusClass[32] = {};
    if (HWND focus = GetFocus()) GetClassNameW(focus, focusClass, 32);
    const auto key = static_cast<unsigned>(message.wParam);
    if (!ForwardsToTimeline(focusClass, key) && !ForwardsToPlayback(focusClass, key, IsPlaybackRunning()))
        return false;
    SendMessageW(mainWindow, WM_KEYDOWN, message.wParam, message.lParam);
    return true;
}

WPARAM RunMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (optionsWindow && IsDialogMessageW(optionsWindow, &message)) continue;
        if (TakeDonePopupKey(message)) continue;
        if (donePopup && IsDialogMessageW(donePopup, &message)) continue;
        if (HandleWindowKey(message)) continue;
        if (ForwardTimelineKey(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return message.wParam;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand) {
    appInstance = instance;
    HANDLE mutex = CreateMutexW(nullptr, TRUE, kSingleInstanceMutex);
    if (GetLastError() == ERROR_ALREADY_EXISTS) return HandOffToRunningInstance(commandLine, mutex);
    // The first instance keeps the mutex until the process ends.

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);

    LoadSettings(appSettings);
    encoderPath = FindEncoder(appSettings.ffmpegPath);

    RegisterMainWindowClass();
    mainWindow = CreateMainWindow();
    if (!mainWindow) {
        MessageBoxW(nullptr, L"Failed to create window.", L"Error", MB_ICONERROR);
        return 1;
    }
    ApplyStartupTheme();
    ShowWindow(mainWindow, showCommand);
    UpdateWindow(mainWindow);

    EnqueueCommandLinePath(commandLine);
    if (encoderPath.empty())
        SetWindowTextW(statusLabel, kEncoderNotFoundStatus);
    StartFfmpegProbe(mainWindow, encoderPath);

    const WPARAM exitCode = RunMessageLoop();
    StopFfmpegProbe();

    JoinExportWorker();
    MainTaskbar().Release();
    if (gdiplusToken) Gdiplus::GdiplusShutdown(gdiplusToken);
    CoUninitialize();
    return static_cast<int>(exitCode);
}
