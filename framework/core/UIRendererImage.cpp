// Loading images into premultiplied DIB sections and drawing them.
#include <objidl.h>
#include <gdiplus.h>
#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <memory>
#include <vector>

#include "framework/core/UIDrawInfo.h"
#include "framework/core/UIGdiplusDecode.h"
#include "framework/core/UIImageCache.h"
#include "framework/core/UINineGrid.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIPixels.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIRendererInternal.h"
#include "framework/core/UIResourceInfo.h"
#include "framework/core/UIResources.h"
#include "framework/core/UISkinFiles.h"
#include "libs/svg/SvgRender.h"

namespace Wui {

namespace {

// Image and font files larger than this are refused before allocating.
constexpr DWORD kMaxFileBytes = 256u << 20;
// Images are refused before decoding when a side or the pixel count is
// beyond what a user interface draws (a hostile header must not make the
// decoder allocate gigabytes).
constexpr int kMaxImageSide = 16384;
// 1 << 26 is 67,108,864 pixels, or 256 MB at four bytes each. An image of 8192 x 8192 just passes,
// while 16384 x 16384 satisfies the side limit but fails here.
constexpr long long kMaxPixels = 1ll << 26;

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// The caller's copy of bytes that were read, in a block it frees with delete[].
bool HandOver(const std::vector<BYTE>& data, BYTE** bytes, DWORD* length) {
    *bytes = new BYTE[data.size()];
    std::memcpy(*bytes, data.data(), data.size());
    *length = static_cast<DWORD>(data.size());
    // The constant result lets callers chain this after a successful read or return it directly.
    // Empty data also counts as success, with a length of 0.
    return true;
}

bool ReadWholeFile(const wchar_t* path, BYTE** bytes, DWORD* length) {
    std::vector<BYTE> data;
    // A null result from the reader is taken as success. On failure the short circuit skips
    // HandOver, so the caller's outputs stay as they were.
    return CUISkinFiles::ReadWholeFile(path, data, kMaxFileBytes) == nullptr && HandOver(data, bytes, length);
}

bool ReadResource(const wchar_t* name, const wchar_t* type, HINSTANCE instance, BYTE** bytes, DWORD* length) {
    HMODULE module = instance != nullptr ? instance : CPaintManagerUI::GetResourceInstance();
    HRSRC resource = FindResourceW(module, name, type);
    if (resource == nullptr) return false;
    HGLOBAL loaded = LoadResource(module, resource);
    const DWORD size = SizeofResource(module, resource);
    // The locked memory belongs to the module and is not freed here. It is copied below because
    // the caller releases its block with delete[], which would be wrong for resource memory.
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr || size == 0) return false;
    *bytes = new BYTE[size];
    std::memcpy(*bytes, data, size);
    *length = size;
    return true;
}

// A top-down premultiplied DIB section made from encoded image bytes.
UIImageRecord* DecodeToRecord(const BYTE* bytes, DWORD length, DWORD mask) {
    // The stb functions take the length as an int, so a larger value would turn negative in the
    // casts below.
    if (length > static_cast<DWORD>(INT_MAX)) return nullptr;
    int width = 0, height = 0, channels = 0;
    // The header alone supplies the size here, before any pixel memory is requested. The product
    // is formed in long long, and the sides are known to be positive by the time it is tested.
    if (!stbi_info_from_memory(bytes, static_cast<int>(length), &width, &height, &channels) || width <= 0 ||
        height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<long long>(width) * height > kMaxPixels) {
        return nullptr;
    }
    // The final 4 makes stb deliver RGBA whatever the file holds, so the conversion below can
    // count on four bytes per pixel. `channels` still receives the file's own count and is not
    // used further.
    std::unique_ptr<stbi_uc, StbFree> rgba(
        stbi_load_from_memory(bytes, static_cast<int>(length), &width, &height, &channels, 4));
    if (!rgba) return nullptr;
    BYTE* bits = nullptr;
    // The negative height asks for a top-down surface, whose first row is the top one as in stb's
    // output. Both buffers can then be walked in the same order as one run of width * height
    // pixels.
    UIBitmapHandle bitmap(CUIRenderer::CreateDib32(nullptr, width, -height, &bits));
    if (!bitmap) return nullptr;
    auto record = std::make_unique<UIImageRecord>();
    record->hasAlpha = ConvertRgbaToPremultipliedBgra(rgba.get(), bits, static_cast<size_t>(width) * height, mask, true);
    record->bitmap = std::move(bitmap);
    // `bits` points into the DIB section and owns nothing. It stays valid because the record now
    // holds the bitmap, so the two have to be dropped together, as FreeImage does.
    record->pixels = bits;
    record->width = width;
    record->height = height;
    return record.release();
}

bool EndsWithSvg(const wchar_t* name) {
    const size_t length = std::wcslen(name);
    // A name must be longer than the extension itself: "a.svg" qualifies, ".svg" alone does not.
    // Checking the length first also keeps name + length - 4 inside the string.
    return length > 4 && _wcsicmp(name + length - 4, L".svg") == 0;
}

// The SVG image drawn into a top-down premultiplied DIB section.
UIImageRecord* RenderSvgToRecord(const UIImageSource& source) {
    QelixSvg::SvgBitmap svg;
    if (QelixSvg::RenderSvg(reinterpret_cast<const char*>(source.bytes), source.length, source.scalePercent,
                            QelixSvg::SvgPixelOrder::Bgra, svg) != QelixSvg::SvgStatus::Ok) {
        return nullptr;
    }
    BYTE* bits = nullptr;
    UIBitmapHandle bitmap(CUIRenderer::CreateDib32(nullptr, svg.width, -svg.height, &bits));
    if (!bitmap) return nullptr;
    auto record = std::make_unique<UIImageRecord>();
    const size_t count = static_cast<size_t>(svg.width) * svg.height;
    for (size_t i = 0; i < count; ++i) {
        // Read as a little-endian integer, the bytes B, G, R, A become 0xAARRGGBB, which puts
        // alpha in the top byte. The memcpy avoids any demand on the alignment of the byte buffer.
        uint32_t pixel;
        std::memcpy(&pixel, svg.pixels.data() + 4 * i, 4);
        if ((pixel >> 24) != 0xFF) record->hasAlpha = true;
        // The mask is compared with the whole pixel, alpha included: 0xFFFF00FF removes opaque
        // magenta but leaves a half-transparent one. An opaque pixel cleared this way has not yet
        // set hasAlpha above, so it is set here.
        if (source.mask != 0 && pixel == source.mask) {
            pixel = 0;
            record->hasAlpha = true;
        }
        std::memcpy(bits + 4 * i, &pixel, 4);
    }
    record->bitmap = std::move(bitmap);
    record->pixels = bits;
    record->width = svg.width;
    record->height = svg.height;
    return record.release();
}

// An SVG source is drawn, and decoded as a bitmap file when it is none.
UIImageRecord* DecodeSource(const UIImageSource& source) {
    if (source.svg) {
        // A failed SVG rendering is not final: the same bytes then go to the bitmap decoder, which
        // ignores the scale.
        if (UIImageRecord* record = RenderSvgToRecord(source)) return record;
    }
    return DecodeToRecord(source.bytes, source.length, source.mask);
}

}  // namespace

// Clears both outputs first, then tries the sources in order. With a resource type that is the
// module resource and then a plain file of that name; without one it is CUISkinFiles and then the
// plain file. On success the caller owns the block and must free it with delete[].
bool CUIRenderer::LoadRawBytes(const wchar_t* name, const wchar_t* resourceType, HINSTANCE instance, BYTE** bytes,
                               DWORD* length) {
    *bytes = nullptr;
    *length = 0;
    if (name == nullptr) return false;
    // A numeric resource id travels as a pointer whose value fits in 16 bits. It must not be read
    // as a string, which is why the skin and file lookups are closed to it. An id without a
    // resource type therefore fails.
    const bool numbered = IS_INTRESOURCE(name);
    if (resourceType != nullptr && resourceType[0] != 0) {
        if (ReadResource(name, resourceType, instance, bytes, length)) return true;
    } else if (!numbered) {
        std::vector<BYTE> data;
        if (CUISkinFiles::Read(name, data, kMaxFileBytes) == nullptr) return HandOver(data, bytes, length);
    }
    return !numbered && ReadWholeFile(name, bytes, length);
}

UIImageRecord* CUIRenderer::LoadImageById(UINT id, const wchar_t* resourceType, DWORD mask, HINSTANCE instance) {
    // Masking keeps the id in the range MAKEINTRESOURCEW can carry: 0x10005 asks for resource 5.
    // The scale is a fixed 100 because LoadDecodedImage does not treat numbered names as SVG.
    return LoadDecodedImage(MAKEINTRESOURCEW(id & 0xFFFF), resourceType, mask, instance, 100);
}

UIImageRecord* CUIRenderer::LoadImageScaled(const wchar_t* name, const wchar_t* resourceType, DWORD mask,
                                            HINSTANCE instance, int scalePercent) {
    if (name == nullptr) return nullptr;
    // Registered names apply to untyped requests only. An empty or missing registration leaves the
    // name as it was given.
    if (resourceType == nullptr || resourceType[0] == 0) {
        const wchar_t* registered = CUIResources::Get().GetImagePath(name);
        if (registered != nullptr && registered[0] != 0) name = registered;
    }
    return LoadDecodedImage(name, resourceType, mask, instance, scalePercent);
}

UIImageRecord* CUIRenderer::LoadDecodedImage(const wchar_t* name, const wchar_t* resourceType, DWORD mask,
                                             HINSTANCE instance, int scalePercent) {
    BYTE* raw = nullptr;
    DWORD length = 0;
    if (!LoadRawBytes(name, resourceType, instance, &raw, &length)) return nullptr;
    // Takes over the delete[] duty from LoadRawBytes. `source` merely points into this block, so
    // the block has to outlive the FindOrDecode call.
    std::unique_ptr<BYTE[]> bytes(raw);
    const bool typed = resourceType != nullptr && resourceType[0] != 0;
    const bool svg = !typed && !IS_INTRESOURCE(name) && EndsWithSvg(name);
    // Only an untyped name ending in .svg keeps the requested scale. A .png asked for at 150
    // percent goes in as 100, since bitmap decoding does not scale.
    const UIImageSource source{bytes.get(), length, svg, mask, svg ? scalePercent : 100};
    return CUIImageCache::Get().FindOrDecode(source, [&source] { return DecodeSource(source); });
}

// Decodes the same bytes twice, into a DIB section for DrawBitmap and into a GDI+ image for
// DrawImageGdiPlus. One success is enough, so either half of the record can be empty; both drawing
// methods return early on a null image. Neither the registered names nor the image cache are
// consulted.
UIImageRecord* CUIRenderer::LoadImage(const wchar_t* name, const wchar_t* resourceType, DWORD mask,
                                      HINSTANCE instance) {
    BYTE* raw = nullptr;
    DWORD length = 0;
    if (!LoadRawBytes(name, resourceType, instance, &raw, &length)) return nullptr;
    std::unique_ptr<BYTE[]> bytes(raw);
    std::unique_ptr<UIImageRecord> record(DecodeToRecord(bytes.get(), length, mask));
    std::unique_ptr<Gdiplus::Bitmap> image = DecodeGdiplusBitmap(bytes.get(), length);
    if (!record && !image) return nullptr;
    if (!record) record = std::make_unique<UIImageRecord>();
    record->gdiplusImage.reset(image.release());
    return record.release();
}

// With deleteRecord false the record itself survives for whoever still points to it, and just its
// contents go. Its width and height are not reset.
void CUIRenderer::FreeImage(UIImageRecord* image, bool deleteRecord) {
    if (image == nullptr) return;
    if (deleteRecord) {
        delete image;
        return;
    }
    image->gdiplusImage.reset();
    image->bitmap.Reset();
    image->pixels = nullptr;  // a view into the bitmap just deleted
    image->hslSource.reset();
}

bool CUIRenderer::DrawImageSpec(HDC dc, CPaintManagerUI* manager, const RECT& controlRect, const RECT& paintRect,
                                const wchar_t* image, const wchar_t* modify, HINSTANCE instance) {
    if (dc == nullptr || manager == nullptr) return false;
    return DrawImageInfo(dc, manager, controlRect, paintRect, manager->GetDrawInfo(image, modify), instance);
}

bool CUIRenderer::DrawImageInfo(HDC dc, CPaintManagerUI* manager, const RECT& controlRect, const RECT& paintRect,
                                const UIDrawInfo* info, HINSTANCE instance) {
    if (dc == nullptr || manager == nullptr || info == nullptr) return false;
    RECT dest = controlRect;
    const RECT& d = info->dest;
    // An all-zero dest stands for the whole control. Otherwise it is relative to the control's
    // corner, with right and bottom cut to the control: for a control from 100 to 200, a dest from
    // 10 to 150 becomes 110 to 200.
    if (d.left != 0 || d.top != 0 || d.right != 0 || d.bottom != 0) {
        dest = RECT{controlRect.left + d.left, controlRect.top + d.top,
                    std::min(controlRect.left + d.right, controlRect.right),
                    std::min(controlRect.top + d.bottom, controlRect.bottom)};
    }
    // A size replaces the dest on each axis that has an alignment word. On an axis without one,
    // the dest worked out above remains, though the padding still shifts it.
    if (info->size.cx > 0 && info->size.cy > 0) {
        CUIDpi* dpi = manager->GetDpiScaler();
        AlignSizeInRect(controlRect, dpi->GetScaledSize(info->size), info->align.GetData(),
                        dpi->GetScaledRect(info->padding), dest);
    }
    // The limit has to come before the narrowing cast: 300 would otherwise wrap to 44 and draw a
    // nearly invisible image.
    const BYTE fade = static_cast<BYTE>(std::min<DWORD>(info->fade, 255));
    return DrawImageByName(dc, manager, controlRect, paintRect, info->imageName.GetData(),
                           info->resourceType.GetData(), dest, info->source, info->corner, info->mask, fade,
                           info->rotate, info->gdiplus, info->hole, info->xTiled, info->yTiled, instance);
}

// Answers false when there is no manager, no name or no image to be had. True does not promise
// that pixels were drawn: a target outside the control or the paint area also counts as success.
bool CUIRenderer::DrawImageByName(HDC dc, CPaintManagerUI* manager, const RECT& controlRect, const RECT& paintRect,
                                  const wchar_t* name, const wchar_t* resourceType, const RECT& dest,
                                  const RECT& source, const RECT& corner, DWORD mask, BYTE fade, int rotate,
                                  bool gdiplus, bool hole, bool xTiled, bool yTiled, HINSTANCE instance) {
    if (manager == nullptr || name == nullptr || name[0] == 0) return false;
    const wchar_t* type = resourceType != nullptr && resourceType[0] != 0 ? resourceType : nullptr;
    UIImageRecord* image = manager->FindOrLoadImage(name, type, mask, false, gdiplus, instance);
    if (image == nullptr) return false;

    RECT from = source;
    // An all-zero source stands for the whole image. Explicit right and bottom edges are held to
    // the image's size, so that the blits do not read beyond it on those sides.
    if (from.left == 0 && from.top == 0 && from.right == 0 && from.bottom == 0) {
        from = RECT{0, 0, image->width, image->height};
    }
    from.right = std::min<LONG>(from.right, image->width);
    from.bottom = std::min<LONG>(from.bottom, image->height);
    if (!RectsIntersect(dest, controlRect) || !RectsIntersect(dest, paintRect)) return true;

    // A layered manager forces blending even for an image without transparency, which rules out
    // the direct copies in DrawBitmap.
    const bool alpha = manager->IsLayered() || image->hasAlpha;
    if (gdiplus) {
        DrawImageGdiPlus(dc, image->gdiplusImage.get(), dest, paintRect, from, alpha, fade, rotate);
    } else {
        DrawBitmap(dc, image->bitmap.Get(), dest, paintRect, from, corner, alpha, fade, hole, xTiled, yTiled);
    }
    return true;
}

namespace {

// One axis of AlignSizeInRect: the first of the three words found places
// [start, end) of `size` at the container's start, centre or end.
void AlignOnAxis(const wchar_t* words, const wchar_t* const (&names)[3], LONG containerStart, LONG containerEnd,
                 LONG size, LONG& start, LONG& end) {
    // The words are searched as substrings and tested in the order start, centre, end, so "left"
    // wins over "right" when both appear. Centring a size of 30 in 0 to 100 gives 35 to 65.
    // Without a match, start and end keep the caller's values.
    if (std::wcsstr(words, names[0]) != nullptr) {
        start = containerStart;
    } else if (std::wcsstr(words, names[1]) != nullptr) {
        start = containerStart + (containerEnd - containerStart - size) / 2;
    } else if (std::wcsstr(words, names[2]) != nullptr) {
        start = containerEnd - size;
    } else {
        return;
    }
    end = start + size;
}

}  // namespace

bool CUIRenderer::AlignSizeInRect(const RECT& container, SIZE size, const wchar_t* align, const RECT& padding,
                                  RECT& out) {
    const wchar_t* words = align != nullptr ? align : L"";
    static const wchar_t* const horizontal[3] = {L"left", L"hcenter", L"right"};
    static const wchar_t* const vertical[3] = {L"top", L"vcenter", L"bottom"};
    AlignOnAxis(words, horizontal, container.left, container.right, size.cx, out.left, out.right);
    AlignOnAxis(words, vertical, container.top, container.bottom, size.cy, out.top, out.bottom);
    // Padding moves the rectangle and does not shrink it, and opposite sides work against each
    // other: left 4 and right 10 shift it 6 to the left. The cut to the container must follow,
    // since the shift can carry the right or bottom edge outside.
    OffsetRect(&out, padding.left, padding.top);
    OffsetRect(&out, -padding.right, -padding.bottom);
    out.right = std::min(out.right, container.right);
    out.bottom = std::min(out.bottom, container.bottom);
    return true;
}

namespace {

// The pixels of a 32-bit DIB section, row 0 first; no rows for any other bitmap.
struct DibPixels {
    const uint8_t* firstRow = nullptr;
    ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;

    // A default-made object contains no block, so callers may ask without checking first whether
    // the pixels could be read.
    bool Contain(const RECT& block) const {
        return firstRow != nullptr && block.left >= 0 && block.top >= 0 && block.right <= width &&
               block.bottom <= height;
    }
};

DibPixels ReadDibPixels(HBITMAP bitmap) {
    DIBSECTION section{};
    // GetObjectW fills a whole DIBSECTION for DIB sections only; for other bitmaps it reports the
    // smaller BITMAP size, which ends up here as "no pixels".
    if (GetObjectW(bitmap, sizeof section, &section) != sizeof section || section.dsBm.bmBits == nullptr ||
        section.dsBm.bmBitsPixel != 32) {
        return {};
    }
    GdiFlush();  // drawing still queued for the bitmap lands first
    const auto* bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
    const ptrdiff_t stride = section.dsBm.bmWidthBytes;
    const int width = section.dsBm.bmWidth, height = section.dsBm.bmHeight;
    // For bottom-up storage the view starts at the last stored row and steps backwards. With 3
    // rows of 100 bytes it begins at bits + 200 with a stride of -100, so callers can address rows
    // from the top either way.
    if (section.dsBmih.biHeight > 0) return {bits + (height - 1) * stride, -stride, width, height};  // bottom-up
    return {bits, stride, width, height};
}

void Stretch(HDC dc, const RECT& to, HDC source, const RECT& from, int mode) {
    // The mode is left set on the DC. DrawBitmap saves the caller's mode before its loop and puts
    // it back afterwards.
    SetStretchBltMode(dc, mode);
    StretchBlt(dc, to.left, to.top, RectWidth(to), RectHeight(to), source, from.left, from.top, RectWidth(from),
               RectHeight(from), SRCCOPY);
}

// Stretches an opaque piece as HALFTONE does, which smooths at many times the
// cost of COLORONCOLOR. Along an axis where the piece holds one colour the
// smoothing changes nothing: a piece flat along every axis it is stretched
// on takes the cheap mode, and one flat along rows (or columns) but
// stretched both ways is smoothed as a one-pixel strip first.
void StretchOpaquePiece(HDC dc, const RECT& to, HDC source, const RECT& from, const DibPixels& pixels) {
    const bool wider = RectWidth(to) != RectWidth(from), taller = RectHeight(to) != RectHeight(from);
    const auto flat = [&](bool alongRows, bool alongColumns) {
        return pixels.Contain(from) && IsUniformAlong(pixels.firstRow, pixels.stride, from.left, from.top,
                                                      from.right, from.bottom, alongRows, alongColumns);
    };
    // Only the stretched axes have to be flat. If the pixels could not be read, flat answers false
    // throughout and the piece ends in the plain HALFTONE stretch.
    if (flat(wider, taller)) {
        Stretch(dc, to, source, from, COLORONCOLOR);
        return;
    }
    const bool rowsFlat = wider && taller && flat(true, false);
    if (!rowsFlat && !(wider && taller && flat(false, true))) {
        Stretch(dc, to, source, from, HALFTONE);
        return;
    }
    // The strip: one column (rows flat) or one row (columns flat) of the
    // piece, smoothed to the target's length.
    const RECT stripSource = rowsFlat ? RECT{from.left, from.top, from.left + 1, from.bottom}
                                      : RECT{from.left, from.top, from.right, from.top + 1};
    // Take a 40 x 10 piece with flat rows going to 200 x 50: a 1 x 10 column is smoothed to 1 x
    // 50, then widened to 200 x 50 by plain repetition.
    const RECT strip = rowsFlat ? RECT{0, 0, 1, RectHeight(to)} : RECT{0, 0, RectWidth(to), 1};
    BYTE* bits = nullptr;
    // The strip starts at 0, 0, so its right and bottom are its width and height. The bitmap is
    // declared before the DC so that the DC is destroyed first and lets go of it.
    UIBitmapHandle stripBitmap(CUIRenderer::CreateDib32(dc, strip.right, -strip.bottom, &bits));
    UIMemoryDc stripDc(dc);
    if (!stripBitmap || !stripDc) {
        Stretch(dc, to, source, from, HALFTONE);
        return;
    }
    stripDc.SelectBitmap(stripBitmap.Get());
    Stretch(stripDc.Get(), strip, source, stripSource, HALFTONE);
    Stretch(dc, to, stripDc.Get(), strip, COLORONCOLOR);
}

}  // namespace

void CUIRenderer::DrawBitmap(HDC dc, HBITMAP bitmap, const RECT& dest, const RECT& paint, const RECT& source,
                             const RECT& corner, bool alpha, BYTE fade, bool hole, bool xTiled, bool yTiled) {
    const AlphaBlendFunction alphaBlend = ResolveAlphaBlend();
    if (bitmap == nullptr) return;
    UIMemoryDc memory(dc);
    if (!memory) return;
    memory.SelectBitmap(bitmap);
    const int oldMode = SetStretchBltMode(dc, HALFTONE);

    // Opaque pieces can be copied without blending. Their pixels are read just for the flatness
    // test in StretchOpaquePiece, so a blended draw skips ReadDibPixels and its GdiFlush.
    const bool opaque = !alpha && fade == 255;
    const DibPixels pixels = opaque ? ReadDibPixels(bitmap) : DibPixels{};
    UINineGridRequest request;
    request.dest = dest;
    request.paint = paint;
    request.source = source;
    request.corner = corner;
    request.hole = hole;
    request.xTiled = xTiled;
    request.yTiled = yTiled;
    request.allowDirectCopy = opaque;
    // AC_SRC_ALPHA expects premultiplied pixels, which is the form the loaders above produce.
    // `fade` then scales the whole piece on top of the per-pixel alpha.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, fade, AC_SRC_ALPHA};
    for (const UIBlitPiece& piece : LayoutNineGrid(request)) {
        const RECT& to = piece.dest;
        const RECT& from = piece.source;
        if (!opaque) {
            alphaBlend(dc, to.left, to.top, RectWidth(to), RectHeight(to), memory.Get(), from.left, from.top,
                       RectWidth(from), RectHeight(from), blend);
        } else if (RectWidth(to) == RectWidth(from) && RectHeight(to) == RectHeight(from)) {
            // Equal sizes need no stretching, so the pixels are copied exactly and no smoothing
            // mode comes into play.
            BitBlt(dc, to.left, to.top, RectWidth(to), RectHeight(to), memory.Get(), from.left, from.top, SRCCOPY);
        } else {
            StretchOpaquePiece(dc, to, memory.Get(), from, pixels);
        }
    }
    SetStretchBltMode(dc, oldMode);
}

// The paint rectangle and the alpha flag are ignored: the DC's own clip limits the drawing and
// GDI+ applies the image's alpha itself. Corners, holes and tiling are not available on this path.
void CUIRenderer::DrawImageGdiPlus(HDC dc, Gdiplus::Image* image, const RECT& dest, const RECT& /*paint*/,
                                   const RECT& source, bool /*alpha*/, BYTE fade, int rotate) {
    if (image == nullptr) return;
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::ImageAttributes attributes;
    if (fade != 255) {
        // Colours pass through unchanged and alpha is multiplied: a fade of 128 gives a factor of
        // about 0.5.
        Gdiplus::ColorMatrix matrix = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0},
                                        {0, 0, 0, fade / 255.0f, 0}, {0, 0, 0, 0, 1}}};
        attributes.SetColorMatrix(&matrix, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
    }
    if (rotate != 0) {
        const Gdiplus::REAL centreX = static_cast<Gdiplus::REAL>(dest.left + RectWidth(dest) / 2);
        const Gdiplus::REAL centreY = static_cast<Gdiplus::REAL>(dest.top + RectHeight(dest) / 2);
        // GDI+ prepends each transform by default, so points meet them in reverse: the centre
        // moves to the origin, the rotation is applied, and the centre moves back. Swapping the
        // two translations would swing the image around another point.
        graphics.TranslateTransform(centreX, centreY);
        graphics.RotateTransform(static_cast<Gdiplus::REAL>(rotate));
        graphics.TranslateTransform(-centreX, -centreY);
    }
    const Gdiplus::Rect to(dest.left, dest.top, RectWidth(dest), RectHeight(dest));
    graphics.DrawImage(image, to, source.left, source.top, RectWidth(source), RectHeight(source),
                       Gdiplus::UnitPixel, &attributes);
    graphics.ResetTransform();
}

}  // namespace Wui
