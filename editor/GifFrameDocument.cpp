/*
 * Loads a GIF, shows its frames as bitmaps and writes a range of them to a file. Load opens the
 * file, lets the decoder read from it, composes the first frame as a test and collects the delays.
 * For a preview the composed picture goes into a full-size bitmap and from there, if another size
 * is asked for, into a scaled one; scaled frames are kept so that a later showing can skip both
 * steps. An export copies the loaded file or renders and encodes frame by frame. Preview and
 * export share the one decoder and its current picture, so they must not run at the same time.
 */
#include "editor/GifFrameDocument.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "app/capture/GifRecorder.h"
#include "app/shell/CheckedFileWriter.h"
#include "app/shell/ScreenSurface.h"
#include "editor/FramesRenderedAhead.h"
#include "editor/ImageResampler.h"
#include "libs/gif/GifEncoder.h"

namespace {

constexpr int kDefaultDelay = 100;
constexpr int kShortestDelay = 19;
constexpr int kShortestExportDelay = 2;       // hundredths of a second
constexpr int kLongestExportDelay = 65535;
// Compressing a frame takes longer than rendering and quantizing the next
// one; this many threads keep up with them.
constexpr unsigned kMostCompressionThreads = 3;
constexpr std::size_t kCopyBlockBytes = std::size_t{1} << 20;

// The results that leave the switch end as BrokenData, the one error that makes Compose set
// brokenFrameFound_.
GifDocumentError FromReadResult(Gif::GifReadResult result) {
    switch (result) {
        case Gif::GifReadResult::Ok:
        case Gif::GifReadResult::NotOpen:
            return GifDocumentError::None;
        case Gif::GifReadResult::NotGif:
            return GifDocumentError::NotGif;
        case Gif::GifReadResult::Truncated:
            return GifDocumentError::Truncated;
        case Gif::GifReadResult::ZeroSize:
            return GifDocumentError::ZeroSize;
        case Gif::GifReadResult::FrameOutside:
            return GifDocumentError::FrameOutside;
        case Gif::GifReadResult::TooLarge:
            return GifDocumentError::TooLarge;
        case Gif::GifReadResult::OutOfMemory:
            return GifDocumentError::OutOfMemory;
        case Gif::GifReadResult::ReadFailed:
            return GifDocumentError::CannotRead;
        case Gif::GifReadResult::BadBlock:
        case Gif::GifReadResult::NoFrames:
        case Gif::GifReadResult::NoColorTable:
        case Gif::GifReadResult::BadData:
            break;
    }
    return GifDocumentError::BrokenData;
}

// Threads for compressing exported frames: none on a single processor.
int CompressionThreads() {
    const unsigned processors = std::thread::hardware_concurrency();
    // One processor is left for the other work: 2 give one thread, 8 give three. An unknown count
    // (0) gives none, and testing for it keeps the unsigned subtraction from wrapping.
    return static_cast<int>(std::min(processors > 0 ? processors - 1 : 0, kMostCompressionThreads));
}

// A rendered frame as the export writes it, its delay in milliseconds.
Gif::GifFrame ExportedFrame(const std::vector<std::uint8_t>& rgb, int delay) {
    Gif::GifFrame frame;
    // The frame only points at the pixels, so `rgb` must outlive its use.
    frame.rgb = rgb.data();
    frame.attributeFlags = Gif::kFrameNoDither;
    frame.generationFlags = Gif::kFrameUseTransparency | Gif::kFrameUseDiffWindow;
    // Rounds to hundredths of a second: 25 ms becomes 3, and 10 ms is raised to 2. The upper bound
    // is the most that 16 bits hold.
    frame.delay = static_cast<std::uint16_t>(std::clamp((delay + 5) / 10, kShortestExportDelay, kLongestExportDelay));
    return frame;
}

GifDocumentError FromFileReadResult(Wui::UIFileReadResult result) {
    return result == Wui::UIFileReadResult::TooLarge ? GifDocumentError::TooLarge : GifDocumentError::CannotRead;
}

// The picture's pixels (red, green, blue, alpha) as red, green and blue;
// transparent pixels come out white.
void CopyOverWhite(const std::uint8_t* rgba, std::uint8_t* out, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i, rgba += 4, out += 3) {
        const std::uint8_t clear = static_cast<std::uint8_t>(~rgba[3]);   // 255 where transparent, else 0
        out[0] = rgba[0] | clear;
        out[1] = rgba[1] | clear;
        out[2] = rgba[2] | clear;
    }
}

// The same as opaque 32-bit pixels of blue, green and red, four pixels at
// a time with SSE2 (which every x86-64 processor has): red and blue trade
// places, and the inverted alpha goes into all three colours.
void CopyOverWhiteBgra(const std::uint8_t* rgba, std::uint8_t* out, std::size_t pixels) {
    const __m128i redBlue = _mm_set1_epi32(0x00FF00FF);
    const __m128i green = _mm_set1_epi32(0x0000FF00);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    std::size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        const __m128i pixel = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + i * 4));
        // Read as a little-endian number a pixel is 0xAABBGGRR. The mask leaves 0x00BB00RR, and
        // shifting that by 16 both ways gives 0x00RR0000 and 0x000000BB, which together are red
        // and blue exchanged.
        const __m128i ends = _mm_and_si128(pixel, redBlue);
        const __m128i swapped = _mm_or_si128(_mm_slli_epi32(ends, 16), _mm_srli_epi32(ends, 16));
        // Alpha 0 becomes 0xFF here and 0xFFFFFF in the next step, which turns the colours white
        // when combined by OR; alpha 255 becomes 0 and changes nothing.
        const __m128i clear = _mm_xor_si128(_mm_srli_epi32(pixel, 24), lowByte);
        const __m128i white = _mm_or_si128(_mm_or_si128(clear, _mm_slli_epi32(clear, 8)), _mm_slli_epi32(clear, 16));
        const __m128i bgra =
            _mm_or_si128(_mm_or_si128(swapped, _mm_and_si128(pixel, green)), _mm_or_si128(white, opaque));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), bgra);
    }
    // The last one to three pixels, which a 16-byte load would overrun, go one at a time by the
    // same rule: opaque red 0xFF0000FF becomes 0xFFFF0000.
    for (; i < pixels; ++i) {
        std::uint32_t pixel;
        std::memcpy(&pixel, rgba + i * 4, 4);
        const std::uint32_t bgra = 0xFF000000u | (pixel & 0xFFu) << 16 | (pixel & 0xFF00u) | (pixel >> 16 & 0xFFu) |
                                   (~pixel >> 24) * 0x010101u;
        std::memcpy(out + i * 4, &bgra, 4);
    }
}

}  // namespace

bool GifFrameDocument::Load(const std::wstring& path) {
    Clear();
    if (path.empty()) {
        Fail(GifDocumentError::CannotRead);
        return false;
    }
    const Wui::UIFileReadResult read = file_.Open(path.c_str(), kMaxFileBytes);
    if (read != Wui::UIFileReadResult::Read) {
        Fail(FromFileReadResult(read));
        return false;
    }
    Gif::GifDecoderLimits limits;
    limits.maxPixels = kMaxPixels;
    limits.maxFrames = kMaxFrames;
    const Gif::GifReadResult opened = decoder_.Open(file_, limits);
    if (opened != Gif::GifReadResult::Ok) {
        file_.Close();
        Fail(FromReadResult(opened), static_cast<int>(decoder_.GetErrorFrame()));
        return false;
    }
    // A file whose first frame cannot be composed is refused here rather than at the first
    // preview.
    if (!Compose(0)) {
        // Clear resets the error as well, so it is saved first and set again afterwards.
        const GifDocumentError error = error_;
        const int frame = errorFrame_;
        Clear();
        Fail(error, frame);
        return false;
    }
    delays_.reserve(decoder_.GetFrameCount());
    for (std::size_t i = 0; i < decoder_.GetFrameCount(); ++i) {
        // The decoder's delays count hundredths of a second. 0 and 1 give 0 and 10 ms, which are
        // below the shortest and play as 100 ms; 2 gives 20 ms and stays.
        const int delay = decoder_.GetFrame(i).delay * 10;
        delays_.push_back(delay < kShortestDelay ? kDefaultDelay : delay);
    }
    path_ = path;
    return true;
}

void GifFrameDocument::Clear() {
    // The decoder reads from file_, so it is closed before the file.
    decoder_.Close();
    file_.Close();
    path_.clear();
    delays_.clear();
    preview_.Reset();
    previewBits_ = nullptr;
    previewFrame_ = -1;
    shownPreview_.Reset();
    shownPreviewBits_ = nullptr;
    shownPreviewSize_ = SIZE{};
    shownPreviewFrame_ = -1;
    shownFrames_.Reset(0, SIZE{});
    error_ = GifDocumentError::None;
    errorFrame_ = 0;
    brokenFrameFound_ = false;
}

void GifFrameDocument::Fail(GifDocumentError error, int frame) {
    error_ = error;
    errorFrame_ = frame;
}

// Both ends count, in either order, and are moved into range. With delays of 100, 20 and 50 ms,
// frames 2 to 1 last 70 ms. The sum is taken in 64 bits and capped, so a long recording cannot
// overflow the result.
int GifFrameDocument::GetDuration(int a, int b) const {
    if (delays_.empty()) return 0;
    if (b < a) std::swap(a, b);
    const int last = GetFrameCount() - 1;
    a = std::clamp(a, 0, last);
    b = std::clamp(b, 0, last);
    long long sum = 0;
    for (int i = a; i <= b; ++i) sum += delays_[i];
    return static_cast<int>(std::min<long long>(sum, INT32_MAX));
}

// Moves the decoder's picture to the frame nearest to `index`. On failure the decoder's reason and
// frame are noted, but with no open decoder it returns false and leaves the error as it was.
bool GifFrameDocument::Compose(int index) {
    if (!decoder_.IsOpen()) return false;
    const int frame = std::clamp(index, 0, static_cast<int>(decoder_.GetFrameCount()) - 1);
    const Gif::GifReadResult result = decoder_.ComposeFrame(static_cast<std::size_t>(frame));
    if (result == Gif::GifReadResult::Ok) return true;
    Fail(FromReadResult(result), static_cast<int>(decoder_.GetErrorFrame()));
    // Stays set until Clear. From then on ExportRange encodes even the full range anew instead of
    // copying the file with its damaged frame.
    if (error_ == GifDocumentError::BrokenData) brokenFrameFound_ = true;
    return false;
}

// Supplies the export's frames as three bytes a pixel without touching the preview bitmaps; it
// does move the decoder's picture.
bool GifFrameDocument::RenderFrame(int index, std::vector<std::uint8_t>& rgb) {
    if (!Compose(index)) return false;
    const std::size_t pixels = static_cast<std::size_t>(GetWidth()) * static_cast<std::size_t>(GetHeight());
    rgb.resize(pixels * 3);
    CopyOverWhite(decoder_.GetPixels(), rgb.data(), pixels);
    return true;
}

bool GifFrameDocument::ExportRange(int a, int b, const std::wstring& path, int* framesWritten,
                                   const std::function<void(int, int)>& progress) {
    *framesWritten = 0;
    if (!IsLoaded() || path.empty()) return false;
    if (b < a) std::swap(a, b);
    const int first = std::clamp(a, 0, GetFrameCount() - 1);
    const int last = std::clamp(b, 0, GetFrameCount() - 1);
    // A save over the loaded file replaces it, which no one may while it is open.
    if (file_.IsOpenAt(path) && !file_.LetGoOfFile()) {
        Fail(GifDocumentError::CannotRead);
        return false;
    }

    CheckedFileWriter file;
    if (!file.Open(path)) {
        Fail(GifDocumentError::CannotWrite);
        return false;
    }
    // The full range is copied byte for byte, which keeps the file's own colours and timing and
    // saves the encoding. `progress` is not called on this path.
    if (first == 0 && last == GetFrameCount() - 1 && !brokenFrameFound_) {
        if (!CopyLoadedFile(file)) return false;
        *framesWritten = GetFrameCount();
        return true;
    }
    Gif::GifFileOptions options;
    options.write = WriteGifBytes;
    options.writeContext = &file;
    options.width = static_cast<std::uint16_t>(GetWidth());
    options.height = static_cast<std::uint16_t>(GetHeight());
    options.loopCount = 0;
    options.compressionThreads = CompressionThreads();
    // Declared after `file`, so on each return the encoder is destroyed before the writer it
    // writes to.
    std::unique_ptr<Gif::GifEncoder> gif = Gif::GifEncoder::Create(options);
    if (!gif) {
        Fail(GifDocumentError::CannotWrite);
        return false;   // the writer leaves the target as it was
    }
    // The next frames are rendered while one is encoded.
    FramesRenderedAhead frames(first, last, [this](int index, std::vector<std::uint8_t>& rgb) {
        return RenderFrame(index, rgb);
    });
    // Counted apart from *framesWritten, which stays 0 on every failure.
    int written = 0;
    for (int index = first; index <= last; ++index) {
        const std::vector<std::uint8_t>* rgb = frames.Next();
        if (rgb == nullptr) return false;   // the renderer noted why
        if (gif->AddFrame(ExportedFrame(*rgb, delays_[index])) != Gif::GifResult::Ok) {
            frames.Stop();   // before the document is touched again
            Fail(GifDocumentError::CannotWrite);
            return false;
        }
        ++written;
        // Later frames may be rendering during this call, so the callback must not ask the
        // document for a preview or anything else that composes a frame.
        if (progress) progress(written, last - first + 1);
    }
    // The order matters: the encoder writes through `file`, so it has to be closed before the file
    // is finished.
    if (gif->Close() != Gif::GifResult::Ok || written == 0 || !file.Finish()) {
        Fail(GifDocumentError::CannotWrite);
        return false;
    }
    *framesWritten = written;
    return true;
}

// Copies in blocks of up to 1 MiB: 2.5 MiB go as 1, 1 and 0.5. It also works after LetGoOfFile,
// when Read takes the bytes from memory.
bool GifFrameDocument::CopyLoadedFile(CheckedFileWriter& target) {
    const std::uint64_t size = file_.GetSize();
    std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min<std::uint64_t>(size, kCopyBlockBytes)));
    for (std::uint64_t at = 0; at < size; at += block.size()) {
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - at));
        if (!file_.Read(at, block.data(), count)) {
            Fail(GifDocumentError::CannotRead);
            return false;   // the writer leaves the target as it was
        }
        // A failed write only ends the loop; Finish then gives the verdict.
        if (!target.Write(block.data(), count)) break;
    }
    if (!target.Finish()) {
        Fail(GifDocumentError::CannotWrite);
        return false;
    }
    return true;
}

// Makes up a name without creating the file. The process id separates running programs, and the
// atomic counter separates calls within one, even in the same tick. The result is empty when there
// is no usable temporary folder, and ExportRange turns an empty path down.
std::wstring GifFrameDocument::MakeTempPath() {
    static std::atomic<int> counter{0};
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    wchar_t name[80];
    swprintf(name, 80, L"qelix_edit_%u_%u_%d.gif", static_cast<unsigned>(GetCurrentProcessId()),
             static_cast<unsigned>(GetTickCount()), ++counter);
    return std::wstring(folder, length) + name;
}

int GifFrameDocument::GetPreviewFrameDelay(int index) const {
    return index >= 0 && index < GetFrameCount() ? delays_[index] : kDefaultDelay;
}

// The bitmap returned stays the document's, and a later call may draw over it or replace it. A
// `shown` without a size, or equal to the picture's, gets the full-size bitmap.
HBITMAP GifFrameDocument::GetPreviewFrame(int index, SIZE shown) {
    if (!IsLoaded()) return nullptr;
    const int frame = std::clamp(index, 0, GetFrameCount() - 1);
    const bool scaled = shown.cx > 0 && shown.cy > 0 && (shown.cx != GetWidth() || shown.cy != GetHeight());
    // Tried before Compose, since a kept frame needs neither decoding nor scaling.
    if (scaled && ShowKeptFrame(frame, shown)) return shownPreview_.Get();
    if (!Compose(frame) || !UpdatePreview(frame)) return nullptr;
    if (!scaled) return preview_.Get();
    HBITMAP picture = UpdateShownPreview(frame, shown);
    if (picture != nullptr) shownFrames_.Keep(frame, reinterpret_cast<const std::uint32_t*>(shownPreviewBits_));
    return picture;
}

bool GifFrameDocument::ShowKeptFrame(int frame, SIZE shown) {
    if (!shownPreview_ || shown.cx != shownPreviewSize_.cx || shown.cy != shownPreviewSize_.cy) return false;
    if (frame == shownPreviewFrame_) return true;
    // GDI may still have drawing queued that uses this bitmap; it must be done before the bits are
    // written directly.
    GdiFlush();
    if (!shownFrames_.Restore(frame, reinterpret_cast<std::uint32_t*>(shownPreviewBits_))) return false;
    shownPreviewFrame_ = frame;
    return true;
}

// The part of the picture that may differ between two frames, so that the bitmaps need redrawing
// only there. Only a single step forward can be narrowed down; a jump, such as from the last frame
// back to the first, gives the whole picture.
RECT GifFrameDocument::ChangedBetween(int from, int to) const {
    if (from == to) return RECT{};
    // The test for a negative `from` is needed because -1 to 0 would otherwise pass as a single
    // step, though -1 means that the bitmap holds no frame yet.
    if (from < 0 || to != from + 1) return RECT{0, 0, GetWidth(), GetHeight()};
    const Gif::GifFrameInfo& drawn = decoder_.GetFrame(static_cast<std::size_t>(to));
    RECT changed{drawn.left, drawn.top, drawn.left + drawn.width, drawn.top + drawn.height};
    const Gif::GifFrameInfo& before = decoder_.GetFrame(static_cast<std::size_t>(from));
    // These disposals change the earlier frame's area before the next is drawn, so it counts too:
    // 0,0-10,10 followed by 20,20-30,30 gives 0,0-30,30.
    if (before.disposal == Gif::kDisposeBackground || before.disposal == Gif::kDisposePrevious) {
        const RECT disposed{before.left, before.top, before.left + before.width, before.top + before.height};
        UnionRect(&changed, &changed, &disposed);
    }
    return changed;
}

// Expects the decoder to hold `frame` already, as GetPreviewFrame sees to by calling Compose
// first.
bool GifFrameDocument::UpdatePreview(int frame) {
    if (!preview_) {
        preview_.Reset(CreateTopDownDib(GetWidth(), GetHeight(), &previewBits_));
        if (!preview_) {
            Fail(GifDocumentError::OutOfMemory);
            return false;
        }
        previewFrame_ = -1;
    }
    // previewFrame_ tells what the bitmap holds, not where the decoder stands, so an export in
    // between does no harm. It falls behind while kept frames are shown, and the gap then brings a
    // full copy.
    const RECT changed = ChangedBetween(previewFrame_, frame);
    GdiFlush();
    const std::size_t width = static_cast<std::size_t>(GetWidth());
    const std::size_t columns = static_cast<std::size_t>(changed.right - changed.left);
    for (LONG y = changed.top; y < changed.bottom; ++y) {
        // Rows of 32-bit pixels have no padding, so one offset fits both pictures: at width 100,
        // row 2 and column 5 are pixel 205, byte 820.
        const std::size_t first = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(changed.left);
        CopyOverWhiteBgra(decoder_.GetPixels() + first * 4, previewBits_ + first * 4, columns);
    }
    previewFrame_ = frame;
    return true;
}

// Scales from preview_, which must already hold `frame`. A new size means a new bitmap, a full
// redraw and the loss of the frames kept at the old size.
HBITMAP GifFrameDocument::UpdateShownPreview(int frame, SIZE shown) {
    if (!shownPreview_ || shown.cx != shownPreviewSize_.cx || shown.cy != shownPreviewSize_.cy) {
        shownPreview_.Reset(CreateTopDownDib(shown.cx, shown.cy, &shownPreviewBits_));
        if (!shownPreview_) {
            shownPreviewSize_ = SIZE{};
            Fail(GifDocumentError::OutOfMemory);
            return nullptr;
        }
        shownPreviewSize_ = shown;
        shownPreviewFrame_ = -1;
        shownFrames_.Reset(GetFrameCount(), shown);
    }
    const RECT changed = ChangedBetween(shownPreviewFrame_, frame);
    shownPreviewFrame_ = frame;
    // Nothing differs, so the bitmap already shows this frame.
    if (IsRectEmpty(&changed)) return shownPreview_.Get();
    // The shown pixels whose filter reaches into the changed ones, with a
    // pixel to spare on each side for rounding.
    const double scaleX = static_cast<double>(shown.cx) / GetWidth();
    const double scaleY = static_cast<double>(shown.cy) / GetHeight();
    // For a picture 400 wide shown at 200 the scale is 0.5 and the spare 2, so changed columns 100
    // to 150 redraw columns 48 to 77.
    const LONG spareX = static_cast<LONG>(std::ceil(scaleX)) + 1;
    const LONG spareY = static_cast<LONG>(std::ceil(scaleY)) + 1;
    RECT area{static_cast<LONG>(std::floor(changed.left * scaleX)) - spareX,
              static_cast<LONG>(std::floor(changed.top * scaleY)) - spareY,
              static_cast<LONG>(std::ceil(changed.right * scaleX)) + spareX,
              static_cast<LONG>(std::ceil(changed.bottom * scaleY)) + spareY};
    const RECT stage{0, 0, shown.cx, shown.cy};
    // The spare pixels can reach past the edges; without this cut the drawing would write outside
    // the bitmap.
    IntersectRect(&area, &area, &stage);
    const PixelView picture{reinterpret_cast<const std::uint32_t*>(previewBits_), GetWidth(), GetHeight(), GetWidth()};
    GdiFlush();
    // Points at the area's first pixel, while rows stay shown.cx apart: at width 200, an area
    // starting at column 48 of row 10 begins at pixel 2048.
    auto* target = reinterpret_cast<std::uint32_t*>(shownPreviewBits_) +
                   static_cast<std::ptrdiff_t>(area.top) * shown.cx + area.left;
    DrawImageScaled(picture, stage, area, target, shown.cx);
    return shownPreview_.Get();
}
