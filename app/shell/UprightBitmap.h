#pragma once
// A decoded photo turned the way its file's EXIF orientation asks.
#include <windows.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>
#include <vector>

// The image as it is for a file of other bytes or an upright JPEG; else a
// 32-bit copy turned upright (null when that copy cannot be made).
std::unique_ptr<Gdiplus::Bitmap> TurnedUpright(std::unique_ptr<Gdiplus::Bitmap> image,
                                               const std::vector<uint8_t>& fileBytes);
