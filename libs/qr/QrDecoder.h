#pragma once
// Finds QR codes in an 8-bit grey image.
//
//   Qr::QrDecoder decoder;
//   if (!decoder.Resize(width, height)) return;
//   uint8_t* grey = decoder.Begin();          // width x height bytes, row-major
//   ... fill grey ...
//   decoder.End();                            // runs the detection
//   for (int i = 0; i < decoder.Count(); ++i) {
//       Qr::QrCode code;
//       Qr::QrData data;
//       decoder.Extract(i, code);
//       Qr::QrError error = Qr::DecodeQrCode(code, data);
//       if (error == Qr::QrError::DataEcc) {  // perhaps mirrored
//           Qr::FlipQrCode(code);
//           error = Qr::DecodeQrCode(code, data);
//       }
//   }
#include <cstdint>
#include <vector>

#include "libs/qr/QrCodeDecoder.h"
#include "libs/qr/QrLocator.h"
#include "libs/qr/QrTypes.h"

namespace Qr {

class QrDecoder {
public:
    // Larger images are refused by Resize.
    static constexpr int kMaxDimension = 16384;
    static constexpr int64_t kMaxPixels = int64_t{40} * 1024 * 1024;

    QrDecoder() = default;
    QrDecoder(const QrDecoder&) = delete;  // the binary image points into the grey buffer
    QrDecoder& operator=(const QrDecoder&) = delete;

    // False (and no image) when a side is not positive or the image is too large.
    bool Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The grey buffer to fill; null before a successful Resize.
    uint8_t* Begin();
    // Locates the codes in the filled buffer.
    void End();

    int Count() const { return static_cast<int>(regions_.size()); }
    // Samples code `index`; false (and an empty code) for an index out of range.
    bool Extract(int index, QrCode& code) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> grey_;
    QrBinaryImage binary_;
    std::vector<QrRegion> regions_;
};

}  // namespace Qr
