#pragma once
// One-page PDF files showing an image at the size it had on screen. The
// pixels are stored as one deflate-compressed RGB image; alpha is dropped.
// Failures assign a short English text to `error` when one is passed.
#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/CheckedFileWriter.h"

// `pixels` are R, G, B, A bytes per pixel, rows top to bottom, `stride` bytes
// apart; `dpi` below 1 means 96. The buffer is cleared first and left empty
// on failure.
bool WritePdfPage(const uint8_t* pixels, int width, int height, int stride, int dpi, std::vector<uint8_t>* out,
                  std::string* error);
// No file is created when the page cannot be built; a failed or short write
// leaves the file that was at the path as it was. `written`, when given,
// gets the file write's outcome once the page was built.
bool WritePdfFile(const std::wstring& path, const uint8_t* pixels, int width, int height, int stride, int dpi,
                  std::string* error, FileWriteResult* written = nullptr);
struct PdfPageSize {
    double width;   // points
    double height;
};
// The page that shows the image at its screen size: 72 points per inch at
// `dpi` (below 1 means 96), scaled down so that no side exceeds 14400 points.
PdfPageSize ComputePdfPageSize(int width, int height, int dpi);

// Appends one 20-byte cross-reference row for an object at `offset`.
void WritePdfXrefRow(std::vector<uint8_t>* out, size_t offset);
