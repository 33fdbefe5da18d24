#pragma once
// Animated GIF89a writer for RGB frames.
//
// Usage:
//   Gif::GifFileOptions options;
//   options.write = WriteGifBytes;          // int (void* context, const uint8_t* data, size_t length)
//   options.writeContext = file;
//   options.width = 640; options.height = 480;
//   options.loopCount = 0;                   // 0 = endless
//   std::unique_ptr<Gif::GifEncoder> gif = Gif::GifEncoder::Create(options);   // null on failure
//
//   Gif::GifFrame frame;
//   frame.rgb = pixels;                      // width * height * 3 bytes: red, green, blue; rows top-down, no gaps
//   frame.attributeFlags = Gif::kFrameNoDither;
//   frame.generationFlags = Gif::kFrameUseTransparency | Gif::kFrameUseDiffWindow;
//   frame.delay = 7;                         // hundredths of a second
//   if (gif->AddFrame(frame) != Gif::GifResult::Ok) ...
//   if (gif->Close() != Gif::GifResult::Ok) ...
//
// The first frame's colours make the global colour table; a later frame whose
// colours all have entries there uses it when that is shorter than bringing
// its own table of at most 256 colours. A frame with at
// most 256 colours is stored exactly; others are reduced by a variance-splitting
// median cut, optionally with Floyd-Steinberg dithering. The encoded bytes are
// handed to the write callback in order, one block per frame: the header with
// the first frame. A frame's block is written once the next frame is known,
// as its delay may still grow (see below): by the AddFrame of the next frame
// that makes an image of its own, the last one by Close, which then writes
// the trailer (with the header when no frame came). Once a write fails, or memory
// runs out, the encoder stays failed: every later call returns that error, Close
// included, so a broken file is never reported as complete.
//
// Frame differencing compares with the previous frame's input pixels, of which the
// encoder keeps a copy (width * height * 3 bytes), and one byte per pixel telling
// whether the file shows that copy exactly; the compressor keeps a 2 MB table. With
// either generation flag, a frame that changes nothing is no image of its
// own: its delay is added to the image before, which viewers then show that
// much longer. Where the sum would pass 65535 hundredths, or either delay is
// under 2 (viewers play 0 and 1 as a longer pause), it is stored as an image
// that shows nothing new (with both flags one transparent pixel).
// Within the changed rectangle unchanged pixels are transparent, except short
// gaps between changed pixels of a row that can be drawn exactly in their own
// colours: drawn, they carry the compressor's strings on across the gap. An
// image up to a quarter megapixel (a moved pointer, a dragged window) is also
// compressed with every unchanged pixel the table has the colour of drawn, and
// the shorter kept. The first frame,
// often a gradient background, and later images up to a quarter megapixel
// are compressed in three styles (how far the compressor looks ahead and how
// long it keeps a full dictionary), and the shortest kept. The global table
// lists the first frame's black and white (a pointer's colours) first, then
// its other colours most used first.
//
// The encoder holds no global state; one instance must be used by one thread at a time.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "libs/gif/FrameQuantizer.h"
#include "libs/gif/LzwEncoder.h"
#include "libs/threads/WorkerThreads.h"

namespace Gif {

enum class GifResult {
    Ok = 0,
    InvalidArgument,   // null callback or pixels, zero size
    WriteFailed,       // the write callback reported a failure
    OutOfMemory,
    Closed,            // AddFrame or Close after Close
};

// Receives the next block of the file. Returns 0 when the whole block was written.
using GifWriteCallback = int (*)(void* context, const std::uint8_t* data, std::size_t length);

struct GifFileOptions {
    GifWriteCallback write = nullptr;
    void* writeContext = nullptr;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t loopCount = 0;   // how often the animation repeats; 0 = endlessly
    // Threads of its own on which the encoder compresses frames while the
    // caller goes on to the next one (0: each frame is compressed and written
    // in AddFrame). The file's bytes are the same either way and are written
    // in order, but a failed write may then be reported by an AddFrame later
    // still, or by Close.
    int compressionThreads = 0;
};

// GifFrame::attributeFlags
constexpr std::uint32_t kFrameNoDither = 2;          // reduce colours without dithering

// GifFrame::generationFlags: how a frame may build on the one before it.
constexpr std::uint32_t kFrameUseTransparency = 1;   // pixels equal to the previous frame become transparent
constexpr std::uint32_t kFrameUseDiffWindow = 2;     // only the rectangle around the changed pixels is stored

struct GifFrame {
    const std::uint8_t* rgb = nullptr;   // width * height * 3 bytes of the file's size
    std::uint32_t attributeFlags = 0;
    std::uint32_t generationFlags = 0;
    std::uint16_t delay = 0;             // hundredths of a second
};

class GifEncoder {
public:
    // Null when the options are invalid; writes nothing yet.
    static std::unique_ptr<GifEncoder> Create(const GifFileOptions& options);

    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;
    ~GifEncoder();

    GifResult AddFrame(const GifFrame& frame);

    // Writes the trailer. Ok only when the header, every frame and the trailer were written.
    GifResult Close();

private:
    struct ImageBlock;
    // An image not yet written: being compressed (on a thread, with its
    // ticket) or the last one, whose delay unchanged frames may still lengthen.
    struct Unwritten {
        std::uint64_t ticket;
        std::unique_ptr<ImageBlock> block;
        std::uint16_t delay;
    };

    explicit GifEncoder(const GifFileOptions& options);
    void AppendHeader(std::vector<std::uint8_t>& out) const;
    GifResult EncodeFrame(const GifFrame& frame);
    std::unique_ptr<ImageBlock> MakeImageBlock(const FrameRegion& region);
    std::unique_ptr<ImageBlock> TakeSpareBlock();
    bool LengthensLastImage(const GifFrame& frame);
    void CompressInThread(std::unique_ptr<ImageBlock> block, std::uint16_t delay);
    void WriteBlocks(std::size_t leaveAtMost, std::size_t keep);
    bool MapOntoGlobalTable(const IndexedImage& image);
    void NoteUnchangedPixels(const FrameRegion& region, ImageBlock& block);
    GifResult Write(const std::vector<std::uint8_t>& bytes);

    GifFileOptions options_;
    GifResult state_ = GifResult::Ok;
    bool isClosed_ = false;
    bool hasPreviousFrame_ = false;
    std::vector<std::uint8_t> previous_;   // the last frame's input pixels
    std::vector<std::uint8_t> shownExactly_;   // per pixel: 1 where the file shows previous_ exactly
    FrameQuantizer quantizer_;
    IndexedImage image_;                   // the frame being encoded, as palette indices
    LzwEncoder lzw_;
    std::vector<Rgb> global_;              // the global colour table: the first frame's palette
    int globalBits_ = 0;
    int globalCodeBits_ = 0;               // the code width of the frame being encoded with it
    std::uint8_t toGlobal_[256] = {};      // the frame's palette indices as global table indices
    int globalTransparentIndex_ = -1;
    ColorHistogram globalColors_;          // the global table, by colour
    ColorHistogram localColors_;           // the frame's palette, by colour
    std::vector<std::uint8_t> block_;      // its bytes
    // The images not yet written, in order, and with compression threads each
    // thread's compressor.
    std::deque<Unwritten> unwritten_;
    std::vector<std::unique_ptr<ImageBlock>> spareBlocks_;   // written, their buffers kept for the next frames
    std::vector<LzwEncoder> threadLzw_;
    std::unique_ptr<Threads::WorkerThreads> threads_;   // last: ends before what its tasks use
};

}  // namespace Gif
