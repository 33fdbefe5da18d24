/*
 * Reads GIF files and composes their frames into full RGBA pictures. Opening walks the whole block
 * structure once, checks it against the limits and records where each frame's palette and
 * compressed data lie, without decompressing anything. ComposeFrame later reads and decompresses
 * the frames it needs and draws them in order onto one canvas, since a frame may cover only part
 * of the picture and build on what came before. Packed copies of the canvas, kept at intervals,
 * spare a backward or distant jump from starting again at frame 0. The source must stay readable
 * for as long as frames are composed.
 */
#include "libs/gif/GifDecoder.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

#include "libs/gif/GifBlockCodes.h"
#include "libs/gif/PixelRuns.h"

namespace Gif {
namespace {

constexpr unsigned kMaxCodes = 4096;
// Twelve bits address exactly the 4096 codes above.
constexpr int kMaxCodeSize = 12;

// Reads the file front to back through a buffer of a few pages; every read
// checks that its bytes are there.
class ByteReader {
public:
    // The start position must not lie past the end of the source, since Has subtracts it from the
    // size; ReadStructure checks for 6 bytes first.
    explicit ByteReader(GifSource& source, std::size_t position)
        : source_(source), size_(source.GetSize()), position_(position) {}

    std::size_t Position() const { return position_; }
    // What stopped the last read: the file's end, or the source.
    GifReadResult Shortage() const { return failed_ ? GifReadResult::ReadFailed : GifReadResult::Truncated; }
    // Written as a subtraction so that a large count cannot overflow. The position never passes
    // the size, as Byte and Skip both ask here before they advance.
    bool Has(std::size_t count) const { return count <= size_ - position_; }
    bool Byte(int* value) {
        if (!Has(1) || !Buffer()) return false;
        *value = buffer_[position_++ - bufferStart_];
        return true;
    }
    // The low byte comes first: 0x2C then 0x01 reads as 300.
    bool Word(int* value) {
        int low = 0, high = 0;
        if (!Byte(&low) || !Byte(&high)) return false;
        *value = low | high << 8;
        return true;
    }
    // Only moves the position. Nothing is read from the source until the next Byte, so large image
    // data costs little to pass.
    bool Skip(std::size_t count) {
        if (!Has(count)) return false;
        position_ += count;
        return true;
    }
    // Passes a chain of sub-blocks up to and including its empty closing block.
    bool SkipSubBlocks() {
        for (;;) {
            int size = 0;
            if (!Byte(&size)) return false;
            if (size == 0) return true;
            if (!Skip(static_cast<std::size_t>(size))) return false;
        }
    }

private:
    static constexpr std::size_t kBufferBytes = 64 * 1024;

    // Brings the bytes from the position on into the buffer, unless they are in it.
    bool Buffer() {
        // False on first use, as the buffer length starts at 0. Byte has already made sure that at
        // least one byte remains, so a refill is never empty.
        if (position_ >= bufferStart_ && position_ - bufferStart_ < bufferLength_) return true;
        bufferStart_ = position_;
        bufferLength_ = static_cast<std::size_t>(std::min<std::uint64_t>(kBufferBytes, size_ - position_));
        if (source_.Read(bufferStart_, buffer_.data(), bufferLength_)) return true;
        // An empty buffer keeps a later read from taking bytes of the failed one, and the flag
        // makes Shortage report the source rather than the file's end.
        bufferLength_ = 0;
        failed_ = true;
        return false;
    }

    GifSource& source_;
    std::uint64_t size_;
    std::size_t position_;
    std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(kBufferBytes);
    std::size_t bufferStart_ = 0;
    std::size_t bufferLength_ = 0;
    bool failed_ = false;
};

// A file already in memory.
class MemorySource final : public GifSource {
public:
    explicit MemorySource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t GetSize() const override { return bytes_.size(); }
    bool Read(std::uint64_t offset, std::uint8_t* out, std::size_t count) override {
        // The count is compared with what remains after the offset, because adding the two could
        // overflow.
        if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
        std::memcpy(out, bytes_.data() + offset, count);
        return true;
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// Entries of a colour table whose packed size field is `bits`.
int PaletteEntries(int bits) { return 2 << (bits & 7); }

// What a graphic control extension says about the image after it.
struct GraphicControl {
    int delay = 0;
    int disposal = kDisposeNone;
    // No 8-bit index equals -1, so by default no pixel counts as transparent.
    int transparentIndex = -1;
};

// Reads a graphic control extension's sub-blocks, all of them; a first
// block shorter than the four fields says nothing.
bool ReadGraphicControl(ByteReader& reader, GraphicControl* control) {
    *control = GraphicControl();
    int size = 0;
    if (!reader.Byte(&size)) return false;
    // The empty block already closed the chain; skipping on would swallow the block that follows.
    if (size == 0) return true;
    if (size >= 4) {
        int packed = 0, low = 0, high = 0, transparent = 0;
        if (!reader.Byte(&packed) || !reader.Byte(&low) || !reader.Byte(&high) || !reader.Byte(&transparent)) {
            return false;
        }
        // Bits 2 to 4 hold the disposal and bit 0 tells whether the transparent index counts: 0x09
        // means disposal 2 with transparency.
        control->disposal = (packed >> 2) & 7;
        control->delay = low | high << 8;
        control->transparentIndex = (packed & 1) != 0 ? transparent : -1;
        size -= 4;
    }
    // Passes what is left of the first block, then the rest of the chain, so the reader stands at
    // the next block's introducer.
    return reader.Skip(static_cast<std::size_t>(size)) && reader.SkipSubBlocks();
}

// The row of the picture that the `stored`-th row of an interlaced image of
// `height` rows belongs to: passes of every 8th row from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
int InterlacedRow(int stored, int height) {
    static const int kStart[] = {0, 4, 2, 1};
    static const int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        // Number of rows in this pass, rounded up. A height of 10 gives 2, 1, 2 and 5 rows, so
        // stored row 4 skips three rows, becomes the second of the third pass and lands on row 2 +
        // 1 * 4 = 6.
        const int rows = height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
        if (stored < rows) return kStart[pass] + stored * kStep[pass];
        stored -= rows;
    }
    // Not reached while stored lies within 0 to height - 1, as the four passes together cover
    // every row.
    return 0;
}

std::size_t PixelBytes(int width, int height) {
    // Multiplied in 64 bits, since two 16-bit sizes can overflow an int.
    return static_cast<std::size_t>(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4);
}

// Turns a failed allocation into an answer the caller can report; the vector then keeps its old
// contents.
template <typename Vector>
bool TryResize(Vector& vector, std::size_t size) {
    try {
        vector.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

// Fills indices to the size the caller gave it. Codes left over after the last index are ignored
// and an end code is not required, but data that ends sooner is broken.
GifReadResult DecompressLzw(const std::uint8_t* codes, std::size_t length, int minCodeSize,
                            std::vector<std::uint8_t>& indices) {
    if (minCodeSize < 1 || minCodeSize > 8) return GifReadResult::BadData;
    // With minCodeSize 2, codes 0 to 3 are single indexes, 4 clears, 5 ends, and the first string
    // gets code 6.
    const unsigned clearCode = 1u << minCodeSize;
    const unsigned endCode = clearCode + 1;
    // Every string past the single indexes has been written out before:
    // it is the output where the previous code's string began, one index
    // longer. A code is copied from there instead of walked link by link.
    std::size_t stringAt[kMaxCodes];
    std::uint16_t stringLength[kMaxCodes];

    std::uint8_t* out = indices.data();
    const std::size_t total = indices.size();
    std::size_t filled = 0;
    std::size_t previousAt = 0;   // where the previous code's string was written
    unsigned nextCode = endCode + 1;
    int codeSize = minCodeSize + 1;
    int previous = -1;
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::size_t position = 0;
    while (filled < total) {
        // Codes are packed from the lowest bit up. At most 11 bits are left over when a byte is
        // added, so 32 bits are plenty.
        while (bitCount < codeSize) {
            if (position == length) return GifReadResult::BadData;
            bits |= static_cast<std::uint32_t>(codes[position++]) << bitCount;
            bitCount += 8;
        }
        const unsigned code = bits & ((1u << codeSize) - 1);
        bits >>= codeSize;
        bitCount -= codeSize;

        // Forgetting the strings takes no more than resetting nextCode; the code after this one
        // has no predecessor to extend.
        if (code == clearCode) {
            nextCode = endCode + 1;
            codeSize = minCodeSize + 1;
            previous = -1;
            continue;
        }
        if (code == endCode) return GifReadResult::BadData;
        if (previous < 0) {
            // Right after a clear code no strings exist, so only a single index is valid here. The
            // clear and end codes were handled above.
            if (code > clearCode) return GifReadResult::BadData;
            previousAt = filled;
            out[filled++] = static_cast<std::uint8_t>(code);
            previous = static_cast<int>(code);
            continue;
        }
        // A code may name at most the string that this very step defines; anything higher has no
        // content yet.
        if (code > nextCode) return GifReadResult::BadData;
        const std::size_t previousLength = previous < static_cast<int>(clearCode) ? 1 : stringLength[previous];
        // The string being defined (code == nextCode) is the previous one and
        // its own first index: copied forwards, its last index is its first.
        std::size_t count = code < clearCode ? 1 : code == nextCode ? previousLength + 1 : stringLength[code];
        // The last string may run past the image, and only the part that fits is written. The loop
        // ends after that, so a shortened string is never extended.
        count = std::min(count, total - filled);
        if (code < clearCode) {
            out[filled] = static_cast<std::uint8_t>(code);
        } else if (code < nextCode) {
            // A string already defined ends at or before the filled part, so source and
            // destination do not overlap.
            std::memcpy(out + filled, out + stringAt[code], count);
        } else {
            // Has to go forwards one index at a time, as the last index copied is one written by
            // this loop. With minCodeSize 2, code 1 followed by code 6 writes 1 and then 1 1.
            for (std::size_t i = 0; i < count; ++i) out[filled + i] = out[previousAt + i];
        }
        // A full dictionary stays as it is until the next clear code.
        if (nextCode < kMaxCodes) {
            // The new string is the previous one plus the first index of the current one. The
            // current one was written directly after it, so extending the length by one covers
            // both.
            stringAt[nextCode] = previousAt;
            stringLength[nextCode] = static_cast<std::uint16_t>(previousLength + 1);
            ++nextCode;
            // Codes widen once the next one needs another bit: from 3 to 4 bits when nextCode
            // reaches 8. At 4096 the width stays at 12.
            if (nextCode == (1u << codeSize) && codeSize < kMaxCodeSize) ++codeSize;
        }
        previousAt = filled;
        filled += count;
        previous = static_cast<int>(code);
    }
    return GifReadResult::Ok;
}

GifReadResult GifDecoder::Open(std::vector<std::uint8_t> file, const GifDecoderLimits& limits) {
    Close();
    std::unique_ptr<GifSource> source;
    try {
        source = std::make_unique<MemorySource>(std::move(file));
    } catch (const std::bad_alloc&) {
        return GifReadResult::OutOfMemory;
    }
    const GifReadResult result = Open(*source, limits);
    // Ownership is taken only now, because the Open call above begins with Close, which would
    // destroy a source already stored. Moving the pointer leaves the object where it is, so
    // source_ stays valid.
    if (result == GifReadResult::Ok) ownedSource_ = std::move(source);
    return result;
}

// The source is not owned here: the caller must keep it alive until Close or the next Open, as
// each frame drawn reads from it.
GifReadResult GifDecoder::Open(GifSource& source, const GifDecoderLimits& limits) {
    Close();
    source_ = &source;
    const GifReadResult result = ReadStructure(limits);
    if (result != GifReadResult::Ok) {
        // Close resets both the frame list and errorFrame_, so the number is saved first. It is
        // the index of the frame being read: after two complete frames it is 2.
        const std::size_t errorFrame = frames_.size();
        Close();
        errorFrame_ = errorFrame;
    }
    return result;
}

void GifDecoder::Close() {
    source_ = nullptr;
    ownedSource_.reset();
    width_ = height_ = 0;
    // Assigning new vectors gives their memory back, which clear() would not do.
    frames_ = std::vector<GifFrameInfo>();
    checkpointInterval_ = 0;
    checkpoints_ = std::vector<Checkpoint>();
    canvas_ = std::vector<std::uint8_t>();
    canvasValid_ = false;
    composed_ = 0;
    underFrame_ = std::vector<std::uint8_t>();
    errorFrame_ = 0;
    codes_ = std::vector<std::uint8_t>();
    indices_ = std::vector<std::uint8_t>();
}

GifReadResult GifDecoder::ReadStructure(const GifDecoderLimits& limits) {
    std::uint8_t signature[6] = {};
    if (source_->GetSize() < 6) return GifReadResult::NotGif;
    if (!source_->Read(0, signature, 6)) return GifReadResult::ReadFailed;
    if (std::memcmp(signature, "GIF87a", 6) != 0 && std::memcmp(signature, "GIF89a", 6) != 0) {
        return GifReadResult::NotGif;
    }
    ByteReader reader(*source_, 6);
    int width = 0, height = 0, packed = 0;
    // The two bytes skipped are the background colour index and the pixel aspect ratio, which play
    // no part in composing.
    if (!reader.Word(&width) || !reader.Word(&height) || !reader.Byte(&packed) || !reader.Skip(2)) {
        return reader.Shortage();
    }
    if (width == 0 || height == 0) return GifReadResult::ZeroSize;
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > limits.maxPixels) {
        return GifReadResult::TooLarge;
    }
    std::size_t globalPalette = 0;
    // Stays 0 without a global table, so a frame that has no table of its own is refused below.
    int globalEntries = 0;
    if ((packed & 0x80) != 0) {
        globalPalette = reader.Position();
        globalEntries = PaletteEntries(packed);
        if (!reader.Skip(static_cast<std::size_t>(globalEntries) * 3)) return reader.Shortage();
    }

    // Kept across other extensions until an image takes it; a second graphic control before the
    // image replaces the first.
    GraphicControl control;
    for (;;) {
        int introducer = 0;
        if (!reader.Byte(&introducer)) return reader.Shortage();
        // Only the trailer ends the walk successfully. A file that stops without it is reported as
        // truncated, and bytes after it are not looked at.
        if (introducer == kTrailer) break;
        if (introducer == kExtensionIntroducer) {
            int label = 0;
            if (!reader.Byte(&label)) return reader.Shortage();
            const bool read = label == kGraphicControlLabel ? ReadGraphicControl(reader, &control)
                                                             : reader.SkipSubBlocks();
            if (!read) return reader.Shortage();
            continue;
        }
        if (introducer != kImageSeparator) return GifReadResult::BadBlock;

        GifFrameInfo frame;
        if (!reader.Word(&frame.left) || !reader.Word(&frame.top) || !reader.Word(&frame.width) ||
            !reader.Word(&frame.height) || !reader.Byte(&packed)) {
            return reader.Shortage();
        }
        if (frame.width == 0 || frame.height == 0) return GifReadResult::ZeroSize;
        // DrawFrame and DisposeFrame rely on this and do no clipping: in a picture 100 wide, a
        // frame at 90 with width 20 would reach 110.
        if (frame.left + frame.width > width || frame.top + frame.height > height) {
            return GifReadResult::FrameOutside;
        }
        if (frames_.size() >= limits.maxFrames) return GifReadResult::TooLarge;
        frame.interlaced = (packed & 0x40) != 0;
        if ((packed & 0x80) != 0) {
            frame.paletteOffset = reader.Position();
            frame.paletteSize = PaletteEntries(packed);
            if (!reader.Skip(static_cast<std::size_t>(frame.paletteSize) * 3)) return reader.Shortage();
        } else {
            frame.paletteOffset = globalPalette;
            frame.paletteSize = globalEntries;
        }
        // The recorded span runs from the minimum code size byte through the empty closing block,
        // so it has at least two bytes.
        frame.dataOffset = reader.Position();
        int minCodeSize = 0;
        if (!reader.Byte(&minCodeSize) || !reader.SkipSubBlocks()) return reader.Shortage();
        frame.dataEnd = reader.Position();
        if (frame.paletteSize == 0) return GifReadResult::NoColorTable;
        if (minCodeSize < 1 || minCodeSize > 8) return GifReadResult::BadData;
        frame.delay = control.delay;
        frame.disposal = control.disposal;
        frame.transparentIndex = control.transparentIndex;
        // A graphic control applies to one image only; the next starts from the defaults.
        control = GraphicControl();
        if (!TryResize(frames_, frames_.size() + 1)) return GifReadResult::OutOfMemory;
        frames_.back() = frame;
    }
    if (frames_.empty()) return GifReadResult::NoFrames;

    width_ = width;
    height_ = height;
    const std::size_t pictureBytes = PixelBytes(width, height);
    // The indexes get room for a whole picture here. No frame is larger, so the resize in
    // DrawFrame needs no further memory.
    if (!TryResize(canvas_, pictureBytes) || !TryResize(indices_, pictureBytes / 4)) {
        width_ = height_ = 0;
        return GifReadResult::OutOfMemory;
    }
    // Checkpoints go every interval frames, as many as the memory allows.
    const std::uint64_t slots = limits.checkpointBytes / pictureBytes;
    // A single frame needs no checkpoint, and the subtraction of 2 below needs at least two
    // frames.
    if (slots > 0 && frames_.size() > 1) {
        // Frame 0 is never stored, so the remaining frames are divided by the slots, rounded up.
        // For 100 frames and 10 slots that is 98 / 10 + 1 = 10, giving checkpoints at 10 to 90,
        // nine in all. The configured minimum can only widen the spacing.
        checkpointInterval_ = static_cast<std::size_t>(std::max<std::uint64_t>(
            std::max<std::size_t>(1, limits.fewestFramesBetweenCheckpoints), (frames_.size() - 2) / slots + 1));
    }
    return GifReadResult::Ok;
}

// Leaves the canvas showing frame `index` as drawn, before its disposal. An index past the last
// frame is answered like a closed decoder.
GifReadResult GifDecoder::ComposeFrame(std::size_t index) {
    if (!IsOpen() || index >= frames_.size()) return GifReadResult::NotOpen;
    if (canvasValid_ && composed_ == index) return GifReadResult::Ok;
    // Onwards from the frame shown, unless a checkpoint lies closer.
    std::size_t next = 0;
    // With frame 12 on the canvas and a checkpoint at 20, frame 18 is reached by going on from 13,
    // but frame 25 starts from 20.
    if (canvasValid_ && composed_ < index && NearestCheckpoint(index) <= composed_) {
        // The frame shown was left undisposed so that it could be seen; its disposal is due before
        // the next one is drawn.
        DisposeFrame(composed_);
        next = composed_ + 1;
    } else {
        next = StartFrom(index);
    }
    // The canvas is in between frames from here on. If drawing fails the flag stays false, and the
    // next call starts from a checkpoint or the empty picture.
    canvasValid_ = false;
    for (; next <= index; ++next) {
        // Must come before drawing: a checkpoint holds the picture under its frame, with the frame
        // before already disposed of.
        KeepCheckpoint(next);
        const GifReadResult result = DrawFrame(next);
        if (result != GifReadResult::Ok) {
            errorFrame_ = next;
            return result;
        }
        if (next < index) DisposeFrame(next);
    }
    composed_ = index;
    canvasValid_ = true;
    return GifReadResult::Ok;
}

// Puts the picture under the nearest frame at or before `index` that has a
// checkpoint (frame 0 has the empty picture) on the canvas; answers that frame.
std::size_t GifDecoder::StartFrom(std::size_t index) {
    const auto after = FirstCheckpointAfter(index);
    if (after == checkpoints_.begin()) {
        // Zero in all four bytes is transparent black, the picture before anything is drawn.
        std::fill(canvas_.begin(), canvas_.end(), 0);
        return 0;
    }
    UnpackPixelRuns(std::prev(after)->runs, canvas_.data());
    return std::prev(after)->frame;
}

std::size_t GifDecoder::NearestCheckpoint(std::size_t index) const {
    const auto after = FirstCheckpointAfter(index);
    return after == checkpoints_.begin() ? 0 : std::prev(after)->frame;
}

std::vector<GifDecoder::Checkpoint>::const_iterator GifDecoder::FirstCheckpointAfter(std::size_t index) const {
    // Relies on ascending frames. With checkpoints at 10, 20 and 30, index 20 finds 30, whose
    // predecessor is 20 itself; index 9 finds the first, meaning there is none to use.
    return std::upper_bound(checkpoints_.begin(), checkpoints_.end(), index,
                            [](std::size_t frame, const Checkpoint& checkpoint) { return frame < checkpoint.frame; });
}

// Keeps the canvas, which holds the picture under frame `frame`, when that
// frame is due for a checkpoint. Checkpoints are made while composing
// forwards, so each new one comes after the last; without memory for it the
// frame goes without.
void GifDecoder::KeepCheckpoint(std::size_t frame) {
    if (checkpointInterval_ == 0 || frame == 0 || frame % checkpointInterval_ != 0) return;
    // After a jump back, frames are composed again that were passed before. Skipping them avoids
    // duplicates and keeps the list in ascending order.
    if (!checkpoints_.empty() && checkpoints_.back().frame >= frame) return;
    try {
        checkpoints_.push_back(Checkpoint{frame, PackPixelRuns(canvas_.data(), canvas_.size() / 4)});
    } catch (const std::bad_alloc&) {
    }
}

GifReadResult GifDecoder::DrawFrame(std::size_t index) {
    const GifFrameInfo& frame = frames_[index];
    std::uint8_t palette[256 * 3];
    // The table has at most 256 entries, as PaletteEntries gives no more, so it fits the buffer.
    if (!source_->Read(frame.paletteOffset, palette, static_cast<std::size_t>(frame.paletteSize) * 3)) {
        return GifReadResult::ReadFailed;
    }
    int minCodeSize = 0;
    const GifReadResult joined = ReadFrameCodes(frame, &minCodeSize);
    if (joined != GifReadResult::Ok) return joined;
    // The size tells DecompressLzw how many indexes to produce.
    indices_.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
    const GifReadResult result = DecompressLzw(codes_.data(), codes_.size(), minCodeSize, indices_);
    if (result != GifReadResult::Ok) return result;

    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
    const std::size_t canvasRowBytes = static_cast<std::size_t>(width_) * 4;
    auto canvasRow = [&](int row) {
        return &canvas_[static_cast<std::size_t>(frame.top + row) * canvasRowBytes + static_cast<std::size_t>(frame.left) * 4];
    };
    // Saved before any pixel is drawn, for DisposeFrame to put back. One copy is enough, because a
    // frame is disposed of before the next is drawn.
    if (frame.disposal == kDisposePrevious) {
        if (!TryResize(underFrame_, rowBytes * static_cast<std::size_t>(frame.height))) return GifReadResult::OutOfMemory;
        for (int row = 0; row < frame.height; ++row) std::memcpy(&underFrame_[row * rowBytes], canvasRow(row), rowBytes);
    }

    // Each index's pixel as the canvas holds it, four bytes at once.
    std::uint32_t colors[256];
    for (int entry = 0; entry < 256; ++entry) {
        std::uint8_t color[4] = {0, 0, 0, 255};
        // Entries beyond the table stay opaque black, so an index the table lacks still finds a
        // defined colour. Copying bytes keeps the order red, green, blue, alpha whatever the
        // machine's byte order.
        if (entry < frame.paletteSize) std::memcpy(color, &palette[entry * 3], 3);
        std::memcpy(&colors[entry], color, 4);
    }
    // Indexes are taken in file order; interlacing only changes which canvas row receives them.
    for (int stored = 0; stored < frame.height; ++stored) {
        const int row = frame.interlaced ? InterlacedRow(stored, frame.height) : stored;
        std::uint8_t* out = canvasRow(row);
        const std::uint8_t* in = &indices_[static_cast<std::size_t>(stored) * static_cast<std::size_t>(frame.width)];
        for (int column = 0; column < frame.width; ++column) {
            // Transparent pixels leave the canvas as it is, so the earlier picture shows through.
            if (in[column] != frame.transparentIndex) std::memcpy(out + column * 4, &colors[in[column]], 4);
        }
    }
    return GifReadResult::Ok;
}

// The frame's sub-blocks read into codes_ and joined there, in place, into
// its compressed data. Open found them whole; a source whose bytes are no
// longer those gives broken data, never a read past them.
GifReadResult GifDecoder::ReadFrameCodes(const GifFrameInfo& frame, int* minCodeSize) {
    const std::size_t span = frame.dataEnd - frame.dataOffset;
    if (!TryResize(codes_, span)) return GifReadResult::OutOfMemory;
    if (!source_->Read(frame.dataOffset, codes_.data(), span)) return GifReadResult::ReadFailed;
    *minCodeSize = codes_[0];
    // The joined data starts at offset 0, over the minimum code size, which is why that byte is
    // taken out first.
    std::size_t length = 0;
    std::size_t at = 1;
    while (at < span && codes_[at] != 0) {
        const std::size_t size = codes_[at];
        // The loop condition keeps `at` below the span, so the subtraction cannot wrap around.
        if (size > span - at - 1) return GifReadResult::BadData;
        // The write position stays behind the read position, but the two ranges may overlap, hence
        // memmove. The bytes 8, 3, a, b, c, 2, d, e, 0 become a, b, c, d, e with a length of 5.
        std::memmove(&codes_[length], &codes_[at + 1], size);
        length += size;
        at += size + 1;
    }
    // The span ran out before an empty block closed the chain.
    if (at >= span) return GifReadResult::BadData;
    codes_.resize(length);
    return GifReadResult::Ok;
}

// Must follow the drawing of the same frame with no other drawn in between, as underFrame_ holds
// one saved area.
void GifDecoder::DisposeFrame(std::size_t index) {
    const GifFrameInfo& frame = frames_[index];
    // Other disposal values leave the frame's pixels in place for the next one to draw over.
    if (frame.disposal != kDisposeBackground && frame.disposal != kDisposePrevious) return;
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
    for (int row = 0; row < frame.height; ++row) {
        std::uint8_t* out = &canvas_[(static_cast<std::size_t>(frame.top + row) * static_cast<std::size_t>(width_) +
                                      static_cast<std::size_t>(frame.left)) * 4];
        if (frame.disposal == kDisposeBackground) {
            // The area becomes transparent rather than taking the file's background colour.
            std::memset(out, 0, rowBytes);
        } else {
            std::memcpy(out, &underFrame_[row * rowBytes], rowBytes);
        }
    }
}

}  // namespace Gif
