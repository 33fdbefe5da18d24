/*
 * Turns rows of BGRA pixels into PNG chunks handed to a sink. The first row added brings out the
 * signature and the header chunks; each row is then converted to its stored form, filtered and
 * passed to the band deflater, whose output returns through a callback to be cut into IDAT chunks.
 * Finish drains the deflater and writes the closing chunk, and needs exactly as many rows as the
 * height. A failed row stops the encoding for good. One hash set type serves palette finding,
 * index lookup and the colour count of a row.
 */
#include "app/shell/PngStreamEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/shell/PngRowFilter.h"

namespace {

constexpr size_t kChunkBytes = 1 << 16;
// Blocks of up to 32768 symbols (bench/shell, against optipng).
constexpr int kMemoryLevel = 9;
// A row of at most this many colours is stored unfiltered.
constexpr size_t kFewColors = 256;
const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void PutBigEndian(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// Drops alpha, giving 0xRRGGBB, so pixels that differ in alpha alone count as one colour.
uint32_t ColorOf(const uint8_t* bgra) { return uint32_t{bgra[2]} << 16 | uint32_t{bgra[1]} << 8 | bgra[0]; }

// Bytes a pixel takes in a row, and the colour type of the header.
struct StoredPixels {
    size_t bytes;
    uint8_t colorType;
};

StoredPixels StoredAs(PngColors::Kind kind) {
    switch (kind) {
        case PngColors::Kind::kRgb: return {3, 2};
        case PngColors::Kind::kPalette: return {1, 3};
        case PngColors::Kind::kRgba: break;
    }
    return {4, 6};
}

}  // namespace

// Four slots a colour keep the table at most a quarter full, so the probing in Slot meets a free
// slot and ends.
PngColorSet::PngColorSet(size_t limit) : limit_(limit), slots_(limit * 4, 0) { colors_.reserve(limit); }

// Returns the slot that holds the colour, or else the free one where it belongs. The product wraps
// at 32 bits; with 1024 slots colours 1 and 1025 both start at slot 433, so the second one added
// moves on to 434.
size_t PngColorSet::Slot(uint32_t color) const {
    size_t slot = (color * 2654435761u) % slots_.size();
    while (slots_[slot] != 0 && colors_[slots_[slot] - 1] != color) slot = (slot + 1) % slots_.size();
    return slot;
}

bool PngColorSet::Add(uint32_t color) {
    const size_t slot = Slot(color);
    if (slots_[slot] != 0) return true;
    // Checked only after the lookup, so a full set still accepts a colour it already holds.
    if (colors_.size() == limit_) return false;
    colors_.push_back(color);
    slots_[slot] = static_cast<int>(colors_.size());
    return true;
}

// A free slot holds 0, which makes the result -1 for a colour not in the set.
int PngColorSet::IndexOf(uint32_t color) const { return slots_[Slot(color)] - 1; }

void PngColorSet::Clear() {
    // The slots are zeroed, not removed, because Slot takes its modulus from their number.
    std::fill(slots_.begin(), slots_.end(), 0);
    colors_.clear();
}

bool PngPaletteFinder::AddRow(const uint8_t* bgra, int width) {
    // Stops at the first colour that does not fit; the flag then stays set, so later rows are not
    // scanned.
    for (int x = 0; x < width && !overflowed_; ++x) overflowed_ = !colors_.Add(ColorOf(bgra + 4 * x));
    return !overflowed_;
}

PngColors PngPaletteFinder::Result() const {
    // Without any colour the result is plain opaque pixels, as Start refuses an empty palette.
    if (overflowed_ || colors_.Size() == 0) return PngColors::Opaque();
    std::vector<uint32_t> palette = colors_.Colors();
    // Sorting makes the indexes depend on the colours alone, not on where each first appeared.
    std::sort(palette.begin(), palette.end());
    return PngColors::Indexed(std::move(palette));
}

PngStreamEncoder::PngStreamEncoder(int width, int height, Sink sink, PngColors colors)
    : width_(width),
      height_(height),
      sink_(std::move(sink)),
      colors_(std::move(colors)),
      bytesPerPixel_(StoredAs(colors_.kind).bytes),
      palette_(256),
      rowColors_(kFewColors) {}

PngStreamEncoder::~PngStreamEncoder() = default;

bool PngStreamEncoder::Start() {
    started_ = true;
    // Computed in 64 bits so that a wide row cannot wrap before the check. The limit keeps a row
    // and its filter byte within 31 bits: at 4 bytes a pixel, 536870911 pixels pass and 536870912
    // do not.
    const uint64_t rowBytes = uint64_t{bytesPerPixel_} * static_cast<uint32_t>(width_);
    if (width_ <= 0 || height_ <= 0 || rowBytes >= 0x7FFFFFFF) return false;
    const bool indexed = colors_.kind == PngColors::Kind::kPalette;
    if (indexed && (colors_.palette.empty() || colors_.palette.size() > 256)) return false;
    // Masked to match ColorOf. Duplicates collapse here, so PLTE is written from this set and not
    // from the caller's list; otherwise the indexes would not match the entries.
    for (uint32_t color : colors_.palette) palette_.Add(color & 0xFFFFFF);
    // The callback keeps a pointer to this encoder, which cannot be copied and owns the deflater.
    deflater_ = std::make_unique<PngBandDeflater>(
        kMemoryLevel, [this](const uint8_t* data, size_t size) { return TakeDeflated(data, size); });
    current_.assign(rowBytes, 0);
    previous_.assign(rowBytes, 0);
    filtered_.assign(rowBytes + 1, 0);
    trial_.assign(rowBytes + 1, 0);
    output_.reserve(kChunkBytes);

    // The last three bytes stay zero: the standard compression and filter methods, and no
    // interlacing.
    uint8_t header[13] = {};
    PutBigEndian(header, static_cast<uint32_t>(width_));
    PutBigEndian(header + 4, static_cast<uint32_t>(height_));
    header[8] = 8;  // bits per channel or index
    header[9] = StoredAs(colors_.kind).colorType;
    if (!sink_(kSignature, sizeof kSignature) || !WriteChunk("IHDR", header, sizeof header)) return false;
    if (!indexed) return true;
    std::vector<uint8_t> entries;
    for (uint32_t color : palette_.Colors()) {
        entries.insert(entries.end(), {static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                                       static_cast<uint8_t>(color)});
    }
    return WriteChunk("PLTE", entries.data(), entries.size());
}

bool PngStreamEncoder::AddRow(const uint8_t* bgra) {
    if (!started_ && !Start()) failed_ = true;
    // A row too many also marks the encoding as failed, so Finish returns false after it.
    if (failed_ || rowsAdded_ >= height_ || !ConvertRow(bgra)) {
        failed_ = true;
        return false;
    }
    // Must run before the swap below, since the filters read the row above from previous_.
    const int strategy = ChooseFilter();
    ++rowsAdded_;
    if (!deflater_->AddRow(filtered_.data(), filtered_.size(), strategy)) failed_ = true;
    // The row just added becomes the row above. The other buffer's old contents don't matter, as
    // ConvertRow overwrites all of it.
    current_.swap(previous_);
    return !failed_;
}

// The row as the file stores it; false for a colour the palette lacks.
bool PngStreamEncoder::ConvertRow(const uint8_t* bgra) {
    uint8_t* out = current_.data();
    for (int x = 0; x < width_; ++x, bgra += 4) {
        switch (colors_.kind) {
            case PngColors::Kind::kPalette: {
                const int index = palette_.IndexOf(ColorOf(bgra));
                if (index < 0) return false;
                *out++ = static_cast<uint8_t>(index);
                break;
            }
            case PngColors::Kind::kRgba:
                // Alpha is stored before falling through, because the shared code below moves out
                // past the pixel.
                out[3] = bgra[3];
                [[fallthrough]];
            case PngColors::Kind::kRgb:
                out[0] = bgra[2];
                out[1] = bgra[1];
                out[2] = bgra[0];
                out += bytesPerPixel_;
                break;
        }
    }
    return true;
}

// Whether the row holds few colours (alpha included).
bool PngStreamEncoder::HasFewColors() {
    // The set is reused from row to row and must start empty. A row of 256 pixels or fewer always
    // passes, as it cannot hold a 257th colour.
    rowColors_.Clear();
    const uint8_t* pixel = current_.data();
    for (int x = 0; x < width_; ++x, pixel += bytesPerPixel_) {
        uint32_t color = 0;
        for (size_t i = 0; i < bytesPerPixel_; ++i) color = color << 8 | pixel[i];
        if (!rowColors_.Add(color)) return false;
    }
    return true;
}

// Filters the row, and returns the strategy to deflate it with: the
// default for unfiltered rows (and indexes, whose differences mean nothing),
// and for filtered ones that for small differences, which prefers coding
// them one by one to short matches.
int PngStreamEncoder::ChooseFilter() {
    if (colors_.kind == PngColors::Kind::kPalette || HasFewColors()) {
        // Filter 0 leaves the bytes as they are but still puts the filter byte in front, which
        // every row needs.
        PngApplyFilter(0, current_.data(), previous_.data(), current_.size(), bytesPerPixel_, filtered_.data());
        return Z_DEFAULT_STRATEGY;
    }
    // Starting at the maximum lets filter 0 win first, so filtered_ always ends up holding this
    // row. On a tie the lower filter number stays.
    uint64_t best = UINT64_MAX;
    for (int filter = 0; filter < kPngFilterCount; ++filter) {
        const uint64_t spread =
            PngApplyFilter(filter, current_.data(), previous_.data(), current_.size(), bytesPerPixel_, trial_.data());
        if (spread < best) {
            best = spread;
            // Swapping saves a copy; trial_ gets the beaten row, which the next filter overwrites.
            filtered_.swap(trial_);
        }
    }
    return Z_FILTERED;
}

// Gathers the zlib stream into chunks of kChunkBytes.
bool PngStreamEncoder::TakeDeflated(const uint8_t* data, size_t size) {
    while (size > 0) {
        // Takes only what the chunk still has room for: with 60000 bytes waiting and 10000
        // arriving, 5536 complete a chunk of 65536 and 4464 start the next.
        const size_t taken = std::min(size, kChunkBytes - output_.size());
        output_.insert(output_.end(), data, data + taken);
        data += taken;
        size -= taken;
        if (output_.size() == kChunkBytes && !SendIdatChunk()) return false;
    }
    return true;
}

bool PngStreamEncoder::SendIdatChunk() {
    const bool sent = WriteChunk("IDAT", output_.data(), output_.size());
    output_.clear();
    return sent;
}

bool PngStreamEncoder::WriteChunk(const char* type, const uint8_t* data, size_t size) {
    uint8_t head[8];
    PutBigEndian(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    // The checksum covers the type and the data but not the length. An empty chunk skips the
    // second call, since crc32 given a null pointer returns its initial value and would lose the
    // type's part.
    uLong crc = crc32(0, head + 4, 4);
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4];
    PutBigEndian(tail, static_cast<uint32_t>(crc));
    return sink_(head, sizeof head) && (size == 0 || sink_(data, size)) && sink_(tail, sizeof tail);
}

bool PngStreamEncoder::Finish() {
    if (failed_ || finished_ || !started_ || rowsAdded_ != height_) return false;
    finished_ = true;
    // The order matters: the deflater's Finish still adds bytes to output_ through the callback,
    // so the remainder is sent after it and IEND comes last.
    failed_ = !deflater_->Finish() || (!output_.empty() && !SendIdatChunk()) || !WriteChunk("IEND", nullptr, 0);
    return !failed_;
}
