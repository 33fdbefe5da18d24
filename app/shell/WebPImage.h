#pragma once
// WebP images: encoding RGBA pixel buffers, writing and reading files, and
// decoding into GDI+ bitmaps. Other formats are read through GDI+.
// Failures assign a short English text to `error` when one is passed.
#include <windows.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/CheckedFileWriter.h"

// The longest side a WebP image can have.
constexpr int kMaxWebPSide = 16383;

struct WebPEncodeOptions {
    bool lossless = false;
    int32_t quality = 75;  // clamped to 0..100
    int32_t method = 4;    // clamped to 0..6
};

// `pixels` are R, G, B, A bytes per pixel, rows top to bottom, `stride`
// bytes apart. On success `bytes` is a block from WebPMalloc (released with
// WebPFree by the caller) of `size` bytes.
bool EncodeWebP(const uint8_t* pixels, int width, int height, int stride, const WebPEncodeOptions& options,
                uint8_t** bytes, size_t* size, std::string* error);
bool EncodeWebPToBuffer(const uint8_t* pixels, int width, int height, int stride, const WebPEncodeOptions& options,
                        std::vector<uint8_t>* bytes, std::string* error);
// A failed or short write leaves the file that was at the path as it was.
// `written`, when given, gets the file write's outcome once the image was
// encoded.
bool WriteWebPFile(const std::wstring& path, const uint8_t* pixels, int width, int height, int stride,
                   const WebPEncodeOptions& options, std::string* error, FileWriteResult* written = nullptr);

// True when the file starts with a RIFF header of a WebP image.
bool IsWebPFile(const std::wstring& path);
// Reads a file of 1 byte to 512 MiB; on failure the vector is left empty.
bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>* bytes, std::string* error);

std::unique_ptr<Gdiplus::Bitmap> DecodeWebPToBitmap(const uint8_t* bytes, size_t size);
std::unique_ptr<Gdiplus::Bitmap> LoadWebPFile(const std::wstring& path);
// WebP files by their signature (whatever the extension), everything else and
// WebP files that fail to decode through GDI+.
std::unique_ptr<Gdiplus::Bitmap> LoadImageFile(const std::wstring& path);
