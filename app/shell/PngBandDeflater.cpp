#include "app/shell/PngBandDeflater.h"

#include <algorithm>
#include <utility>

#include "libs/threads/WorkerThreads.h"

namespace {

constexpr int kLevel = 9;
constexpr int kWindowBits = 15;
constexpr size_t kWindowBytes = size_t{1} << kWindowBits;
// A band holds rows until deflating them costs about as much as this many
// unfiltered bytes: big enough that the few bytes a band's seam costs are
// lost in it, small enough that a band a worker stays a small part of a
// screen's work.
constexpr size_t kBandCost = size_t{1} << 19;
// Filtered rows (photos) cost the compressor many times as much a byte as
// others, and lose least at a seam: each of their bytes counts as this
// many, so that a band holding them is shorter and more workers share them.
// Counting them higher costs a photo more in seams than it saves in time.
constexpr size_t kFilteredByteCost = 4;
constexpr size_t kOutputStep = size_t{1} << 16;
// Deflate with a 32 KiB window at the strongest level (check bits included).
const uint8_t kZlibHeader[2] = {0x78, 0xDA};
// A block of fixed codes holding only the end code, not the last.
constexpr int kEmptyBlock = 0x2;
constexpr int kEmptyBlockBits = 10;

}  // namespace

struct PngBandDeflater::Band {
    std::vector<uint8_t> rows;
    std::vector<std::pair<size_t, int>> strategies;   // from which byte on, which strategy
    std::vector<uint8_t> dictionary;
    size_t cost = 0;   // of deflating the rows, in unfiltered bytes
    bool last = false;
    // Filled by Deflate.
    std::vector<uint8_t> deflated;
    uLong checksum = 0;   // adler32 of the rows
    size_t rowBytes = 0;
    bool deflatedWell = false;

    void Deflate(int memoryLevel);

private:
    bool Run(z_stream& stream, int flush);
    bool SetStrategy(z_stream& stream, int strategy);
    void GiveRoom(z_stream& stream);
    bool DeflateRows(z_stream& stream);
    bool EndOnByte(z_stream& stream);
};

void PngBandDeflater::Band::GiveRoom(z_stream& stream) {
    if (deflated.capacity() - deflated.size() < kOutputStep) deflated.reserve(deflated.size() * 2 + kOutputStep);
    const size_t used = deflated.size();
    deflated.resize(deflated.capacity());
    stream.next_out = deflated.data() + used;
    stream.avail_out = static_cast<uInt>(deflated.size() - used);
}

// Deflates what the stream holds with the given flush, until every byte of
// it is out.
bool PngBandDeflater::Band::Run(z_stream& stream, int flush) {
    for (;;) {
        GiveRoom(stream);
        const int status = deflate(&stream, flush);
        deflated.resize(deflated.size() - stream.avail_out);
        if (status == Z_STREAM_END) return true;
        if (status != Z_OK && status != Z_BUF_ERROR) return false;
        if (flush != Z_FINISH && stream.avail_in == 0 && stream.avail_out != 0) return true;
    }
}

// A change of strategy ends the deflate block under way.
bool PngBandDeflater::Band::SetStrategy(z_stream& stream, int strategy) {
    for (;;) {
        GiveRoom(stream);
        const int status = deflateParams(&stream, kLevel, strategy);
        deflated.resize(deflated.size() - stream.avail_out);
        if (status == Z_OK) return true;
        if (status != Z_BUF_ERROR) return false;   // else it asks for more room
    }
}

bool PngBandDeflater::Band::DeflateRows(z_stream& stream) {
    for (size_t i = 0; i < strategies.size(); ++i) {
        const size_t from = strategies[i].first;
        const size_t to = i + 1 < strategies.size() ? strategies[i + 1].first : rows.size();
        if (i > 0 && !SetStrategy(stream, strategies[i].second)) return false;
        stream.next_in = rows.data() + from;
        stream.avail_in = static_cast<uInt>(to - from);
        if (!Run(stream, Z_NO_FLUSH)) return false;
    }
    return true;
}

// Ends the band's last block and brings the stream to a byte boundary,
// where the next band's bytes follow on (their stored blocks are aligned to
// bytes): with an empty stored block after an odd number of bits, else with
// empty blocks of fixed codes, which take fewer bytes.
bool PngBandDeflater::Band::EndOnByte(z_stream& stream) {
    int bits = 0;
    if (!Run(stream, Z_BLOCK) || deflatePending(&stream, nullptr, &bits) != Z_OK) return false;
    if (bits % 2 == 1) return Run(stream, Z_SYNC_FLUSH);
    while (bits % 8 != 0) {
        if (deflatePrime(&stream, kEmptyBlockBits, kEmptyBlock) != Z_OK) return false;
        if (deflatePending(&stream, nullptr, &bits) != Z_OK) return false;
    }
    unsigned pending = 0;
    return Run(stream, Z_BLOCK) && deflatePending(&stream, &pending, &bits) == Z_OK && pending == 0 && bits == 0;
}

void PngBandDeflater::Band::Deflate(int memoryLevel) {
    rowBytes = rows.size();
    checksum = adler32(adler32(0, nullptr, 0), rows.data(), static_cast<uInt>(rows.size()));
    z_stream stream{};
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, -kWindowBits, memoryLevel, strategies.front().second) != Z_OK) return;
    deflated.reserve(rows.size() / 4 + kOutputStep);
    deflatedWell =
        (dictionary.empty() ||
         deflateSetDictionary(&stream, dictionary.data(), static_cast<uInt>(dictionary.size())) == Z_OK) &&
        DeflateRows(stream) && (last ? Run(stream, Z_FINISH) : EndOnByte(stream));
    deflateEnd(&stream);
    rows = {};
    dictionary = {};
}

PngBandDeflater::PngBandDeflater(int memoryLevel, Output output)
    : memoryLevel_(memoryLevel), output_(std::move(output)), filling_(std::make_unique<Band>()) {}

// The workers outlive the deflater: bands still on them are waited for
// before they are freed.
PngBandDeflater::~PngBandDeflater() {
    for (const Running& running : running_) workers_->Wait(running.ticket);
}

bool PngBandDeflater::AddRow(const uint8_t* data, size_t size, int strategy) {
    if (failed_) return false;
    Band& band = *filling_;
    if (band.strategies.empty() || band.strategies.back().second != strategy) {
        band.strategies.emplace_back(band.rows.size(), strategy);
    }
    band.rows.insert(band.rows.end(), data, data + size);
    band.cost += strategy == Z_FILTERED ? size * kFilteredByteCost : size;
    if (band.cost >= kBandCost && !SendBand()) failed_ = true;
    return !failed_;
}

// Hands the band filled to the workers, once the bands on them leave room
// for it.
bool PngBandDeflater::SendBand() {
    std::unique_ptr<Band> band = std::move(filling_);
    filling_ = std::make_unique<Band>();
    filling_->dictionary.assign(band->rows.end() - std::min(band->rows.size(), kWindowBytes), band->rows.end());
    if (!workers_) workers_ = Threads::WorkerThreads::Shared();
    if (!workers_) {
        band->Deflate(memoryLevel_);
        return Emit(*band);
    }
    while (runningBytes_ >= kBandCost * static_cast<size_t>(workers_->GetCount())) {
        if (!TakeOldest()) return false;
    }
    runningBytes_ += band->rows.size();
    Band* task = band.get();
    const int memoryLevel = memoryLevel_;
    const uint64_t ticket = workers_->Start([task, memoryLevel](int) { task->Deflate(memoryLevel); });
    running_.push_back({std::move(band), ticket});
    return true;
}

bool PngBandDeflater::TakeOldest() {
    Running oldest = std::move(running_.front());
    running_.pop_front();
    workers_->Wait(oldest.ticket);
    runningBytes_ -= oldest.band->rowBytes;
    return Emit(*oldest.band);
}

bool PngBandDeflater::Finish() {
    if (failed_) return false;
    failed_ = true;   // once only
    Band& last = *filling_;
    // Rows that filled the band before it exactly leave this one empty: it
    // still ends the stream, with an empty block.
    if (last.strategies.empty()) last.strategies.emplace_back(0, Z_DEFAULT_STRATEGY);
    last.last = true;
    last.Deflate(memoryLevel_);   // here, while the workers end theirs
    while (!running_.empty()) {
        if (!TakeOldest()) return false;
    }
    if (!Emit(last)) return false;
    uint8_t checksum[4];
    for (int i = 0; i < 4; ++i) checksum[i] = static_cast<uint8_t>(checksum_ >> (24 - 8 * i));
    return output_(checksum, sizeof checksum);
}

bool PngBandDeflater::Emit(const Band& band) {
    if (!band.deflatedWell) return false;
    if (!headerSent_ && !output_(kZlibHeader, sizeof kZlibHeader)) return false;
    headerSent_ = true;
    checksum_ = adler32_combine(checksum_, band.checksum, static_cast<z_off_t>(band.rowBytes));
    return output_(band.deflated.data(), band.deflated.size());
}
