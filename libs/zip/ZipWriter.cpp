/*
 * Writes each entry's local header and data straight into one growing buffer and keeps a record of
 * it, from which Finish then writes the central directory behind the data. Offsets count from the
 * buffer's start, so buffer, records and name set must always be emptied together. AddEntry
 * refuses bad input before writing; a failure after that cuts the buffer back to where the entry
 * began.
 */
#include "libs/zip/ZipWriter.h"

#include <zlib.h>

#include <algorithm>

#include "libs/zip/ZipFormat.h"

namespace Zip {
namespace {

using namespace Format;

constexpr uint64_t kMax32 = 0xFFFFFFFEu;  // 0xFFFFFFFF would announce Zip64 fields
constexpr size_t kMaxEntries = 0xFFFF;
constexpr uint16_t kVersion = 20;  // 2.0: deflate; made by MS-DOS (host 0)
constexpr uint32_t kArchiveAttribute = 0x20;
// Deflate grows its output by this much per round.
constexpr size_t kOutputStep = 64 * 1024;

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

uint32_t Crc32(const void* data, size_t size) {
    return size ? static_cast<uint32_t>(crc32(0, static_cast<const Bytef*>(data), static_cast<uInt>(size))) : 0;
}

// Appends the raw deflate stream of data to out.
bool Deflate(const void* data, size_t size, std::vector<unsigned char>& out) {
    z_stream stream{};
    // Negative window bits make zlib write a bare deflate stream without its own header and
    // checksum, as ZIP entries require.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    stream.avail_in = static_cast<uInt>(size);
    int result = Z_OK;
    // With Z_FINISH, deflate returns Z_OK while it still needs output room, so each round offers
    // another step until Z_STREAM_END. Any other result ends the loop and counts as failure.
    while (result == Z_OK) {
        size_t used = out.size();
        out.resize(used + kOutputStep);
        stream.next_out = out.data() + used;
        stream.avail_out = kOutputStep;
        result = deflate(&stream, Z_FINISH);
        // Cuts off the unused part of the step, so the next round, or the next header, follows the
        // last compressed byte directly.
        out.resize(out.size() - stream.avail_out);
    }
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

// The run of fields that local and central headers have in common, from the version needed to the
// extra field length. One function writes both, so their order cannot drift apart.
void PutHeaderFields(std::vector<unsigned char>& out, uint16_t flags, uint16_t method, DosDateTime when, uint32_t crc,
                     uint32_t compressedSize, uint32_t size, size_t nameLength) {
    Put16(out, kVersion);
    Put16(out, flags);
    Put16(out, method);
    Put16(out, when.time);
    Put16(out, when.date);
    Put32(out, crc);
    Put32(out, compressedSize);
    Put32(out, size);
    Put16(out, static_cast<uint16_t>(nameLength));
    Put16(out, 0);  // extra field length
}

// Plain ASCII names read the same in any code page; only others need the UTF-8 flag.
uint16_t FlagsFor(const std::string& name) { return IsAscii(name) ? 0 : kFlagUtf8Name; }

}  // namespace

// Date is year since 1980, month, day in 7, 4 and 5 bits; time is hour, minute, half seconds in 5,
// 6 and 5. So 2024-03-15 gives 44 << 9 | 3 << 5 | 15 = 22639, and 13:45:31 stores 15 for its
// seconds, read back as 30.
DosDateTime ToDosDateTime(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1980) return {};
    if (year > 2107) return {static_cast<uint16_t>(127 << 9 | 12 << 5 | 31), static_cast<uint16_t>(23 << 11 | 59 << 5 | 29)};
    DosDateTime result;
    result.date = static_cast<uint16_t>((year - 1980) << 9 | (month & 15) << 5 | (day & 31));
    result.time = static_cast<uint16_t>((hour & 31) << 11 | (minute & 63) << 5 | ((second / 2) & 31));
    return result;
}

Writer::Writer(size_t reserveBytes) { bytes_.reserve(reserveBytes); }

Status Writer::AddEntry(const std::string& name, const void* data, size_t size, Compression compression,
                        DosDateTime when) {
    // Null data is accepted only with size 0, which makes an empty entry.
    if (name.empty() || name.size() > 0xFFFF || (!data && size > 0)) return Status::BadArgument;
    if (names_.count(name)) return Status::BadArgument;
    // The buffer's size becomes this entry's local header offset, a 32-bit field, so it is limited
    // like the data size.
    if (size > kMax32 || bytes_.size() > kMax32 || entries_.size() >= kMaxEntries) return Status::TooLarge;

    Entry entry{name, compression == Compression::Deflated ? kMethodDeflated : kMethodStored, when,
                Crc32(data, size), 0, static_cast<uint32_t>(size), static_cast<uint32_t>(bytes_.size())};
    const size_t start = bytes_.size();
    Put32(bytes_, kLocalHeaderSignature);
    // The compressed size is not known yet; 0 holds its place until the data is written.
    PutHeaderFields(bytes_, FlagsFor(name), entry.method, when, entry.crc, 0, entry.size, name.size());
    bytes_.insert(bytes_.end(), name.begin(), name.end());
    const size_t dataStart = bytes_.size();
    if (entry.method == kMethodDeflated) {
        if (!Deflate(data, size, bytes_)) {
            bytes_.resize(start);
            return Status::DataError;
        }
    } else if (size > 0) {
        const auto* begin = static_cast<const unsigned char*>(data);
        bytes_.insert(bytes_.end(), begin, begin + size);
    }
    uint64_t compressedSize = bytes_.size() - dataStart;
    // Deflate can make incompressible data slightly larger, so a size that passed the first check
    // may still fail here.
    if (compressedSize > kMax32) {
        bytes_.resize(start);
        return Status::TooLarge;
    }
    entry.compressedSize = static_cast<uint32_t>(compressedSize);
    // Fills in the compressed size, low byte first. It lies at 18: signature 4, version, flags,
    // method, time and date 2 each, CRC 4.
    for (int i = 0; i < 4; ++i) bytes_[start + 18 + i] = static_cast<unsigned char>(entry.compressedSize >> (8 * i));
    entries_.push_back(std::move(entry));
    // The name is taken only on success, so a failed entry can be tried again under it.
    names_.insert(name);
    return Status::Ok;
}

Status Writer::Finish(std::vector<unsigned char>& archive) {
    const uint64_t directoryOffset = bytes_.size();
    for (const Entry& entry : entries_) {
        Put32(bytes_, kCentralHeaderSignature);
        // Only the central header has this field in front of the shared ones.
        Put16(bytes_, kVersion);  // made by
        PutHeaderFields(bytes_, FlagsFor(entry.name), entry.method, entry.when, entry.crc, entry.compressedSize,
                        entry.size, entry.name.size());
        Put16(bytes_, 0);  // comment length
        Put16(bytes_, 0);  // disk number
        Put16(bytes_, 0);  // internal attributes
        Put32(bytes_, kArchiveAttribute);
        Put32(bytes_, entry.localHeaderOffset);
        bytes_.insert(bytes_.end(), entry.name.begin(), entry.name.end());
    }
    const uint64_t directorySize = bytes_.size() - directoryOffset;
    // On TooLarge the caller's archive stays untouched, but the entries are still dropped below.
    Status status = directoryOffset > kMax32 || directorySize > kMax32 ? Status::TooLarge : Status::Ok;
    if (status == Status::Ok) {
        Put32(bytes_, kEndOfDirectorySignature);
        Put16(bytes_, 0);  // this disk
        Put16(bytes_, 0);  // disk with the directory
        Put16(bytes_, static_cast<uint16_t>(entries_.size()));
        Put16(bytes_, static_cast<uint16_t>(entries_.size()));
        Put32(bytes_, static_cast<uint32_t>(directorySize));
        Put32(bytes_, static_cast<uint32_t>(directoryOffset));
        Put16(bytes_, 0);  // comment length
        archive = std::move(bytes_);
    }
    // A moved-from vector has no guaranteed content, so it is reset explicitly for the next
    // archive.
    bytes_ = {};
    entries_.clear();
    names_.clear();
    return status;
}

}  // namespace Zip
