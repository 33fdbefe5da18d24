#pragma once
// Deflates a PNG's filtered rows into one zlib stream, a band of rows at a
// time on worker threads. Each band is compressed on its own but with the
// 32 KiB before it as the dictionary, so matches reach back across bands as
// in one stream; the bands are joined, each ended on a byte, and their
// checksums combined. A band ends where its rows cost about as much to
// deflate as a full band of unfiltered rows, so that the costly ones are
// shared by more workers. Each deflater holds the band being filled and
// bands on the workers of at most a full band's bytes a worker; the
// workers are shared by every deflater and kept for the next picture.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace Threads {
class WorkerThreads;
}

class PngBandDeflater {
public:
    // Takes the zlib stream's bytes in order; false stops the deflating.
    using Output = std::function<bool(const uint8_t* data, size_t size)>;
    struct Band;

    PngBandDeflater(int memoryLevel, Output output);
    ~PngBandDeflater();
    PngBandDeflater(const PngBandDeflater&) = delete;
    PngBandDeflater& operator=(const PngBandDeflater&) = delete;

    // Adds the next row, to be deflated with the given zlib strategy.
    bool AddRow(const uint8_t* data, size_t size, int strategy);
    // Deflates what is left and ends the stream with its checksum.
    bool Finish();

private:
    bool SendBand();
    bool TakeOldest();
    bool Emit(const Band& band);

    int memoryLevel_;
    Output output_;
    bool failed_ = false;
    bool headerSent_ = false;
    std::unique_ptr<Band> filling_;
    uLong checksum_ = 1;             // adler32 of the rows emitted
    struct Running {
        std::unique_ptr<Band> band;
        uint64_t ticket;
    };
    std::deque<Running> running_;    // bands on the workers, oldest first
    size_t runningBytes_ = 0;        // their rows' bytes
    Threads::WorkerThreads* workers_ = nullptr;   // shared, kept beyond the deflater
};
