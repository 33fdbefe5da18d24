#pragma once
// The outer layer of a project file: a fixed 32-byte header and a chain of
// checksummed segments, one of which (type 1) holds the data archive.
// Segments of other types are carried along untouched, or refuse the file
// when flagged as required.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A segment of a type this reader does not understand, kept so that the next
// save writes it back.
struct ForeignSegment {
    uint32_t type = 0;
    uint32_t flags = 0;
    std::vector<uint8_t> payload;
};

namespace ProjectFile {

constexpr size_t kFileHeaderSize = 32;
constexpr size_t kSegmentHeaderSize = 24;
constexpr uint32_t kFormatVersion = 1;
constexpr uint32_t kDataSegmentType = 1;
constexpr uint32_t kRequiredSegmentFlag = 1;

// Every error text of a file made by a newer version starts so; the
// detail, when there is one, follows in brackets.
constexpr char kNewerVersionError[] = "qelix file created by a newer version";
std::string NewerVersionError(const std::string& detail);
bool IsNewerVersionError(const std::string& error);

struct ByteSpan {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// The whole file: header, the data segment holding `archive`, then every
// foreign segment that is not of the data type, each with a fresh CRC.
std::vector<uint8_t> BuildContainer(const std::vector<uint8_t>& archive,
                                    const std::vector<ForeignSegment>* foreignSegments);

// Checks the header and walks the segments. On success `data` points into
// `bytes` at the first non-empty data payload. checkCrc also checks the CRC
// of foreign segments; `foreign` (when given) is emptied and receives them
// in file order. On failure `error` holds the reason.
bool ParseContainer(const std::vector<uint8_t>& bytes, bool checkCrc, std::vector<ForeignSegment>* foreign,
                    ByteSpan& data, std::string& error);

}  // namespace ProjectFile
