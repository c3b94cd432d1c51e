#pragma once
// What every end-to-end test shares: starting the real program, ending what
// a test started, waiting for texts, and making frame files.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/Environment.h"
#include "driver/KadrixWindow.h"
#include "driver/OwnedWindows.h"
#include "driver/Processes.h"
#include "driver/Screenshot.h"
#include "driver/StandIn.h"
#include "driver/Wait.h"
#include "driver/WindowQuery.h"
#include "../windows/TestFiles.h"

namespace e2e {

constexpr DWORD kStartTimeoutMs = 30000;
// The pending-open timer fires 500 ms after the last path; a load has to
// show well within this.
constexpr DWORD kLoadTimeoutMs = 30000;

extern const wchar_t* const kLoadedText;  // status after a single-path load

std::wstring Quoted(const std::wstring& path);
// prefix + number with digits digits + ".png"
std::wstring FrameName(const std::wstring& prefix, int number, int digits = 4);
// Colour bars (red, green, blue, grey from the left), left quarter clear when asked.
bool WriteBarFrames(const std::wstring& folder, const std::wstring& prefix, int first, int last, UINT width,
                    UINT height, bool transparentLeft = false);
// Opaque grey of ShadeOfFrame(number) with a clear left quarter, which a
// decoded video uses to tell which frame it holds.
bool WriteShadedFrames(const std::wstring& folder, const std::wstring& prefix, int first, int last, UINT width,
                       UINT height);

// A drop of paths on window as the shell hands it over: a DROPFILES block
// written into process pid's memory (a handle from this process means nothing
// there) and WM_DROPFILES posted. The block stays for the process's life.
testing::AssertionResult DropOn(HWND window, DWORD pid, const std::vector<std::wstring>& paths);

// WaitUntil for a test: a failure says what it waited for and what
// describe() read when the time was up.
testing::AssertionResult Eventually(const std::string& what, const std::function<bool()>& condition,
                                    const std::function<std::string()>& describe, DWORD timeoutMs = kStateTimeoutMs);
// Until window (a dialog, a popup, Options) has closed.
testing::AssertionResult Closes(HWND window, DWORD timeoutMs = kStateTimeoutMs);

// Reads until read() equals expected, for at most timeoutMs.
testing::AssertionResult TextBecomes(const std::function<std::wstring()>& read, const std::wstring& expected,
                                     DWORD timeoutMs = kLoadTimeoutMs);
// Every distinct value read() showed, in order, until it equalled last or
// timeoutMs passed.
std::vector<std::wstring> TextsUntil(const std::function<std::wstring()>& read, const std::wstring& last,
                                     DWORD timeoutMs);
std::string Printable(const std::vector<std::wstring>& texts);

// True while the status line shows an export at work.
bool IsExportRunningText(const std::wstring& text);
// Presses Export, names output in the save dialog and saves: the export
// starts. A file already at output is deleted first.
testing::AssertionResult StartExportTo(KadrixWindow& app, const std::wstring& output);
// Waits until the status line has left before and shows no running export
// any more; returns what it shows then.
std::wstring WaitForExportEnd(const KadrixWindow& app, const std::wstring& before, DWORD timeoutMs);
// Starts an export to output and presses the gear button while it runs (the
// button stays usable during an export). The Options window, or null with a
// failure added. For a program started with LaunchWithStandIn: the export
// goes on until the test finishes it.
HWND StartExportWithOptionsOpen(KadrixWindow& app, const std::wstring& output);
// window has a client area of clientWidth x clientHeight and stands centred
// on owner, which owns it.
void ExpectCentredOn(HWND window, HWND owner, int clientWidth, int clientHeight);

class AppTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts exe (the program under test by default) with argumentTail and
    // waits for its main window and message loop. Null on failure, with the
    // reason added to the test's failures.
    std::unique_ptr<KadrixWindow> Launch(const std::wstring& argumentTail, const std::wstring& exe = L"",
                                         const std::wstring& currentFolder = L"");
    // Launch for a copy of the program with the stand-in FFmpeg beside it, in
    // StandInFolder(): every export it starts runs, reporting the frame
    // HoldStandInAt names, until FinishStandIn or FailStandIn says otherwise
    // (driver/StandIn.h).
    std::unique_ptr<KadrixWindow> LaunchWithStandIn(const std::wstring& argumentTail);
    const std::wstring& StandInFolder() const { return standIn_->path; }
    // Starts another instance of the program (a second instance when one runs).
    ChildProcess StartInstance(const std::wstring& argumentTail);
    // Keeps a picture of window's client area among the build's screenshots.
    void KeepPicture(HWND window, const std::wstring& name);

    ChildProcess first_;  // the program Launch started last
    std::unique_ptr<TempFolder> standIn_;
};

}  // namespace e2e
