/*
 * Writes and reads the outer layer of a project file byte by byte, with all numbers little-endian.
 * BuildContainer sizes the buffer first and then lays the header, data segment and foreign
 * segments end to end through the Put helpers, each returning where the next write goes.
 * ParseContainer walks the same chain back, and its data result only points into the caller's
 * bytes, which must outlive it. What it collects as foreign can be handed to BuildContainer on the
 * next save.
 */
#include "editor/ProjectContainer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "app/shell/ErrorText.h"

namespace ProjectFile {
namespace {

constexpr uint8_t kFileMagic[8] = {'Q', 'E', 'L', 'I', 'X', 0x1A, 0x01, 0x00};
constexpr uint8_t kSegmentMagic[4] = {'S', 'E', 'G', 0x01};

uint32_t Crc32(const uint8_t* data, size_t size) {
    uLong crc = crc32(0, nullptr, 0);
    while (size > 0) {
        const uInt piece = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
        crc = crc32(crc, data, piece);
        data += piece;
        size -= piece;
    }
    return static_cast<uint32_t>(crc);
}

uint32_t Read32(const uint8_t* p) {
    // Widening each byte first keeps the shift by 24 out of signed int. The bytes 01 02 00 00 give
    // 1 + 2 * 256 = 513.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint64_t Read64(const uint8_t* p) {
    return static_cast<uint64_t>(Read32(p)) | static_cast<uint64_t>(Read32(p + 4)) << 32;
}

uint8_t* Put32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(value >> (8 * i));
    return p;
}

uint8_t* Put64(uint8_t* p, uint64_t value) {
    return Put32(Put32(p, static_cast<uint32_t>(value)), static_cast<uint32_t>(value >> 32));
}

// The header takes 4 + 4 + 8 + 4 + 4 = 24 bytes, which must stay equal to kSegmentHeaderSize; p
// needs room for that and the payload.
uint8_t* PutSegment(uint8_t* p, uint32_t type, uint32_t flags, const uint8_t* payload, size_t size) {
    p = std::copy(std::begin(kSegmentMagic), std::end(kSegmentMagic), p);
    p = Put32(p, type);
    p = Put64(p, size);
    p = Put32(p, Crc32(payload, size));
    p = Put32(p, flags);
    // An empty vector may hand out a null pointer, which memcpy must not get even for zero bytes.
    if (size > 0) std::memcpy(p, payload, size);
    return p + size;
}

}  // namespace

std::string NewerVersionError(const std::string& detail) {
    return std::string(kNewerVersionError) + " (" + detail + ")";
}

bool IsNewerVersionError(const std::string& error) { return error.rfind(kNewerVersionError, 0) == 0; }

std::vector<uint8_t> BuildContainer(const std::vector<uint8_t>& archive,
                                    const std::vector<ForeignSegment>* foreignSegments) {
    std::vector<const ForeignSegment*> kept;
    size_t total = kFileHeaderSize + kSegmentHeaderSize + archive.size();
    if (foreignSegments) {
        for (const ForeignSegment& segment : *foreignSegments) {
            // ParseContainer lists an empty type 1 segment as foreign; dropping it here keeps the
            // archive the file's sole data segment.
            if (segment.type == kDataSegmentType) continue;
            kept.push_back(&segment);
            total += kSegmentHeaderSize + segment.payload.size();
        }
    }
    std::vector<uint8_t> file(total, 0);
    uint8_t* p = std::copy(std::begin(kFileMagic), std::end(kFileMagic), file.data());
    p = Put32(p, kFormatVersion);
    p = Put32(p, kFileHeaderSize);
    p = Put32(p, 0);  // header flags; the reserved bytes stay zero
    p = file.data() + kFileHeaderSize;
    p = PutSegment(p, kDataSegmentType, 0, archive.data(), archive.size());
    for (const ForeignSegment* segment : kept) {
        p = PutSegment(p, segment->type, segment->flags, segment->payload.data(), segment->payload.size());
    }
    return file;
}

bool ParseContainer(const std::vector<uint8_t>& bytes, bool checkCrc, std::vector<ForeignSegment>* foreign,
                    ByteSpan& data, std::string& error) {
    data = {};
    if (foreign) foreign->clear();
    const size_t size = bytes.size();
    const uint8_t* file = bytes.data();
    if (size < kFileHeaderSize || std::memcmp(file, kFileMagic, sizeof kFileMagic) != 0) {
        return Fail(&error, "not a qelix file");
    }
    const uint32_t version = Read32(file + 8);
    if (version == 0) return Fail(&error, "unsupported qelix version");
    if (version > kFormatVersion) return Fail(&error, kNewerVersionError);
    const uint32_t headerSize = Read32(file + 12);
    // A longer header is accepted and skipped by its own size. Keeping it within the file also
    // keeps size - offset below from wrapping.
    if (headerSize < kFileHeaderSize || headerSize > size) return Fail(&error, "broken qelix file (bad header)");
    if (Read32(file + 16) != 0) return Fail(&error, NewerVersionError("unknown header flags").c_str());

    // Fewer than a segment header's bytes at the end are ignored.
    for (size_t offset = headerSize; size - offset >= kSegmentHeaderSize;) {
        const uint8_t* header = file + offset;
        if (std::memcmp(header, kSegmentMagic, sizeof kSegmentMagic) != 0) {
            return Fail(&error, "broken qelix file (bad segment)");
        }
        const uint32_t type = Read32(header + 4);
        const uint64_t length = Read64(header + 8);
        const uint32_t crc = Read32(header + 16);
        const uint32_t flags = Read32(header + 20);
        // The loop condition left room for these 24 bytes, so the offset is at most size. In a
        // 100-byte file with a 32-byte header it is 56, and a length of 45 is refused since 44
        // bytes remain.
        const size_t payloadOffset = offset + kSegmentHeaderSize;
        // Compared with what is left, so that no length can wrap the sum.
        if (length > size - payloadOffset) return Fail(&error, "broken qelix file (truncated segment)");
        if (flags > kRequiredSegmentFlag) {
            return Fail(&error, NewerVersionError("unknown segment flags").c_str());
        }
        const ByteSpan payload = {file + payloadOffset, static_cast<size_t>(length)};
        const bool crcMatches = !checkCrc || Crc32(payload.data, payload.size) == crc;
        if (type == kDataSegmentType && payload.size > 0) {
            if (!crcMatches) return Fail(&error, "broken qelix file (crc mismatch)");
            if (!data.data) data = payload;
        } else {
            if (flags & kRequiredSegmentFlag) {
                return Fail(&error, NewerVersionError("required segment type " + std::to_string(type)).c_str());
            }
            // A damaged foreign segment would be written back with a fresh,
            // valid CRC; refuse it while the damage can still be seen.
            if (!crcMatches) return Fail(&error, "broken qelix file (crc mismatch)");
            if (foreign) foreign->push_back({type, flags, std::vector<uint8_t>(payload.data, payload.data + payload.size)});
        }
        offset = payloadOffset + payload.size;
    }
    if (!data.data) return Fail(&error, "broken qelix file (no data segment)");
    return true;
}

}  // namespace ProjectFile
