#include "libs/gif/GifEncoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "libs/gif/FrameQuantizer.h"
#include "libs/gif/GifBlockCodes.h"
#include "libs/gif/LzwEncoder.h"

namespace Gif {
namespace {

constexpr std::uint8_t kApplicationLabel = 0xFF;
constexpr std::uint8_t kDisposalLeaveInPlace = 1 << 2;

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

// Sorts the palette by how many pixels use each colour, most first, and
// renumbers the pixels. Later frames drawn in the global table's colours
// mostly use its common ones, and their codes need be only as wide as the
// highest entry they use.
void OrderPaletteByUse(IndexedImage& image) {
    std::uint32_t uses[256] = {};
    for (const std::uint8_t index : image.indices) ++uses[index];
    const std::size_t count = image.palette.size();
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

// The image with every transparent pixel drawn in its colour where it can
// be: the pixel is as in the frame before and the table has its colour below
// limit (the entries the codes reach).
void DrawUnchangedPixels(const FrameRegion& region, const std::vector<std::uint8_t>& indices, int transparentIndex,
                         const ColorHistogram& tableColors, int limit, std::vector<std::uint8_t>& drawn) {
    drawn = indices;
    for (int y = 0; y < region.height; ++y) {
        const std::size_t frameOffset = (static_cast<std::size_t>(region.top) + y) * region.frameWidth + region.left;
        const std::uint8_t* pixel = region.rgb + frameOffset * 3;
        const std::uint8_t* before = region.previous + frameOffset * 3;
        std::uint8_t* row = &drawn[static_cast<std::size_t>(y) * region.width];
        for (int x = 0; x < region.width; ++x, pixel += 3, before += 3) {
            if (row[x] != transparentIndex || std::memcmp(pixel, before, 3) != 0) continue;
            const std::uint32_t color = PackRgb(pixel);
            if (tableColors.Contains(color) && tableColors.IndexOf(color) < limit) row[x] = tableColors.IndexOf(color);
        }
    }
}

}  // namespace

std::unique_ptr<GifEncoder> GifEncoder::Create(const GifFileOptions& options) {
    if (options.write == nullptr || options.width == 0 || options.height == 0) return nullptr;
    try {
        return std::unique_ptr<GifEncoder>(new GifEncoder(options));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

GifEncoder::GifEncoder(const GifFileOptions& options) : options_(options) {}

GifEncoder::~GifEncoder() = default;

void GifEncoder::AppendHeader() {
    AppendText(block_, "GIF89a");
    // Logical screen, 8-bit colour resolution, with the global colour table if there is one.
    Append16(block_, options_.width);
    Append16(block_, options_.height);
    block_.push_back(static_cast<std::uint8_t>(global_.empty() ? 0x70 : 0xF0 | (globalBits_ - 1)));
    block_.push_back(0);   // background colour index
    block_.push_back(0);   // pixel aspect ratio: not given
    if (!global_.empty()) AppendColorTable(block_, global_, globalBits_);
    // Application extension with the loop count.
    block_.push_back(kExtensionIntroducer);
    block_.push_back(kApplicationLabel);
    block_.push_back(11);
    AppendText(block_, "NETSCAPE2.0");
    block_.push_back(3);
    block_.push_back(1);
    Append16(block_, options_.loopCount);
    block_.push_back(0);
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

    block_.clear();
    if (!hasPreviousFrame_) {
        // The first frame's colours become the global table, which later frames
        // may use instead of bringing their own.
        OrderPaletteByUse(image_);
        global_ = image_.palette;
        globalBits_ = TableBits(global_.size() + (image_.transparentIndex >= 0 ? 1 : 0));
        globalCodeBits_ = globalBits_;
        AppendHeader();
        AppendImage(frame.delay, region, image_.transparentIndex, nullptr, image_.indices);
    } else if (MapOntoGlobalTable()) {
        // Whichever is shorter: global indices, which may need longer codes, or the frame's own table.
        AppendImage(frame.delay, region, globalTransparentIndex_, nullptr, globalIndices_);
        const std::size_t withGlobal = block_.size();
        AppendImage(frame.delay, region, image_.transparentIndex, &image_.palette, image_.indices);
        if (withGlobal <= block_.size() - withGlobal) {
            block_.resize(withGlobal);
        } else {
            block_.erase(block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(withGlobal));
        }
    } else {
        AppendImage(frame.delay, region, image_.transparentIndex, &image_.palette, image_.indices);
    }

    const GifResult written = Write(block_);
    if (written != GifResult::Ok) return written;
    previous_.assign(frame.rgb, frame.rgb + static_cast<std::size_t>(width) * height * 3);
    hasPreviousFrame_ = true;
    return GifResult::Ok;
}

void GifEncoder::AppendImage(std::uint16_t delay, const FrameRegion& region, int transparentIndex,
                             const std::vector<Rgb>* localTable, const std::vector<std::uint8_t>& indices) {
    const bool hasTransparency = transparentIndex >= 0;
    // Graphic control: the delay, the transparent index, and the frame stays in
    // place so the next one can build on it.
    block_.push_back(kExtensionIntroducer);
    block_.push_back(kGraphicControlLabel);
    block_.push_back(4);
    block_.push_back(kDisposalLeaveInPlace | (hasTransparency ? 1 : 0));
    Append16(block_, delay);
    block_.push_back(hasTransparency ? static_cast<std::uint8_t>(transparentIndex) : 0);
    block_.push_back(0);
    const int bits =
        localTable == nullptr ? globalCodeBits_ : TableBits(localTable->size() + (hasTransparency ? 1 : 0));
    block_.push_back(kImageSeparator);
    Append16(block_, static_cast<unsigned>(region.left));
    Append16(block_, static_cast<unsigned>(region.top));
    Append16(block_, static_cast<unsigned>(region.width));
    Append16(block_, static_cast<unsigned>(region.height));
    if (localTable == nullptr) {
        block_.push_back(0);
    } else {
        block_.push_back(static_cast<std::uint8_t>(0x80 | (bits - 1)));
        AppendColorTable(block_, *localTable, bits);
    }
    AppendPixels(region, transparentIndex, localTable == nullptr ? global_ : *localTable, bits, indices);
}

// A small image is compressed once more with the pixels it leaves drawn in
// their colours, and the shorter kept: around a moved pointer, strings of the
// background run on across what did not change.
void GifEncoder::AppendPixels(const FrameRegion& region, int transparentIndex, const std::vector<Rgb>& table,
                              int bits, const std::vector<std::uint8_t>& indices) {
    const int minCodeSize = std::max(bits, 2);
    const std::size_t start = block_.size();
    lzw_.AppendImageData(indices.data(), indices.size(), minCodeSize, block_);
    if (transparentIndex < 0 || indices.size() > kMostPixelsCompressedTwice) return;
    tableColors_.Clear();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::uint32_t color = static_cast<std::uint32_t>(table[i].red) << 16 | table[i].green << 8 | table[i].blue;
        tableColors_.Add(color, 1);
        tableColors_.SetIndex(color, static_cast<std::uint8_t>(i));
    }
    DrawUnchangedPixels(region, indices, transparentIndex, tableColors_, 1 << bits, drawn_);
    drawnData_.clear();
    lzw_.AppendImageData(drawn_.data(), drawn_.size(), minCodeSize, drawnData_);
    if (drawnData_.size() >= block_.size() - start) return;
    block_.resize(start);
    block_.insert(block_.end(), drawnData_.begin(), drawnData_.end());
}

// Whether every colour of the frame has its exact entry in the global table,
// and a frame with transparent pixels an entry there that none of its colours
// uses; if so, globalIndices_ holds the frame's pixels as global indices. A
// frame that uses only the first entries needs codes only wide enough for them.
bool GifEncoder::MapOntoGlobalTable() {
    std::uint8_t toGlobal[256];
    bool used[256] = {};
    int highest = 0;
    for (std::size_t i = 0; i < image_.palette.size(); ++i) {
        const Rgb& color = image_.palette[i];
        const auto found = std::find_if(global_.begin(), global_.end(), [&](const Rgb& entry) {
            return entry.red == color.red && entry.green == color.green && entry.blue == color.blue;
        });
        if (found == global_.end()) return false;
        toGlobal[i] = static_cast<std::uint8_t>(found - global_.begin());
        used[toGlobal[i]] = true;
        highest = std::max(highest, static_cast<int>(toGlobal[i]));
    }
    globalTransparentIndex_ = -1;
    if (image_.transparentIndex >= 0) {
        const int entries = 1 << globalBits_;
        int unused = 0;
        while (unused < entries && used[unused]) ++unused;
        if (unused == entries) return false;
        globalTransparentIndex_ = unused;
        toGlobal[image_.transparentIndex] = static_cast<std::uint8_t>(unused);
        highest = std::max(highest, unused);
    }
    globalCodeBits_ = TableBits(static_cast<std::size_t>(highest) + 1);
    globalIndices_.resize(image_.indices.size());
    for (std::size_t p = 0; p < image_.indices.size(); ++p) globalIndices_[p] = toGlobal[image_.indices[p]];
    return true;
}

GifResult GifEncoder::Close() {
    if (isClosed_) return GifResult::Closed;
    isClosed_ = true;
    if (state_ != GifResult::Ok) return state_;
    block_.clear();
    if (!hasPreviousFrame_) AppendHeader();
    block_.push_back(kTrailer);
    state_ = Write(block_);
    return state_;
}

GifResult GifEncoder::Write(const std::vector<std::uint8_t>& bytes) {
    return options_.write(options_.writeContext, bytes.data(), bytes.size()) == 0 ? GifResult::Ok
                                                                                   : GifResult::WriteFailed;
}

}  // namespace Gif
