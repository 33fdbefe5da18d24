#pragma once
// The text of every QR code in a bitmap: the pixels are turned grey, the
// codes located and decoded (a code that fails its error correction is
// tried once more mirrored), and each payload becomes text. When nothing
// is found the picture is searched once more with light and dark swapped.
#include <windows.h>

#include <cstdint>
#include <string>

// Every code's text in the order the decoder found them, joined by "\n";
// empty when none decodes or the pixels cannot be read.
std::wstring RecognizeQrCodes(HBITMAP bitmap);

// The same over 32-bit pixels in blue, green, red, alpha order, top-down
// rows of `width`; empty for a non-positive size or missing pixels.
std::wstring DecodeQrPixels(int width, int height, const uint8_t* pixels);

// A payload as text: strict UTF-8 first; else Shift-JIS (code page 932)
// for a kanji payload (data type 8) and the ANSI code page for any other.
// Empty when there are no bytes or they convert to nothing.
std::wstring QrPayloadToText(const uint8_t* bytes, int length, int dataType);
