#include "app/shell/WebPImage.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "app/shell/CheckedFileWriter.h"
#include "app/shell/DibImageDecode.h"
#include "app/shell/ErrorText.h"
#include "app/shell/UprightBitmap.h"
#include "framework/core/UIFileHandle.h"
#include "framework/core/UIGdiplusDecode.h"

namespace {

constexpr uint64_t kMaxReadSize = 0x20000000;

struct WebPBlock {
    uint8_t* bytes = nullptr;
    size_t size = 0;
    ~WebPBlock() { WebPFree(bytes); }
};

bool HasWebPSignature(const uint8_t* bytes, size_t size) {
    return size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WEBP", 4) == 0;
}

// False when the header of a format stb knows asks for too many pixels;
// formats it does not know are left to GDI+.
bool HeaderSizeIsAcceptable(const std::vector<uint8_t>& bytes) {
    int width = 0;
    int height = 0;
    int channels = 0;
    if (bytes.size() > INT_MAX ||
        !stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels)) {
        return true;
    }
    return width > 0 && height > 0 && uint64_t(width) * uint64_t(height) <= kMaxDecodedPixels;
}

}  // namespace

bool EncodeWebP(const uint8_t* pixels, int width, int height, int stride, const WebPEncodeOptions& options,
                uint8_t** bytes, size_t* size, std::string* error) {
    if (!bytes || !size) return Fail(error, "null output");
    *bytes = nullptr;
    *size = 0;
    if (!pixels || width <= 0 || height <= 0 || stride / 4 < width) return Fail(error, "bad image buffer");
    if (width > kMaxWebPSide || height > kMaxWebPSide) return Fail(error, "image too large for webp");

    WebPConfig config;
    if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, 75.0f)) return Fail(error, "webp encoder init failed");
    config.lossless = options.lossless ? 1 : 0;
    config.quality = static_cast<float>(std::clamp(options.quality, 0, 100));
    config.method = std::clamp(options.method, 0, 6);
    config.alpha_quality = 100;
    config.thread_level = 0;
    if (!WebPValidateConfig(&config)) return Fail(error, "bad webp config");

    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return Fail(error, "webp picture init failed");
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    if (!WebPPictureImportRGBA(&picture, pixels, stride)) {
        WebPPictureFree(&picture);
        WebPMemoryWriterClear(&writer);
        return Fail(error, "webp import failed");
    }
    const int encoded = WebPEncode(&config, &picture);
    WebPPictureFree(&picture);
    if (!encoded || writer.size == 0) {
        WebPMemoryWriterClear(&writer);
        return Fail(error, "webp encode failed");
    }
    *bytes = writer.mem;
    *size = writer.size;
    return true;
}

bool EncodeWebPToBuffer(const uint8_t* pixels, int width, int height, int stride, const WebPEncodeOptions& options,
                        std::vector<uint8_t>* bytes, std::string* error) {
    if (!bytes) return Fail(error, "null output");
    bytes->clear();
    WebPBlock block;
    if (!EncodeWebP(pixels, width, height, stride, options, &block.bytes, &block.size, error)) return false;
    bytes->assign(block.bytes, block.bytes + block.size);
    return true;
}

bool WriteWebPFile(const std::wstring& path, const uint8_t* pixels, int width, int height, int stride,
                   const WebPEncodeOptions& options, std::string* error, FileWriteResult* written) {
    if (path.empty()) return Fail(error, "empty path");
    WebPBlock block;
    if (!EncodeWebP(pixels, width, height, stride, options, &block.bytes, &block.size, error)) return false;
    const FileWriteResult result = WriteWholeFile(path, block.bytes, block.size);
    if (written != nullptr) *written = result;
    switch (result) {
    case FileWriteResult::Written: return true;
    case FileWriteResult::CannotCreate:
    case FileWriteResult::FolderMissing: return Fail(error, "cannot create file");
    case FileWriteResult::CannotWrite:
    case FileWriteResult::DiskFull:
    case FileWriteResult::CannotReplace: break;
    }
    return Fail(error, "cannot write file");
}

bool IsWebPFile(const std::wstring& path) {
    Wui::UIFileHandle file(Wui::OpenFileForReading(path.c_str()));
    if (!file.IsValid()) return false;
    uint8_t header[12];
    DWORD read = 0;
    if (!ReadFile(file.Get(), header, sizeof(header), &read, nullptr) || read != sizeof(header)) return false;
    return HasWebPSignature(header, sizeof(header));
}

bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>* bytes, std::string* error) {
    if (!bytes) return Fail(error, "null output");
    switch (Wui::ReadFileBytes(path.c_str(), kMaxReadSize, *bytes)) {
    case Wui::UIFileReadResult::Read: return true;
    case Wui::UIFileReadResult::CannotOpen: return Fail(error, "cannot open file");
    case Wui::UIFileReadResult::Empty:
    case Wui::UIFileReadResult::TooLarge: return Fail(error, "bad file size");
    case Wui::UIFileReadResult::ReadFailed: break;
    }
    return Fail(error, "cannot read file");
}

std::unique_ptr<Gdiplus::Bitmap> DecodeWebPToBitmap(const uint8_t* bytes, size_t size) {
    if (!bytes || size == 0) return nullptr;
    int width = 0;
    int height = 0;
    if (!WebPGetInfo(bytes, size, &width, &height) || width <= 0 || height <= 0) return nullptr;
    std::unique_ptr<uint8_t, void (*)(void*)> decoded(WebPDecodeBGRA(bytes, size, &width, &height), WebPFree);
    if (!decoded) return nullptr;

    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::Rect whole(0, 0, width, height);
    Gdiplus::BitmapData locked;
    if (bitmap->LockBits(&whole, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &locked) != Gdiplus::Ok) {
        return nullptr;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(static_cast<uint8_t*>(locked.Scan0) + static_cast<ptrdiff_t>(y) * locked.Stride,
                    decoded.get() + y * rowBytes, rowBytes);
    }
    if (bitmap->UnlockBits(&locked) != Gdiplus::Ok) return nullptr;
    return bitmap;
}

std::unique_ptr<Gdiplus::Bitmap> LoadWebPFile(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes, nullptr)) return nullptr;
    return DecodeWebPToBitmap(bytes.data(), bytes.size());
}

// The file is read into memory first, so it is not held open while the
// image lives, and its size is checked before anything is decoded.
std::unique_ptr<Gdiplus::Bitmap> LoadImageFile(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    if (path.empty() || !ReadWholeFile(path, &bytes, nullptr)) return nullptr;
    if (HasWebPSignature(bytes.data(), bytes.size())) {
        if (auto bitmap = DecodeWebPToBitmap(bytes.data(), bytes.size())) return bitmap;
    }
    if (!HeaderSizeIsAcceptable(bytes)) return nullptr;
    return TurnedUpright(Wui::DecodeGdiplusBitmap(bytes.data(), bytes.size()), bytes);
}
