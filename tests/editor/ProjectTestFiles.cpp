/*
 * Builds test inputs in memory: a bitmap, and byte strings holding project containers, ZIP
 * archives, WebP and PNG images. Integers are appended byte by byte, little-endian for the
 * container and big-endian for PNG, so the result does not depend on the host. Container puts a
 * default FileHeader before the SegmentBytes of each segment, while BlackPng assembles its file
 * from PutPngChunk calls. Segment fields go out as given, so a test can describe a damaged file as
 * easily as a valid one.
 */
#include "tests/editor/ProjectTestFiles.h"

#include <stb_image_write.h>
#include <zlib.h>

#include "app/shell/WebPImage.h"
#include "libs/zip/ZipWriter.h"
#include "tests/app/shell/BitmapTestSupport.h"
#include "tests/support/DeflatedArchive.h"

namespace ProjectTest {
namespace {

void Put32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}

void PutBig32(std::string& out, uint32_t value) {
    for (int i = 3; i >= 0; --i) out += static_cast<char>(value >> (8 * i));
}

// The length counts the data alone but the CRC also covers the type, so the empty IEND still gets
// a CRC over its four letters.
void PutPngChunk(std::string& out, const char* type, const std::string& data) {
    PutBig32(out, static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    PutBig32(out, static_cast<uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

void Put64(std::string& out, uint64_t value) {
    Put32(out, static_cast<uint32_t>(value));
    Put32(out, static_cast<uint32_t>(value >> 32));
}

}  // namespace

Wui::UIBitmapHandle MakeBitmap(const std::vector<uint8_t>& rgba, int width, int height) {
    return ShellTest::MakeBitmap(width, height, [&](int x, int y) {
        const uint8_t* pixel = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        // Packed as 0xAARRGGBB: the bytes 1, 2, 3, 255 become 0xFF010203.
        return static_cast<uint32_t>(pixel[3]) << 24 | pixel[0] << 16 | pixel[1] << 8 | pixel[2];
    });
}

std::vector<uint8_t> Opaque(std::vector<uint8_t> rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
}

// Signature (8), three fields (12) and zeros (12) make 32 bytes, the default headerSize. Another
// headerSize changes only the field, not the size of the result. The signature ends in a NUL,
// hence its explicit length.
std::string FileHeader(uint32_t version, uint32_t headerSize, uint32_t flags) {
    std::string header("QELIX\x1A\x01\x00", 8);
    Put32(header, version);
    Put32(header, headerSize);
    Put32(header, flags);
    header.append(12, '\0');
    return header;
}

std::string SegmentBytes(const Segment& segment) {
    std::string bytes = segment.magic;
    Put32(bytes, segment.type);
    // A length set by the caller is written unchecked and may disagree with the payload, which is
    // still appended whole.
    Put64(bytes, segment.length == UINT64_MAX ? segment.payload.size() : segment.length);
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(segment.payload.data()), static_cast<uInt>(segment.payload.size())));
    // Flipping one bit guarantees a mismatch whatever the payload is.
    Put32(bytes, segment.wrongCrc ? crc ^ 1 : crc);
    Put32(bytes, segment.flags);
    return bytes + segment.payload;
}

std::string Container(const std::vector<Segment>& segments) {
    std::string file = FileHeader();
    for (const Segment& segment : segments) file += SegmentBytes(segment);
    return file;
}

std::string Archive(const Entries& entries) {
    Zip::Writer writer;
    for (const auto& entry : entries) {
        writer.AddEntry(entry.first, entry.second.data(), entry.second.size(), Zip::Compression::Deflated, {});
    }
    std::vector<unsigned char> archive;
    writer.Finish(archive);
    return std::string(archive.begin(), archive.end());
}

std::string LosslessWebP(const std::vector<uint8_t>& rgba, int width, int height) {
    WebPEncodeOptions options;
    options.lossless = true;
    std::vector<uint8_t> webp;
    EncodeWebPToBuffer(rgba.data(), width, height, width * 4, options, &webp, nullptr);
    return std::string(webp.begin(), webp.end());
}

std::string SmallWebP() {
    return LosslessWebP({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255}, 2, 2);
}

// The tools text is spliced in as raw JSON, so it must bring its own brackets. The 2 x 2 size
// matches SmallWebP.
std::string ProjectJson(const std::string& tools) {
    return R"({"app":"qelix","created":"2024-01-02 03:04:05","height":2,"tools":)" + tools +
           R"(,"version":1,"width":2})";
}

std::string PngBytes(const std::vector<uint8_t>& rgba, int width, int height) {
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<char*>(data), size);
        },
        &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

std::string BlackPng(int width, int height) {
    std::string header;
    PutBig32(header, width);
    PutBig32(header, height);
    header += std::string("\x08\0\0\0\0", 5);  // 8 bits, grey, deflate, no filter, no interlace
    // Every row is its filter byte and width zeros, fed to zlib one at a time.
    const std::string row(static_cast<size_t>(width) + 1, '\0');
    std::string compressed;
    z_stream stream{};
    deflateInit(&stream, Z_BEST_SPEED);
    for (int y = 0; y < height; ++y) {
        // Z_FINISH on the last row ends the zlib stream. A 3 x 2 image goes in as two pieces of 4
        // zeros, so the raw image is never held whole.
        QelixTest::DeflatePiece(stream, row.data(), row.size(), y + 1 == height ? Z_FINISH : Z_NO_FLUSH, compressed);
    }
    deflateEnd(&stream);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutPngChunk(png, "IHDR", header);
    PutPngChunk(png, "IDAT", compressed);
    PutPngChunk(png, "IEND", "");
    return png;
}

}  // namespace ProjectTest
