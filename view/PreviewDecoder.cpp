#include "view/PreviewDecoder.h"

#include <windows.h>

#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <vector>

#include "export/CapturedRun.h"
#include "export/ExtendedLengthPath.h"
#include "sequence/GdiPlus.h"
#include "sequence/ImageProbe.h"
#include "view/ExrFrame.h"
#include "view/FrameDecodeCommand.h"
#include "view/FrameScratch.h"
#include "view/PreviewGeometry.h"
#include "view/TgaFrame.h"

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
// because the preview (or a worker reading ahead) has it open. bufferFor
// gives room for the file's size.
bool ReadWholeFile(const std::wstring& path, const std::function<BYTE*(size_t)>& bufferFor) {
    HANDLE file = CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool read = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < kLargestFrameFile;
    BYTE* buffer = read ? bufferFor(static_cast<size_t>(size.QuadPart)) : nullptr;
    read = read && buffer;
    size_t done = 0;
    while (read && done < static_cast<size_t>(size.QuadPart)) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(static_cast<size_t>(size.QuadPart) - done, 1u << 24));
        read = ReadFile(file, buffer + done, want, &got, nullptr) && got > 0;
        done += got;
    }
    CloseHandle(file);
    return read;
}

bool ReadWholeFile(const std::wstring& path, std::vector<BYTE>& bytes) {
    return ReadWholeFile(path, [&](size_t size) {
        bytes.resize(size);
        return bytes.data();
    });
}

bool EndsWithIgnoringCase(const std::wstring& text, const wchar_t* ending) {
    const size_t length = std::wcslen(ending);
    return text.size() >= length && CompareStringOrdinal(text.c_str() + text.size() - length, static_cast<int>(length),
                                                         ending, static_cast<int>(length), TRUE) == CSTR_EQUAL;
}

// EXR and TGA frames, read and scaled here: no process to start, and the
// reader is ready for the next frame at once. An EXR frame is scaled as its
// rows are made, never held at full size in 8 bits. damaged: the file is
// broken, and no other decoder is to make a picture of what is left of it.
std::shared_ptr<PreviewPixels> DecodeInProcess(const PreviewDecodeRequest& request, std::wstring& problem,
                                               bool& damaged) {
    const bool exr = EndsWithIgnoringCase(request.framePath, L".exr");
    if (!exr && !EndsWithIgnoringCase(request.framePath, L".tga")) return nullptr;
    // Kept for the next frame's bytes, in whole megabytes: the frames of a
    // sequence differ a little in size and still take the same block.
    std::unique_ptr<ScratchBlock> bytes;
    size_t size = 0;
    const bool read = ReadWholeFile(request.framePath, [&](size_t fileSize) {
        size = fileSize;
        bytes = std::make_unique<ScratchBlock>((fileSize + kSmallestScratchBlock - 1) / kSmallestScratchBlock *
                                               kSmallestScratchBlock);
        return bytes->Data();
    });
    if (!read) {
        problem = L"the file cannot be read";
        return nullptr;
    }
    const bool dropAlpha = DropsAlpha(request.backing.alphaIndex);
    FrameImage image = exr ? ReadExrFrameFitted(bytes->Data(), size, request.panelWidth, request.panelHeight,
                                                dropAlpha, request.exrLayer)
                           : ReadTgaFrame(bytes->Data(), size);
    bytes.reset();
    if (!image.Read()) {
        problem = image.problem;
        // FFmpeg knows no layers: it would show another picture than the one asked for.
        damaged = image.damaged || (exr && !request.exrLayer.empty());
        return nullptr;
    }
    const PixelRect fit = FitImageInPanel(static_cast<uint32_t>(image.imageWidth),
                                          static_cast<uint32_t>(image.imageHeight), request.panelWidth,
                                          request.panelHeight);
    if (fit.width <= 0 || fit.height <= 0) return nullptr;
    auto pixels = std::make_shared<PreviewPixels>();
    // The EXR reader has fitted its picture already.
    pixels->argb = exr ? std::move(image.argb)
                       : ResampleArgb(image.argb.data(), image.width, image.height, image.width, fit.width,
                                      fit.height, dropAlpha);
    pixels->width = fit.width;
    pixels->height = fit.height;
    pixels->imageWidth = static_cast<uint32_t>(image.imageWidth);
    pixels->imageHeight = static_cast<uint32_t>(image.imageHeight);
    return pixels;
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

std::vector<PreviewDecoded> DecodePreviewFrames(const std::vector<PreviewDecodeRequest>& batch,
                                                const std::atomic<bool>& cancel) {
    std::vector<PreviewDecoded> frames(batch.size());
    // Frames that are missing, or that the reader here found broken, go to
    // no other decoder: FFmpeg would make a picture of a cut-short EXR's
    // first rows, and the user would never learn that the frame is broken.
    std::vector<bool> settled(batch.size());
    for (size_t i = 0; i < batch.size(); ++i) {
        settled[i] = GetFileAttributesW(ExtendedLengthPath(batch[i].framePath).c_str()) == INVALID_FILE_ATTRIBUTES;
        if (settled[i]) frames[i].problem = L"the file is missing";
    }
    for (size_t i = 0; i < batch.size() && !cancel.load(); ++i) {
        bool damaged = false;
        if (!settled[i]) frames[i].pixels = DecodeInProcess(batch[i], frames[i].problem, damaged);
        settled[i] = settled[i] || damaged;
    }
    // What was not read here goes to FFmpeg: frames next to each other in
    // one run, as a sequence the reader declines (DWAA, say) is usually
    // declined whole.
    std::vector<size_t> left;
    for (size_t i = 0; i < batch.size(); ++i)
        if (!settled[i] && !frames[i].pixels && DecodesThroughEncoder(batch[i].framePath)) left.push_back(i);
    if (left.size() > 1 && !batch.front().encoderPath.empty() && !cancel.load()) {
        std::vector<PreviewDecodeRequest> run;
        for (size_t i : left) run.push_back(batch[i]);
        std::vector<std::shared_ptr<PreviewPixels>> together = DecodeWithEncoder(run, cancel);
        for (size_t k = 0; k < left.size(); ++k) {
            frames[left[k]].throughEncoder = true;
            if (!together.empty()) frames[left[k]].pixels = std::move(together[k]);
        }
    }
    for (size_t i = 0; i < batch.size() && !cancel.load(); ++i) {
        // One at a time: frames GDI+ reads, and a run that failed as a whole
        // (one frame of another size or broken), so the others still show.
        PreviewDecoded& frame = frames[i];
        if (settled[i] || frame.pixels) continue;
        if (!DecodesThroughEncoder(batch[i].framePath)) frame.pixels = DecodeWithGdiPlus(batch[i]);
        if (!frame.pixels && !batch[i].encoderPath.empty() && !cancel.load()) {
            frame.throughEncoder = true;
            std::vector<std::shared_ptr<PreviewPixels>> one = DecodeWithEncoder({batch[i]}, cancel);
            if (!one.empty()) frame.pixels = std::move(one.front());
        }
        if (frame.pixels) {
            frame.problem.clear();
        } else if (frame.problem.empty()) {
            frame.problem = L"the file cannot be read";
        }
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        if (cancel.load()) frames[i].pixels.reset();
        if (PreviewPixels* pixels = frames[i].pixels.get())
            CompositeOverBacking(pixels->argb, pixels->width, pixels->height, batch[i].backing);
    }
    return frames;
}
