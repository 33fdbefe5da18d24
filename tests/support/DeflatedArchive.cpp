/*
 * Builds a ZIP archive in memory from entries made of given data followed by a run of zeros. Each
 * entry is compressed first, because its header states the checksum and both sizes ahead of the
 * data. The local headers and data go straight into the archive while the central directory grows
 * beside it, to be appended at the end with the closing record.
 */
#include "tests/support/DeflatedArchive.h"

#include <algorithm>

namespace QelixTest {
namespace {

constexpr uint16_t kMethodDeflated = 8;
constexpr size_t kPieceBytes = 1 << 20;

// Writes the low byte first, as ZIP requires: 0x0014 becomes 14 00.
void Put16(std::string& out, uint32_t value) {
    for (int i = 0; i < 2; ++i) out += static_cast<char>(value >> (8 * i));
}

void Put32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}

struct Deflated {
    std::string bytes;
    uint32_t crc = 0;
    uint64_t size = 0;
};

Deflated Deflate(const DeflatedEntry& entry) {
    Deflated result;
    z_stream stream{};
    // Negative window bits produce a raw deflate stream without the zlib header and trailer, which
    // is the form ZIP entries hold.
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    result.crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                                             static_cast<uInt>(entry.data.size())));
    DeflatePiece(stream, entry.data.data(), entry.data.size(), Z_NO_FLUSH, result.bytes);
    const std::string zeros(kPieceBytes, '\0');
    // The zeros are fed in pieces of at most 1 MiB, so a huge entry never exists uncompressed in
    // memory. A run of 2.5 MiB takes three rounds: 1, 1 and 0.5 MiB. The checksum carries on from
    // the data before it.
    for (uint64_t left = entry.zeros; left > 0;) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, kPieceBytes));
        result.crc = static_cast<uint32_t>(crc32(result.crc, reinterpret_cast<const Bytef*>(zeros.data()),
                                                 static_cast<uInt>(piece)));
        DeflatePiece(stream, zeros.data(), piece, Z_NO_FLUSH, result.bytes);
        left -= piece;
    }
    // Without this last call the stream would lack its final block and any output zlib still holds
    // back.
    DeflatePiece(stream, nullptr, 0, Z_FINISH, result.bytes);
    deflateEnd(&stream);
    result.size = entry.data.size() + entry.zeros;
    return result;
}

// The fields local and central headers share, from the version needed on.
std::string CommonFields(const Deflated& deflated, const std::string& name) {
    std::string fields;
    Put16(fields, 20);  // version needed
    Put16(fields, 0);   // flags
    Put16(fields, kMethodDeflated);
    Put32(fields, 0);  // DOS time and date
    Put32(fields, deflated.crc);
    // Both sizes are 32-bit fields, so an entry has to stay below 4 GiB, compressed and
    // uncompressed.
    Put32(fields, static_cast<uint32_t>(deflated.bytes.size()));
    Put32(fields, static_cast<uint32_t>(deflated.size));
    Put16(fields, static_cast<uint32_t>(name.size()));
    Put16(fields, 0);  // extra length
    return fields;
}

}  // namespace

// Appends whatever output zlib yields for one piece of input. A completely filled buffer may mean
// more is waiting, so the loop runs until some of the buffer stays free; by then the input is used
// up too.
void DeflatePiece(z_stream& stream, const void* piece, size_t size, int flush, std::string& out) {
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(piece));
    stream.avail_in = static_cast<uInt>(size);
    char buffer[1 << 16];
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        deflate(&stream, flush);
        out.append(buffer, sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0);
}

std::string DeflatedArchive(const std::vector<DeflatedEntry>& entries) {
    std::string archive;
    std::string directory;
    for (const DeflatedEntry& entry : entries) {
        const Deflated deflated = Deflate(entry);
        // Taken before the local header is appended, since the directory must point at that
        // header's first byte.
        const uint32_t offset = static_cast<uint32_t>(archive.size());
        Put32(archive, 0x04034B50);
        archive += CommonFields(deflated, entry.name) + entry.name + deflated.bytes;
        Put32(directory, 0x02014B50);
        Put16(directory, 20);  // version made by
        directory += CommonFields(deflated, entry.name);
        Put16(directory, 0);  // comment length
        Put16(directory, 0);  // disk
        Put16(directory, 0);  // internal attributes
        Put32(directory, 0);  // external attributes
        Put32(directory, offset);
        directory += entry.name;
    }
    // The directory starts where the last entry ended, so its offset is read before it is
    // appended.
    const uint32_t directoryOffset = static_cast<uint32_t>(archive.size());
    archive += directory;
    Put32(archive, 0x06054B50);
    Put16(archive, 0);
    Put16(archive, 0);
    // The count appears twice, for this disk and for the whole archive, which are the same here.
    // Each field has 16 bits, enough for 65535 entries.
    Put16(archive, static_cast<uint32_t>(entries.size()));
    Put16(archive, static_cast<uint32_t>(entries.size()));
    Put32(archive, static_cast<uint32_t>(directory.size()));
    Put32(archive, directoryOffset);
    Put16(archive, 0);
    return archive;
}

}  // namespace QelixTest
