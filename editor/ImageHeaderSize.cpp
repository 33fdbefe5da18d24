/*
 * Recognises an image format by its leading signature and picks width and height from fixed
 * offsets, or for JPEG by walking the marker segments. ReadImageFileSize loads one block of the
 * file and hands it to ReadImageSizeFromHeader, which runs ReadSize and then checks the range of
 * both sides. The format readers fill a Size and return false when the bytes are too few. The
 * caller's width and height are zeroed first and set only once both checks have passed.
 */
#include "editor/ImageHeaderSize.h"

#include <windows.h>

#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "app/shell/ExifOrientation.h"
#include "framework/core/UIFileHandle.h"

namespace {

// Enough for the size of every format here, a JPEG's behind its metadata
// included.
constexpr DWORD kHeaderBytes = 65536;

uint32_t ReadBigEndian16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
uint32_t ReadBigEndian32(const uint8_t* p) { return ReadBigEndian16(p) << 16 | ReadBigEndian16(p + 2); }
uint32_t ReadLittleEndian16(const uint8_t* p) { return static_cast<uint32_t>(p[1]) << 8 | p[0]; }
uint32_t ReadLittleEndian24(const uint8_t* p) { return static_cast<uint32_t>(p[2]) << 16 | ReadLittleEndian16(p); }
uint32_t ReadLittleEndian32(const uint8_t* p) { return static_cast<uint32_t>(p[3]) << 24 | ReadLittleEndian24(p); }

// A BMP stores signed sizes (a negative height means top-down rows).
uint32_t Magnitude(uint32_t signedValue) { return signedValue & 0x80000000u ? 0u - signedValue : signedValue; }

// The length test comes first, so memcmp stays within the `count` bytes.
bool StartsWith(const uint8_t* bytes, size_t count, size_t offset, const char* text) {
    const size_t length = std::strlen(text);
    return count >= offset + length && std::memcmp(bytes + offset, text, length) == 0;
}

struct Size {
    uint32_t width = 0;
    uint32_t height = 0;
};

// C4, C8 and CC lie inside the range but mark Huffman tables, a reserved code and arithmetic
// conditioning, none of which holds a frame size.
bool IsStartOfFrame(uint8_t code) {
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// The first frame header within the bytes; false at the end of the
// headers (start of scan or end of image) or when none was found.
bool ReadJpegSize(const uint8_t* bytes, size_t count, Size& size) {
    // Skips the two-byte start marker that ReadSize has already matched.
    size_t offset = 2;
    // The furthest byte one pass reads is offset + 8, the low byte of the width.
    while (offset + 9 < count) {
        if (bytes[offset] != 0xFF) {
            ++offset;
            continue;
        }
        const uint8_t code = bytes[offset + 1];
        if (code == 0xFF) {
            // Repeated FF bytes are padding; one step at a time lets the last FF pair with the
            // marker code.
            ++offset;
        } else if (code == 0x01 || (code >= 0xD0 && code <= 0xD8)) {
            // These markers carry no length field, so just their two bytes are passed over.
            offset += 2;
        } else if (code == 0xD9 || code == 0xDA) {
            return false;
        } else {
            const uint32_t length = ReadBigEndian16(bytes + offset + 2);
            // The length counts its own two bytes, so a smaller value is malformed.
            if (length < 2) return false;
            if (IsStartOfFrame(code)) {
                // Marker, length and a precision byte take five bytes; height comes before width.
                size.height = ReadBigEndian16(bytes + offset + 5);
                size.width = ReadBigEndian16(bytes + offset + 7);
                return true;
            }
            // A segment at offset 2 with length 16 puts the next marker at 20.
            offset += 2 + length;
        }
    }
    return false;
}

// The size shown: a photo turned a quarter by its EXIF orientation swaps
// the frame's sides. Bytes that end before the orientation is settled tell
// nothing, since the decode reads the rest of the file.
bool ReadUprightJpegSize(const uint8_t* bytes, size_t count, Size& size) {
    int orientation = kUprightOrientation;
    if (!ReadJpegSize(bytes, count, size) || !ReadJpegOrientationWithin(bytes, count, &orientation)) return false;
    if (OrientationSwapsSides(orientation)) std::swap(size.width, size.height);
    return true;
}

bool ReadWebPSize(const uint8_t* bytes, size_t count, Size& size) {
    // The last byte read below is at 29, in the VP8X and VP8 heights.
    if (count < 30) return false;
    if (StartsWith(bytes, count, 12, "VP8X")) {
        // Sides are stored less one in 24 bits: 7F 07 00 is 1919, so 1920.
        size.width = 1 + ReadLittleEndian24(bytes + 24);
        size.height = 1 + ReadLittleEndian24(bytes + 27);
    } else if (StartsWith(bytes, count, 12, "VP8L")) {
        const uint32_t bits = ReadLittleEndian32(bytes + 21);
        // Two 14-bit sides less one, width in the low bits: 802915 gives 100 by 50.
        size.width = 1 + (bits & 0x3FFF);
        size.height = 1 + ((bits >> 14) & 0x3FFF);
    } else if (StartsWith(bytes, count, 12, "VP8 ")) {
        // The top two bits of each field are a scaling hint, not size.
        size.width = ReadLittleEndian16(bytes + 26) & 0x3FFF;
        size.height = ReadLittleEndian16(bytes + 28) & 0x3FFF;
    } else {
        return false;
    }
    return true;
}

bool ReadSize(const uint8_t* bytes, size_t count, Size& size) {
    if (count < 16) return false;
    if (bytes[0] == 0x89 && StartsWith(bytes, count, 1, "PNG")) {
        if (count < 24) return false;
        // PNG's first chunk is IHDR: 8 signature, 4 length and 4 type bytes precede the width.
        size.width = ReadBigEndian32(bytes + 16);
        size.height = ReadBigEndian32(bytes + 20);
        return true;
    }
    if (StartsWith(bytes, count, 0, "GIF8")) {
        size.width = ReadLittleEndian16(bytes + 6);
        size.height = ReadLittleEndian16(bytes + 8);
        return true;
    }
    if (StartsWith(bytes, count, 0, "BM")) {
        if (count < 26) return false;
        size.width = Magnitude(ReadLittleEndian32(bytes + 18));
        size.height = Magnitude(ReadLittleEndian32(bytes + 22));
        return true;
    }
    if (StartsWith(bytes, count, 0, "RIFF") && StartsWith(bytes, count, 8, "WEBP")) return ReadWebPSize(bytes, count, size);
    if (bytes[0] == 0xFF && bytes[1] == 0xD8) return ReadUprightJpegSize(bytes, count, size);
    return false;
}

// The upper limit keeps the casts to int lossless and rejects a BMP side of 0x80000000, which
// Magnitude leaves unchanged.
bool IsUsable(uint32_t length) { return length >= 1 && length <= static_cast<uint32_t>(INT_MAX); }

}  // namespace

bool ReadImageSizeFromHeader(const uint8_t* bytes, size_t count, int* width, int* height) {
    if (width == nullptr || height == nullptr) return false;
    *width = 0;
    *height = 0;
    Size size;
    if (bytes == nullptr || !ReadSize(bytes, count, size) || !IsUsable(size.width) || !IsUsable(size.height)) {
        return false;
    }
    *width = static_cast<int>(size.width);
    *height = static_cast<int>(size.height);
    return true;
}

bool ReadImageFileSize(const std::wstring& path, int* width, int* height) {
    if (width == nullptr || height == nullptr) return false;
    *width = 0;
    *height = 0;
    Wui::UIFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return false;
    std::vector<uint8_t> header(kHeaderBytes);
    DWORD read = 0;
    // A file shorter than the buffer is fine, since `read` bounds the parsing.
    if (!::ReadFile(file.Get(), header.data(), kHeaderBytes, &read, nullptr)) return false;
    return ReadImageSizeFromHeader(header.data(), read, width, height);
}
