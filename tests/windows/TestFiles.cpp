/*
 * Helpers shared by the Windows tests. TempFolder makes a uniquely named folder under the temp
 * path and removes its tree when destroyed, and RemoveTree deletes a folder recursively. There are
 * also helpers to read and write raw bytes. The image writers fill a 32-bit ARGB buffer and hand
 * it to a GDI+ encoder chosen by MIME type, while WriteTga and WriteFakeExr write their bytes
 * directly.
 */
#include "TestFiles.h"

#include <atomic>
#include <vector>

#include "../FrameShade.h"
#include "sequence/GdiPlus.h"

using namespace Gdiplus;

namespace {

// Asks GDI+ for the size of the encoder table, then fills one buffer that holds the ImageCodecInfo
// array and the strings it points into. The MIME comparison ignores case, and the function returns
// false when no encoder matches.
bool EncoderFor(const wchar_t* mimeType, CLSID& clsid) {
    UINT count = 0;
    UINT size = 0;
    if (DllExports::GdipGetImageEncodersSize(&count, &size) != Ok || size == 0) return false;
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    if (DllExports::GdipGetImageEncoders(count, size, codecs) != Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (lstrcmpiW(codecs[i].MimeType, mimeType) == 0) {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

}  // namespace

TempFolder::TempFolder() {
    // The counter and the process id keep names unique across instances and across concurrent test
    // processes. Any leftover tree with the same name is removed first.
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    path = std::wstring(temp) + L"kadrix_test_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(counter++);
    RemoveTree(path);
    CreateDirectoryW(path.c_str(), nullptr);
}

TempFolder::~TempFolder() { RemoveTree(path); }

// Works depth-first, removing children before the folder itself. The read-only attribute is
// cleared so that DeleteFileW can remove the file, and failures are ignored.
void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

namespace {

bool SavePixels(const std::wstring& path, UINT width, UINT height, const wchar_t* mimeType,
                std::vector<UINT>& pixels) {
    CLSID encoder;
    if (!EncoderFor(mimeType, encoder)) return false;
    GpBitmap* bitmap = nullptr;
    // The stride is width × 4 bytes for 32 bits per pixel. The bitmap uses the caller's pixel
    // buffer, so it is disposed before the function returns, while that buffer still exists.
    if (DllExports::GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height),
                                              static_cast<INT>(width * 4), PixelFormat32bppARGB,
                                              reinterpret_cast<BYTE*>(pixels.data()), &bitmap) != Ok) {
        return false;
    }
    const bool saved = DllExports::GdipSaveImageToFile(bitmap, path.c_str(), &encoder, nullptr) == Ok;
    DllExports::GdipDisposeImage(bitmap);
    return saved;
}

}  // namespace

bool WriteImage(const std::wstring& path, UINT width, UINT height, const wchar_t* mimeType,
                bool transparentLeft, UINT clearRgb) {
    std::vector<UINT> pixels(static_cast<size_t>(width) * height);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            static const UINT bars[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080};
            // Draws four vertical bars, each a quarter of the width. For width 12, x 0–2 is red,
            // 3–5 green, 6–8 blue and 9–11 grey. A width of 0 is replaced by 1 in the divisor.
            UINT argb = bars[(x * 4 / (width ? width : 1)) % 4];
            // The left quarter keeps clearRgb's colour with alpha forced to 0, which makes it
            // fully transparent.
            if (transparentLeft && x < width / 4) argb = clearRgb & 0x00FFFFFFu;
            pixels[static_cast<size_t>(y) * width + x] = argb;
        }
    }
    return SavePixels(path, width, height, mimeType, pixels);
}

bool WriteShadedFrame(const std::wstring& path, UINT width, UINT height, int number) {
    // The grey level from ShadeOfFrame is copied into R, G and B with full alpha. The left quarter
    // is 0, which is transparent black.
    const UINT grey = static_cast<UINT>(ShadeOfFrame(number));
    const UINT opaque = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
    std::vector<UINT> pixels(static_cast<size_t>(width) * height);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = x < width / 4 ? 0u : opaque;
    }
    return SavePixels(path, width, height, L"image/png", pixels);
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    // Succeeds only if every byte was written.
    return ok && written == bytes.size();
}

bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WriteTga(const std::wstring& path, UINT width, UINT height) {
    // An 18-byte header: the image type at byte 2, width and height little-endian at bytes 12–15,
    // and 32 bits per pixel. It is followed by width × height four-byte pixels, all set to 0x7F.
    std::string bytes(18, '\0');
    bytes[2] = 2;  // uncompressed true-colour
    bytes[12] = static_cast<char>(width & 0xFF);
    bytes[13] = static_cast<char>(width >> 8);
    bytes[14] = static_cast<char>(height & 0xFF);
    bytes[15] = static_cast<char>(height >> 8);
    bytes[16] = 32;
    bytes[17] = 8;  // 8 alpha bits
    bytes.append(static_cast<size_t>(width) * height * 4, '\x7F');
    return WriteBytes(path, bytes);
}

bool WriteFakeExr(const std::wstring& path) {
    return WriteBytes(path, std::string("\x76\x2f\x31\x01\x02\x00\x00\x00", 8) + std::string(64, '\0'));
}

bool WriteColourBars(const std::wstring& path, UINT width, UINT height) {
    // sRGB (200,40,40), (40,200,40), (40,40,200), left to right, opaque.
    static const UINT bars[] = {0xFFC82828, 0xFF28C828, 0xFF2828C8};
    std::vector<UINT> pixels(static_cast<size_t>(width) * height);
    for (UINT y = 0; y < height; ++y) {
        // x × 3 / width picks the bar; for width 9, each bar is 3 pixels wide.
        for (UINT x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = bars[x * 3 / width];
    }
    return SavePixels(path, width, height, L"image/png", pixels);
}

std::string ReadBytes(const std::wstring& path) {
    std::string bytes;
    // The share flags allow reading a file that another handle still holds open for writing. The
    // file is read in 64 KiB chunks until ReadFile returns no bytes, and a missing file gives an
    // empty string.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}
