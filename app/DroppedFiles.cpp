#include "app/DroppedFiles.h"

#include <string>
#include <vector>

#include "app/PendingOpen.h"
#include "app/SoundChoice.h"
#include "export/SoundTrack.h"

namespace {

// Asked for its length first: a path from the shell can be longer than
// MAX_PATH, and a cut path would name another file or none.
std::wstring DroppedPath(HDROP drop, UINT index) {
    const UINT length = DragQueryFileW(drop, index, nullptr, 0);
    if (length == 0) return std::wstring();
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    const UINT copied = DragQueryFileW(drop, index, buffer.data(), length + 1);
    return std::wstring(buffer.data(), copied);
}

}  // namespace

void ReceiveDroppedFiles(HDROP drop) {
    if (!drop) return;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::wstring sound;
    for (UINT i = 0; i < count; ++i) {
        const std::wstring path = DroppedPath(drop, i);
        if (IsSoundFileName(path)) {
            sound = path;  // of several, the last one
        } else {
            EnqueueFileOrFolder(path);
        }
    }
    // Released first: the shell waits on the drop while FFmpeg reads the file.
    DragFinish(drop);
    if (!sound.empty()) AttachSoundFile(sound);
}
