#include "app/shell/PngStreamEncoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr size_t kChunkBytes = 1 << 16;
constexpr int kFilterCount = 5;
// The strongest level. Blocks of about 16000 symbols, each coded for its
// own stretch of the screen, suit colour rows; index rows, a third as long,
// do better with blocks of four times that (bench/shell, against optipng).
constexpr int kDeflateLevel = 9;
constexpr int kColorMemoryLevel = 7;
constexpr int kIndexMemoryLevel = 9;
constexpr int kWindowBits = 15;
// A row of at most this many colours is stored unfiltered.
constexpr size_t kFewColors = 256;
const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void PutBigEndian(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

uint8_t Paeth(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<uint8_t>(left);
    return static_cast<uint8_t>(toUp <= toUpLeft ? up : upLeft);
}

// Filters the row by predicting each byte from its neighbours (left, the
// byte above, above-left, `step` bytes apart; 0 outside the image) and
// writes the filter byte and the differences to `out`. Returns how far the
// differences are from zero, read as signed values: the smaller, the better
// they usually compress.
template <typename Predict>
uint64_t ApplyFilter(uint8_t filter, const uint8_t* row, const uint8_t* above, size_t length, size_t step,
                     uint8_t* out, Predict predict) {
    *out++ = filter;
    uint64_t spread = 0;
    auto put = [&](size_t i, int predicted) {
        out[i] = static_cast<uint8_t>(row[i] - predicted);
        spread += static_cast<uint64_t>(std::abs(static_cast<int8_t>(out[i])));
    };
    const size_t firstPixel = std::min(length, step);
    for (size_t i = 0; i < firstPixel; ++i) put(i, predict(0, above[i], 0));
    for (size_t i = step; i < length; ++i) put(i, predict(row[i - step], above[i], above[i - step]));
    return spread;
}

uint64_t ApplyFilter(int filter, const uint8_t* row, const uint8_t* above, size_t length, size_t step,
                     uint8_t* out) {
    switch (filter) {
        case 1: return ApplyFilter(1, row, above, length, step, out, [](int left, int, int) { return left; });
        case 2: return ApplyFilter(2, row, above, length, step, out, [](int, int up, int) { return up; });
        case 3:
            return ApplyFilter(3, row, above, length, step, out, [](int left, int up, int) { return (left + up) / 2; });
        case 4: return ApplyFilter(4, row, above, length, step, out, Paeth);
        default: return ApplyFilter(0, row, above, length, step, out, [](int, int, int) { return 0; });
    }
}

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

PngColorSet::PngColorSet(size_t limit) : limit_(limit), slots_(limit * 4, 0) { colors_.reserve(limit); }

size_t PngColorSet::Slot(uint32_t color) const {
    size_t slot = (color * 2654435761u) % slots_.size();
    while (slots_[slot] != 0 && colors_[slots_[slot] - 1] != color) slot = (slot + 1) % slots_.size();
    return slot;
}

bool PngColorSet::Add(uint32_t color) {
    const size_t slot = Slot(color);
    if (slots_[slot] != 0) return true;
    if (colors_.size() == limit_) return false;
    colors_.push_back(color);
    slots_[slot] = static_cast<int>(colors_.size());
    return true;
}

int PngColorSet::IndexOf(uint32_t color) const { return slots_[Slot(color)] - 1; }

void PngColorSet::Clear() {
    std::fill(slots_.begin(), slots_.end(), 0);
    colors_.clear();
}

bool PngPaletteFinder::AddRow(const uint8_t* bgra, int width) {
    for (int x = 0; x < width && !overflowed_; ++x) overflowed_ = !colors_.Add(ColorOf(bgra + 4 * x));
    return !overflowed_;
}

PngColors PngPaletteFinder::Result() const {
    if (overflowed_ || colors_.Size() == 0) return PngColors::Opaque();
    std::vector<uint32_t> palette = colors_.Colors();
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

PngStreamEncoder::~PngStreamEncoder() {
    if (streamReady_) deflateEnd(&stream_);
}

bool PngStreamEncoder::Start() {
    started_ = true;
    const uint64_t rowBytes = uint64_t{bytesPerPixel_} * static_cast<uint32_t>(width_);
    if (width_ <= 0 || height_ <= 0 || rowBytes >= 0x7FFFFFFF) return false;
    const bool indexed = colors_.kind == PngColors::Kind::kPalette;
    if (indexed && (colors_.palette.empty() || colors_.palette.size() > 256)) return false;
    for (uint32_t color : colors_.palette) palette_.Add(color & 0xFFFFFF);
    const int memoryLevel = indexed ? kIndexMemoryLevel : kColorMemoryLevel;
    streamReady_ = deflateInit2(&stream_, kDeflateLevel, Z_DEFLATED, kWindowBits, memoryLevel, strategy_) == Z_OK;
    if (!streamReady_) return false;
    current_.assign(rowBytes, 0);
    previous_.assign(rowBytes, 0);
    filtered_.assign(rowBytes + 1, 0);
    trial_.assign(rowBytes + 1, 0);
    output_.reserve(kChunkBytes);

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
    if (failed_ || rowsAdded_ >= height_ || !ConvertRow(bgra)) {
        failed_ = true;
        return false;
    }
    ChooseFilter();
    ++rowsAdded_;
    if (!failed_ && !Deflate(filtered_.data(), filtered_.size(), Z_NO_FLUSH)) failed_ = true;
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
    rowColors_.Clear();
    const uint8_t* pixel = current_.data();
    for (int x = 0; x < width_; ++x, pixel += bytesPerPixel_) {
        uint32_t color = 0;
        for (size_t i = 0; i < bytesPerPixel_; ++i) color = color << 8 | pixel[i];
        if (!rowColors_.Add(color)) return false;
    }
    return true;
}

// Unfiltered rows (and indexes, whose differences mean nothing) are
// deflated with the default strategy; filtered rows with the one for small
// differences, which prefers coding them one by one to short matches.
void PngStreamEncoder::ChooseFilter() {
    if (colors_.kind == PngColors::Kind::kPalette || HasFewColors()) {
        ApplyFilter(0, current_.data(), previous_.data(), current_.size(), bytesPerPixel_, filtered_.data());
        if (!UseStrategy(Z_DEFAULT_STRATEGY)) failed_ = true;
        return;
    }
    uint64_t best = UINT64_MAX;
    for (int filter = 0; filter < kFilterCount; ++filter) {
        const uint64_t spread =
            ApplyFilter(filter, current_.data(), previous_.data(), current_.size(), bytesPerPixel_, trial_.data());
        if (spread < best) {
            best = spread;
            filtered_.swap(trial_);
        }
    }
    if (!UseStrategy(Z_FILTERED)) failed_ = true;
}

// A change of strategy ends the deflate block under way.
bool PngStreamEncoder::UseStrategy(int strategy) {
    if (strategy == strategy_ || failed_) return !failed_;
    strategy_ = strategy;
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    for (;;) {
        const size_t waiting = output_.size();
        output_.resize(kChunkBytes);
        stream_.next_out = output_.data() + waiting;
        stream_.avail_out = static_cast<uInt>(kChunkBytes - waiting);
        const int status = deflateParams(&stream_, kDeflateLevel, strategy);
        output_.resize(kChunkBytes - stream_.avail_out);
        const bool full = output_.size() == kChunkBytes;
        if (full && !SendIdatChunk()) return false;
        if (status == Z_OK) return true;
        // More room for the block is all it may ask for.
        if (status != Z_BUF_ERROR || !full) return false;
    }
}

bool PngStreamEncoder::Deflate(const uint8_t* data, size_t size, int flush) {
    stream_.next_in = const_cast<Bytef*>(data);
    stream_.avail_in = static_cast<uInt>(size);
    for (;;) {
        const size_t waiting = output_.size();
        output_.resize(kChunkBytes);
        stream_.next_out = output_.data() + waiting;
        stream_.avail_out = static_cast<uInt>(kChunkBytes - waiting);
        const int status = deflate(&stream_, flush);
        output_.resize(kChunkBytes - stream_.avail_out);
        if (status == Z_STREAM_ERROR) return false;
        if (output_.size() == kChunkBytes || (status == Z_STREAM_END && !output_.empty())) {
            if (!SendIdatChunk()) return false;
        }
        if (status == Z_STREAM_END) return true;
        if (flush == Z_NO_FLUSH && stream_.avail_in == 0 && stream_.avail_out != 0) return true;
    }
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
    uLong crc = crc32(0, head + 4, 4);
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4];
    PutBigEndian(tail, static_cast<uint32_t>(crc));
    return sink_(head, sizeof head) && (size == 0 || sink_(data, size)) && sink_(tail, sizeof tail);
}

bool PngStreamEncoder::Finish() {
    if (failed_ || finished_ || !started_ || rowsAdded_ != height_) return false;
    finished_ = true;
    failed_ = !Deflate(nullptr, 0, Z_FINISH) || !WriteChunk("IEND", nullptr, 0);
    return !failed_;
}
