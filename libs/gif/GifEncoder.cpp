#include "libs/gif/GifEncoder.h"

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

}  // namespace

std::unique_ptr<GifEncoder> GifEncoder::Create(const GifFileOptions& options) {
    if (options.write == nullptr || options.width == 0 || options.height == 0) return nullptr;
    try {
        std::unique_ptr<GifEncoder> encoder(new GifEncoder(options));
        if (encoder->WriteHeader() != GifResult::Ok) return nullptr;
        return encoder;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

GifEncoder::GifEncoder(const GifFileOptions& options) : options_(options) {}

GifEncoder::~GifEncoder() = default;

GifResult GifEncoder::WriteHeader() {
    std::vector<std::uint8_t> header;
    AppendText(header, "GIF89a");
    // Logical screen: no global colour table (every frame brings its own), 8-bit colour resolution.
    Append16(header, options_.width);
    Append16(header, options_.height);
    header.push_back(0x70);
    header.push_back(0);   // background colour index
    header.push_back(0);   // pixel aspect ratio: not given
    // Application extension with the loop count.
    header.push_back(kExtensionIntroducer);
    header.push_back(kApplicationLabel);
    header.push_back(11);
    AppendText(header, "NETSCAPE2.0");
    header.push_back(3);
    header.push_back(1);
    Append16(header, options_.loopCount);
    header.push_back(0);
    return Write(header);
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

    const bool hasTransparency = image_.transparentIndex >= 0;
    block_.clear();
    // Graphic control: the delay, the transparent index, and the frame stays in
    // place so the next one can build on it.
    block_.push_back(kExtensionIntroducer);
    block_.push_back(kGraphicControlLabel);
    block_.push_back(4);
    block_.push_back(kDisposalLeaveInPlace | (hasTransparency ? 1 : 0));
    Append16(block_, frame.delay);
    block_.push_back(hasTransparency ? static_cast<std::uint8_t>(image_.transparentIndex) : 0);
    block_.push_back(0);
    // Image descriptor with a local colour table.
    const int bits = TableBits(image_.palette.size() + (hasTransparency ? 1 : 0));
    block_.push_back(kImageSeparator);
    Append16(block_, static_cast<unsigned>(window.left));
    Append16(block_, static_cast<unsigned>(window.top));
    Append16(block_, static_cast<unsigned>(window.width));
    Append16(block_, static_cast<unsigned>(window.height));
    block_.push_back(static_cast<std::uint8_t>(0x80 | (bits - 1)));
    for (const Rgb& color : image_.palette) {
        block_.push_back(color.red);
        block_.push_back(color.green);
        block_.push_back(color.blue);
    }
    block_.resize(block_.size() + ((std::size_t{1} << bits) - image_.palette.size()) * 3, 0);
    lzw_.AppendImageData(image_.indices.data(), image_.indices.size(), bits < 2 ? 2 : bits, block_);

    const GifResult written = Write(block_);
    if (written != GifResult::Ok) return written;
    previous_.assign(frame.rgb, frame.rgb + static_cast<std::size_t>(width) * height * 3);
    hasPreviousFrame_ = true;
    return GifResult::Ok;
}

GifResult GifEncoder::Close() {
    if (isClosed_) return GifResult::Closed;
    isClosed_ = true;
    if (state_ != GifResult::Ok) return state_;
    state_ = Write(std::vector<std::uint8_t>{kTrailer});
    return state_;
}

GifResult GifEncoder::Write(const std::vector<std::uint8_t>& bytes) {
    return options_.write(options_.writeContext, bytes.data(), bytes.size()) == 0 ? GifResult::Ok
                                                                                   : GifResult::WriteFailed;
}

}  // namespace Gif
