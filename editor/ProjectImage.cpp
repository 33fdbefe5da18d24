/*
 * Converts pictures between GDI bitmaps and the bytes a project stores. On the way out,
 * ReadBitmapPixels copies a bitmap into tight RGBA rows, MakeThumbnail shrinks and compresses such
 * rows, and EncodePng hands the bitmap itself to GDI+. On the way in, DecodeImage chooses between
 * the WebP and the GDI+ decoder, and both hold the picture's size against the caller's byte limit.
 * No state is shared between calls, but GDI+ must be running for the PNG paths. Failures come back
 * as false with a short text, except in MakeThumbnail, which answers with no bytes.
 */
#include "editor/ProjectImage.h"

#include <objbase.h>
#include <gdiplus.h>
#include <webp/decode.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/shell/AlphaPixels.h"
#include "app/shell/BitmapUtils.h"
#include "app/shell/ErrorText.h"
#include "app/shell/PagesMappedAhead.h"
#include "app/shell/UprightBitmap.h"
#include "app/shell/WebPImage.h"
#include "framework/core/UIGdiplusDecode.h"
#include "framework/core/UIPixels.h"
#include "framework/core/UIRenderer.h"

namespace ProjectFile {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

bool IsPng(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= sizeof kPngSignature && std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}

// Dividing the limit rather than multiplying the sides keeps huge header values from wrapping
// around 64 bits, and the height test has to come before the division. With a limit of 4000 bytes
// and a height of 10, 4000 / 4 / 10 allows widths up to 100.
bool FitsLimit(uint64_t width, uint64_t height, uint64_t maxPixelBytes) {
    return width > 0 && height > 0 && width <= maxPixelBytes / 4 / height;
}

// The size a PNG announces in its header, without decoding anything.
bool PngSize(const std::vector<uint8_t>& bytes, uint64_t& width, uint64_t& height) {
    // Signature, chunk length, "IHDR", then the width and height, big-endian.
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return false;
    // Each byte is widened before its shift, so a top byte of 0x80 or more cannot run into the
    // sign bit of an int. The bytes 00 00 07 80 give 1920.
    auto read32 = [&](size_t at) {
        return uint64_t{bytes[at]} << 24 | uint64_t{bytes[at + 1]} << 16 | uint64_t{bytes[at + 2]} << 8 | bytes[at + 3];
    };
    width = read32(16);
    height = read32(20);
    return true;
}

bool ToBitmapHandle(Gdiplus::Bitmap& image, Wui::UIBitmapHandle& bitmap) {
    HBITMAP handle = nullptr;
    // GetHBITMAP creates a GDI bitmap of its own that the caller must delete; the holder takes
    // over that duty, and the GDI+ image can go first.
    if (image.GetHBITMAP(Gdiplus::Color(0, 0, 0, 0), &handle) != Gdiplus::Ok || !handle) return false;
    bitmap.Reset(handle);
    return true;
}

// Decoded straight into the bitmap's own pixels.
bool DecodeWebP(const std::vector<uint8_t>& bytes, uint64_t maxPixelBytes, Wui::UIBitmapHandle& bitmap,
                std::string& error) {
    int width = 0;
    int height = 0;
    // WebPGetInfo parses only the header, so an oversized picture is turned away before memory for
    // its pixels is requested.
    if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height) || !FitsLimit(width, height, maxPixelBytes)) {
        return Fail(&error, "cannot decode image");
    }
    BYTE* bits = nullptr;
    // The negative height asks for top-down rows, the order in which libwebp writes. Until the
    // move at the end the DIB belongs to this local holder, so each early return frees it and the
    // caller's bitmap stays untouched.
    Wui::UIBitmapHandle decoded(Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits));
    if (!decoded) return Fail(&error, "cannot convert image");
    const size_t stride = size_t{4} * width;
    bool decodedWhole = false;
    {
        // The inner block ends the mapping's lifetime before the pixels are premultiplied; the
        // result flag is declared outside so that it survives the block.
        PagesMappedAhead mapping(bits, stride * height);
        decodedWhole = WebPDecodeBGRAInto(bytes.data(), bytes.size(), bits, stride * height,
                                          static_cast<int>(stride)) != nullptr;
    }
    if (!decodedWhole) return Fail(&error, "cannot decode image");
    // libwebp delivers straight alpha, while the callers are promised premultiplied pixels.
    Wui::PremultiplyBgra(bits, size_t{1} * width * height);
    bitmap = std::move(decoded);
    return true;
}

// A COM object is given back with Release, not delete, so unique_ptr needs its own deleter.
struct StreamReleaser {
    void operator()(IStream* stream) const { stream->Release(); }
};
using StreamHolder = std::unique_ptr<IStream, StreamReleaser>;

// A PNG is measured from its header before GDI+ sees the bytes. The limit is tested again on the
// upright image, which also covers data whose size PngSize cannot tell.
bool DecodeThroughGdiplus(const std::vector<uint8_t>& bytes, uint64_t maxPixelBytes, Wui::UIBitmapHandle& bitmap,
                          std::string& error) {
    uint64_t width = 0;
    uint64_t height = 0;
    if (PngSize(bytes, width, height) && !FitsLimit(width, height, maxPixelBytes)) {
        return Fail(&error, "cannot decode image");
    }
    // A photo is shown upright, as its file would open and as its header
    // told the size.
    std::unique_ptr<Gdiplus::Bitmap> image = TurnedUpright(Wui::DecodeGdiplusBitmap(bytes.data(), bytes.size()), bytes);
    if (!image || !FitsLimit(image->GetWidth(), image->GetHeight(), maxPixelBytes) || !ToBitmapHandle(*image, bitmap)) {
        return Fail(&error, "cannot decode image");
    }
    return true;
}

bool FindEncoder(const wchar_t* mimeType, CLSID& clsid) {
    UINT count = 0;
    UINT bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || count == 0) return false;
    // GDI+ asks for more than count entries: the strings that the entries point to lie in the same
    // buffer. The class id is therefore copied out before the storage goes away.
    std::vector<uint8_t> storage(bytes);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(storage.data());
    if (Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (encoders[i].MimeType && wcscmp(encoders[i].MimeType, mimeType) == 0) {
            clsid = encoders[i].Clsid;
            return true;
        }
    }
    return false;
}

// The bytes written into a memory stream.
bool StreamBytes(IStream* stream, std::vector<uint8_t>& bytes) {
    STATSTG status = {};
    HGLOBAL block = nullptr;
    // STATFLAG_NONAME spares the stream's name, which the caller would otherwise have to free. The
    // block still belongs to the stream, so it is only locked and unlocked here, never freed.
    if (FAILED(stream->Stat(&status, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(stream, &block))) return false;
    const uint64_t size = status.cbSize.QuadPart;
    // The stream's own size is the length to copy, because the global block may be larger than
    // what was written. GlobalSize only serves as the upper bound for the read.
    if (size == 0 || size > GlobalSize(block)) return false;
    const void* source = GlobalLock(block);
    if (!source) return false;
    bytes.assign(static_cast<const uint8_t*>(source), static_cast<const uint8_t*>(source) + size);
    GlobalUnlock(block);
    return true;
}

}  // namespace

bool EncodePng(HBITMAP bitmap, std::vector<uint8_t>& png, std::string& error) {
    png.clear();
    if (!bitmap) return Fail(&error, "empty image");
    std::unique_ptr<Gdiplus::Bitmap> image = CreateGdiplusBitmapFromHandle(bitmap);
    if (!image) return Fail(&error, "cannot convert image");
    CLSID encoder;
    if (!FindEncoder(L"image/png", encoder)) return Fail(&error, "no png encoder");
    IStream* created = nullptr;
    // TRUE lets the stream free its memory block on the last Release, so StreamBytes must copy the
    // data while the holder is still alive.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &created))) return Fail(&error, "out of memory");
    StreamHolder stream(created);
    if (image->Save(stream.get(), &encoder, nullptr) != Gdiplus::Ok || !StreamBytes(stream.get(), png)) {
        png.clear();
        return Fail(&error, "cannot encode image");
    }
    return true;
}

// The bitmap must not be selected into a device context during the call, as GetDIBits requires.
// The buffer is emptied first and filled only at the end, so a failure leaves it empty.
bool ReadBitmapPixels(HBITMAP bitmap, PixelBuffer& pixels, std::string& error, bool premultipliedAlpha) {
    pixels = {};
    if (!bitmap) return Fail(&error, "empty image");
    BITMAP info = {};
    if (!GetObjectW(bitmap, sizeof info, &info) || info.bmWidth < 1 || info.bmHeight < 1) {
        return Fail(&error, "cannot read bitmap");
    }
    const int width = info.bmWidth;
    const int height = info.bmHeight;
    const uint64_t byteCount = uint64_t{4} * width * height;
    HDC screen = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    if (!screen) return Fail(&error, "cannot get screen dc");
    std::vector<uint8_t> rgba(byteCount);
    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = width;
    // A negative height makes GetDIBits deliver the top row first, whichever way the bitmap itself
    // is stored.
    header.bmiHeader.biHeight = -height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    // 0 is allowed for BI_RGB, where the size would not fit the field.
    header.bmiHeader.biSizeImage = byteCount <= MAXDWORD ? static_cast<DWORD>(byteCount) : 0;
    const int lines = GetDIBits(screen, bitmap, 0, height, rgba.data(), &header, DIB_RGB_COLORS);
    DeleteDC(screen);
    if (lines != height) return Fail(&error, "cannot read pixels");
    if (premultipliedAlpha) AlphaPixels::Unpremultiply(rgba.data(), rgba.size() / 4);
    // GDI delivers blue, green, red and a fourth byte that plain GDI drawing does not keep
    // meaningful. Swapping the outer colours gives RGBA, and an opaque read overwrites the fourth
    // byte: 10, 20, 30, 0 becomes 30, 20, 10, 255.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        std::swap(rgba[i], rgba[i + 2]);
        if (!premultipliedAlpha) rgba[i + 3] = 255;
    }
    pixels = {std::move(rgba), width, height};
    return true;
}

SIZE ThumbnailSize(int width, int height) {
    if (std::max(width, height) <= kThumbnailSide) return {width, height};
    const int64_t w = width;
    const int64_t h = height;
    // Adding half the divisor rounds to the nearest pixel, and the lower bound of 1 keeps very
    // narrow pictures from vanishing. 1000 x 500 gives (500 * 320 + 500) / 1000 = 160, so 320 x
    // 160; for 5000 x 3 the division gives 0, which is raised to 1.
    if (w < h) return {static_cast<LONG>(std::max<int64_t>((w * kThumbnailSide + h / 2) / h, 1)), kThumbnailSide};
    return {kThumbnailSide, static_cast<LONG>(std::max<int64_t>((h * kThumbnailSide + w / 2) / w, 1))};
}

PixelBuffer ShrinkPixels(const PixelBuffer& source, int width, int height) {
    PixelBuffer target;
    if (width < 1 || height < 1 || source.width < 1 || source.height < 1) return target;
    target.width = width;
    target.height = height;
    target.rgba.resize(size_t{4} * width * height);
    const int64_t sourceWidth = source.width;
    const int64_t sourceHeight = source.height;
    // The source columns that each target column covers, as [first, end).
    std::vector<int64_t> columnStart(width + 1);
    // Neighbouring ranges share their border, so no source column is skipped or counted twice when
    // shrinking. Ten columns shrunk to four start at 0, 2, 5 and 7 and end at 10, covering 2, 3, 2
    // and 3 columns.
    for (int64_t j = 0; j <= width; ++j) columnStart[j] = j * sourceWidth / width;
    std::vector<uint64_t> sums(size_t{4} * width);
    for (int64_t i = 0; i < height; ++i) {
        const int64_t firstRow = i * sourceHeight / height;
        // At least one row is taken even where the target is taller than the source: two rows
        // stretched to four read rows 0, 0, 1, 1.
        const int64_t endRow = std::max((i + 1) * sourceHeight / height, firstRow + 1);
        std::fill(sums.begin(), sums.end(), 0);
        // Pass 1: add up every covered row, column by column.
        for (int64_t row = firstRow; row < endRow && row < sourceHeight; ++row) {
            const uint8_t* line = source.rgba.data() + row * sourceWidth * 4;
            for (int64_t j = 0; j < width; ++j) {
                const int64_t endColumn = std::max(columnStart[j + 1], columnStart[j] + 1);
                for (int64_t column = columnStart[j]; column < endColumn && column < sourceWidth; ++column) {
                    for (int channel = 0; channel < 4; ++channel) sums[j * 4 + channel] += line[column * 4 + channel];
                }
            }
        }
        // Pass 2: the truncated mean of each target pixel.
        const int64_t rows = std::min(endRow, sourceHeight) - firstRow;
        uint8_t* out = target.rgba.data() + i * width * 4;
        for (int64_t j = 0; j < width; ++j) {
            const int64_t columns = std::min(std::max(columnStart[j + 1], columnStart[j] + 1), sourceWidth) -
                                    columnStart[j];
            const int64_t count = rows * columns;
            for (int channel = 0; channel < 4; ++channel) {
                out[j * 4 + channel] = count > 0 ? static_cast<uint8_t>(sums[j * 4 + channel] / count)
                                                 : (channel == 3 ? 255 : 0);
            }
        }
    }
    return target;
}

std::vector<uint8_t> MakeThumbnail(const PixelBuffer& pixels) {
    std::vector<uint8_t> webp;
    if (pixels.rgba.empty() || pixels.width < 1 || pixels.height < 1) return webp;
    const SIZE size = ThumbnailSize(pixels.width, pixels.height);
    PixelBuffer shrunk;
    if (size.cx != pixels.width || size.cy != pixels.height) shrunk = ShrinkPixels(pixels, size.cx, size.cy);
    // The shrunk buffer stays empty when the picture is already small enough, and the source is
    // then encoded directly without a copy.
    const PixelBuffer& thumbnail = shrunk.rgba.empty() ? pixels : shrunk;
    WebPEncodeOptions options;
    options.lossless = false;
    options.quality = 80;
    options.method = 4;
    if (!EncodeWebPToBuffer(thumbnail.rgba.data(), thumbnail.width, thumbnail.height, thumbnail.width * 4, options,
                            &webp, nullptr)) {
        webp.clear();
    }
    return webp;
}

bool DecodeImage(const std::vector<uint8_t>& bytes, const std::string& mediaType, uint64_t maxPixelBytes,
                 Wui::UIBitmapHandle& bitmap, std::string& error, bool* topDownDib) {
    bitmap.Reset();
    if (bytes.empty()) return Fail(&error, "empty image data");
    // The two known media types win over the content; only for another or an empty type does the
    // signature decide, and bytes without a PNG signature then go to the WebP decoder.
    const bool throughGdiplus = mediaType == "image/png" || (mediaType != "image/webp" && IsPng(bytes));
    // This is set before decoding, so it says something about the bitmap only when the call
    // returns true.
    if (topDownDib != nullptr) *topDownDib = !throughGdiplus;
    return throughGdiplus ? DecodeThroughGdiplus(bytes, maxPixelBytes, bitmap, error)
                          : DecodeWebP(bytes, maxPixelBytes, bitmap, error);
}

}  // namespace ProjectFile
