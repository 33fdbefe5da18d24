#pragma once
// Writes a PNG (8-bit RGBA, not interlaced) row by row: each row is
// filtered by whichever of the five filters leaves the smallest values and
// deflated as it arrives, so an image of any height takes only a few rows
// of memory besides the compressor's own.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class PngStreamEncoder {
public:
    // Takes the encoded bytes in order; false stops the encoding.
    using Sink = std::function<bool(const void* data, size_t size)>;

    PngStreamEncoder(int width, int height, Sink sink);
    ~PngStreamEncoder();
    PngStreamEncoder(const PngStreamEncoder&) = delete;
    PngStreamEncoder& operator=(const PngStreamEncoder&) = delete;

    // Adds the next row: `width` pixels of blue, green, red, alpha (the
    // order of a 32-bit bitmap), written as they are, alpha included.
    // False after any failure, or beyond the last row.
    bool AddRow(const uint8_t* bgra);
    // Ends the image, once; true only when every row was added and every
    // byte taken by the sink.
    bool Finish();

private:
    bool Start();
    bool Deflate(const uint8_t* data, size_t size, int flush);
    bool WriteChunk(const char* type, const uint8_t* data, size_t size);
    void ChooseFilter();

    int width_;
    int height_;
    int rowsAdded_ = 0;
    Sink sink_;
    bool failed_ = false;
    bool started_ = false;
    bool finished_ = false;
    z_stream stream_{};
    bool streamReady_ = false;
    std::vector<uint8_t> current_;   // the row being added, as RGBA
    std::vector<uint8_t> previous_;  // the row above it (zeros for the first)
    std::vector<uint8_t> filtered_;  // filter byte and filtered row, best so far
    std::vector<uint8_t> trial_;     // the same for the filter being tried
    std::vector<uint8_t> output_;    // deflated bytes waiting for a chunk
};

