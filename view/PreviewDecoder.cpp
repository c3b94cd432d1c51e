#include "view/PreviewDecoder.h"

#include <windows.h>

#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "export/CapturedRun.h"
#include "sequence/GdiPlus.h"
#include "sequence/ImageProbe.h"
#include "view/FrameDecodeCommand.h"
#include "view/PreviewGeometry.h"

using namespace Gdiplus;

namespace {

// A frame of FFmpeg's takes a process start under Wine and a full-size
// decode: seconds at worst, never the minute of an export.
constexpr DWORD kDecodeTimeoutMs = 15000;

struct BitmapDeleter {
    void operator()(GpBitmap* bitmap) const { DllExports::GdipDisposeImage(bitmap); }
};
using GdipBitmap = std::unique_ptr<GpBitmap, BitmapDeleter>;

struct StreamReleaser {
    void operator()(IStream* stream) const { stream->Release(); }
};
using StreamHolder = std::unique_ptr<IStream, StreamReleaser>;

// Frames above this are not images a sequence holds.
constexpr LONGLONG kLargestFrameFile = 1LL << 30;

// The whole file, read with every kind of sharing allowed and closed at once:
// a renderer writing this frame again, or the user deleting it, never fails
// because the preview (or a worker reading ahead) has it open.
bool ReadWholeFile(const std::wstring& path, std::vector<BYTE>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool read = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < kLargestFrameFile;
    if (read) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        size_t done = 0;
        while (read && done < bytes.size()) {
            DWORD got = 0;
            const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
            read = ReadFile(file, bytes.data() + done, want, &got, nullptr) && got > 0;
            done += got;
        }
    }
    CloseHandle(file);
    return read;
}

std::shared_ptr<PreviewPixels> DecodeWithGdiPlus(const PreviewDecodeRequest& request) {
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(request.framePath, bytes)) return nullptr;
    // The stream copies the bytes; GDI+ reads from it for as long as the bitmap lives.
    StreamHolder stream(SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size())));
    if (!stream) return nullptr;
    std::vector<BYTE>().swap(bytes);
    GpBitmap* raw = nullptr;
    if (DllExports::GdipCreateBitmapFromStream(stream.get(), &raw) != Ok || !raw) return nullptr;
    GdipBitmap bitmap(raw);
    UINT width = 0, height = 0;
    if (DllExports::GdipGetImageWidth(bitmap.get(), &width) != Ok ||
        DllExports::GdipGetImageHeight(bitmap.get(), &height) != Ok || width == 0 || height == 0)
        return nullptr;
    const PixelRect fit = FitImageInPanel(width, height, request.panelWidth, request.panelHeight);
    if (fit.width <= 0 || fit.height <= 0) return nullptr;

    const GpRect whole(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    BitmapData data{};
    if (DllExports::GdipBitmapLockBits(bitmap.get(), &whole, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok)
        return nullptr;
    auto pixels = std::make_shared<PreviewPixels>();
    // GDI+ hands out whole 32-bit pixels, so the stride is a multiple of 4.
    pixels->argb = ResampleArgb(static_cast<const uint32_t*>(data.Scan0), static_cast<int32_t>(width),
                                static_cast<int32_t>(height), data.Stride / 4, fit.width, fit.height,
                                DropsAlpha(request.backing.alphaIndex));
    DllExports::GdipBitmapUnlockBits(bitmap.get(), &data);
    pixels->width = fit.width;
    pixels->height = fit.height;
    pixels->imageWidth = width;
    pixels->imageHeight = height;
    return pixels;
}

// The frames in one FFmpeg run, all at the size of the first (a sequence's
// frames share one); empty when the run fails.
std::vector<std::shared_ptr<PreviewPixels>> DecodeWithEncoder(const std::vector<PreviewDecodeRequest>& batch,
                                                              const std::atomic<bool>& cancel) {
    const PreviewDecodeRequest& first = batch.front();
    if (first.encoderPath.empty()) return {};
    uint32_t width = 0, height = 0;
    ProbeImageSize(first.framePath, width, height);
    if (width == 0 || height == 0) {
        width = first.imageWidthHint;
        height = first.imageHeightHint;
    }
    const PixelRect fit = FitImageInPanel(width, height, first.panelWidth, first.panelHeight);
    if (fit.width <= 0 || fit.height <= 0) return {};

    std::vector<std::wstring> paths;
    std::vector<std::shared_ptr<PreviewPixels>> frames;
    const size_t framePixels = static_cast<size_t>(fit.width) * static_cast<size_t>(fit.height);
    const size_t frameBytes = framePixels * sizeof(uint32_t);
    for (const PreviewDecodeRequest& request : batch) {
        paths.push_back(request.framePath);
        auto pixels = std::make_shared<PreviewPixels>();
        pixels->argb.resize(framePixels);
        pixels->width = fit.width;
        pixels->height = fit.height;
        pixels->imageWidth = width;
        pixels->imageHeight = height;
        frames.push_back(std::move(pixels));
    }
    const size_t expectedBytes = frameBytes * frames.size();
    size_t received = 0;
    const CapturedRun run = RunCapturingOutput(
        FrameDecodeCommandLine(first.encoderPath, paths, fit.width, fit.height), kDecodeTimeoutMs,
        [&](const char* bytes, size_t size) {
            if (cancel.load() || received + size > expectedBytes) return false;
            // A chunk may end in one frame and go on in the next.
            while (size > 0) {
                const size_t frame = received / frameBytes, offset = received % frameBytes;
                const size_t part = std::min(size, frameBytes - offset);
                std::memcpy(reinterpret_cast<char*>(frames[frame]->argb.data()) + offset, bytes, part);
                received += part;
                bytes += part;
                size -= part;
            }
            return true;
        });
    if (!run.started || run.timedOut || run.exitCode != 0 || received != expectedBytes) return {};
    return frames;
}

}  // namespace

std::vector<std::shared_ptr<PreviewPixels>> DecodePreviewFrames(const std::vector<PreviewDecodeRequest>& batch,
                                                                const std::atomic<bool>& cancel) {
    std::vector<std::shared_ptr<PreviewPixels>> frames(batch.size());
    if (batch.empty()) return frames;
    if (batch.size() > 1 && DecodesThroughEncoder(batch.front().framePath)) {
        std::vector<std::shared_ptr<PreviewPixels>> together = DecodeWithEncoder(batch, cancel);
        if (!together.empty()) frames = std::move(together);
    }
    for (size_t i = 0; i < batch.size() && !cancel.load(); ++i) {
        // One at a time: frames GDI+ reads, and a run that failed as a whole
        // (one frame of another size or broken), so the others still show.
        if (!frames[i] && !DecodesThroughEncoder(batch[i].framePath)) frames[i] = DecodeWithGdiPlus(batch[i]);
        const bool exists = GetFileAttributesW(batch[i].framePath.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (!frames[i] && exists && !cancel.load()) {
            std::vector<std::shared_ptr<PreviewPixels>> one = DecodeWithEncoder({batch[i]}, cancel);
            if (!one.empty()) frames[i] = std::move(one.front());
        }
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        if (cancel.load()) frames[i].reset();
        if (frames[i]) CompositeOverBacking(frames[i]->argb, frames[i]->width, frames[i]->height, batch[i].backing);
    }
    return frames;
}
