#pragma once
// Animated GIF reader: the file's structure at once, the frames' pictures on
// demand.
//
// Usage:
//   Gif::GifDecoder gif;
//   Gif::GifDecoderLimits limits;             // pixels, frames, checkpoint memory
//   if (gif.Open(std::move(fileBytes), limits) != Gif::GifReadResult::Ok) ...   // or a GifSource
//   for (std::size_t i = 0; i < gif.GetFrameCount(); ++i) {
//       if (gif.ComposeFrame(i) != Gif::GifReadResult::Ok) ...   // GetErrorFrame() tells which
//       use(gif.GetPixels());                 // width * height * 4 bytes: red, green, blue, alpha
//   }
//
// Open walks every block of the file and checks its sizes, so a file that
// opens has every frame's compressed data in place; the data itself is read
// and decompressed frame by frame in ComposeFrame. A frame's picture is the
// previous frames' pictures with their disposal applied and the frame drawn
// over them; pixels no frame has drawn (or that a frame disposed of) are
// transparent: alpha 0, colour 0. Composing frames in order costs one frame's
// decompression each. Going back starts again from the nearest checkpoint:
// while frames are composed in order, the picture under every k-th frame is
// kept (packed as runs of equal pixels), k chosen so that all checkpoints
// would fit in the limit's memory unpacked.
//
// Strict where a forgiving reader would guess: a frame must lie inside the
// picture and have a size, its data must hold all its pixels, and the file
// must end with the trailer. Colour indexes beyond a frame's colour table
// show black. Every size read from the file is checked against the data and
// the limits before anything is allocated; sizes are computed in 64 bits.
//
// The decoder holds no global state; one instance must be used by one thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "libs/gif/GifSource.h"

namespace Gif {

enum class GifReadResult {
    Ok = 0,
    NotGif,         // no GIF87a or GIF89a signature
    Truncated,      // the data ends inside a block or before the trailer
    BadBlock,       // a byte that starts no known block
    NoFrames,       // the trailer comes before any image
    ZeroSize,       // the picture or a frame is 0 pixels wide or high
    FrameOutside,   // a frame reaches beyond the picture
    TooLarge,       // more pixels or frames than the limits allow
    NoColorTable,   // a frame without a local or global colour table
    BadData,        // a frame's compressed data is broken or holds too few pixels
    OutOfMemory,
    ReadFailed,     // the source could not give bytes that lie inside it
    NotOpen,        // ComposeFrame without a file, or past the last frame
};

struct GifDecoderLimits {
    std::uint64_t maxPixels = std::uint64_t{1} << 26;        // of the picture: width * height
    std::size_t maxFrames = 100000;
    std::uint64_t checkpointBytes = std::uint64_t{64} << 20;   // kept pictures for going back
    // Kept pictures stand at least this many frames apart (farther where the
    // memory above allows fewer): each is packed into fresh memory that
    // playback's first pass pays for, and going back from one composes only
    // a few frames.
    std::size_t fewestFramesBetweenCheckpoints = 8;
};

// Disposal methods: what happens to a frame's rectangle before the next frame.
constexpr int kDisposeNone = 0;         // (unspecified) left in place
constexpr int kDisposeKeep = 1;         // left in place
constexpr int kDisposeBackground = 2;   // made transparent
constexpr int kDisposePrevious = 3;     // the picture under the frame comes back

struct GifFrameInfo {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int delay = 0;               // hundredths of a second; 0 without a graphic control
    int disposal = kDisposeNone;
    int transparentIndex = -1;   // -1: none
    bool interlaced = false;
    std::size_t paletteOffset = 0;   // of its colour table (local, else global) in the file
    int paletteSize = 0;             // entries, 2..256
    std::size_t dataOffset = 0;      // of its LZW minimum code size byte
    std::size_t dataEnd = 0;         // just past its empty closing sub-block
};

class GifDecoder {
public:
    GifDecoder() = default;
    GifDecoder(const GifDecoder&) = delete;
    GifDecoder& operator=(const GifDecoder&) = delete;

    // Takes the file's bytes and reads its structure; on failure nothing is
    // open and GetErrorFrame tells the frame being read (0 for the header).
    GifReadResult Open(std::vector<std::uint8_t> file, const GifDecoderLimits& limits);
    // The same from a source that stays open, and its bytes as they were,
    // until Close or the next Open.
    GifReadResult Open(GifSource& source, const GifDecoderLimits& limits);
    void Close();

    bool IsOpen() const { return width_ > 0; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    std::size_t GetFrameCount() const { return frames_.size(); }
    const GifFrameInfo& GetFrame(std::size_t index) const { return frames_[index]; }

    // Makes the picture of frame `index`. On failure the picture is not
    // valid and GetErrorFrame tells the frame whose data failed (frames
    // before `index` are composed on the way).
    GifReadResult ComposeFrame(std::size_t index);
    // The picture of the last composed frame: width * height pixels of red,
    // green, blue and alpha (0 or 255), rows top-down.
    const std::uint8_t* GetPixels() const { return canvas_.data(); }
    std::size_t GetErrorFrame() const { return errorFrame_; }

private:
    struct Checkpoint {
        std::size_t frame;                  // the picture below this frame
        std::vector<std::uint32_t> runs;    // its pixels, packed (PixelRuns.h)
    };

    GifReadResult ReadStructure(const GifDecoderLimits& limits);
    std::size_t StartFrom(std::size_t index);
    // The frame of the last checkpoint at or before `index`; 0 without one.
    std::size_t NearestCheckpoint(std::size_t index) const;
    std::vector<Checkpoint>::const_iterator FirstCheckpointAfter(std::size_t index) const;
    GifReadResult DrawFrame(std::size_t index);
    GifReadResult ReadFrameCodes(const GifFrameInfo& frame, int* minCodeSize);
    void DisposeFrame(std::size_t index);
    void KeepCheckpoint(std::size_t frame);

    std::unique_ptr<GifSource> ownedSource_;   // the bytes handed to Open
    GifSource* source_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<GifFrameInfo> frames_;
    std::size_t checkpointInterval_ = 0;   // 0: none are kept
    std::vector<Checkpoint> checkpoints_;  // by frame, rising

    std::vector<std::uint8_t> canvas_;
    std::size_t composed_ = 0;     // the frame the canvas shows, when canvasValid_
    bool canvasValid_ = false;
    std::vector<std::uint8_t> underFrame_;   // the canvas under a frame that restores it
    std::size_t errorFrame_ = 0;

    // Reused between frames.
    std::vector<std::uint8_t> codes_;     // a frame's sub-blocks, then their data joined
    std::vector<std::uint8_t> indices_;   // a frame's colour indexes
};

// GIF's LZW decompression of one image: `codes` (the sub-blocks' bytes
// joined) into exactly indices.size() colour indexes. Codes after the last
// pixel are not read. BadData for a code the dictionary does not hold yet,
// a minimum code size outside 1..8, or data that ends (or ends with the end
// code) before every pixel is filled.
GifReadResult DecompressLzw(const std::uint8_t* codes, std::size_t length, int minCodeSize,
                            std::vector<std::uint8_t>& indices);

}  // namespace Gif
