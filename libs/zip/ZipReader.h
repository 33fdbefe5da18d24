#pragma once
// Reads ZIP archives: stored and deflated entries, the traditional password
// cipher, Zip64 records. Every operation answers a Status; hostile archives
// (truncated, bogus offsets or sizes, directories that overlap the data)
// give an error status, never a crash or an out-of-bounds read.
//
// Typical use:
//   Zip::Reader reader;
//   if (reader.OpenMemory(bytes, size) != Zip::Status::Ok) ...
//   if (reader.Locate("skin/main.xml", Zip::NameMatch::IgnoreAsciiCase) == Zip::Status::Ok) {
//       std::vector<unsigned char> data;
//       reader.ExtractCurrentEntry(data, 4 << 20);
//   }
//
// Streaming an entry in pieces:
//   reader.OpenCurrentEntry(password);          // nullptr: no password
//   size_t got; bool atEnd = false;
//   while (!atEnd && reader.ReadCurrentEntry(buffer, sizeof buffer, got, atEnd) == Zip::Status::Ok) ...
//   reader.CloseCurrentEntry();
//
// The directory is read into memory once at open (bounded by
// ReaderLimits::maxDirectoryBytes); entry data is read on demand. One thread
// at a time per reader.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libs/zip/ZipInput.h"
#include "libs/zip/ZipStatus.h"

namespace Zip {

struct ReaderLimits {
    uint64_t maxDirectoryBytes = 64u << 20;  // larger central directories are refused (TooLarge)
};

enum class NameMatch { Exact, IgnoreAsciiCase };

struct EntryInfo {
    std::string name;            // the stored name, bytes as in the archive (UTF-8 when utf8Name)
    bool utf8Name = false;       // general-purpose flag bit 11
    uint16_t versionMadeBy = 0;  // high byte: host system (0 MS-DOS, 3 Unix, ...)
    uint16_t flags = 0;          // general-purpose flags
    uint16_t method = 0;         // 0 stored, 8 deflated
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    uint32_t crc = 0;
    uint32_t externalAttributes = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    bool encrypted = false;
    std::vector<unsigned char> localExtra;  // the local header's extra field
};

class Reader {
public:
    Reader();
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads the directory through input, which stays the caller's and must
    // outlive the reader (or the next Close). The first entry becomes current.
    // BadArgument when an archive is already open.
    Status Open(Input& input, const ReaderLimits& limits = {});
    // The same over a memory block that the caller keeps alive.
    Status OpenMemory(const void* data, size_t size, const ReaderLimits& limits = {});
    // Closes the current entry and the archive; the reader can open another.
    void Close();
    bool IsOpen() const;

    uint64_t EntryCount() const;
    // Index of the current entry (0-based) or -1 when there is none.
    int64_t CurrentIndex() const;

    // Moving to another entry closes the current entry.
    Status GoToFirstEntry();  // EndOfList when the archive is empty
    Status GoToNextEntry();   // EndOfList after the last entry
    // Finds the first entry (in directory order) whose stored name equals name;
    // NotFound leaves the current entry as it was.
    Status Locate(const std::string& name, NameMatch match);

    // The current entry's directory record plus its local extra data. The
    // local header is read and checked: BadLocalHeader when it disagrees with
    // the directory, BadExtraData when its extra field lies outside the archive.
    Status GetCurrentEntryInfo(EntryInfo& info);

    // Prepares the current entry for reading. password may be nullptr; an
    // encrypted entry opened without one, or with a wrong one, gives WrongPassword.
    // A deflated entry that records more bytes than its compressed data can
    // inflate to gives DataError.
    Status OpenCurrentEntry(const char* password = nullptr);
    // Reads up to size bytes of the entry's data. bytesRead tells how many;
    // atEnd turns true with the call that delivers the last byte (at once for
    // an empty entry). The CRC and sizes are checked when the end is reached:
    // CrcMismatch or DataError then, with the bytes still counted in bytesRead.
    Status ReadCurrentEntry(void* buffer, size_t size, size_t& bytesRead, bool& atEnd);
    Status CloseCurrentEntry();
    bool IsEntryOpen() const;

    // Reads the whole current entry into data, refusing (TooLarge) an entry
    // whose recorded size exceeds limit before allocating anything. The
    // memory taken follows the bytes that come out, whatever size the
    // archive records.
    Status ExtractCurrentEntry(std::vector<unsigned char>& data, size_t limit, const char* password = nullptr);

private:
    struct Directory;
    struct EntryStream;

    std::unique_ptr<MemoryInput> ownedInput_;
    std::unique_ptr<Directory> directory_;
    std::unique_ptr<EntryStream> stream_;
};

}  // namespace Zip
