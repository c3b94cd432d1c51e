#include "sequence/ImageProbe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "posix/NativePath.h"
#include "posix/PathParts.h"
#include "posix/ScopedFd.h"
#include "sequence/ImageHeader.h"

namespace {

// The extension as the name spells it: from the last full stop of the name,
// not of a folder.
std::wstring ExtensionOf(const std::wstring& path) {
    const std::wstring name = NameOfPath(path);
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

}  // namespace

// Only the header is read; there is no decoder to fall back on here, so a
// header that says nothing leaves the size at 0 x 0 like an unreadable frame.
void ProbeImageSize(const std::wstring& path, uint32_t& width, uint32_t& height) {
    const ScopedFd file(open(NativeFromWide(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.Valid()) return;
    const ReadBytesAt read = [&file](uint64_t offset, uint8_t* buffer, size_t size) -> size_t {
        size_t got = 0;
        while (got < size) {
            const ssize_t n = pread(file.Get(), buffer + got, size - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        return got;
    };
    const ImageSize size = ReadImageSize(read, ExtensionOf(path).c_str());
    if (!size.known) return;
    width = size.width;
    height = size.height;
}
