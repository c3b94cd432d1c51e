#include "sequence/SequenceDetection.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "posix/FamilyNameMatch.h"
#include "posix/FolderListing.h"
#include "posix/FramePathCollector.h"
#include "posix/NativePath.h"
#include "posix/PathParts.h"
#include "sequence/ImageProbe.h"
#include "sequence/SequenceDecision.h"

namespace {

// A bare file name is taken in the current folder, and made absolute as the
// window makes it, so the frame paths stay right whatever happens to the
// current folder later.
std::wstring WithFolderPart(const std::wstring& path) {
    if (path.find(L'/') != std::wstring::npos) return path;
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return std::wstring();
        buffer.resize(buffer.size() * 2);
    }
    return JoinPath(WideFromNative(std::string(buffer.data())), path);
}

}  // namespace

SequenceRecord DetectSequence(const std::wstring& chosenPathAsGiven) {
    if (chosenPathAsGiven.empty()) return SequenceRecord();
    const std::wstring chosenPath = WithFolderPart(chosenPathAsGiven);
    if (chosenPath.empty()) return SequenceRecord();

    const std::wstring folder = FolderOfPath(chosenPath);
    const FrameName chosen = ParseFrameName(NameOfPath(chosenPath));
    if (!IsImageExtension(chosen.extension)) {
        SequenceRecord record;
        record.folder = folder;
        return record;
    }
    if (!chosen.hasNumber) return SinglePictureRecord(folder, chosen, chosenPath);

    // readdir has no wildcard to narrow the listing, so every name meets the
    // family test (which ignores the case of A-Z, as on Windows).
    const NativeFamily family = {NativeFromWide(chosen.prefix), NativeFromWide(chosen.extension)};
    FolderListing listing(NativeFromWide(folder));
    const char* name = nullptr;
    size_t length = 0;
    int64_t number = 0;
    DigitRun digits;
    // An unpadded chosen name (f_1000) takes its width from the family's
    // padded names, which only a first pass over the folder can tell.
    const DigitRun chosenDigits = DigitRunOf(chosen.digits.c_str(), chosen.digitCount);
    PaddingTally paddings;
    if (!chosenDigits.padded) {
        while (listing.Next(name, length)) {
            if (MatchesFamily(family, name, length, number, digits)) paddings.Add(digits);
        }
        listing.Rewind();
    }
    const int32_t width = paddings.WidthFor(chosenDigits);

    // The listing alone (its entry types say which are folders): a size is a
    // round trip on a farm's file system, so the empty frames among these are
    // left out later, and only among the frames an export takes
    // (LeaveOutEmptyFrames).
    FramePathCollector collector(folder);
    while (listing.Next(name, length)) {
        if (!MatchesFamily(family, name, length, number, digits)) continue;
        if (!SpelledAtWidth(digits, width)) continue;
        if (listing.CurrentIsFolder()) continue;
        collector.Add(number, name, length);
    }
    FramePathCollector::Frames frames = collector.Finish();

    SequenceRecord record;
    record.folder = folder;
    record.prefix = chosen.prefix;
    record.extension = chosen.extension;
    if (frames.paths.empty()) return record;
    record.numberWidth = width;
    record.firstNumber = frames.firstNumber;
    record.lastNumber = frames.lastNumber;
    record.frameCount = static_cast<int32_t>(frames.paths.size());
    record.framePaths = std::move(frames.paths);
    record.frameNumbers = std::move(frames.numbers);
    record.loaded = true;
    ProbeImageSize(record.framePaths.front(), record.imageWidth, record.imageHeight);
    return record;
}
