#include "libs/gif/GifEncoder.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <system_error>
#include <utility>

#include "libs/gif/FrameQuantizer.h"
#include "libs/gif/GifBlockCodes.h"
#include "libs/gif/LzwEncoder.h"

namespace Gif {
namespace {

constexpr std::uint8_t kApplicationLabel = 0xFF;
constexpr std::uint8_t kDisposalLeaveInPlace = 1 << 2;
// Images up to this many pixels (a moved pointer, a dragged window) are also
// compressed with what they leave drawn.
constexpr std::size_t kMostPixelsCompressedTwice = 512 * 512;
// The first frame is also compressed in two more styles, and so are later
// images up to a quarter of a megapixel (a scrolled window, a dragged one);
// larger ones are compressed once, which keeps the time of a recording whose
// every frame changes most of a large screen. Looking ahead with a wider
// margin and keeping a full dictionary longer suits a gradient background;
// taking the longest strings all but always suits the flat parts and
// smooth edges of a dialog over one.
constexpr LzwStyle kOtherStyles[] = {{4, 1.35}, {12, 1.0}};
constexpr std::size_t kMostLaterPixelsInEveryStyle = 512 * 512;
// Viewers play delays of 0 and 1 hundredths as a longer pause: an image with
// such a delay is never lengthened, nor does such a frame lengthen one.
constexpr std::uint16_t kShortestPlayedDelay = 2;
constexpr std::uint16_t kLongestDelay = 0xFFFF;
// Where the delay sits in the graphic control that opens an image's bytes.
constexpr std::size_t kDelayOffset = 4;

void Append16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void AppendText(std::vector<std::uint8_t>& out, const char* text) {
    out.insert(out.end(), text, text + std::strlen(text));
}

struct Window {
    int left;
    int top;
    int width;
    int height;
};

// The smallest rectangle holding every pixel that differs from the frame before.
// An unchanged frame still needs an image for its delay: one pixel at the origin.
Window ChangedWindow(const std::uint8_t* previous, const std::uint8_t* current, int width, int height) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    auto pixelDiffers = [&](int x, int y) {
        const std::size_t offset = y * rowBytes + static_cast<std::size_t>(x) * 3;
        return std::memcmp(previous + offset, current + offset, 3) != 0;
    };
    // Whether any pixel of row y from column `from` up to `to` differs.
    auto spanDiffers = [&](int y, int from, int to) {
        const std::size_t offset = y * rowBytes + static_cast<std::size_t>(from) * 3;
        const std::size_t length = static_cast<std::size_t>(to - from) * 3;
        return from < to && std::memcmp(previous + offset, current + offset, length) != 0;
    };
    int top = 0;
    while (top < height && !spanDiffers(top, 0, width)) ++top;
    if (top == height) return Window{0, 0, 1, 1};
    int bottom = height - 1;
    while (!spanDiffers(bottom, 0, width)) --bottom;

    // Only the parts of a row outside the columns found so far can widen the
    // rectangle. On a screen they mostly repeat, and one comparison of their
    // bytes settles them; a differing span holds a differing pixel, where the
    // scan stops.
    int left = width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        if (spanDiffers(y, 0, left)) {
            left = 0;
            while (!pixelDiffers(left, y)) ++left;
        }
        if (spanDiffers(y, right + 1, width)) {
            right = width - 1;
            while (!pixelDiffers(right, y)) --right;
        }
    }
    return Window{left, top, right - left + 1, bottom - top + 1};
}

// Bits per entry of a colour table that holds count entries (GIF tables hold at least 2).
int TableBits(std::size_t count) {
    int bits = 1;
    while ((std::size_t{1} << bits) < count) ++bits;
    return bits;
}

// The colours, padded with black to the 1 << bits entries of the table.
void AppendColorTable(std::vector<std::uint8_t>& out, const std::vector<Rgb>& colors, int bits) {
    for (const Rgb& color : colors) {
        out.push_back(color.red);
        out.push_back(color.green);
        out.push_back(color.blue);
    }
    out.resize(out.size() + ((std::size_t{1} << bits) - colors.size()) * 3, 0);
}

bool IsBlackOrWhite(const Rgb& color) {
    const int sum = color.red + color.green + color.blue;
    return sum == 0 || sum == 3 * 255;
}

// Sorts the palette by how many pixels use each colour, most first, and
// renumbers the pixels. Later frames drawn in the global table's colours
// mostly use its common ones, and their codes need be only as wide as the
// highest entry they use. Black and white come first whatever their share:
// they are the pointer's, which a recording redraws in most of its frames.
void OrderPaletteByUse(IndexedImage& image) {
    std::uint64_t uses[256] = {};
    for (const std::uint8_t index : image.indices) ++uses[index];
    const std::size_t count = image.palette.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (IsBlackOrWhite(image.palette[i])) uses[i] += std::uint64_t{1} << 32;
    }
    std::uint8_t byUse[256];
    for (std::size_t i = 0; i < count; ++i) byUse[i] = static_cast<std::uint8_t>(i);
    std::stable_sort(byUse, byUse + count, [&](std::uint8_t a, std::uint8_t b) { return uses[a] > uses[b]; });
    std::uint8_t newIndex[256];
    std::vector<Rgb> palette(count);
    for (std::size_t i = 0; i < count; ++i) {
        palette[i] = image.palette[byUse[i]];
        newIndex[byUse[i]] = static_cast<std::uint8_t>(i);
    }
    image.palette.swap(palette);
    for (std::uint8_t& index : image.indices) index = newIndex[index];
}

void IndexColors(const std::vector<Rgb>& table, ColorHistogram& colors) {
    colors.Clear();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::uint32_t color = static_cast<std::uint32_t>(table[i].red) << 16 | table[i].green << 8 | table[i].blue;
        colors.Add(color, 1);
        colors.SetIndex(color, static_cast<std::uint8_t>(i));
    }
}

// A transparent pixel as it was in the frame before, and its colour's entries
// in the frame's own table and in the global one (-1: none).
struct UnchangedPixel {
    std::uint32_t position;
    std::int16_t local;
    std::int16_t global;
};

// Replaces what out holds from start on with other where other is shorter.
void KeepShorter(std::vector<std::uint8_t>& out, std::size_t start, const std::vector<std::uint8_t>& other) {
    if (other.size() >= out.size() - start) return;
    out.resize(start);
    out.insert(out.end(), other.begin(), other.end());
}

// The bytes of an image in the file before its compressed indices: its
// graphic control, descriptor, and local colour table if it brings one.
void AppendImageHead(const Window& window, int transparentIndex, const std::vector<Rgb>* localTable, int bits,
                     std::vector<std::uint8_t>& out) {
    const bool hasTransparency = transparentIndex >= 0;
    // Graphic control: the delay (set when the image is written, once the
    // frames after it are known: SetDelay), the transparent index, and the
    // frame stays in place so the next one can build on it.
    out.push_back(kExtensionIntroducer);
    out.push_back(kGraphicControlLabel);
    out.push_back(4);
    out.push_back(kDisposalLeaveInPlace | (hasTransparency ? 1 : 0));
    Append16(out, 0);
    out.push_back(hasTransparency ? static_cast<std::uint8_t>(transparentIndex) : 0);
    out.push_back(0);
    out.push_back(kImageSeparator);
    Append16(out, static_cast<unsigned>(window.left));
    Append16(out, static_cast<unsigned>(window.top));
    Append16(out, static_cast<unsigned>(window.width));
    Append16(out, static_cast<unsigned>(window.height));
    if (localTable == nullptr) {
        out.push_back(0);
    } else {
        out.push_back(static_cast<std::uint8_t>(0x80 | (bits - 1)));
        AppendColorTable(out, *localTable, bits);
    }
}

void SetDelay(std::vector<std::uint8_t>& bytes, std::size_t imageStart, std::uint16_t delay) {
    bytes[imageStart + kDelayOffset] = static_cast<std::uint8_t>(delay & 0xFF);
    bytes[imageStart + kDelayOffset + 1] = static_cast<std::uint8_t>(delay >> 8);
}

}  // namespace

// A frame's image with its colours chosen, to be compressed: with its own
// colour table, in the global table's entries, or both, when the shorter one
// is kept.
struct GifEncoder::ImageBlock {
    std::vector<std::uint8_t> bytes;   // what comes before the image (the first frame's: the header), then the image
    std::size_t imageStart = 0;        // where in bytes the image's graphic control begins
    Window window{0, 0, 1, 1};
    IndexedImage image;
    bool withLocalTable = false;
    bool withGlobalTable = false;
    std::uint8_t toGlobal[256] = {};   // the image's indices as the global table's
    int globalTransparentIndex = -1;
    int globalCodeBits = 0;
    std::vector<std::uint8_t> globalIndices;
    std::vector<UnchangedPixel> unchanged;   // of a small image with transparent pixels
    std::vector<std::uint8_t> drawn;         // its pixels with them drawn
    std::vector<std::uint8_t> otherData;     // image data compressed another way
    std::vector<std::uint8_t> styleData;     // and in another style
    bool triesEveryStyle = false;
    bool outOfMemory = false;   // while compressing in a thread

    void Compress(LzwEncoder& lzw) {
        const std::size_t start = bytes.size();
        imageStart = start;
        if (withGlobalTable) {
            globalIndices.resize(image.indices.size());
            for (std::size_t p = 0; p < image.indices.size(); ++p) globalIndices[p] = toGlobal[image.indices[p]];
            AppendImageHead(window, globalTransparentIndex, nullptr, globalCodeBits, bytes);
            AppendPixels(globalIndices, globalCodeBits, true, lzw);
        }
        if (!withLocalTable) return;
        const std::size_t withGlobal = bytes.size();
        const int localBits = TableBits(image.palette.size() + (image.transparentIndex >= 0 ? 1 : 0));
        AppendImageHead(window, image.transparentIndex, &image.palette, localBits, bytes);
        AppendPixels(image.indices, localBits, false, lzw);
        if (!withGlobalTable) return;
        // Whichever is shorter: global indices, which may need longer codes, or the frame's own table.
        if (withGlobal - start <= bytes.size() - withGlobal) {
            bytes.resize(withGlobal);
        } else {
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                        bytes.begin() + static_cast<std::ptrdiff_t>(withGlobal));
        }
    }

    // Appends the compressed indices, the shortest of the ways tried. An
    // image up to a quarter megapixel (a moved pointer, a dragged window) is
    // also compressed with the pixels it leaves drawn in their colours, where
    // the codes reach their entries: strings of the background and of the
    // window's flat parts run on across what did not change.
    void AppendPixels(const std::vector<std::uint8_t>& indices, int bits, bool inGlobalTable, LzwEncoder& lzw) {
        const int minCodeSize = std::max(bits, 2);
        const std::size_t start = bytes.size();
        AppendShortestData(indices, minCodeSize, lzw, bytes);
        if (unchanged.empty()) return;
        drawn = indices;
        const int limit = 1 << bits;
        for (const UnchangedPixel& pixel : unchanged) {
            const int entry = inGlobalTable ? pixel.global : pixel.local;
            if (entry >= 0 && entry < limit) drawn[pixel.position] = static_cast<std::uint8_t>(entry);
        }
        otherData.clear();
        AppendShortestData(drawn, minCodeSize, lzw, otherData);
        KeepShorter(bytes, start, otherData);
    }

    // Appends the indices compressed in the usual style, or where the image
    // tries every style in whichever is shortest.
    void AppendShortestData(const std::vector<std::uint8_t>& indices, int minCodeSize, LzwEncoder& lzw,
                            std::vector<std::uint8_t>& out) {
        const std::size_t start = out.size();
        lzw.AppendImageData(indices.data(), indices.size(), minCodeSize, out);
        if (!triesEveryStyle) return;
        for (const LzwStyle& style : kOtherStyles) {
            styleData.clear();
            lzw.AppendImageData(indices.data(), indices.size(), minCodeSize, styleData, style);
            KeepShorter(out, start, styleData);
        }
    }
};

std::unique_ptr<GifEncoder> GifEncoder::Create(const GifFileOptions& options) {
    if (options.write == nullptr || options.width == 0 || options.height == 0) return nullptr;
    try {
        return std::unique_ptr<GifEncoder>(new GifEncoder(options));
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::system_error&) {   // no threads to be had
        return nullptr;
    }
}

GifEncoder::GifEncoder(const GifFileOptions& options) : options_(options) {
    if (options.compressionThreads <= 0) return;
    threadLzw_.resize(static_cast<std::size_t>(options.compressionThreads));
    threads_ = std::make_unique<Threads::WorkerThreads>(options.compressionThreads);
}

GifEncoder::~GifEncoder() = default;

void GifEncoder::AppendHeader(std::vector<std::uint8_t>& out) const {
    AppendText(out, "GIF89a");
    // Logical screen, 8-bit colour resolution, with the global colour table if there is one.
    Append16(out, options_.width);
    Append16(out, options_.height);
    out.push_back(static_cast<std::uint8_t>(global_.empty() ? 0x70 : 0xF0 | (globalBits_ - 1)));
    out.push_back(0);   // background colour index
    out.push_back(0);   // pixel aspect ratio: not given
    if (!global_.empty()) AppendColorTable(out, global_, globalBits_);
    // Application extension with the loop count.
    out.push_back(kExtensionIntroducer);
    out.push_back(kApplicationLabel);
    out.push_back(11);
    AppendText(out, "NETSCAPE2.0");
    out.push_back(3);
    out.push_back(1);
    Append16(out, options_.loopCount);
    out.push_back(0);
}

GifResult GifEncoder::AddFrame(const GifFrame& frame) {
    if (isClosed_) return GifResult::Closed;
    if (state_ != GifResult::Ok) return state_;
    if (frame.rgb == nullptr) return GifResult::InvalidArgument;
    try {
        state_ = EncodeFrame(frame);
    } catch (const std::bad_alloc&) {
        state_ = GifResult::OutOfMemory;
    }
    return state_;
}

GifResult GifEncoder::EncodeFrame(const GifFrame& frame) {
    if (LengthensLastImage(frame)) return state_;
    const int width = options_.width;
    const int height = options_.height;
    const bool buildsOnPrevious = hasPreviousFrame_;
    shownExactly_.resize(static_cast<std::size_t>(width) * height);
    const Window window = buildsOnPrevious && (frame.generationFlags & kFrameUseDiffWindow)
                              ? ChangedWindow(previous_.data(), frame.rgb, width, height)
                              : Window{0, 0, width, height};
    FrameRegion region;
    region.rgb = frame.rgb;
    region.previous = buildsOnPrevious && (frame.generationFlags & kFrameUseTransparency) ? previous_.data() : nullptr;
    region.shownExactly = shownExactly_.data();
    region.frameWidth = width;
    region.left = window.left;
    region.top = window.top;
    region.width = window.width;
    region.height = window.height;
    quantizer_.Quantize(region, (frame.attributeFlags & kFrameNoDither) == 0, image_);

    std::unique_ptr<ImageBlock> block = MakeImageBlock(region);
    if (threads_) {
        CompressInThread(std::move(block), frame.delay);
    } else {
        block->Compress(lzw_);
        unwritten_.push_back(Unwritten{0, std::move(block), frame.delay});
        WriteBlocks(SIZE_MAX, 1);
    }
    previous_.assign(frame.rgb, frame.rgb + static_cast<std::size_t>(width) * height * 3);
    hasPreviousFrame_ = true;
    return state_;
}

// Takes the quantized image, leaving image_ the buffers of a block written
// before, whose sizes and capacity the next frame may well reuse.
std::unique_ptr<GifEncoder::ImageBlock> GifEncoder::MakeImageBlock(const FrameRegion& region) {
    std::unique_ptr<ImageBlock> block = TakeSpareBlock();
    block->window = Window{region.left, region.top, region.width, region.height};
    block->image.palette.swap(image_.palette);
    block->image.indices.swap(image_.indices);
    block->image.transparentIndex = image_.transparentIndex;
    if (!hasPreviousFrame_) {
        // The first frame's colours become the global table, which later frames
        // may use instead of bringing their own.
        OrderPaletteByUse(block->image);
        global_ = block->image.palette;
        IndexColors(global_, globalColors_);
        globalBits_ = TableBits(global_.size() + (block->image.transparentIndex >= 0 ? 1 : 0));
        globalCodeBits_ = globalBits_;
        AppendHeader(block->bytes);
        block->withGlobalTable = true;
        block->triesEveryStyle = true;
        for (int i = 0; i < 256; ++i) block->toGlobal[i] = static_cast<std::uint8_t>(i);
        block->globalTransparentIndex = block->image.transparentIndex;
        block->globalCodeBits = globalBits_;
        return block;
    }
    block->withLocalTable = true;
    block->triesEveryStyle = block->image.indices.size() <= kMostLaterPixelsInEveryStyle;
    if (MapOntoGlobalTable(block->image)) {
        block->withGlobalTable = true;
        std::copy(std::begin(toGlobal_), std::end(toGlobal_), block->toGlobal);
        block->globalTransparentIndex = globalTransparentIndex_;
        block->globalCodeBits = globalCodeBits_;
    }
    NoteUnchangedPixels(region, *block);
    return block;
}

void GifEncoder::NoteUnchangedPixels(const FrameRegion& region, ImageBlock& block) {
    const IndexedImage& image = block.image;
    const int transparent = image.transparentIndex;
    if (transparent < 0 || region.previous == nullptr || image.indices.size() > kMostPixelsCompressedTwice) return;
    IndexColors(image.palette, localColors_);
    for (int y = 0; y < region.height; ++y) {
        const std::size_t frameOffset = (static_cast<std::size_t>(region.top) + y) * region.frameWidth + region.left;
        const std::uint8_t* pixel = region.rgb + frameOffset * 3;
        const std::uint8_t* before = region.previous + frameOffset * 3;
        const std::size_t rowStart = static_cast<std::size_t>(y) * region.width;
        for (int x = 0; x < region.width; ++x, pixel += 3, before += 3) {
            if (image.indices[rowStart + x] != transparent || std::memcmp(pixel, before, 3) != 0) continue;
            const std::uint32_t color = PackRgb(pixel);
            const int local = localColors_.Find(color), global = globalColors_.Find(color);
            if (local < 0 && global < 0) continue;
            block.unchanged.push_back(UnchangedPixel{static_cast<std::uint32_t>(rowStart + x),
                                                     static_cast<std::int16_t>(local),
                                                     static_cast<std::int16_t>(global)});
        }
    }
}

std::unique_ptr<GifEncoder::ImageBlock> GifEncoder::TakeSpareBlock() {
    if (spareBlocks_.empty()) return std::make_unique<ImageBlock>();
    std::unique_ptr<ImageBlock> block = std::move(spareBlocks_.back());
    spareBlocks_.pop_back();
    block->bytes.clear();
    block->withLocalTable = false;
    block->withGlobalTable = false;
    block->triesEveryStyle = false;
    block->unchanged.clear();
    block->outOfMemory = false;
    return block;
}

// A frame that changes nothing, where it may build on the frame before, is
// no image of its own: it lengthens the last image, which is still held back,
// as long as the delay field holds the sum and viewers play both delays as
// written. Otherwise it is stored as an image that shows nothing new.
bool GifEncoder::LengthensLastImage(const GifFrame& frame) {
    constexpr std::uint32_t kBuildsOnPrevious = kFrameUseTransparency | kFrameUseDiffWindow;
    if (!hasPreviousFrame_ || (frame.generationFlags & kBuildsOnPrevious) == 0 || unwritten_.empty()) return false;
    Unwritten& last = unwritten_.back();
    if (frame.delay < kShortestPlayedDelay || last.delay < kShortestPlayedDelay ||
        last.delay > kLongestDelay - frame.delay) {
        return false;
    }
    if (std::memcmp(previous_.data(), frame.rgb, previous_.size()) != 0) return false;
    last.delay = static_cast<std::uint16_t>(last.delay + frame.delay);
    return true;
}

// Hands the block to a compression thread, once fewer than two per thread are
// under way, and writes the blocks done so far but the last.
void GifEncoder::CompressInThread(std::unique_ptr<ImageBlock> block, std::uint16_t delay) {
    WriteBlocks(2 * static_cast<std::size_t>(threads_->GetCount()) - 1, 1);
    ImageBlock* const task = block.get();
    unwritten_.push_back(Unwritten{0, std::move(block), delay});
    try {
        unwritten_.back().ticket = threads_->Start([this, task](int thread) {
            try {
                task->Compress(threadLzw_[static_cast<std::size_t>(thread)]);
            } catch (const std::bad_alloc&) {
                task->outOfMemory = true;
            }
        });
    } catch (...) {
        unwritten_.pop_back();   // never started
        throw;
    }
    WriteBlocks(SIZE_MAX, 1);
}

// Writes the blocks at the front in order, all but the last `keep`: those
// compressed, and, waiting for them, as many more as leave at most
// leaveAtMost unwritten. After a failure nothing more is written.
void GifEncoder::WriteBlocks(std::size_t leaveAtMost, std::size_t keep) {
    while (unwritten_.size() > keep &&
           (unwritten_.size() > leaveAtMost || !threads_ || threads_->IsDone(unwritten_.front().ticket))) {
        Unwritten& front = unwritten_.front();
        if (threads_) threads_->Wait(front.ticket);
        ImageBlock& block = *front.block;
        if (state_ == GifResult::Ok && block.outOfMemory) state_ = GifResult::OutOfMemory;
        if (state_ == GifResult::Ok) {
            SetDelay(block.bytes, block.imageStart, front.delay);
            state_ = Write(block.bytes);
        }
        spareBlocks_.push_back(std::move(front.block));
        unwritten_.pop_front();
    }
}

// Whether every colour of the frame has its exact entry in the global table,
// and a frame with transparent pixels an entry there that none of its colours
// uses; if so, toGlobal_ maps the frame's palette indices to global ones. A
// frame that uses only the first entries needs codes only wide enough for them.
bool GifEncoder::MapOntoGlobalTable(const IndexedImage& image) {
    bool used[256] = {};
    int highest = 0;
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        const Rgb& color = image.palette[i];
        const auto found = std::find_if(global_.begin(), global_.end(), [&](const Rgb& entry) {
            return entry.red == color.red && entry.green == color.green && entry.blue == color.blue;
        });
        if (found == global_.end()) return false;
        toGlobal_[i] = static_cast<std::uint8_t>(found - global_.begin());
        used[toGlobal_[i]] = true;
        highest = std::max(highest, static_cast<int>(toGlobal_[i]));
    }
    globalTransparentIndex_ = -1;
    if (image.transparentIndex >= 0) {
        const int entries = 1 << globalBits_;
        int unused = 0;
        while (unused < entries && used[unused]) ++unused;
        if (unused == entries) return false;
        globalTransparentIndex_ = unused;
        toGlobal_[image.transparentIndex] = static_cast<std::uint8_t>(unused);
        highest = std::max(highest, unused);
    }
    globalCodeBits_ = TableBits(static_cast<std::size_t>(highest) + 1);
    return true;
}

GifResult GifEncoder::Close() {
    if (isClosed_) return GifResult::Closed;
    isClosed_ = true;
    WriteBlocks(0, 0);
    if (state_ != GifResult::Ok) return state_;
    block_.clear();
    if (!hasPreviousFrame_) AppendHeader(block_);
    block_.push_back(kTrailer);
    state_ = Write(block_);
    return state_;
}

GifResult GifEncoder::Write(const std::vector<std::uint8_t>& bytes) {
    return options_.write(options_.writeContext, bytes.data(), bytes.size()) == 0 ? GifResult::Ok
                                                                                   : GifResult::WriteFailed;
}

}  // namespace Gif
