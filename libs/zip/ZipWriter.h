#pragma once
// Builds a ZIP archive in memory: stored or deflated entries with DOS times,
// then the central directory. No Zip64: entries and the archive must stay
// below 4 GiB and 65535 entries (TooLarge otherwise).
//
//   Zip::Writer writer(expectedBytes);
//   writer.AddEntry("index.json", text.data(), text.size(), Zip::Compression::Deflated, when);
//   writer.AddEntry("image.webp", webp.data(), webp.size(), Zip::Compression::Stored, when);
//   std::vector<unsigned char> archive;
//   if (writer.Finish(archive) != Zip::Status::Ok) ...
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "libs/zip/ZipStatus.h"

namespace Zip {

enum class Compression { Stored, Deflated };

struct DosDateTime {
    uint16_t date = 1 << 5 | 1;  // 1980-01-01
    uint16_t time = 0;           // 00:00:00
};

// Packs a calendar time (local time, as ZIP tools expect). Seconds round down
// to even; times before 1980 give 1980-01-01 00:00:00 and times after 2107
// give 2107-12-31 23:59:58, the range the fields can hold.
DosDateTime ToDosDateTime(int year, int month, int day, int hour, int minute, int second);

class Writer {
public:
    // reserveBytes: expected archive size, to spare reallocations.
    explicit Writer(size_t reserveBytes = 0);

    // Appends one entry; data is copied (deflated with zlib's default level).
    // BadArgument for an empty name, one over 65535 bytes or one already added;
    // TooLarge past the limits above. A failed entry leaves the archive as it was.
    Status AddEntry(const std::string& name, const void* data, size_t size, Compression compression,
                    DosDateTime when);

    // Appends the central directory and hands the archive over; the writer
    // starts a new, empty archive afterwards.
    Status Finish(std::vector<unsigned char>& archive);

private:
    struct Entry {
        std::string name;
        uint16_t method;
        DosDateTime when;
        uint32_t crc;
        uint32_t compressedSize;
        uint32_t size;
        uint32_t localHeaderOffset;
    };

    std::vector<unsigned char> bytes_;
    std::vector<Entry> entries_;
    std::set<std::string> names_;
};

}  // namespace Zip
