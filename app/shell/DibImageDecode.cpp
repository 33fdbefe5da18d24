#include "app/shell/DibImageDecode.h"

#include <stb_image.h>

#include <climits>
#include <memory>
#include <vector>

#include "app/shell/ExifOrientation.h"
#include "app/shell/WebPImage.h"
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
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) || width <= 0 || height <= 0 ||
        uint64_t(width) * uint64_t(height) > kMaxDecodedPixels) {
        return nullptr;
    }
    const int orientation = ReadJpegOrientation(bytes.data(), bytes.size());
    std::unique_ptr<stbi_uc, StbPixelsDeleter> rgba(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4));
    bytes = {};
    if (!rgba) return nullptr;
    std::vector<uint32_t> turned;
    const auto* upright = reinterpret_cast<const stbi_uc*>(
        TurnUpright(reinterpret_cast<const uint32_t*>(rgba.get()), &width, &height, orientation, turned));
    BYTE* bits = nullptr;
    HBITMAP bitmap = Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits);
    if (bitmap == nullptr) return nullptr;
    Wui::ConvertRgbaToPremultipliedBgra(upright, bits, size_t(width) * size_t(height), 0, false);
    return bitmap;
}
