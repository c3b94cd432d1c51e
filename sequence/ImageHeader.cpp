#include "sequence/ImageHeader.h"

#include <cstring>

namespace {

// No video this program writes can have a longer side, and sizes up to it
// stay safe to add and multiply in the callers' 32- and 64-bit sums; a
// longer side is taken for damage.
constexpr int64_t kMaxSide = 65535;

// The reader fetches whole blocks and serves the small reads of a header walk
// from the last one. The budget bounds what one file can make us read, however
// its lengths and offsets chain: a header walk that needs more gives up.
constexpr size_t kBlockSize = 1024;
constexpr size_t kReadBudget = 1024 * 1024;

// Real files stay far below these; a file that goes on longer is damaged or
// built to keep us walking.
constexpr int kMaxJpegSegments = 512;
constexpr int kMaxExrAttributes = 1024;
constexpr uint64_t kMaxTiffEntries = 1024;

class HeaderBytes {
public:
    explicit HeaderBytes(const ReadBytesAt& read) : read_(read) {}
    HeaderBytes(const HeaderBytes&) = delete;
    HeaderBytes& operator=(const HeaderBytes&) = delete;

    // Copies size bytes at offset into out; false when the file ends first or
    // the budget is spent.
    bool Get(uint64_t offset, uint8_t* out, size_t size) { return GetUpTo(offset, out, size) == size; }

    // Copies what there is of size bytes at offset, and tells how many.
    size_t GetUpTo(uint64_t offset, uint8_t* out, size_t size) {
        if (size > kBlockSize || offset > UINT64_MAX - kBlockSize) return 0;
        if (!Holds(offset, size)) {
            if (spent_ + kBlockSize > kReadBudget) return 0;
            spent_ += kBlockSize;
            blockOffset_ = offset;
            blockLength_ = read_ ? read_(offset, block_, kBlockSize) : 0;
            // The reader is not trusted to stay within the buffer either.
            if (blockLength_ > kBlockSize) blockLength_ = 0;
        }
        if (offset < blockOffset_ || offset - blockOffset_ > blockLength_) return 0;
        const size_t available = blockLength_ - static_cast<size_t>(offset - blockOffset_);
        const size_t count = size < available ? size : available;
        std::memcpy(out, block_ + (offset - blockOffset_), count);
        return count;
    }

private:
    bool Holds(uint64_t offset, size_t size) const {
        return offset >= blockOffset_ && offset - blockOffset_ <= blockLength_ &&
               size <= blockLength_ - (offset - blockOffset_);
    }

    const ReadBytesAt& read_;
    uint8_t block_[kBlockSize] = {};
    uint64_t blockOffset_ = 0;
    size_t blockLength_ = 0;
    size_t spent_ = 0;
};

uint32_t Big16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
uint32_t Big32(const uint8_t* p) { return Big16(p) << 16 | Big16(p + 2); }
uint32_t Little16(const uint8_t* p) { return static_cast<uint32_t>(p[1]) << 8 | p[0]; }
uint32_t Little32(const uint8_t* p) { return Little16(p + 2) << 16 | Little16(p); }
uint64_t Little64(const uint8_t* p) { return static_cast<uint64_t>(Little32(p + 4)) << 32 | Little32(p); }
uint64_t Big64(const uint8_t* p) { return static_cast<uint64_t>(Big32(p)) << 32 | Big32(p + 4); }
int32_t SignedLittle32(const uint8_t* p) {
    const uint32_t u = Little32(p);
    return u <= INT32_MAX ? static_cast<int32_t>(u) : -static_cast<int32_t>(~u) - 1;
}

ImageSize SizeOf(int64_t width, int64_t height) {
    ImageSize size;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return size;
    size.width = static_cast<uint32_t>(width);
    size.height = static_cast<uint32_t>(height);
    size.known = true;
    return size;
}

bool StartsWith(const uint8_t* head, size_t length, const char* signature, size_t signatureLength) {
    return length >= signatureLength && std::memcmp(head, signature, signatureLength) == 0;
}

// --- PNG: the signature, then IHDR, which must come first. ---------------
ImageSize ReadPng(HeaderBytes& bytes) {
    uint8_t ihdr[16];
    if (!bytes.Get(8, ihdr, sizeof(ihdr))) return {};
    if (Big32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) return {};
    return SizeOf(Big32(ihdr + 8), Big32(ihdr + 12));
}

// --- JPEG: segments after SOI up to the first start-of-frame. -------------
bool IsStartOfFrame(uint8_t marker) {
    // C4 (DHT), C8 (JPG) and CC (DAC) share the range but describe no frame.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

ImageSize ReadJpeg(HeaderBytes& bytes) {
    uint64_t offset = 2;
    for (int segment = 0; segment < kMaxJpegSegments; ++segment) {
        uint8_t head[2];
        if (!bytes.Get(offset, head, 2) || head[0] != 0xFF) return {};
        // Any number of FF fill bytes may come before a marker; they are
        // walked one at a time and count against the same limit.
        if (head[1] == 0xFF) {
            offset += 1;
            continue;
        }
        const uint8_t marker = head[1];
        offset += 2;
        // Markers without a length: TEM and the restart markers.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        // Another SOI, EOI or the scan itself before any frame: not a picture we can size.
        if (marker == 0x00 || marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return {};
        uint8_t length[2];
        if (!bytes.Get(offset, length, 2)) return {};
        const uint32_t segmentLength = Big16(length);
        // The length counts its own two bytes; less would walk backwards or stand still.
        if (segmentLength < 2) return {};
        if (IsStartOfFrame(marker)) {
            uint8_t frame[6];
            if (segmentLength < 8 || !bytes.Get(offset + 2, frame, sizeof(frame))) return {};
            // A height of 0 is given later by a DNL marker, after the first scan.
            return SizeOf(Big16(frame + 3), Big16(frame + 1));
        }
        offset += segmentLength;
    }
    return {};
}

// --- BMP: the file header, then the size of the info header tells its kind.
ImageSize ReadBmp(HeaderBytes& bytes) {
    uint8_t info[12];
    if (!bytes.Get(14, info, sizeof(info))) return {};
    const uint32_t infoSize = Little32(info);
    if (infoSize == 12) {
        // BITMAPCOREHEADER: unsigned 16-bit sides.
        return SizeOf(Little16(info + 4), Little16(info + 6));
    }
    // BITMAPINFOHEADER and its successors (V2 to V5), and OS/2's second
    // header in its full and short forms: signed 32-bit sides.
    if (infoSize != 16 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 &&
        infoSize != 108 && infoSize != 124) {
        return {};
    }
    const int64_t width = SignedLittle32(info + 4);
    int64_t height = SignedLittle32(info + 8);
    // A negative height stores the rows top-down.
    if (height < 0) height = -height;
    return SizeOf(width, height);
}

// --- TIFF: the first IFD's ImageWidth (256) and ImageLength (257). --------
ImageSize ReadTiff(HeaderBytes& bytes, const uint8_t* head) {
    const bool little = head[0] == 'I';
    auto u16 = [little](const uint8_t* p) { return little ? Little16(p) : Big16(p); };
    auto u32 = [little](const uint8_t* p) { return little ? Little32(p) : Big32(p); };
    auto u64 = [little](const uint8_t* p) { return little ? Little64(p) : Big64(p); };
    const bool big = u16(head + 2) == 43;  // BigTIFF: 64-bit offsets and counts

    uint64_t ifd = 0;
    uint64_t entries = 0;
    uint64_t first = 0;
    size_t entrySize = 0;
    if (big) {
        uint8_t rest[12];
        if (!bytes.Get(4, rest, sizeof(rest)) || u16(rest) != 8 || u16(rest + 2) != 0) return {};
        ifd = u64(rest + 4);
        uint8_t count[8];
        if (ifd < 16 || !bytes.Get(ifd, count, sizeof(count))) return {};
        entries = u64(count);
        first = ifd + 8;
        entrySize = 20;
    } else {
        uint8_t rest[4];
        if (!bytes.Get(4, rest, sizeof(rest))) return {};
        ifd = u32(rest);
        uint8_t count[2];
        // An IFD inside the 8-byte header would read the header as entries.
        if (ifd < 8 || !bytes.Get(ifd, count, sizeof(count))) return {};
        entries = u16(count);
        first = ifd + 2;
        entrySize = 12;
    }

    int64_t width = 0;
    int64_t height = 0;
    for (uint64_t i = 0; i < entries && i < kMaxTiffEntries; ++i) {
        uint8_t entry[20];
        if (!bytes.Get(first + i * entrySize, entry, entrySize)) return {};
        const uint32_t tag = u16(entry);
        if (tag != 256 && tag != 257) continue;
        const uint32_t type = u16(entry + 2);
        const uint64_t count = big ? u64(entry + 4) : u32(entry + 4);
        const uint8_t* value = entry + (big ? 12 : 8);
        if (count != 1) return {};
        int64_t side = 0;
        // A single value sits left-aligned in the entry's value field.
        if (type == 3) {
            side = u16(value);
        } else if (type == 4) {
            side = u32(value);
        } else if (type == 16 && big) {
            const uint64_t wide = u64(value);
            side = wide > static_cast<uint64_t>(kMaxSide) ? kMaxSide + 1 : static_cast<int64_t>(wide);
        } else {
            return {};
        }
        (tag == 256 ? width : height) = side;
        if (width != 0 && height != 0) return SizeOf(width, height);
    }
    return {};
}

// --- OpenEXR: attributes after the version field until the empty name. ----
// Reads a NUL-terminated name of at most capacity - 1 characters at offset
// and moves offset past it.
bool ReadExrName(HeaderBytes& bytes, uint64_t& offset, char* name, size_t capacity) {
    for (size_t i = 0; i < capacity; ++i) {
        uint8_t c = 0;
        if (!bytes.Get(offset + i, &c, 1)) return false;
        name[i] = static_cast<char>(c);
        if (c == 0) {
            offset += i + 1;
            return true;
        }
    }
    return false;
}

// A frame's picture is what FFmpeg makes of it: from 0 to the display
// window's far corner, the data window (the pixels the file holds) placed
// inside. A header without a display window gives the data window's size.
ImageSize ReadExr(HeaderBytes& bytes) {
    // Names are at most 31 characters, 255 when the long-names flag is set;
    // the flag is not needed to read either.
    constexpr size_t kNameCapacity = 256;
    ImageSize data;
    uint64_t offset = 8;
    for (int attribute = 0; attribute < kMaxExrAttributes; ++attribute) {
        char name[kNameCapacity];
        char type[kNameCapacity];
        if (!ReadExrName(bytes, offset, name, sizeof(name))) return {};
        if (name[0] == 0) return data;  // the end of the header
        if (!ReadExrName(bytes, offset, type, sizeof(type))) return {};
        uint8_t sizeField[4];
        if (!bytes.Get(offset, sizeField, sizeof(sizeField))) return {};
        offset += 4;
        const int32_t size = SignedLittle32(sizeField);
        if (size < 0) return {};
        const bool dataWindow = std::strcmp(name, "dataWindow") == 0;
        if (dataWindow || std::strcmp(name, "displayWindow") == 0) {
            uint8_t box[16];
            if (std::strcmp(type, "box2i") != 0 || size != 16 || !bytes.Get(offset, box, sizeof(box))) return {};
            // The window's corners are both inclusive; computed in 64 bits so
            // that a box spanning the whole int32 range cannot wrap.
            const int64_t xMin = SignedLittle32(box);
            const int64_t yMin = SignedLittle32(box + 4);
            const int64_t xMax = SignedLittle32(box + 8);
            const int64_t yMax = SignedLittle32(box + 12);
            if (!dataWindow) return SizeOf(xMax + 1, yMax + 1);
            data = SizeOf(xMax - xMin + 1, yMax - yMin + 1);
            if (!data.known) return {};
        }
        offset += static_cast<uint32_t>(size);
    }
    return {};
}

// --- TGA: no signature, so only a header that could be a real one counts.
ImageSize ReadTga(HeaderBytes& bytes) {
    uint8_t head[18];
    if (!bytes.Get(0, head, sizeof(head))) return {};
    const uint8_t colourMapType = head[1];
    const uint8_t imageType = head[2];
    const uint8_t colourMapEntryBits = head[7];
    const uint8_t pixelBits = head[16];
    if (colourMapType > 1) return {};
    const bool mapped = imageType == 1 || imageType == 9;
    const bool trueColour = imageType == 2 || imageType == 10;
    const bool grey = imageType == 3 || imageType == 11;
    if (!mapped && !trueColour && !grey) return {};
    if (mapped && colourMapType != 1) return {};
    if (colourMapType == 1 && colourMapEntryBits != 15 && colourMapEntryBits != 16 && colourMapEntryBits != 24 &&
        colourMapEntryBits != 32) {
        return {};
    }
    if (pixelBits != 8 && pixelBits != 15 && pixelBits != 16 && pixelBits != 24 && pixelBits != 32) return {};
    return SizeOf(Little16(head + 12), Little16(head + 14));
}

bool IsTgaExtension(const wchar_t* extension) {
    if (!extension) return false;
    if (*extension == L'.') ++extension;
    const wchar_t* tga = L"tga";
    for (; *tga; ++tga, ++extension) {
        const wchar_t c = *extension;
        const wchar_t folded = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
        if (folded != *tga) return false;
    }
    return *extension == 0;
}

}  // namespace

ImageSize ReadImageSize(const ReadBytesAt& read, const wchar_t* extension) {
    HeaderBytes bytes(read);
    uint8_t head[8] = {};
    const size_t length = bytes.GetUpTo(0, head, sizeof(head));
    if (StartsWith(head, length, "\x89PNG\r\n\x1a\n", 8)) return ReadPng(bytes);
    if (StartsWith(head, length, "\xFF\xD8\xFF", 3)) return ReadJpeg(bytes);
    if (StartsWith(head, length, "BM", 2)) return ReadBmp(bytes);
    if (StartsWith(head, length, "II*\0", 4) || StartsWith(head, length, "MM\0*", 4) ||
        StartsWith(head, length, "II+\0", 4) || StartsWith(head, length, "MM\0+", 4)) {
        return ReadTiff(bytes, head);
    }
    if (StartsWith(head, length, "\x76\x2f\x31\x01", 4)) return ReadExr(bytes);
    if (IsTgaExtension(extension)) return ReadTga(bytes);
    return {};
}

ImageSize ReadImageSizeFromBytes(const uint8_t* data, size_t size, const wchar_t* extension) {
    const ReadBytesAt read = [data, size](uint64_t offset, uint8_t* buffer, size_t wanted) -> size_t {
        if (!data || offset >= size) return 0;
        const size_t available = size - static_cast<size_t>(offset);
        const size_t count = wanted < available ? wanted : available;
        std::memcpy(buffer, data + offset, count);
        return count;
    };
    return ReadImageSize(read, extension);
}
