/*
 * Decodes in two stages: stb fills an RGBA buffer of its own, then those pixels are turned upright
 * and converted into the DIB's bits. The header and the EXIF orientation are read first, because
 * the bitmap's sides and the size limit must be settled before the costly decode. A failure at any
 * step returns null.
 */
#include "app/shell/DibImageDecode.h"

#include <stb_image.h>

#include <climits>
#include <memory>
#include <vector>

#include "app/shell/ExifOrientation.h"
#include "app/shell/PagesMappedAhead.h"
#include "app/shell/WebPImage.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPixels.h"
#include "framework/core/UIRenderer.h"

namespace {

struct StbPixelsDeleter {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

HBITMAP DecodeImageFileToDib(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    if (path.empty() || !ReadWholeFile(path, &bytes, nullptr) || bytes.size() > INT_MAX) return nullptr;
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The product is taken in 64 bits because two int sides can overflow 32; 16384 × 16384 is
    // exactly 1 << 28 and still passes.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) || width <= 0 || height <= 0 ||
        uint64_t(width) * uint64_t(height) > kMaxDecodedPixels) {
        return nullptr;
    }
    const int orientation = ReadJpegOrientation(bytes.data(), bytes.size());
    const bool swapsSides = OrientationSwapsSides(orientation);
    BYTE* bits = nullptr;
    // The bitmap has the upright sides: 4000 × 3000 stored with orientation 6 asks for width 3000
    // and height -4000, the minus meaning top-down rows.
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(nullptr, swapsSides ? height : width,
                                                             swapsSides ? -width : -height, &bits));
    if (!bitmap) return nullptr;
    const size_t pixelCount = size_t(width) * size_t(height);
    std::unique_ptr<stbi_uc, StbPixelsDeleter> rgba;
    {
        PagesMappedAhead mapping(bits, pixelCount * 4);
        rgba.reset(stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4));
    }
    bytes = {};
    // The decode sets both sides again; the bitmap holds just the header's pixel count, so a
    // different one must not reach the conversion.
    if (!rgba || size_t(width) * size_t(height) != pixelCount) return nullptr;
    std::vector<uint32_t> turned;
    const auto* upright = reinterpret_cast<const stbi_uc*>(
        TurnUpright(reinterpret_cast<const uint32_t*>(rgba.get()), &width, &height, orientation, turned));
    Wui::ConvertRgbaToPremultipliedBgra(upright, bits, pixelCount, 0, false);
    // From here the caller owns the bitmap.
    return bitmap.Release();
}
