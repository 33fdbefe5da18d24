#include "app/shell/PngStreamEncoder.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr size_t kBytesPerPixel = 4;
constexpr size_t kChunkBytes = 1 << 16;
constexpr int kFilterCount = 5;
// Screenshots stay within a fifth of the size of the strongest levels at
// less than half their time (bench/shell).
constexpr int kDeflateLevel = 5;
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
// byte above, above-left; 0 outside the image) and writes the filter byte
// and the differences to `out`. Returns how far the differences are from
// zero, read as signed values: the smaller, the better they usually
// compress.
template <typename Predict>
uint64_t ApplyFilter(uint8_t filter, const uint8_t* row, const uint8_t* above, size_t length, uint8_t* out,
                     Predict predict) {
    *out++ = filter;
    uint64_t spread = 0;
    auto put = [&](size_t i, int predicted) {
        out[i] = static_cast<uint8_t>(row[i] - predicted);
        spread += static_cast<uint64_t>(std::abs(static_cast<int8_t>(out[i])));
    };
    const size_t firstPixel = length < kBytesPerPixel ? length : kBytesPerPixel;
    for (size_t i = 0; i < firstPixel; ++i) put(i, predict(0, above[i], 0));
    for (size_t i = kBytesPerPixel; i < length; ++i) {
        put(i, predict(row[i - kBytesPerPixel], above[i], above[i - kBytesPerPixel]));
    }
    return spread;
}

uint64_t ApplyFilter(int filter, const uint8_t* row, const uint8_t* above, size_t length, uint8_t* out) {
    switch (filter) {
        case 1: return ApplyFilter(1, row, above, length, out, [](int left, int, int) { return left; });
        case 2: return ApplyFilter(2, row, above, length, out, [](int, int up, int) { return up; });
        case 3: return ApplyFilter(3, row, above, length, out, [](int left, int up, int) { return (left + up) / 2; });
        case 4: return ApplyFilter(4, row, above, length, out, Paeth);
        default: return ApplyFilter(0, row, above, length, out, [](int, int, int) { return 0; });
    }
}

}  // namespace

PngStreamEncoder::PngStreamEncoder(int width, int height, Sink sink)
    : width_(width), height_(height), sink_(std::move(sink)) {}

PngStreamEncoder::~PngStreamEncoder() {
    if (streamReady_) deflateEnd(&stream_);
}

bool PngStreamEncoder::Start() {
    started_ = true;
    const uint64_t rowBytes = uint64_t{kBytesPerPixel} * static_cast<uint32_t>(width_);
    if (width_ <= 0 || height_ <= 0 || rowBytes >= 0x7FFFFFFF) return false;
    streamReady_ = deflateInit(&stream_, kDeflateLevel) == Z_OK;
    if (!streamReady_) return false;
    current_.assign(rowBytes, 0);
    previous_.assign(rowBytes, 0);
    filtered_.assign(rowBytes + 1, 0);
    trial_.assign(rowBytes + 1, 0);
    output_.reserve(kChunkBytes);

    uint8_t header[13] = {};
    PutBigEndian(header, static_cast<uint32_t>(width_));
    PutBigEndian(header + 4, static_cast<uint32_t>(height_));
    header[8] = 8;  // bits per channel
    header[9] = 6;  // colour with alpha
    return sink_(kSignature, sizeof kSignature) && WriteChunk("IHDR", header, sizeof header);
}

bool PngStreamEncoder::AddRow(const uint8_t* bgra) {
    if (!started_ && !Start()) failed_ = true;
    if (failed_ || rowsAdded_ >= height_) {
        failed_ = true;
        return false;
    }
    for (size_t i = 0; i < current_.size(); i += kBytesPerPixel) {
        current_[i] = bgra[i + 2];
        current_[i + 1] = bgra[i + 1];
        current_[i + 2] = bgra[i];
        current_[i + 3] = bgra[i + 3];
    }
    ChooseFilter();
    ++rowsAdded_;
    if (!Deflate(filtered_.data(), filtered_.size(), Z_NO_FLUSH)) failed_ = true;
    current_.swap(previous_);
    return !failed_;
}

void PngStreamEncoder::ChooseFilter() {
    uint64_t best = UINT64_MAX;
    for (int filter = 0; filter < kFilterCount; ++filter) {
        const uint64_t spread = ApplyFilter(filter, current_.data(), previous_.data(), current_.size(), trial_.data());
        if (spread < best) {
            best = spread;
            filtered_.swap(trial_);
        }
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
            if (!WriteChunk("IDAT", output_.data(), output_.size())) return false;
            output_.clear();
        }
        if (status == Z_STREAM_END) return true;
        if (flush == Z_NO_FLUSH && stream_.avail_in == 0 && stream_.avail_out != 0) return true;
    }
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
