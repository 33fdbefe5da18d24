/*
 * Feeds a grey image to the decoder, extracts each code it locates and decodes it, with a second
 * try on the flipped grid.
 */
#include "tests/libs/qr/QrTestImage.h"

#include <algorithm>

#include "libs/qr/QrDecoder.h"

namespace QelixTest {

std::vector<Qr::QrCode> ExtractCodes(const GreyImage& image) {
    std::vector<Qr::QrCode> codes;
    Qr::QrDecoder decoder;
    if (!decoder.Resize(image.width, image.height)) return codes;
    // The buffer is filled between a successful Resize to the image's own size and End; the codes
    // are counted and extracted after that.
    std::copy(image.pixels.begin(), image.pixels.end(), decoder.Begin());
    decoder.End();
    codes.resize(static_cast<size_t>(decoder.Count()));
    for (int i = 0; i < decoder.Count(); ++i) decoder.Extract(i, codes[i]);
    return codes;
}

std::vector<DecodedCode> DecodeImage(const GreyImage& image) {
    std::vector<DecodedCode> decoded;
    for (Qr::QrCode& code : ExtractCodes(image)) {
        DecodedCode entry;
        entry.code = code;
        entry.error = Qr::DecodeQrCode(entry.code, entry.data);
        // Other errors are not retried. After a retry, error holds the second result, and flipped
        // stays true even if that one failed as well.
        if (entry.error == Qr::QrError::DataEcc) {
            Qr::FlipQrCode(entry.code);
            entry.flipped = true;
            entry.error = Qr::DecodeQrCode(entry.code, entry.data);
        }
        decoded.push_back(entry);
    }
    return decoded;
}

std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace QelixTest
