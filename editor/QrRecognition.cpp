/*
 * Finds QR codes by turning pixels into a grey image inside the decoder, then extracting and
 * decoding each located code. RecognizeQrCodes only fetches a bitmap's pixels for DecodeQrPixels,
 * which runs the search and repeats it inverted if the first pass yields no text. Codes that fail
 * are skipped without stopping the others.
 */
#include "editor/QrRecognition.h"

#include <vector>

#include "app/shell/BitmapUtils.h"
#include "app/shell/TextConversion.h"
#include "libs/qr/QrDecoder.h"

namespace {

constexpr unsigned kShiftJisCodePage = 932;

// Fills the decoder's grey image from the BGRA pixels.
void FillGrey(const uint8_t* pixels, size_t count, uint8_t* grey) {
    for (size_t i = 0; i < count; ++i, pixels += 4) {
        // The weights add up to 256, so the shift by 8 keeps the full range: white gives 255 * 256
        // >> 8 = 255.
        grey[i] = static_cast<uint8_t>((77 * pixels[2] + 150 * pixels[1] + 29 * pixels[0]) >> 8);
    }
}

// The code's payload; false when it does not decode, even mirrored.
bool DecodeCode(Qr::QrCode& code, Qr::QrData& data) {
    Qr::QrError error = Qr::DecodeQrCode(code, data);
    // Only a data correction failure earns the mirrored attempt; the payload is reset so that
    // nothing of the first one remains.
    if (error == Qr::QrError::DataEcc) {
        Qr::FlipQrCode(code);
        data = Qr::QrData{};
        error = Qr::DecodeQrCode(code, data);
    }
    return error == Qr::QrError::Success;
}

void Invert(uint8_t* grey, size_t count) {
    for (size_t i = 0; i < count; ++i) grey[i] = static_cast<uint8_t>(255 - grey[i]);
}

// The texts of the codes the decoder located, joined by "\n".
std::wstring DecodeFoundCodes(const Qr::QrDecoder& decoder) {
    std::wstring result;
    for (int index = 0; index < decoder.Count(); ++index) {
        Qr::QrCode code;
        Qr::QrData data;
        if (!decoder.Extract(index, code) || !DecodeCode(code, data)) continue;
        const std::wstring text =
            QrPayloadToText(data.payload.data(), static_cast<int>(data.payload.size()), data.dataType);
        if (text.empty()) continue;
        if (!result.empty()) result += L'\n';
        result += text;
    }
    return result;
}

}  // namespace

std::wstring RecognizeQrCodes(HBITMAP bitmap) {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    if (!ReadBitmapPixels(bitmap, &pixels, &width, &height) || pixels.empty()) return std::wstring();
    return DecodeQrPixels(width, height, pixels.data());
}

std::wstring DecodeQrPixels(int width, int height, const uint8_t* pixels) {
    if (width <= 0 || height <= 0 || pixels == nullptr) return std::wstring();
    Qr::QrDecoder decoder;
    if (!decoder.Resize(width, height)) return std::wstring();
    const size_t count = static_cast<size_t>(width) * height;
    FillGrey(pixels, count, decoder.Begin());
    decoder.End();
    std::wstring result = DecodeFoundCodes(decoder);
    if (!result.empty()) return result;
    // Light modules on a dark ground, as a terminal with a dark background
    // shows them.
    Invert(decoder.Begin(), count);
    // The decoder must process the inverted image before codes are extracted again.
    decoder.End();
    return DecodeFoundCodes(decoder);
}

std::wstring QrPayloadToText(const uint8_t* bytes, int length, int dataType) {
    if (bytes == nullptr || length <= 0) return std::wstring();
    const char* text = reinterpret_cast<const char*>(bytes);
    // The strict flag makes malformed UTF-8 fail and come back empty, which is what triggers the
    // fallback; without it, bad bytes would be replaced and the fallback never reached.
    std::wstring wide = CodePageToWide(text, length, CP_UTF8, MB_ERR_INVALID_CHARS);
    if (!wide.empty()) return wide;
    return CodePageToWide(text, length, dataType == Qr::kQrDataKanji ? kShiftJisCodePage : CP_ACP, 0);
}
