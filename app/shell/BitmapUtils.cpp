#include "app/shell/BitmapUtils.h"

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "app/shell/AlphaPixels.h"
#include "app/shell/CheckedFileWriter.h"
#include "app/shell/FilePaths.h"
#include "app/shell/GaussianBlur.h"
#include "app/shell/PdfWriter.h"
#include "app/shell/PngStreamEncoder.h"
#include "app/shell/ScreenSurface.h"
#include "app/shell/WebPImage.h"
#include "framework/core/UIDpi.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIRenderer.h"

namespace {

constexpr DWORD kDimColor = 0xAF000000;
constexpr int kMinimumHalfSide = 8;
// Pixel buffers are refused beyond this: the image writers count in int.
constexpr uint64_t kMaxPixelBytes = 0x40000000;

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || GetObjectW(bitmap, sizeof info, &info) != sizeof info) return SIZE{0, 0};
    return SIZE{info.bmWidth, std::abs(info.bmHeight)};
}

RECT VirtualScreenRect() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return RECT{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// A bitmap selected into a memory DC of its own, to be copied from.
class BitmapSource {
public:
    explicit BitmapSource(HBITMAP bitmap) : memory_(screen_.Get()), size_(BitmapSize(bitmap)) {
        ready_ = memory_ && size_.cx > 0 && size_.cy > 0 && memory_.SelectBitmap(bitmap);
    }

    bool IsReady() const { return ready_; }
    HDC Dc() const { return memory_.Get(); }
    int Width() const { return size_.cx; }
    int Height() const { return size_.cy; }

private:
    Wui::UIWindowDc screen_;
    Wui::UIMemoryDc memory_;
    SIZE size_;
    bool ready_ = false;
};

// A new bitmap compatible with `dc`, filled by `draw` on a memory DC; null
// when it cannot be made or `draw` fails.
template <typename Draw>
HBITMAP MakeCompatibleBitmap(HDC dc, int width, int height, Draw draw) {
    if (width <= 0 || height <= 0 || !dc) return nullptr;
    Wui::UIBitmapHandle bitmap(CreateCompatibleBitmap(dc, width, height));
    if (!bitmap) return nullptr;
    {
        Wui::UIMemoryDc memory(dc);
        if (!memory || !memory.SelectBitmap(bitmap.Get()) || !draw(memory.Get())) return nullptr;
    }
    return bitmap.Release();
}

// The bitmap's pixels as top-down rows of blue, green, red and an alpha of 255.
bool ReadOpaquePixels(HBITMAP bitmap, SIZE* size, std::vector<uint8_t>* pixels) {
    int width = 0;
    int height = 0;
    if (!ReadBitmapPixels(bitmap, pixels, &width, &height)) return false;
    for (size_t alpha = 3; alpha < pixels->size(); alpha += 4) (*pixels)[alpha] = 255;
    *size = SIZE{width, height};
    return true;
}

// Averages (shrinks) or spreads (enlarges) the source over the target.
bool StretchHalftone(HDC target, int width, int height, HDC source, int sourceWidth, int sourceHeight) {
    SetStretchBltMode(target, HALFTONE);
    SetBrushOrgEx(target, 0, 0, nullptr);
    return StretchBlt(target, 0, 0, width, height, source, 0, 0, sourceWidth, sourceHeight, SRCCOPY) != FALSE;
}

void WriteToFile(void* context, void* data, int size) {
    static_cast<CheckedFileWriter*>(context)->Write(data, static_cast<size_t>(size));
}

// Why an encoder that writes into the file stopped: the writer's failure,
// else the picture's.
SaveFailure StoppedEncodingFailure(CheckedFileWriter& writer) {
    const FileWriteResult result = writer.GetResult();
    writer.Abandon();
    return result == FileWriteResult::Written ? SaveFailure::kNoPicture : SaveFailureOf(result);
}

// Runs an stb writer into the file; a writer that fails, or any failed
// write, leaves the file that was there.
template <typename Encode>
SaveFailure WriteStbFile(const std::wstring& path, Encode encode) {
    CheckedFileWriter writer;
    if (!writer.Open(path)) return SaveFailureOf(writer.GetResult());
    if (!encode(&WriteToFile, &writer)) return StoppedEncodingFailure(writer);
    writer.Finish();
    return SaveFailureOf(writer.GetResult());
}

}  // namespace

namespace {

// The size of a bitmap whose pixels can be held, else an empty size.
SIZE HoldableSize(HBITMAP bitmap) {
    const SIZE size = BitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0 || uint64_t{4} * size.cx * size.cy > kMaxPixelBytes) return SIZE{0, 0};
    return size;
}

BITMAPINFO Info32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The pixels as top-down 32-bit rows into `target`, which holds them all.
bool ReadPixelsInto(HBITMAP bitmap, SIZE size, void* target) {
    BITMAPINFO info = Info32(size.cx, -size.cy);
    Wui::UIWindowDc screen;
    return GetDIBits(screen.Get(), bitmap, 0, static_cast<UINT>(size.cy), target, &info, DIB_RGB_COLORS) == size.cy;
}

// `rows` rows from `top` down as 32-bit rows into `target`, the lowest first
// (scan lines of a part are counted from the bottom).
bool ReadBandBottomUp(HBITMAP bitmap, SIZE size, int top, int rows, void* target) {
    BITMAPINFO info = Info32(size.cx, size.cy);
    Wui::UIWindowDc screen;
    const UINT firstScan = static_cast<UINT>(size.cy - top - rows);
    return GetDIBits(screen.Get(), bitmap, firstScan, static_cast<UINT>(rows), target, &info, DIB_RGB_COLORS) == rows;
}

}  // namespace

bool ReadBitmapPixels(HBITMAP bitmap, std::vector<uint8_t>* pixels, int* width, int* height) {
    pixels->clear();
    const SIZE size = HoldableSize(bitmap);
    if (size.cx == 0) return false;
    pixels->resize(static_cast<size_t>(size.cx) * size.cy * 4);
    if (!ReadPixelsInto(bitmap, size, pixels->data())) {
        pixels->clear();
        return false;
    }
    *width = size.cx;
    *height = size.cy;
    return true;
}

namespace {

HBITMAP CopyPixels(HBITMAP bitmap, void (*change)(uint8_t* bgra, size_t count)) {
    const SIZE size = HoldableSize(bitmap);
    if (size.cx == 0) return nullptr;
    uint8_t* bits = nullptr;
    Wui::UIBitmapHandle copy(CreateTopDownDib(size.cx, size.cy, &bits));
    if (!copy || !ReadPixelsInto(bitmap, size, bits)) return nullptr;
    if (change != nullptr) change(bits, static_cast<size_t>(size.cx) * size.cy);
    return copy.Release();
}

}  // namespace

HBITMAP CopyToTopDownDib(HBITMAP bitmap) { return CopyPixels(bitmap, nullptr); }

HBITMAP CopyLaidOnWhite(HBITMAP bitmap) { return CopyPixels(bitmap, AlphaPixels::FlattenOnWhite); }

bool HasTranslucentPixel(HBITMAP bitmap) {
    // A DIB section is read where it lies.
    DIBSECTION section{};
    if (bitmap && GetObjectW(bitmap, sizeof section, &section) == sizeof section && section.dsBm.bmBits != nullptr &&
        section.dsBm.bmBitsPixel == 32) {
        const size_t count = static_cast<size_t>(section.dsBm.bmWidth) * std::abs(section.dsBm.bmHeight);
        return AlphaPixels::HasTranslucentPixel(static_cast<const uint8_t*>(section.dsBm.bmBits), count);
    }
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    return ReadBitmapPixels(bitmap, &pixels, &width, &height) &&
           AlphaPixels::HasTranslucentPixel(pixels.data(), pixels.size() / 4);
}

HBITMAP CaptureVirtualScreen() {
    const RECT screen = VirtualScreenRect();
    Wui::UIWindowDc screenDc;
    return MakeCompatibleBitmap(screenDc.Get(), screen.right - screen.left, screen.bottom - screen.top,
                                [&](HDC target) {
                                    return BitBlt(target, 0, 0, screen.right - screen.left,
                                                  screen.bottom - screen.top, screenDc.Get(), screen.left,
                                                  screen.top, SRCCOPY | CAPTUREBLT) != FALSE;
                                });
}

// Filled in memory: a screen-sized blend through GDI would take a good
// part of the overlay's start.
HBITMAP CreateDimMaskBitmap() {
    const RECT screen = VirtualScreenRect();
    const int width = screen.right - screen.left, height = screen.bottom - screen.top;
    if (width <= 0 || height <= 0) return nullptr;
    uint8_t* bits = nullptr;
    HBITMAP mask = CreateTopDownDib(width, height, &bits);
    if (mask != nullptr) std::fill_n(reinterpret_cast<uint32_t*>(bits), static_cast<size_t>(width) * height, kDimColor);
    return mask;
}

namespace {

// What laying the dim mask over a pixel makes of each of its four bytes:
// the mask is one colour, so each byte's result depends on that byte alone.
// Learnt once from the renderer's own blend over every byte value.
using DimByteMaps = std::array<std::array<uint8_t, 256>, 4>;

std::optional<DimByteMaps> LearnDimByteMaps() {
    uint8_t* rampBits = nullptr;
    uint8_t* maskBits = nullptr;
    Wui::UIBitmapHandle ramp(CreateTopDownDib(256, 1, &rampBits));
    Wui::UIBitmapHandle mask(CreateTopDownDib(256, 1, &maskBits));
    Wui::UIMemoryDc dc(nullptr);
    if (!ramp || !mask || !dc || !dc.SelectBitmap(ramp.Get())) return std::nullopt;
    for (uint32_t value = 0; value < 256; ++value) reinterpret_cast<uint32_t*>(rampBits)[value] = value * 0x01010101u;
    std::fill_n(reinterpret_cast<uint32_t*>(maskBits), 256, kDimColor);
    const RECT strip{0, 0, 256, 1};
    Wui::CUIRenderer::DrawBitmap(dc.Get(), mask.Get(), strip, strip, strip, RECT{}, true, 255, false, false, false);
    GdiFlush();
    DimByteMaps maps{};
    for (size_t value = 0; value < 256; ++value) {
        for (size_t byte = 0; byte < 4; ++byte) maps[byte][value] = rampBits[value * 4 + byte];
    }
    return maps;
}

}  // namespace

bool DimBitmapInto(HBITMAP picture, HBITMAP dimmed) {
    static const std::optional<DimByteMaps> maps = LearnDimByteMaps();
    DIBSECTION target{};
    const SIZE size = HoldableSize(picture);
    if (!maps || size.cx == 0 || GetObjectW(dimmed, sizeof target, &target) != sizeof target ||
        target.dsBm.bmBitsPixel != 32 || target.dsBm.bmWidth != size.cx || std::abs(target.dsBm.bmHeight) != size.cy ||
        !ReadPixelsInto(picture, size, target.dsBm.bmBits)) {
        return false;
    }
    uint8_t* bytes = static_cast<uint8_t*>(target.dsBm.bmBits);
    const size_t count = static_cast<size_t>(size.cx) * size.cy * 4;
    for (size_t i = 0; i < count; i += 4) {
        bytes[i] = (*maps)[0][bytes[i]];
        bytes[i + 1] = (*maps)[1][bytes[i + 1]];
        bytes[i + 2] = (*maps)[2][bytes[i + 2]];
        bytes[i + 3] = (*maps)[3][bytes[i + 3]];
    }
    return true;
}

HBITMAP CopyBitmapHandle(HBITMAP bitmap) {
    const SIZE size = BitmapSize(bitmap);
    return CropBitmap(bitmap, RECT{0, 0, size.cx, size.cy});
}

HBITMAP CropBitmap(HBITMAP bitmap, const RECT& rect) {
    BitmapSource source(bitmap);
    if (!source.IsReady()) return nullptr;
    Wui::UIWindowDc screen;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    return MakeCompatibleBitmap(screen.Get(), width, height, [&](HDC target) {
        return BitBlt(target, 0, 0, width, height, source.Dc(), rect.left, rect.top, SRCCOPY) != FALSE;
    });
}

std::unique_ptr<Gdiplus::Bitmap> CreateGdiplusBitmapFromHandle(HBITMAP bitmap) {
    SIZE size{};
    std::vector<uint8_t> pixels;
    if (!ReadOpaquePixels(bitmap, &size, &pixels)) return nullptr;
    auto result = std::make_unique<Gdiplus::Bitmap>(size.cx, size.cy, PixelFormat32bppPARGB);
    if (result->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::Rect whole(0, 0, size.cx, size.cy);
    Gdiplus::BitmapData locked;
    if (result->LockBits(&whole, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB, &locked) != Gdiplus::Ok) {
        return nullptr;
    }
    const size_t rowBytes = static_cast<size_t>(size.cx) * 4;
    for (int y = 0; y < size.cy; ++y) {
        std::memcpy(static_cast<uint8_t*>(locked.Scan0) + static_cast<ptrdiff_t>(y) * locked.Stride,
                    pixels.data() + y * rowBytes, rowBytes);
    }
    if (result->UnlockBits(&locked) != Gdiplus::Ok) return nullptr;
    return result;
}

HBITMAP BlurBitmap(HBITMAP bitmap, int strength) {
    BitmapSource source(bitmap);
    if (!source.IsReady()) return nullptr;
    const int width = source.Width();
    const int height = source.Height();
    // A half-size copy is filtered (a quarter of the pixels) with a sigma
    // scaled by the same factor, unless that copy would be tiny.
    const bool halve = width / 2 >= kMinimumHalfSide && height / 2 >= kMinimumHalfSide;
    const int workWidth = halve ? width / 2 : width;
    const int workHeight = halve ? height / 2 : height;

    ScreenSurface result(width, height);
    ScreenSurface work(workWidth, workHeight);
    if (!result.IsReady() || !work.IsReady()) return nullptr;
    if (!StretchHalftone(work.Dc(), workWidth, workHeight, source.Dc(), width, height)) return nullptr;
    GdiFlush();

    const double scale = strength <= 0 ? 6.0 : 0.6 * strength;
    const double sigma = std::max(0.5, workWidth * scale / width);
    BlurPixels(work.Bits(), workWidth, workHeight, workWidth * 4, sigma);

    if (!StretchHalftone(result.Dc(), width, height, work.Dc(), workWidth, workHeight)) return nullptr;
    return result.TakeBitmap();
}

HBITMAP PixelateBitmap(HBITMAP bitmap, int cell) {
    BitmapSource source(bitmap);
    if (!source.IsReady() || cell < 1) return nullptr;
    const int width = source.Width();
    const int height = source.Height();
    const int smallWidth = width / cell;
    const int smallHeight = height / cell;
    if (smallWidth == 0 || smallHeight == 0) return nullptr;

    ScreenSurface result(width, height);
    ScreenSurface cells(smallWidth, smallHeight);
    if (!result.IsReady() || !cells.IsReady()) return nullptr;
    if (!StretchHalftone(cells.Dc(), smallWidth, smallHeight, source.Dc(), width, height)) return nullptr;
    // Enlarging with the default stretch mode repeats every cell pixel as a block.
    if (!StretchBlt(result.Dc(), 0, 0, width, height, cells.Dc(), 0, 0, smallWidth, smallHeight, SRCCOPY)) {
        return nullptr;
    }
    return result.TakeBitmap();
}

namespace {

constexpr int kRowsPerBand = 64;

// The pixels as a file of a format that keeps alpha or not is to hold them.
void PrepareForFile(uint8_t* bgra, size_t count, BitmapAlpha alpha, bool formatKeepsAlpha) {
    if (alpha == BitmapAlpha::kIgnored) {
        for (size_t i = 0; i < count; ++i) bgra[i * 4 + 3] = 255;
    } else if (formatKeepsAlpha) {
        AlphaPixels::Unpremultiply(bgra, count);
    } else {
        AlphaPixels::FlattenOnWhite(bgra, count);
    }
}

// Hands over the bitmap's rows top to bottom as a file is to hold them, read
// a band of rows at a time: however tall, it is never copied whole. Stops
// where `take` returns false; whether every row was read and taken.
bool ForEachFileRow(HBITMAP bitmap, SIZE size, BitmapAlpha alpha, const std::function<bool(const uint8_t*)>& take) {
    const size_t rowBytes = static_cast<size_t>(size.cx) * 4;
    std::vector<uint8_t> band(rowBytes * kRowsPerBand);
    for (LONG top = 0; top < size.cy; top += kRowsPerBand) {
        const int rows = std::min<int>(kRowsPerBand, size.cy - top);
        if (!ReadBandBottomUp(bitmap, size, top, rows, band.data())) return false;
        PrepareForFile(band.data(), static_cast<size_t>(size.cx) * rows, alpha, true);
        for (int row = rows - 1; row >= 0; --row) {
            if (!take(band.data() + rowBytes * row)) return false;
        }
    }
    return true;
}

// An opaque picture of few colours is stored as a palette, found in a
// first reading of its rows; any other opaque one without alpha.
PngColors PngFileColors(HBITMAP bitmap, SIZE size, BitmapAlpha alpha) {
    if (alpha != BitmapAlpha::kIgnored) return PngColors::WithAlpha();
    PngPaletteFinder palette;
    ForEachFileRow(bitmap, size, alpha, [&](const uint8_t* row) { return palette.AddRow(row, size.cx); });
    return palette.Result();
}

SaveFailure WritePngFile(const std::wstring& path, HBITMAP bitmap, BitmapAlpha alpha) {
    const SIZE size = HoldableSize(bitmap);
    if (size.cx == 0) return SaveFailure::kNoPicture;
    CheckedFileWriter writer;
    if (!writer.Open(path)) return SaveFailureOf(writer.GetResult());
    PngStreamEncoder encoder(
        size.cx, size.cy, [&](const void* data, size_t bytes) { return writer.Write(data, bytes); },
        PngFileColors(bitmap, size, alpha));
    const bool encoded = ForEachFileRow(bitmap, size, alpha, [&](const uint8_t* row) { return encoder.AddRow(row); });
    if (!encoded || !encoder.Finish()) return StoppedEncodingFailure(writer);
    writer.Finish();
    return SaveFailureOf(writer.GetResult());
}

// The failure of a writer that builds the whole file before it writes it.
SaveFailure BuiltFileFailure(bool saved, FileWriteResult written) {
    if (saved) return SaveFailure::kNone;
    return written == FileWriteResult::Written ? SaveFailure::kNoPicture : SaveFailureOf(written);
}

SaveFailure WriteBitmapFile(const std::wstring& path, HBITMAP bitmap, int quality, BitmapAlpha alpha) {
    if (path.empty()) return SaveFailure::kCannotCreate;
    const std::wstring extension = LowerCaseExtension(path);
    if (extension == L".png") return WritePngFile(path, bitmap, alpha);
    const SIZE bitmapSize = BitmapSize(bitmap);
    if (extension == L".webp" && (bitmapSize.cx > kMaxWebPSide || bitmapSize.cy > kMaxWebPSide)) {
        return SaveFailure::kTooLargeForWebP;
    }
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    if (!ReadBitmapPixels(bitmap, &pixels, &width, &height)) return SaveFailure::kNoPicture;
    const bool keepsAlpha = extension != L".pdf" && extension != L".jpg" && extension != L".jpeg";
    PrepareForFile(pixels.data(), pixels.size() / 4, alpha, keepsAlpha);
    for (size_t i = 0; i < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
    const int stride = width * 4;
    const uint8_t* rgba = pixels.data();

    // Written unless the file write itself failed.
    FileWriteResult written = FileWriteResult::Written;
    if (extension == L".webp") {
        WebPEncodeOptions options;
        options.lossless = true;
        options.method = 1;
        options.quality = quality < 1 ? 75 : quality;
        return BuiltFileFailure(WriteWebPFile(path, rgba, width, height, stride, options, nullptr, &written), written);
    }
    if (extension == L".pdf") {
        const int dpi = Wui::CUIDpi::GetMainMonitorDpi();
        return BuiltFileFailure(WritePdfFile(path, rgba, width, height, stride, dpi, nullptr, &written), written);
    }
    if (extension == L".jpg" || extension == L".jpeg") {
        return WriteStbFile(path, [&](stbi_write_func* write, void* context) {
            return stbi_write_jpg_to_func(write, context, width, height, 4, rgba, quality < 1 ? 50 : quality);
        });
    }
    return WriteStbFile(path, [&](stbi_write_func* write, void* context) {
        return stbi_write_bmp_to_func(write, context, width, height, 4, rgba);
    });
}

}  // namespace

bool SaveBitmapToFile(const std::wstring& path, HBITMAP bitmap, int quality, SaveFailure* failure,
                      BitmapAlpha alpha) {
    const SaveFailure result = WriteBitmapFile(path, bitmap, quality, alpha);
    if (failure != nullptr) *failure = result;
    return result == SaveFailure::kNone;
}
