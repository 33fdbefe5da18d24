#pragma once
// Writes a PNG (8 bits a channel or an index, not interlaced) row by row:
// each row is filtered as it arrives and deflated with a band of rows
// around it, so an image of any height takes only a few bands of memory
// besides the compressors' own.
//
// Rows of few colours (text, flat areas, shifted gradients) are left
// unfiltered, where deflate finds their repeats; other rows (photos) get
// whichever of the five filters leaves the smallest values, deflated with
// the strategy that suits such data.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/shell/PngBandDeflater.h"

// A set of 32-bit colours that holds at most `limit` of them.
class PngColorSet {
public:
    explicit PngColorSet(size_t limit);
    // False, the set unchanged, when the colour is new and the set full.
    bool Add(uint32_t color);
    // The colour's place in the order of adding, or -1.
    int IndexOf(uint32_t color) const;
    size_t Size() const { return colors_.size(); }
    const std::vector<uint32_t>& Colors() const { return colors_; }
    void Clear();

private:
    size_t Slot(uint32_t color) const;

    size_t limit_;
    std::vector<uint32_t> colors_;
    std::vector<int> slots_;   // index into colors_ + 1, 0 for a free slot
};

// How the pixels are stored: with alpha, without (every pixel opaque), or
// as indexes into a palette of at most 256 colours (opaque too).
struct PngColors {
    enum class Kind { kRgba, kRgb, kPalette };
    Kind kind = Kind::kRgba;
    std::vector<uint32_t> palette;   // 0xRRGGBB, for kPalette

    static PngColors WithAlpha() { return {}; }
    static PngColors Opaque() { return {Kind::kRgb, {}}; }
    static PngColors Indexed(std::vector<uint32_t> colors) { return {Kind::kPalette, std::move(colors)}; }
};

// The colours an opaque picture's rows hold, while there are at most 256.
class PngPaletteFinder {
public:
    PngPaletteFinder() : colors_(256) {}
    // False once the rows so far hold more colours than a palette can.
    bool AddRow(const uint8_t* bgra, int width);
    // A palette when every row added fits one, else plain opaque pixels.
    PngColors Result() const;

private:
    PngColorSet colors_;
    bool overflowed_ = false;
};

class PngStreamEncoder {
public:
    // Takes the encoded bytes in order; false stops the encoding.
    using Sink = std::function<bool(const void* data, size_t size)>;

    PngStreamEncoder(int width, int height, Sink sink, PngColors colors = PngColors::WithAlpha());
    ~PngStreamEncoder();
    PngStreamEncoder(const PngStreamEncoder&) = delete;
    PngStreamEncoder& operator=(const PngStreamEncoder&) = delete;

    // Adds the next row: `width` pixels of blue, green, red, alpha (the
    // order of a 32-bit bitmap). Alpha is written with kRgba only; with a
    // palette every pixel must be one of its colours.
    // False after any failure, or beyond the last row.
    bool AddRow(const uint8_t* bgra);
    // Ends the image, once; true only when every row was added and every
    // byte taken by the sink.
    bool Finish();

private:
    bool Start();
    bool ConvertRow(const uint8_t* bgra);
    bool HasFewColors();
    bool TakeDeflated(const uint8_t* data, size_t size);
    bool SendIdatChunk();
    bool WriteChunk(const char* type, const uint8_t* data, size_t size);
    int ChooseFilter();

    int width_;
    int height_;
    int rowsAdded_ = 0;
    Sink sink_;
    PngColors colors_;
    size_t bytesPerPixel_;
    bool failed_ = false;
    bool started_ = false;
    bool finished_ = false;
    std::unique_ptr<PngBandDeflater> deflater_;
    PngColorSet palette_;             // the palette's colours, to find their indexes
    PngColorSet rowColors_;           // the colours of the row being added
    std::vector<uint8_t> current_;   // the row being added, as stored
    std::vector<uint8_t> previous_;  // the row above it (zeros for the first)
    std::vector<uint8_t> filtered_;  // filter byte and filtered row, best so far
    std::vector<uint8_t> trial_;     // the same for the filter being tried
    std::vector<uint8_t> output_;    // deflated bytes waiting for a chunk
};
