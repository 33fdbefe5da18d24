// Inflating a 4 MiB deflated entry through Zip::Reader (with its size and
// CRC checks) against zlib's own inflate of the same deflate stream.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "libs/zip/ZipReader.h"
#include "libs/zip/ZipWriter.h"
#include "tests/support/BenchTimer.h"

namespace {

constexpr size_t kEntrySize = 4 << 20;
constexpr int kRounds = 15;

// Layout-like text with numbers, as skins and project data look.
std::vector<unsigned char> MakeEntry() {
    std::vector<unsigned char> data;
    data.reserve(kEntrySize);
    // The fixed seed gives the same bytes on each run, so timings from different runs compare the
    // same work; the unsigned arithmetic wraps, which is well defined.
    unsigned seed = 12345;
    while (data.size() < kEntrySize) {
        seed = seed * 1103515245u + 12345u;
        // The shifts bind tighter than the masks, so pos runs over 0 to 1023 and 0 to 511.
        std::string line = "<Button name=\"item" + std::to_string(seed % 9973) + "\" pos=\"" +
                           std::to_string(seed >> 20 & 1023) + "," + std::to_string(seed >> 8 & 511) +
                           "\" text=\"" + std::to_string(seed) + "\"/>\n";
        data.insert(data.end(), line.begin(), line.end());
    }
    // The last line usually overshoots the size; cutting it back gives exactly kEntrySize bytes,
    // the count total_out is compared with.
    data.resize(kEntrySize);
    return data;
}

}  // namespace

int wmain() {
    const std::vector<unsigned char> entry = MakeEntry();
    Zip::Writer writer;
    std::vector<unsigned char> archive;
    if (writer.AddEntry("big.xml", entry.data(), entry.size(), Zip::Compression::Deflated, {}) != Zip::Status::Ok ||
        writer.Finish(archive) != Zip::Status::Ok) {
        std::printf("cannot write the archive\n");
        return 1;
    }
    // The entry's deflate stream starts after the 30-byte local header and its name.
    const unsigned char* stream = archive.data() + 30 + 7;
    // What follows the stream is taken off as well: the central directory record of 46 bytes and
    // the 7 of "big.xml", then the 22-byte end record. With the 37 in front that makes 112 bytes,
    // which holds for one entry without extra fields or comments.
    const size_t streamSize = archive.size() - 30 - 7 - (46 + 7) - 22;

    std::vector<unsigned char> out(kEntrySize);
    bool zlibOk = true;
    double zlibMs = QelixTest::BestMilliseconds(kRounds, [&] {
        z_stream z{};
        // Negative window bits select a raw deflate stream, as zip entries hold, with no zlib
        // header or checksum.
        inflateInit2(&z, -MAX_WBITS);
        z.next_in = const_cast<unsigned char*>(stream);
        z.avail_in = static_cast<uInt>(streamSize);
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        // After one failed round the && skips inflate in the later ones, so a failure stays
        // recorded.
        zlibOk = zlibOk && inflate(&z, Z_FINISH) == Z_STREAM_END && z.total_out == kEntrySize;
        inflateEnd(&z);
    });
    bool zlibMatches = out == entry;

    bool readerOk = true;
    std::vector<unsigned char> extracted;
    // A new reader each round puts opening and locating into the measured time; the comparison of
    // the bytes stays outside it.
    double readerMs = QelixTest::BestMilliseconds(kRounds, [&] {
        Zip::Reader reader;
        readerOk = readerOk && reader.OpenMemory(archive.data(), archive.size()) == Zip::Status::Ok &&
                   reader.Locate("big.xml", Zip::NameMatch::Exact) == Zip::Status::Ok &&
                   reader.ExtractCurrentEntry(extracted, kEntrySize) == Zip::Status::Ok;
    });
    bool readerMatches = extracted == entry;

    std::printf("entry: %zu bytes, deflated to %zu\n", entry.size(), streamSize);
    std::printf("zlib inflate:          %8.2f ms  %s\n", zlibMs, zlibOk && zlibMatches ? "ok" : "FAILED");
    std::printf("Zip::Reader (crc too): %8.2f ms  %s\n", readerMs, readerOk && readerMatches ? "ok" : "FAILED");
    std::printf("ratio reader / zlib:   %8.2f\n", readerMs / zlibMs);
    return zlibOk && zlibMatches && readerOk && readerMatches ? 0 : 1;
}
