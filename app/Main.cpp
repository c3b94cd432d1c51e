// Entry of KadrixV2.exe: one instance per user, the main window, the loop.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "app/AppGlobals.h"
#include "app/EncoderProbe.h"
#include "app/KeyFilter.h"
#include "app/MainControls.h"
#include "app/MainLayout.h"
#include "app/MainWindow.h"
#include "app/PendingOpen.h"
#include "app/SettingsFile.h"
#include "app/SingleInstance.h"
#include "appearance/WindowChrome.h"
#include "export/EncoderDiscovery.h"
#include "export/ExportJob.h"
#include "resources/resource.h"
#include "sequence/GdiPlus.h"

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
    RECT outer{0, 0, kInitialClientWidth, kInitialClientHeight};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    return CreateWindowExW(0, kMainWindowClass, L"Kadrix v2", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, appInstance,
                           nullptr);
}

// The six timeline keys go to the main window wherever the focus is, except
// in an edit field, so the lists and buttons do not swallow them.
bool ForwardTimelineKey(const MSG& message) {
    if (message.message != WM_KEYDOWN) return false;
    wchar_t focusClass[32] = {};
    if (HWND focus = GetFocus()) GetClassNameW(focus, focusClass, 32);
    if (!ForwardsToTimeline(focusClass, static_cast<unsigned>(message.wParam))) return false;
    SendMessageW(mainWindow, WM_KEYDOWN, message.wParam, message.lParam);
    return true;
}

WPARAM RunMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (optionsWindow && IsDialogMessageW(optionsWindow, &message)) continue;
        if (donePopup && IsDialogMessageW(donePopup, &message)) continue;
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
    encoderPath = FindEncoder();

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
        SetWindowTextW(statusLabel, L"Warning: ffmpeg.exe not found. Place it next to KadrixV2.exe or add to PATH.");
    StartFfmpegProbe(mainWindow, encoderPath);

    const WPARAM exitCode = RunMessageLoop();
    StopFfmpegProbe();

    JoinExportWorker();
    if (gdiplusToken) Gdiplus::GdiplusShutdown(gdiplusToken);
    CoUninitialize();
    return static_cast<int>(exitCode);
}
