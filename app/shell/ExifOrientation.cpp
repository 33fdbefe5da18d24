/*
 * Finds the orientation by walking a JPEG's segments up to the EXIF block and reading the first
 * directory of the TIFF data inside it, then moves pixels to match. The walk tells "settled" from
 * "ran out of bytes", so it also works on the start of a file. Reading and turning are separate:
 * the caller passes the number from one to the other, and a number outside 2..8 leaves the pixels
 * alone.
 */
#include "app/shell/ExifOrientation.h"

#include <cstring>
#include <utility>

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;
constexpr size_t kIfdEntryBytes = 12;
const char kExifSignature[] = "Exif\0";  // with the string's own terminator: six bytes
constexpr size_t kExifSignatureBytes = sizeof kExifSignature;

// The TIFF block's numbers in its own byte order.
class TiffReader {
public:
    // Keeps the pointer without copying, so the bytes must outlive the reader.
    TiffReader(const uint8_t* bytes, size_t count) : bytes_(bytes), count_(count) {}

    // Must succeed before other numbers are read, since it sets the byte order they depend on. The
    // 8 bytes it asks for are the whole header: two letters, the number 42 and the directory's
    // 4-byte offset, which ReadTiffOrientation then reads unchecked.
    bool ReadByteOrder() {
        if (count_ < 8) return false;
        if (bytes_[0] == 'I' && bytes_[1] == 'I') {
            bigEndian_ = false;
        } else if (bytes_[0] == 'M' && bytes_[1] == 'M') {
            bigEndian_ = true;
        } else {
            return false;
        }
        return Read16(2) == 42;
    }

    // Subtracts instead of adding offset and length, so a huge offset from the file cannot wrap
    // round and pass.
    bool Holds(size_t offset, size_t length) const { return offset <= count_ && length <= count_ - offset; }

    // Callers check the bytes are there.
    uint32_t Read16(size_t offset) const {
        const uint8_t* p = bytes_ + offset;
        // The bytes 01 12 give 0x0112 in "MM" order and 0x1201 in "II" order.
        return bigEndian_ ? uint32_t{p[0]} << 8 | p[1] : uint32_t{p[1]} << 8 | p[0];
    }
    uint32_t Read32(size_t offset) const {
        return bigEndian_ ? Read16(offset) << 16 | Read16(offset + 2) : Read16(offset + 2) << 16 | Read16(offset);
    }

private:
    const uint8_t* bytes_;
    size_t count_;
    bool bigEndian_ = false;
};

// The orientation in the first image directory of a TIFF block; 1 when
// there is none or it is out of range.
int ReadTiffOrientation(const uint8_t* bytes, size_t count) {
    TiffReader tiff(bytes, count);
    if (!tiff.ReadByteOrder()) return kUprightOrientation;
    // Offsets in the block count from its first byte, the byte-order letters, not from the start
    // of the file.
    const size_t directory = tiff.Read32(4);
    if (!tiff.Holds(directory, 2)) return kUprightOrientation;
    const size_t entries = tiff.Read16(directory);
    for (size_t i = 0; i < entries; ++i) {
        // Entries follow the 2-byte count: with the directory at 8, entry 0 is at 10 and entry 1
        // at 22. Each holds tag (2 bytes), type (2), count (4) and value (4).
        const size_t entry = directory + 2 + i * kIfdEntryBytes;
        // The entry count comes from the file and may promise more than the block holds.
        if (!tiff.Holds(entry, kIfdEntryBytes)) break;
        if (tiff.Read16(entry) != kOrientationTag) continue;
        if (tiff.Read16(entry + 2) != kShortType || tiff.Read32(entry + 4) < 1) return kUprightOrientation;
        // A short fills the first two of the four value bytes in either byte order, so a 32-bit
        // read would be wrong for "MM".
        const int orientation = static_cast<int>(tiff.Read16(entry + 8));
        return orientation >= 1 && orientation <= 8 ? orientation : kUprightOrientation;
    }
    return kUprightOrientation;
}

// JPEG segment lengths are big-endian whatever order the TIFF block inside uses.
uint32_t ReadBigEndian16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }

// These markers have no length field, so the walk steps over two bytes only.
bool IsStandaloneMarker(uint8_t code) { return code == 0x01 || (code >= 0xD0 && code <= 0xD8); }

// Where the stored pixel (x, y) of a width × height picture goes.
std::pair<int, int> UprightPlace(int x, int y, int width, int height, int orientation) {
    // For a 3 × 2 picture with orientation 6, stored (0, 0) goes to (1, 0) and (2, 1) to (0, 2),
    // inside an upright picture 2 wide and 3 high.
    switch (orientation) {
    case 2: return {width - 1 - x, y};
    case 3: return {width - 1 - x, height - 1 - y};
    case 4: return {x, height - 1 - y};
    case 5: return {y, x};
    case 6: return {height - 1 - y, x};
    case 7: return {height - 1 - y, width - 1 - x};
    case 8: return {y, width - 1 - x};
    default: return {x, y};
    }
}

}  // namespace

bool ReadJpegOrientationWithin(const uint8_t* bytes, size_t count, int* orientation) {
    *orientation = kUprightOrientation;
    // Bytes that are no JPEG count as settled: reading more of the file would not change the
    // answer.
    if (bytes == nullptr || count < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return true;
    size_t offset = 2;
    while (offset + 2 <= count) {
        if (bytes[offset] != 0xFF) return true;
        const uint8_t code = bytes[offset + 1];
        if (code == 0xFF) {
            ++offset;  // a fill byte
            continue;
        }
        if (IsStandaloneMarker(code)) {
            offset += 2;
            continue;
        }
        // End of image or start of the scan: the headers are over, so upright is final.
        if (code == 0xD9 || code == 0xDA) return true;
        if (offset + 4 > count) return false;
        // The length counts its own two bytes but not the marker. A segment at offset 2 with
        // length 16 has 14 data bytes, and the next marker is at 20.
        const size_t length = ReadBigEndian16(bytes + offset + 2);
        if (length < 2) return true;
        // The segment goes on past the bytes at hand. The check above keeps the subtraction from
        // going below zero.
        if (length > count - offset - 2) return false;
        const uint8_t* data = bytes + offset + 4;
        const size_t dataBytes = length - 2;
        // Other data can use the same marker, so the signature decides; a segment without it is
        // skipped like the rest.
        if (code == 0xE1 && dataBytes >= kExifSignatureBytes &&
            std::memcmp(data, kExifSignature, kExifSignatureBytes) == 0) {
            *orientation = ReadTiffOrientation(data + kExifSignatureBytes, dataBytes - kExifSignatureBytes);
            return true;
        }
        offset += 2 + length;
    }
    return false;
}

// The unsettled answer can be dropped here, as the orientation is still 1 in that case.
int ReadJpegOrientation(const uint8_t* bytes, size_t count) {
    int orientation = kUprightOrientation;
    ReadJpegOrientationWithin(bytes, count, &orientation);
    return orientation;
}

bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

std::vector<uint32_t> OrientPixels(const uint32_t* pixels, int width, int height, int orientation) {
    if (pixels == nullptr || width <= 0 || height <= 0) return {};
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint32_t> turned(count);
    const int turnedWidth = OrientationSwapsSides(orientation) ? height : width;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            const auto [tx, ty] = UprightPlace(x, y, width, height, orientation);
            // The target row is as long as the upright width; using the stored width would
            // scramble pictures whose sides swap.
            turned[static_cast<size_t>(ty) * static_cast<size_t>(turnedWidth) + static_cast<size_t>(tx)] = row[x];
        }
    }
    return turned;
}

const uint32_t* TurnUpright(const uint32_t* pixels, int* width, int* height, int orientation,
                            std::vector<uint32_t>& storage) {
    // Nothing is copied here and `storage` stays untouched. Otherwise the result points into
    // `storage`, so the caller must keep both buffers alive while using it.
    if (orientation < 2 || orientation > 8) return pixels;
    storage = OrientPixels(pixels, *width, *height, orientation);
    // Only after the turning, which needs the stored sides.
    if (OrientationSwapsSides(orientation)) std::swap(*width, *height);
    return storage.data();
}
