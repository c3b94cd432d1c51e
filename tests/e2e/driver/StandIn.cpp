#include "driver/StandIn.h"

#include <windows.h>

#include "driver/Environment.h"

namespace e2e {

std::wstring StandInFfmpeg() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // Found from this test executable's own path, so it works from whatever folder the tests run
    // in.
    return FolderOf(self) + L"\\fake-ffmpeg\\ffmpeg.exe";
}

bool WriteTextFile(const std::wstring& path, const std::string& text) {
    // Written whole under another name, then moved over the old one: the
    // stand-in reads the file while it runs and must never see half an order.
    const std::wstring partial = path + L".partial";
    // Share mode 0: no other process opens the partial file while it is being written.
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
    CloseHandle(file);
    return ok && MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

bool PlaceProgramWithStandIn(const std::wstring& folder, std::wstring* problem) {
    const std::wstring standIn = StandInFfmpeg();
    if (!PathExists(standIn)) {
        if (problem) *problem = L"no stand-in FFmpeg at " + standIn;
        return false;
    }
    // FALSE lets the copies overwrite files left in the folder by an earlier run.
    if (!CopyFileW(AppPath().c_str(), (folder + L"\\KadrixV2.exe").c_str(), FALSE) ||
        !CopyFileW(standIn.c_str(), (folder + L"\\ffmpeg.exe").c_str(), FALSE)) {
        if (problem) *problem = L"could not copy the program and the stand-in into " + folder;
        return false;
    }
    // Written after both copies, so the first export the program starts finds hold and reports
    // frame 0.
    if (!HoldStandInAt(folder, 0)) {
        if (problem) *problem = L"could not write the stand-in's orders into " + folder;
        return false;
    }
    return true;
}

bool HoldStandInAt(const std::wstring& folder, int frame) {
    return WriteTextFile(folder + L"\\hold", std::to_string(frame) + "\n");
}

bool HoldStandInBeforeWriting(const std::wstring& folder, int taken) {
    return WriteTextFile(folder + L"\\hold", "taken " + std::to_string(taken) + "\n");
}

bool FinishStandIn(const std::wstring& folder, int frames) {
    return WriteTextFile(folder + L"\\hold", frames > 0 ? "finish " + std::to_string(frames) + "\n" : "finish\n");
}

bool FailStandIn(const std::wstring& folder, int exitCode) {
    return WriteTextFile(folder + L"\\hold", "fail " + std::to_string(exitCode) + "\n");
}

}  // namespace e2e
