/*
 * Turns a pixel buffer into a complete PDF file in memory and, on request, writes it to disk.
 * WritePdfPage checks the bitmap, compresses its colours, then appends six numbered objects while
 * noting where each begins. Those positions fill the cross-reference table, so whatever is
 * appended must come in file order and nothing may be inserted earlier afterwards. WritePdfFile
 * builds the whole page before it touches the path, then turns the outcome of the write into an
 * error text.
 */
#include "app/shell/PdfWriter.h"

#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <new>

#include "app/shell/CheckedFileWriter.h"
#include "app/shell/ErrorText.h"

namespace {

constexpr int kMaxSide = 20000;
constexpr uint64_t kMaxPixels = 80000000;
constexpr double kMaxPageSidePoints = 14400.0;  // the largest page side readers accept
constexpr size_t kTextRoom = 4096;               // all objects, the table and the trailer without the image

void Append(std::vector<uint8_t>* out, const std::string& text) {
    out->insert(out->end(), text.begin(), text.end());
}

// "%.2f" that never depends on the C locale's decimal separator.
std::string FormatPoints(double value) {
    // Ample room: page sides are capped at 14400 points, so the longest text is "14400.00".
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::fixed, 2);
    return std::string(digits, result.ptr);
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
    // Measured first, so that no text is ever cut short or read past its end.
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length <= 0) return std::string();
    // The extra character takes the null that snprintf writes at the end; pop_back drops it again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, args...);
    text.pop_back();
    return text;
}

// The RGB bytes of the image, compressed as a zlib stream (/FlateDecode).
bool CompressRgb(const uint8_t* pixels, int width, int height, int stride, std::vector<uint8_t>* compressed,
                 std::string* error) {
    std::vector<uint8_t> rgb;
    try {
        // Three bytes for each pixel come to 240000000 at the largest accepted bitmap, so running
        // out of memory is an expected failure here.
        rgb.resize(static_cast<size_t>(width) * height * 3);
    } catch (const std::bad_alloc&) {
        return Fail(error, "out of memory");
    }
    uint8_t* target = rgb.data();
    for (int y = 0; y < height; ++y) {
        // Rows are found by stride, not by carrying the source pointer on, so padding at the end
        // of a row is skipped. Widening before the multiplication keeps large offsets out of int.
        const uint8_t* source = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x, source += 4, target += 3) {
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
        }
    }
    // The size has two roles: compress2 reads it as the room available and overwrites it with the
    // bytes produced. The bound covers the worst case, and the buffer is trimmed to the real
    // length afterwards.
    uLongf compressedSize = compressBound(static_cast<uLong>(rgb.size()));
    try {
        compressed->resize(compressedSize);
    } catch (const std::bad_alloc&) {
        return Fail(error, "out of memory");
    }
    if (compress2(compressed->data(), &compressedSize, rgb.data(), static_cast<uLong>(rgb.size()), 5) != Z_OK) {
        compressed->clear();
        return Fail(error, "deflate failed");
    }
    compressed->resize(compressedSize);
    return true;
}

}  // namespace

PdfPageSize ComputePdfPageSize(int width, int height, int dpi) {
    const double dotsPerInch = dpi < 1 ? 96.0 : dpi;
    // At 96 dpi an image of 1920 by 1080 pixels gives a page of 1440 by 810 points.
    PdfPageSize page{width * 72.0 / dotsPerInch, height * 72.0 / dotsPerInch};
    const double larger = std::max(page.width, page.height);
    // Both sides shrink by one factor to keep the proportions: 20000 by 1000 pixels at 72 dpi
    // would be as many points, and becomes 14400 by 720.
    if (larger > kMaxPageSidePoints) {
        const double scale = kMaxPageSidePoints / larger;
        page.width *= scale;
        page.height *= scale;
    }
    return page;
}

void WritePdfXrefRow(std::vector<uint8_t>* out, size_t offset) {
    // Readers find a row by multiplication, so its width is fixed: ten digits, a blank, five
    // digits, a blank, the letter and two line-end characters make 20 bytes. Offset 15 gives
    // "0000000015 00000 n".
    Append(out, Format("%010lu %05d n\r\n", static_cast<unsigned long>(offset), 0));
}

bool WritePdfPage(const uint8_t* pixels, int width, int height, int stride, int dpi, std::vector<uint8_t>* out,
                  std::string* error) {
    if (!out) return false;
    out->clear();
    if (!pixels || width <= 0 || height <= 0) return Fail(error, "invalid bitmap");
    if (width > kMaxSide || height > kMaxSide) return Fail(error, "bitmap too large");
    // Dividing avoids an overflow and also turns away a negative stride. For a width of 2000, a
    // stride of 7999 gives 1999 and is refused.
    if (stride / 4 < width) return Fail(error, "invalid stride");
    // Sides that pass one by one can still be too much together: 20000 by 20000 is 400000000
    // pixels, while 20000 by 4000 just fits.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxPixels) {
        return Fail(error, "bitmap too large");
    }
    std::vector<uint8_t> image;
    if (!CompressRgb(pixels, width, height, stride, &image, error)) return false;
    // The file is the image stream and less than this much text: its one
    // large allocation is made here, where a failure can be reported.
    try {
        out->reserve(image.size() + kTextRoom);
    } catch (const std::bad_alloc&) {
        return Fail(error, "out of memory");
    }

    const PdfPageSize page = ComputePdfPageSize(width, height, dpi);
    const std::string pageWidth = FormatPoints(page.width);
    const std::string pageHeight = FormatPoints(page.height);
    // Indexed by object number. Slot 0 stays unused because the table's row for object 0 is
    // written as fixed text.
    size_t offsets[7] = {};

    Append(out, "%PDF-1.4\n");
    out->insert(out->end(), {0x25, 0xE2, 0xE3, 0xCF, 0xD3, 0x0A});

    // Each offset is taken just before its object is appended. It counts from the start of the
    // file only because the buffer was cleared on entry.
    offsets[1] = out->size();
    Append(out, "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    offsets[2] = out->size();
    Append(out, "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
    offsets[3] = out->size();
    Append(out, "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pageWidth + " " + pageHeight +
                    "] /Resources << /ProcSet [/PDF /ImageC] /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>\n"
                    "endobj\n");

    // PDF draws an image into a unit square, so the matrix stretches it to the page's width and
    // height. Using the same strings as the MediaBox makes the image fill the page exactly.
    const std::string content = "q " + pageWidth + " 0 0 " + pageHeight + " 0 0 cm /Im0 Do Q";
    offsets[4] = out->size();
    Append(out, Format("4 0 obj\n<< /Length %d >>\nstream\n", static_cast<int>(content.size())));
    Append(out, content);
    // The line break before "endstream" is not part of the data and is not counted in the stream's
    // length.
    Append(out, "\nendstream\nendobj\n");

    offsets[5] = out->size();
    Append(out, Format("5 0 obj\n<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB "
                       "/BitsPerComponent 8 /Filter /FlateDecode /Length %lu >>\nstream\n",
                       width, height, static_cast<unsigned long>(image.size())));
    out->insert(out->end(), image.begin(), image.end());
    Append(out, "\nendstream\nendobj\n");

    SYSTEMTIME now;
    GetLocalTime(&now);
    offsets[6] = out->size();
    Append(out, Format("6 0 obj\n<< /Producer (qelix) /Creator (qelix) /CreationDate (D:%04d%02d%02d%02d%02d%02d) "
                       ">>\nendobj\n",
                       now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond));

    const size_t xrefOffset = out->size();
    // Object 0 heads the list of free entries and needs "f" and generation 65535, which
    // WritePdfXrefRow cannot write. It is included in the count of 7.
    Append(out, "xref\n0 7\n0000000000 65535 f\r\n");
    for (int object = 1; object <= 6; ++object) WritePdfXrefRow(out, offsets[object]);
    // The offset points at the word "xref", where a reader starts. Format halves the percent
    // signs, leaving the "%%EOF" that ends a PDF.
    Append(out, Format("trailer\n<< /Size 7 /Root 1 0 R /Info 6 0 R >>\nstartxref\n%lu\n%%%%EOF\n",
                       static_cast<unsigned long>(xrefOffset)));
    return true;
}

bool WritePdfFile(const std::wstring& path, const uint8_t* pixels, int width, int height, int stride, int dpi,
                  std::string* error, FileWriteResult* written) {
    if (path.empty()) return Fail(error, "empty path");
    std::vector<uint8_t> page;
    if (!WritePdfPage(pixels, width, height, stride, dpi, &page, error)) return false;
    const FileWriteResult result = WriteWholeFile(path, page.data(), page.size());
    // Set for failed writes too, so a caller can tell a full disk from other failures that share
    // one error text. A return before this point leaves it unchanged.
    if (written != nullptr) *written = result;
    switch (result) {
    case FileWriteResult::Written: return true;
    case FileWriteResult::CannotCreate:
    case FileWriteResult::FolderMissing: return Fail(error, "cannot open file");
    case FileWriteResult::CannotWrite:
    case FileWriteResult::DiskFull:
    case FileWriteResult::CannotReplace: break;
    }
    return Fail(error, "write failed");
}
