#pragma once
// ZIP archives whose entries may be far larger than the test can hold:
// an entry of zeros is deflated a piece at a time, so a gigabyte costs the
// test only its compressed megabyte.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace QelixTest {

struct DeflatedEntry {
    std::string name;
    std::string data;    // the entry's bytes, unless it is made of zeros
    uint64_t zeros = 0;  // the count of zero bytes that follow `data`
};

// Feeds `size` bytes to the stream (none with Z_FINISH to end it) and
// appends what it gives out.
void DeflatePiece(z_stream& stream, const void* piece, size_t size, int flush, std::string& out);

// The entries deflated, in order, with the central directory at the end.
std::string DeflatedArchive(const std::vector<DeflatedEntry>& entries);

}  // namespace QelixTest
