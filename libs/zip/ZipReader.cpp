/*
 * Turns the bytes of an Input into a list of entries, and then into the data of one entry at a
 * time. Opening works backwards from the end of the input: the end record, a Zip64 record if there
 * is one, then the whole central directory, which is checked and kept as records. Directory holds
 * those records and the current index; EntryStream holds the decrypting, inflating and CRC state
 * of the open entry and points into the records, so it must go before they do. Reads seek to an
 * absolute position first, so none relies on where the input was left.
 */
#include "libs/zip/ZipReader.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "libs/zip/ZipCipher.h"
#include "libs/zip/ZipFormat.h"

namespace Zip {
namespace {

using namespace Format;

constexpr size_t kInputChunk = 64 * 1024;
// Deflate codes at best 258 repeated bytes in two bits: no stream inflates
// beyond 1032 times its own size (plus the bytes of its first block).
constexpr uint64_t kMostInflatedPerByte = 1032;
constexpr uint64_t kFirstExtractBytes = 1 << 20;

// An upper bound, saturated at UINT64_MAX instead of wrapping. The added one leaves slack for tiny
// streams: 100 compressed bytes allow 101 * 1032 = 104232 bytes.
uint64_t MostInflatedFrom(uint64_t compressed) {
    return compressed > UINT64_MAX / kMostInflatedPerByte - 1 ? UINT64_MAX : (compressed + 1) * kMostInflatedPerByte;
}

// The next size of a buffer that holds `filled` bytes of an entry of
// `recorded` bytes: doubled, at most the recorded size.
size_t NextExtractSize(size_t filled, uint64_t recorded) {
    // An entry of 3 MiB gets buffers of 1, 2 and then 3 MiB; one of 500 bytes gets 500 at once.
    // The result exceeds filled as long as filled is below recorded, so the caller's loop gains
    // room each time.
    const uint64_t wanted = std::max<uint64_t>(kFirstExtractBytes, uint64_t{2} * filled);
    return static_cast<size_t>(std::min(wanted, recorded));
}

constexpr uint32_t kSaturated32 = 0xFFFFFFFFu;
constexpr uint16_t kSaturated16 = 0xFFFFu;

// An entry as the central directory describes it (the local extra data is
// read only when asked for).
struct CentralRecord : EntryInfo {
    uint64_t localHeaderOffset = 0;  // absolute position in the input
};

// Where the directory sits and how many records it claims.
struct DirectoryLocation {
    uint64_t entryCount = 0;
    uint64_t size = 0;
    uint64_t start = 0;  // absolute position of the first record
    uint64_t bias = 0;   // bytes in front of the archive (self-extractors, concatenations)
};

// Reads exactly size bytes or fails; a short read counts as a failure. The offset is checked first
// because Seek takes a signed value.
bool ReadAt(Input& input, uint64_t offset, void* buffer, size_t size) {
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    if (!input.Seek(static_cast<int64_t>(offset), SeekOrigin::Begin)) return false;
    return input.Read(buffer, size) == size;
}

bool NamesMatch(const std::string& stored, const std::string& wanted, NameMatch match) {
    if (stored.size() != wanted.size()) return false;
    if (match == NameMatch::Exact) return stored == wanted;
    // Folds only A to Z and passes other bytes through, so the result does not depend on the
    // locale and the bytes of UTF-8 names must match exactly.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
    for (size_t i = 0; i < stored.size(); ++i)
        if (lower(static_cast<unsigned char>(stored[i])) != lower(static_cast<unsigned char>(wanted[i]))) return false;
    return true;
}

// Finds the end-of-directory record in the last 64 KiB + 22 bytes; the last
// candidate whose comment fits in the data wins.
Status FindEndRecord(Input& input, uint64_t& endPosition, unsigned char (&record)[kEndOfDirectorySize]) {
    if (!input.Seek(0, SeekOrigin::End)) return Status::ReadFailed;
    int64_t size = input.Tell();
    if (size < 0) return Status::ReadFailed;
    if (static_cast<uint64_t>(size) < kEndOfDirectorySize) return Status::NotAnArchive;
    // The end record is 22 bytes plus a comment of at most 65535, so it cannot start earlier than
    // this tail. A smaller input is read whole.
    size_t tailSize = static_cast<size_t>(std::min<uint64_t>(size, kEndOfDirectorySize + kMaxCommentSize));
    uint64_t tailStart = static_cast<uint64_t>(size) - tailSize;
    std::vector<unsigned char> tail(tailSize);
    if (!ReadAt(input, tailStart, tail.data(), tailSize)) return Status::ReadFailed;
    // Runs from the last position where a whole record fits down to 0. The decrement happens in
    // the test, so the unsigned pos never has to go below zero inside the body: a tail of 22 bytes
    // starts at 1 and tests position 0 alone.
    for (size_t pos = tailSize - kEndOfDirectorySize + 1; pos-- > 0;) {
        const unsigned char* p = tail.data() + pos;
        if (Get32(p) != kEndOfDirectorySignature) continue;
        // The signature bytes may also turn up inside a comment. Such a hit is passed over when
        // the comment length read from it would run past the end of the input.
        if (pos + kEndOfDirectorySize + Get16(p + 20) > tailSize) continue;
        std::copy(p, p + kEndOfDirectorySize, record);
        endPosition = tailStart + pos;
        return Status::Ok;
    }
    return Status::NotAnArchive;
}

// Reads the Zip64 end record when a locator precedes the end record. The
// record normally sits right before the locator; its stored offset is tried
// first and is wrong when bytes were put in front of the archive.
Status ReadZip64EndRecord(Input& input, uint64_t endPosition, bool& present, uint64_t& recordPosition,
                          unsigned char (&record)[kZip64EndOfDirectorySize]) {
    present = false;
    // No room for a locator means a plain archive, which is Ok with present left false; so is a
    // missing locator signature below.
    if (endPosition < kZip64LocatorSize) return Status::Ok;
    unsigned char locator[kZip64LocatorSize];
    uint64_t locatorPosition = endPosition - kZip64LocatorSize;
    if (!ReadAt(input, locatorPosition, locator, sizeof locator)) return Status::ReadFailed;
    if (Get32(locator) != kZip64LocatorSignature) return Status::Ok;
    // The locator names the disk that holds the Zip64 record and the total number of disks; only
    // archives on a single disk are handled.
    if (Get32(locator + 4) != 0 || Get32(locator + 16) > 1) return Status::Unsupported;
    present = true;
    // The std::min keeps the second candidate from wrapping when fewer than 56 bytes precede the
    // locator; it becomes 0 then, and the room test in the loop rejects it.
    const uint64_t candidates[] = {Get64(locator + 8), locatorPosition - std::min<uint64_t>(locatorPosition, kZip64EndOfDirectorySize)};
    for (uint64_t candidate : candidates) {
        // The whole fixed record must lie in front of the locator. Comparing first keeps the
        // subtraction from wrapping on a bogus stored offset.
        if (candidate > locatorPosition || locatorPosition - candidate < kZip64EndOfDirectorySize) continue;
        if (!ReadAt(input, candidate, record, sizeof record)) return Status::ReadFailed;
        if (Get32(record) != kZip64EndOfDirectorySignature) continue;
        recordPosition = candidate;
        return Status::Ok;
    }
    return Status::BadArchive;
}

// Derives the directory's position from where the end record was found, not from the offset the
// archive states. The directory is taken to end right where the end record, or the Zip64 record if
// present, begins; the difference from the stated offset becomes the bias.
Status LocateDirectory(Input& input, DirectoryLocation& location) {
    uint64_t endPosition = 0;
    unsigned char end[kEndOfDirectorySize];
    Status status = FindEndRecord(input, endPosition, end);
    if (status != Status::Ok) return status;

    bool zip64 = false;
    uint64_t zip64Position = 0;
    unsigned char end64[kZip64EndOfDirectorySize];
    status = ReadZip64EndRecord(input, endPosition, zip64, zip64Position, end64);
    if (status != Status::Ok) return status;

    // Held in 64 bits so that both record forms feed the same checks below. When a Zip64 record
    // was found, its values replace all those of the plain end record, saturated or not.
    uint64_t disk, directoryDisk, entriesOnDisk, directoryOffset, directoryEnd;
    if (zip64) {
        disk = Get32(end64 + 16);
        directoryDisk = Get32(end64 + 20);
        entriesOnDisk = Get64(end64 + 24);
        location.entryCount = Get64(end64 + 32);
        location.size = Get64(end64 + 40);
        directoryOffset = Get64(end64 + 48);
        directoryEnd = zip64Position;
    } else {
        disk = Get16(end + 4);
        directoryDisk = Get16(end + 6);
        entriesOnDisk = Get16(end + 8);
        location.entryCount = Get16(end + 10);
        location.size = Get32(end + 12);
        directoryOffset = Get32(end + 16);
        directoryEnd = endPosition;
    }
    if (disk != 0 || directoryDisk != 0 || entriesOnDisk != location.entryCount) return Status::Unsupported;
    // The size is tested first so that the subtraction in the second test cannot wrap. Together
    // they guarantee that start and bias below are not negative.
    if (location.size > directoryEnd || directoryOffset > directoryEnd - location.size) return Status::BadArchive;
    location.start = directoryEnd - location.size;
    // With a directory of 200 bytes ending at 800, start is 600; if the archive states offset 500,
    // 100 bytes were put in front and bias is 100. Every stored local header offset is shifted by
    // the same amount.
    location.bias = location.start - directoryOffset;
    return Status::Ok;
}

// Replaces saturated 32-bit fields with their values from the Zip64 extra
// block, which holds only those fields, in this order.
Status ApplyZip64Extra(const unsigned char* extra, size_t size, CentralRecord& record, bool& diskSaturated) {
    // Decided before anything is replaced, since the block has no markers of its own: which fields
    // are saturated is the only clue to which values it holds.
    bool needUncompressed = record.uncompressedSize == kSaturated32;
    bool needCompressed = record.compressedSize == kSaturated32;
    bool needOffset = record.localHeaderOffset == kSaturated32;
    // With nothing saturated the extra data is not looked at, so a malformed extra field does no
    // harm to such an entry.
    if (!needUncompressed && !needCompressed && !needOffset && !diskSaturated) return Status::Ok;
    for (size_t pos = 0; pos + 4 <= size;) {
        uint16_t id = Get16(extra + pos);
        size_t length = Get16(extra + pos + 2);
        if (length > size - pos - 4) break;
        if (id == kZip64ExtraId) {
            const unsigned char* field = extra + pos + 4;
            size_t left = length;
            // Takes the next eight bytes of the block and steps past them; false when the block is
            // too short for a field that the record needs.
            auto take64 = [&](uint64_t& value) {
                if (left < 8) return false;
                value = Get64(field);
                field += 8;
                left -= 8;
                return true;
            };
            if (needUncompressed && !take64(record.uncompressedSize)) return Status::BadArchive;
            if (needCompressed && !take64(record.compressedSize)) return Status::BadArchive;
            if (needOffset && !take64(record.localHeaderOffset)) return Status::BadArchive;
            if (diskSaturated) {
                if (left < 4) return Status::BadArchive;
                // The flag changes meaning here: from now on it says that the entry starts on
                // another disk, which the caller answers with Unsupported.
                diskSaturated = Get32(field) != 0;
            }
            return Status::Ok;
        }
        pos += 4 + length;
    }
    // A field was saturated but no Zip64 block gave its real value, so the record cannot be used.
    return Status::BadArchive;
}

Status ParseDirectory(const std::vector<unsigned char>& bytes, const DirectoryLocation& location,
                      std::vector<CentralRecord>& records) {
    // Open has already limited the count to what fits in the directory's bytes, so a bogus count
    // cannot ask for a huge reservation.
    records.reserve(static_cast<size_t>(location.entryCount));
    size_t pos = 0;
    for (uint64_t i = 0; i < location.entryCount; ++i) {
        // pos never passes bytes.size(), because each step forward was checked against what was
        // left, so this subtraction cannot wrap.
        if (bytes.size() - pos < kCentralHeaderSize) return Status::BadArchive;
        const unsigned char* p = bytes.data() + pos;
        if (Get32(p) != kCentralHeaderSignature) return Status::BadArchive;
        size_t nameLength = Get16(p + 28), extraLength = Get16(p + 30), commentLength = Get16(p + 32);
        if (bytes.size() - pos - kCentralHeaderSize < nameLength + extraLength + commentLength) return Status::BadArchive;

        CentralRecord record;
        record.versionMadeBy = Get16(p + 4);
        record.flags = Get16(p + 8);
        record.method = Get16(p + 10);
        record.dosTime = Get16(p + 12);
        record.dosDate = Get16(p + 14);
        record.crc = Get32(p + 16);
        record.compressedSize = Get32(p + 20);
        record.uncompressedSize = Get32(p + 24);
        record.externalAttributes = Get32(p + 38);
        record.localHeaderOffset = Get32(p + 42);
        const unsigned char* name = p + kCentralHeaderSize;
        record.name.assign(reinterpret_cast<const char*>(name), nameLength);
        record.utf8Name = (record.flags & kFlagUtf8Name) != 0;
        record.encrypted = (record.flags & kFlagEncrypted) != 0;
        bool diskSaturated = Get16(p + 34) == kSaturated16;
        if (!diskSaturated && Get16(p + 34) != 0) return Status::Unsupported;
        // Must run before the offset and size checks below, which need the real 64-bit values and
        // not the saturated ones.
        Status status = ApplyZip64Extra(name + nameLength, extraLength, record, diskSaturated);
        if (status != Status::Ok) return status;
        if (diskSaturated) return Status::Unsupported;

        // Every entry's header and data lie in front of the directory.
        if (record.localHeaderOffset > location.start - location.bias) return Status::BadArchive;
        // From here on the offset is absolute. The test above compared it with the directory's
        // stated offset, so adding the bias cannot overflow or pass location.start.
        record.localHeaderOffset += location.bias;
        uint64_t room = location.start - record.localHeaderOffset;
        // Counts only the fixed 30 bytes of the local header, as the lengths of its name and extra
        // field are not known yet; ReadLocalHeader repeats the check with them.
        if (room < kLocalHeaderSize || record.compressedSize > room - kLocalHeaderSize) return Status::BadArchive;

        records.push_back(std::move(record));
        pos += kCentralHeaderSize + nameLength + extraLength + commentLength;
    }
    return Status::Ok;
}

}  // namespace

// What an open archive consists of. The records do not change after Open, so an EntryStream may
// keep a pointer to one of them.
struct Reader::Directory {
    Input* input = nullptr;
    std::vector<CentralRecord> records;
    uint64_t start = 0;  // entry data must end here
    // Index into records, or -1 when there are none; Current() may be called only when it is not
    // negative.
    int64_t current = -1;

    const CentralRecord& Current() const { return records[static_cast<size_t>(current)]; }

    // Checks the current entry's local header against its record; gives the
    // position of the entry's data and, on request, the local extra data.
    Status ReadLocalHeader(uint64_t& dataStart, std::vector<unsigned char>* extra) const {
        const CentralRecord& record = Current();
        unsigned char header[kLocalHeaderSize];
        if (!ReadAt(*input, record.localHeaderOffset, header, sizeof header)) return Status::ReadFailed;
        if (Get32(header) != kLocalHeaderSignature) return Status::BadLocalHeader;
        // Only the length of the local name is compared, not its bytes. The length matters most,
        // since the position of the data is computed from it.
        if (Get16(header + 8) != record.method || Get16(header + 26) != record.name.size())
            return Status::BadLocalHeader;
        // With a data descriptor the CRC and sizes follow the data, so the local header need not
        // hold them and the directory's values stand alone.
        if (!(record.flags & kFlagDataDescriptor)) {
            uint32_t compressed = Get32(header + 18), uncompressed = Get32(header + 22);
            if (Get32(header + 14) != record.crc) return Status::BadLocalHeader;
            // A saturated local size points to a Zip64 block in the local extra field, which is
            // not parsed here; the directory has already given the real value.
            if (compressed != kSaturated32 && compressed != record.compressedSize) return Status::BadLocalHeader;
            if (uncompressed != kSaturated32 && uncompressed != record.uncompressedSize) return Status::BadLocalHeader;
        }
        uint64_t extraStart = record.localHeaderOffset + kLocalHeaderSize + record.name.size();
        size_t extraLength = Get16(header + 28);
        if (extraStart > start || start - extraStart < extraLength) return Status::BadExtraData;
        if (extra) {
            extra->resize(extraLength);
            if (!ReadAt(*input, extraStart, extra->data(), extraLength)) return Status::BadExtraData;
        }
        dataStart = extraStart + extraLength;
        // Now that the full header length is known, the data must still end in front of the
        // directory. The test above ensures that dataStart is not past start.
        if (record.compressedSize > start - dataStart) return Status::BadArchive;
        return Status::Ok;
    }
};

// The reading state of one entry. Compressed bytes go through ReadRaw, which decrypts them, then
// through inflate or straight to the caller, and the CRC is taken over the result. It must stay at
// one address once inflate is set up, because zlib's state refers back to the z_stream; the Reader
// therefore holds it by pointer.
struct Reader::EntryStream {
    const CentralRecord* record = nullptr;
    Input* input = nullptr;
    uint64_t inputPosition = 0;
    uint64_t compressedLeft = 0;
    uint64_t produced = 0;
    uint32_t crc = 0;
    std::optional<TraditionalCipher> cipher;
    bool deflated = false;
    // Set only after inflateInit2 succeeded, so the destructor ends just a stream that was really
    // started.
    bool inflateReady = false;
    bool streamEnded = false;
    bool finished = false;
    Status failure = Status::Ok;
    z_stream zstream{};
    std::vector<unsigned char> chunk;

    ~EntryStream() {
        if (inflateReady) inflateEnd(&zstream);
    }

    // Callers must not ask for more than compressedLeft, or the subtraction would wrap. The
    // cipher's keys depend on every earlier byte, so the data has to pass through here once, in
    // order and without gaps.
    Status ReadRaw(unsigned char* buffer, size_t size) {
        if (!ReadAt(*input, inputPosition, buffer, size)) return Status::ReadFailed;
        if (cipher) cipher->Decrypt(buffer, size);
        inputPosition += size;
        compressedLeft -= size;
        return Status::Ok;
    }

    Status FillInput() {
        size_t size = static_cast<size_t>(std::min<uint64_t>(kInputChunk, compressedLeft));
        // Always the full chunk size, so the memory is allocated on the first call only. FillInput
        // runs only when avail_in is 0, so no unread input is overwritten.
        chunk.resize(kInputChunk);
        Status status = ReadRaw(chunk.data(), size);
        zstream.next_in = chunk.data();
        zstream.avail_in = static_cast<uInt>(size);
        return status;
    }

    // One inflate step into out; Ok while progress is possible.
    Status InflateStep(unsigned char* out, size_t size, size_t& written) {
        if (zstream.avail_in == 0 && compressedLeft > 0) {
            Status status = FillInput();
            if (status != Status::Ok) return status;
        }
        zstream.next_out = out;
        // zlib counts in uInt, so a larger buffer is filled over several steps; Inflate loops
        // until it is full.
        zstream.avail_out = static_cast<uInt>(std::min<size_t>(size, UINT_MAX));
        uInt before = zstream.avail_out;
        int result = inflate(&zstream, Z_NO_FLUSH);
        written = before - zstream.avail_out;
        if (result == Z_STREAM_END) {
            streamEnded = true;
            return Status::Ok;
        }
        if (result == Z_OK) return Status::Ok;
        // No progress without more input: the compressed data ended early.
        if (result == Z_BUF_ERROR && (zstream.avail_in > 0 || compressedLeft > 0)) return Status::Ok;
        return Status::DataError;
    }

    // Fills out completely or returns an error. got is updated before the status is tested, so
    // bytes produced ahead of an error are still counted.
    Status Inflate(unsigned char* out, size_t size, size_t& got) {
        while (got < size) {
            if (streamEnded) return Status::DataError;  // shorter than its recorded size
            size_t written = 0;
            Status status = InflateStep(out + got, size - got, written);
            got += written;
            if (status != Status::Ok) return status;
        }
        return Status::Ok;
    }

    // All recorded bytes are out: the deflate stream must end here and the
    // CRC must match.
    Status Finish() {
        while (deflated && !streamEnded) {
            // Room for one byte beyond the recorded size. A proper stream only has its end marker
            // left and writes nothing here; zlib needs this further call to reach Z_STREAM_END.
            unsigned char surplus;
            size_t written = 0;
            Status status = InflateStep(&surplus, 1, written);
            if (status != Status::Ok) return status;
            if (written) return Status::DataError;  // longer than its recorded size
        }
        return crc == record->crc ? Status::Ok : Status::CrcMismatch;
    }

    Status Read(unsigned char* out, size_t size, size_t& got) {
        // Never asks for more than the recorded size still allows. For a stored entry this also
        // keeps ReadRaw within compressedLeft, since OpenCurrentEntry made sure that both sizes
        // agree.
        size_t wanted = static_cast<size_t>(std::min<uint64_t>(size, record->uncompressedSize - produced));
        Status status = Status::Ok;
        if (deflated) {
            status = Inflate(out, wanted, got);
        } else if (wanted > 0) {
            status = ReadRaw(out, wanted);
            if (status == Status::Ok) got = wanted;
        }
        // crc32 takes a uInt length, so a longer run is fed in pieces. The CRC covers the plain,
        // inflated bytes.
        for (size_t done = 0; done < got;) {
            uInt piece = static_cast<uInt>(std::min<size_t>(got - done, UINT_MAX));
            crc = static_cast<uint32_t>(crc32(crc, out + done, piece));
            done += piece;
        }
        produced += got;
        // Also true on the first call for an empty entry, even with size 0, so its stream end and
        // CRC are checked as well.
        if (status == Status::Ok && produced == record->uncompressedSize) {
            status = Finish();
            finished = status == Status::Ok;
        }
        return status;
    }
};

Reader::Reader() = default;
Reader::~Reader() { Close(); }

Status Reader::Open(Input& input, const ReaderLimits& limits) {
    // Nothing is stored in the reader until every step has succeeded, so a failed Open leaves it
    // closed and ready for another try.
    if (directory_) return Status::BadArgument;
    DirectoryLocation location;
    Status status = LocateDirectory(input, location);
    if (status != Status::Ok) return status;
    if (location.size > limits.maxDirectoryBytes) return Status::TooLarge;
    // Each record takes at least 46 bytes: a directory of 460 bytes can hold 10 entries at most.
    // ParseDirectory relies on this before it reserves memory.
    if (location.entryCount > location.size / kCentralHeaderSize) return Status::BadArchive;

    std::vector<unsigned char> bytes(static_cast<size_t>(location.size));
    if (!ReadAt(input, location.start, bytes.data(), bytes.size())) return Status::ReadFailed;
    auto directory = std::make_unique<Directory>();
    status = ParseDirectory(bytes, location, directory->records);
    if (status != Status::Ok) return status;
    directory->input = &input;
    directory->start = location.start;
    directory->current = directory->records.empty() ? -1 : 0;
    directory_ = std::move(directory);
    return Status::Ok;
}

Status Reader::OpenMemory(const void* data, size_t size, const ReaderLimits& limits) {
    // Tested here as well as in Open, because replacing ownedInput_ would destroy the input that
    // an open directory still points to.
    if (directory_) return Status::BadArgument;
    ownedInput_ = std::make_unique<MemoryInput>(data, size);
    Status status = Open(*ownedInput_, limits);
    if (status != Status::Ok) ownedInput_.reset();
    return status;
}

void Reader::Close() {
    // The order follows the pointers: the stream refers to a record and the input, and the
    // directory refers to the input.
    stream_.reset();
    directory_.reset();
    ownedInput_.reset();
}

bool Reader::IsOpen() const { return directory_ != nullptr; }

uint64_t Reader::EntryCount() const { return directory_ ? directory_->records.size() : 0; }

int64_t Reader::CurrentIndex() const { return directory_ ? directory_->current : -1; }

Status Reader::GoToFirstEntry() {
    if (!directory_) return Status::BadArgument;
    stream_.reset();
    directory_->current = directory_->records.empty() ? -1 : 0;
    return directory_->current < 0 ? Status::EndOfList : Status::Ok;
}

Status Reader::GoToNextEntry() {
    if (!directory_ || directory_->current < 0) return Status::BadArgument;
    stream_.reset();
    // At the last entry the index stays where it is, though an open stream has already been
    // closed.
    if (static_cast<uint64_t>(directory_->current) + 1 >= directory_->records.size()) return Status::EndOfList;
    ++directory_->current;
    return Status::Ok;
}

Status Reader::Locate(const std::string& name, NameMatch match) {
    if (!directory_) return Status::BadArgument;
    const auto& records = directory_->records;
    for (size_t i = 0; i < records.size(); ++i) {
        // A linear scan over the records. The stream is reset only after a match, so a failed
        // search also leaves an entry that is being read open.
        if (!NamesMatch(records[i].name, name, match)) continue;
        stream_.reset();
        directory_->current = static_cast<int64_t>(i);
        return Status::Ok;
    }
    return Status::NotFound;
}

Status Reader::GetCurrentEntryInfo(EntryInfo& info) {
    if (!directory_ || directory_->current < 0) return Status::BadArgument;
    const CentralRecord& record = directory_->Current();
    // Works on a copy, so info stays untouched when the local header is bad. An entry being read
    // is not disturbed, as its next read seeks to its own position.
    EntryInfo result = record;
    uint64_t dataStart = 0;
    Status status = directory_->ReadLocalHeader(dataStart, &result.localExtra);
    if (status != Status::Ok) return status;
    info = std::move(result);
    return Status::Ok;
}

Status Reader::OpenCurrentEntry(const char* password) {
    if (!directory_ || directory_->current < 0) return Status::BadArgument;
    // Whatever was open is closed first, so after a failure no entry is open. stream_ is set only
    // at the very end.
    stream_.reset();
    const CentralRecord& record = directory_->Current();
    if (record.flags & kFlagStrongEncryption) return Status::Unsupported;
    if (record.method != kMethodStored && record.method != kMethodDeflated) return Status::Unsupported;
    uint64_t dataStart = 0;
    Status status = directory_->ReadLocalHeader(dataStart, nullptr);
    if (status != Status::Ok) return status;

    auto stream = std::make_unique<EntryStream>();
    stream->record = &record;
    stream->input = directory_->input;
    stream->inputPosition = dataStart;
    stream->compressedLeft = record.compressedSize;
    if (record.flags & kFlagEncrypted) {
        if (!password) return Status::WrongPassword;
        if (stream->compressedLeft < kEncryptionHeaderSize) return Status::DataError;
        unsigned char header[kEncryptionHeaderSize];
        stream->cipher.emplace(password);
        // Reading the 12 bytes through ReadRaw both moves past them and brings the keys to the
        // state the data needs. They count in the compressed size, so compressedLeft then covers
        // the data alone.
        status = stream->ReadRaw(header, sizeof header);
        if (status != Status::Ok) return status;
        // The header's last byte repeats the CRC's high byte, or the time's
        // when the CRC followed the data.
        unsigned char check = record.flags & kFlagDataDescriptor ? static_cast<unsigned char>(record.dosTime >> 8)
                                                                 : static_cast<unsigned char>(record.crc >> 24);
        // For a CRC of 0xCBF43926 the expected byte is 0xCB. One byte can also match by chance, so
        // the CRC check at the end of the data still matters.
        if (header[kEncryptionHeaderSize - 1] != check) return Status::WrongPassword;
    }
    if (record.method == kMethodDeflated) {
        if (record.uncompressedSize > MostInflatedFrom(stream->compressedLeft)) return Status::DataError;
        // Negative window bits select raw deflate, as ZIP entries carry no zlib header or trailer.
        if (inflateInit2(&stream->zstream, -MAX_WBITS) != Z_OK) return Status::DataError;
        stream->deflated = stream->inflateReady = true;
    } else if (stream->compressedLeft != record.uncompressedSize) {
        return Status::DataError;
    }
    stream_ = std::move(stream);
    return Status::Ok;
}

Status Reader::ReadCurrentEntry(void* buffer, size_t size, size_t& bytesRead, bool& atEnd) {
    bytesRead = 0;
    atEnd = false;
    if (!stream_ || (!buffer && size > 0)) return Status::BadArgument;
    // A failure is kept and returned again on later calls, because the inflate and cipher state
    // cannot be resumed after it. Reading on needs a new OpenCurrentEntry.
    if (stream_->failure != Status::Ok) return stream_->failure;
    if (!stream_->finished) {
        stream_->failure = stream_->Read(static_cast<unsigned char*>(buffer), size, bytesRead);
        if (stream_->failure != Status::Ok) return stream_->failure;
    }
    atEnd = stream_->finished;
    return Status::Ok;
}

Status Reader::CloseCurrentEntry() {
    if (!stream_) return Status::BadArgument;
    stream_.reset();
    return Status::Ok;
}

bool Reader::IsEntryOpen() const { return stream_ != nullptr; }

// Built on the streaming calls, so an entry that was being read is closed, and none is open
// afterwards. The limit is tested before that, so TooLarge leaves an open entry alone.
Status Reader::ExtractCurrentEntry(std::vector<unsigned char>& data, size_t limit, const char* password) {
    data.clear();
    if (!directory_ || directory_->current < 0) return Status::BadArgument;
    const uint64_t size = directory_->Current().uncompressedSize;
    if (size > limit) return Status::TooLarge;
    Status status = OpenCurrentEntry(password);
    if (status != Status::Ok) return status;
    // A stored entry's bytes are all there; a deflated one's buffer grows
    // with the bytes that really come out, so a recorded size the data does
    // not bear out costs no memory.
    size_t got = 0;
    bool atEnd = false;
    while (status == Status::Ok && !atEnd) {
        // The buffer grows only when it is full and never beyond the recorded size, so at the end
        // it holds exactly the entry and needs no trimming.
        if (got == data.size()) {
            data.resize(stream_->deflated ? NextExtractSize(got, size) : static_cast<size_t>(size));
        }
        size_t piece = 0;
        status = ReadCurrentEntry(data.data() + got, data.size() - got, piece, atEnd);
        got += piece;
        // Guards against looping forever if a call were to succeed without bringing any bytes.
        if (status == Status::Ok && !atEnd && piece == 0) status = Status::DataError;
    }
    stream_.reset();
    // On failure the caller gets an empty vector, not the part that came out before the error.
    if (status != Status::Ok) data.clear();
    return status;
}

}  // namespace Zip
