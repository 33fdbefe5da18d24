// Photos from cameras and phones shown upright: the EXIF orientation read
// from a JPEG's bytes (hostile blocks included, read in a buffer that ends
// at an inaccessible page), the pixels turned for each of the eight values,
// and both decoders handing out upright pictures of files made on the host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/shell/DibImageDecode.h"
#include "app/shell/ExifOrientation.h"
#include "app/shell/WebPImage.h"
#include "tests/app/shell/BitmapTestSupport.h"
#include "tests/support/OrientedJpeg.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Taking ints lets callers pass computed bytes without narrowing errors; only the low 8 bits of
// each value are kept.
void Append(Bytes& bytes, std::initializer_list<int> values) {
    for (int value : values) bytes.push_back(static_cast<uint8_t>(value));
}

// The length is passed because the texts contain nulls: measured as a C string, "Exif\0\0" would
// lose its last two bytes.
void AppendText(Bytes& bytes, const char* text, size_t length) { bytes.insert(bytes.end(), text, text + length); }

// A JPEG segment: marker, big-endian length (counting itself), data.
Bytes Segment(int code, const Bytes& data, int length = -1) {
    Bytes segment{0xFF, static_cast<uint8_t>(code)};
    // Nine bytes of data give a length of 11, as the two length bytes count but the marker does
    // not. A `length` of 0 or more is written as it stands, even when it is false, which is how
    // the tests make damaged segments.
    const int told = length < 0 ? static_cast<int>(data.size()) + 2 : length;
    Append(segment, {told >> 8, told & 0xFF});
    segment.insert(segment.end(), data.begin(), data.end());
    return segment;
}

// One image directory entry: tag, type, count, value in the block's byte order.
struct Entry {
    int tag;
    int type;
    uint32_t count;
    uint32_t value;
};

// A TIFF block whose first directory (at `directoryOffset`) holds the
// entries, telling `entryCount` of them (-1: as many as there are).
Bytes Tiff(bool bigEndian, const std::vector<Entry>& entries, uint32_t directoryOffset = 8, int entryCount = -1) {
    Bytes tiff;
    // Both writers append in the block's byte order; put32 builds on put16 and only chooses which
    // half goes first. The value 8 becomes 00 00 00 08 in big-endian order and 08 00 00 00 in
    // little-endian.
    auto put16 = [&](uint32_t v) {
        if (bigEndian) {
            Append(tiff, {static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v & 0xFF)});
        } else {
            Append(tiff, {static_cast<int>(v & 0xFF), static_cast<int>(v >> 8 & 0xFF)});
        }
    };
    auto put32 = [&](uint32_t v) {
        bigEndian ? (put16(v >> 16), put16(v & 0xFFFF)) : (put16(v & 0xFFFF), put16(v >> 16));
    };
    // "MM" marks big-endian numbers, "II" little-endian ones; the 42 that follows is the number
    // every TIFF header carries.
    AppendText(tiff, bigEndian ? "MM" : "II", 2);
    put16(42);
    // Offsets count from the start of the TIFF block, and 8 is the first byte after this header (2
    // + 2 + 4). The directory is written there in any case, so another value makes the header
    // point elsewhere.
    put32(directoryOffset);
    // A count given by the caller may promise more entries than follow.
    put16(entryCount < 0 ? static_cast<uint32_t>(entries.size()) : static_cast<uint32_t>(entryCount));
    for (const Entry& entry : entries) {
        put16(static_cast<uint32_t>(entry.tag));
        put16(static_cast<uint32_t>(entry.type));
        put32(entry.count);
        // A SHORT sits in the first two bytes of the value field.
        entry.type == 3 ? (put16(entry.value), put16(0)) : put32(entry.value);
    }
    put32(0);  // no next directory
    return tiff;
}

Bytes Exif(const Bytes& tiff) {
    Bytes data;
    AppendText(data, "Exif\0\0", 6);
    data.insert(data.end(), tiff.begin(), tiff.end());
    return data;
}

// The orientation is tag 0x0112, one value of type 3 (SHORT).
Entry Orientation(uint32_t value) { return Entry{0x0112, 3, 1, value}; }

// SOI, the segments, a frame header, the start of the scan and some data.
Bytes Jpeg(const std::vector<Bytes>& segments) {
    Bytes jpeg{0xFF, 0xD8};
    for (const Bytes& segment : segments) jpeg.insert(jpeg.end(), segment.begin(), segment.end());
    // A 16 x 16 frame with one component: 9 bytes of data, 13 with marker and length. The scan
    // header below takes 10. There are no quantisation or Huffman tables, so the result serves for
    // walking the markers, not for decoding.
    const Bytes frame = Segment(0xC0, Bytes{8, 0, 16, 0, 16, 1, 1, 0x11, 0});
    jpeg.insert(jpeg.end(), frame.begin(), frame.end());
    const Bytes scan = Segment(0xDA, Bytes{1, 1, 0, 0, 63, 0});
    jpeg.insert(jpeg.end(), scan.begin(), scan.end());
    Append(jpeg, {0x12, 0x34, 0xFF, 0xD9});
    return jpeg;
}

Bytes Jfif() {
    Bytes data;
    AppendText(data, "JFIF\0", 5);
    Append(data, {1, 1, 0, 0, 1, 0, 1, 0, 0});
    return Segment(0xE0, data);
}

// The bytes copied to the very end of a readable page followed by one that
// cannot be read: a read past them faults.
class GuardedBytes {
public:
    // Rounds the bytes up to whole pages and adds the guard page. With pages of 4096 bytes, 100
    // bytes take two pages and start at offset 3996, so the byte after the last is already out of
    // bounds. Empty input takes the guard page alone, and reading even one byte faults.
    explicit GuardedBytes(const Bytes& bytes) {
        SYSTEM_INFO system{};
        GetSystemInfo(&system);
        const size_t page = system.dwPageSize;
        const size_t pages = (bytes.size() + page - 1) / page + 1;
        base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, pages * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old = 0;
        // VirtualProtect fails without a place for the old protection, so `old` is passed although
        // nothing reads it.
        VirtualProtect(base_ + (pages - 1) * page, page, PAGE_NOACCESS, &old);
        data_ = base_ + (pages - 1) * page - bytes.size();
        if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
    }
    // MEM_RELEASE wants a size of 0 and the address VirtualAlloc returned, which is why base_ is
    // kept beside data_.
    ~GuardedBytes() { VirtualFree(base_, 0, MEM_RELEASE); }
    // A copy would release the same pages a second time.
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    const uint8_t* Data() const { return data_; }

private:
    uint8_t* base_ = nullptr;
    uint8_t* data_ = nullptr;
};

// Reads from a guarded copy, so in every case that goes through here an overrun crashes the test
// instead of passing unseen.
int OrientationOf(const Bytes& bytes) {
    GuardedBytes guarded(bytes);
    return ReadJpegOrientation(guarded.Data(), bytes.size());
}

TEST(ExifOrientation, ReadsTheOrientationOfTheFirstExifBlock) {
    Bytes xmp;
    // XMP travels in the same kind of segment as EXIF (0xE1), so only the identifier at its start
    // tells them apart. The 33 bytes are the 28 of the address, a null and the 4 of "<x/>".
    AppendText(xmp, "http://ns.adobe.com/xap/1.0/\0<x/>", 33);
    const Bytes exif6 = Segment(0xE1, Exif(Tiff(false, {Orientation(6)})));
    Bytes afterScan = Jpeg({Jfif()});
    // Goes in just before the two bytes of the end marker, that is, behind the start of the scan,
    // where an EXIF block no longer counts.
    afterScan.insert(afterScan.end() - 2, exif6.begin(), exif6.end());
    Bytes padded = Jpeg({exif6});
    padded.insert(padded.begin() + 2, {0xFF, 0xFF});  // fill bytes before a marker
    struct Case {
        const char* name;
        Bytes bytes;
        int orientation;
    };
    // 1 means "already upright" and is the expected answer whenever no usable orientation is
    // found. The damaged blocks aim at the arithmetic: an offset of 0xFFFFFFF0 wraps round to 0
    // when 16 is added in 32 bits, and 65535 entries of 12 bytes would need 786,420 bytes.
    const Case cases[] = {
        {"little-endian 3", Jpeg({Jfif(), Segment(0xE1, Exif(Tiff(false, {Orientation(3)})))}), 3},
        {"big-endian 8", Jpeg({Segment(0xE1, Exif(Tiff(true, {Orientation(8)})))}), 8},
        {"among other tags",
         Jpeg({Segment(0xE1, Exif(Tiff(true, {{0x010F, 2, 4, 0}, Orientation(5), {0x011A, 5, 1, 0}})))}), 5},
        {"after an XMP block", Jpeg({Segment(0xE1, xmp), exif6}), 6},
        {"after fill bytes", padded, 6},
        {"no EXIF", Jpeg({Jfif()}), 1},
        {"EXIF after the image data", afterScan, 1},
        {"0", Jpeg({Segment(0xE1, Exif(Tiff(false, {Orientation(0)})))}), 1},
        {"9", Jpeg({Segment(0xE1, Exif(Tiff(false, {Orientation(9)})))}), 1},
        {"stored as a LONG", Jpeg({Segment(0xE1, Exif(Tiff(false, {{0x0112, 4, 1, 6}})))}), 1},
        {"no count", Jpeg({Segment(0xE1, Exif(Tiff(false, {{0x0112, 3, 0, 6}})))}), 1},
        {"not TIFF", Jpeg({Segment(0xE1, Exif(Bytes{'I', 'I', 43, 0, 8, 0, 0, 0}))}), 1},
        {"directory past the block", Jpeg({Segment(0xE1, Exif(Tiff(false, {Orientation(6)}, 0xFFFFFFF0u)))}), 1},
        {"65535 entries told, 2 there", Jpeg({Segment(0xE1, Exif(Tiff(true, {{1, 3, 1, 1}, {2, 3, 1, 1}}, 8, 65535)))}),
         1},
        {"block longer than the file", Jpeg({Segment(0xE1, Exif(Tiff(false, {Orientation(6)})), 0xFFF0)}), 1},
        {"length below 2", Jpeg({Segment(0xE1, Exif(Tiff(false, {Orientation(6)})), 1)}), 1},
        {"PNG", Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13}, 1},
        {"empty", Bytes{}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrientationOf(c.bytes), c.orientation) << c.name;
    }
    EXPECT_EQ(ReadJpegOrientation(nullptr, 100), 1);
}

TEST(ExifOrientation, NoCutOfTheFileReadsPastItsEnd) {
    const Bytes whole = Jpeg({Jfif(), Segment(0xE1, Exif(Tiff(true, {{0x010F, 2, 4, 0}, Orientation(7)})))});
    // The uncut file has to give 7 first, otherwise the loop below would prove little.
    ASSERT_EQ(OrientationOf(whole), 7);
    // The EXIF block ends where the frame header (13 bytes), the scan's
    // header (10) and 4 bytes of data begin: a block cut short is not read.
    const size_t blockEnd = whole.size() - 13 - 10 - 4;
    // At a length of exactly blockEnd the EXIF segment is complete though nothing follows it, and
    // that is enough for 7; one byte less gives 1.
    for (size_t length = 0; length < whole.size(); ++length) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length));
        EXPECT_EQ(OrientationOf(cut), length >= blockEnd ? 7 : 1) << length;
    }
}

TEST(ExifOrientation, EachValueTurnsThePixelsUpright) {
    // Stored 3 × 2:  1 2 3
    //                4 5 6
    const std::vector<uint32_t> stored{1, 2, 3, 4, 5, 6};
    struct Case {
        int orientation;
        int width;
        std::vector<uint32_t> upright;
    };
    // Values 5 to 8 swap the sides, so 3 x 2 becomes 2 x 3. For 6 the picture turns a quarter
    // clockwise: the left column 1, 4 read from below becomes the top row 4, 1. The values 0 and 9
    // lie outside the range and leave the pixels as they are.
    const Case cases[] = {
        {1, 3, {1, 2, 3, 4, 5, 6}}, {2, 3, {3, 2, 1, 6, 5, 4}}, {3, 3, {6, 5, 4, 3, 2, 1}},
        {4, 3, {4, 5, 6, 1, 2, 3}}, {5, 2, {1, 4, 2, 5, 3, 6}}, {6, 2, {4, 1, 5, 2, 6, 3}},
        {7, 2, {6, 3, 5, 2, 4, 1}}, {8, 2, {3, 6, 2, 5, 1, 4}}, {0, 3, {1, 2, 3, 4, 5, 6}},
        {9, 3, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrientPixels(stored.data(), 3, 2, c.orientation), c.upright) << c.orientation;
        // TurnUpright takes the stored size through these pointers and writes the upright size
        // back, so they are set afresh for each case.
        int width = 3;
        int height = 2;
        std::vector<uint32_t> storage;
        const uint32_t* upright = TurnUpright(stored.data(), &width, &height, c.orientation, storage);
        EXPECT_EQ(width, c.width) << c.orientation;
        // There are six pixels in all, so a width of 2 means a height of 3.
        EXPECT_EQ(height, 6 / c.width) << c.orientation;
        // The pointer is read while `stored` and `storage` are both alive, whichever of them it
        // leads into.
        EXPECT_EQ(std::vector<uint32_t>(upright, upright + 6), c.upright) << c.orientation;
    }
}

// The quadrant colours at the quadrants' middles, clockwise from the top left.
std::vector<uint32_t> Quadrants(const ShellTest::Pixels& pixels) {
    // The middles lie far from the borders between the colours, where JPEG compression blends
    // them. A 64 x 40 picture is sampled at (16, 10), (48, 10), (48, 30) and (16, 30).
    const int w = pixels.width;
    const int h = pixels.height;
    return {pixels.Rgb(w / 4, h / 4), pixels.Rgb(3 * w / 4, h / 4), pixels.Rgb(3 * w / 4, 3 * h / 4),
            pixels.Rgb(w / 4, 3 * h / 4)};
}

ShellTest::Pixels GdiplusPixels(Gdiplus::Bitmap& image) {
    HBITMAP handle = nullptr;
    // A failed conversion gives empty pixels, which the caller's size check then reports.
    if (image.GetHBITMAP(Gdiplus::Color(0xFF000000), &handle) != Gdiplus::Ok) return {};
    // The bitmap GetHBITMAP makes has to be deleted by whoever asked for it, so the handle takes
    // it over.
    Wui::UIBitmapHandle bitmap(handle);
    return ShellTest::ReadPixels(bitmap.Get());
}

TEST(ExifOrientation, BothDecodersShowPhotosUpright) {
    const std::vector<uint32_t> expected{QelixTest::kUprightTopLeft, QelixTest::kUprightTopRight,
                                         QelixTest::kUprightBottomRight, QelixTest::kUprightBottomLeft};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const std::wstring path =
            QelixTest::MakeOrientedJpeg(L"oriented-" + std::to_wstring(orientation) + L".jpg", 64, 40, orientation);
        ASSERT_FALSE(path.empty()) << "PIL could not make the photo";

        Wui::UIBitmapHandle decoded(DecodeImageFileToDib(path));
        const ShellTest::Pixels fast = ShellTest::ReadPixels(decoded.Get());
        // The upright size is 64 x 40 for all eight values, also for 5 to 8, where turning swaps
        // the sides; with unequal sides a missing turn shows here. It is asserted before any pixel
        // is sampled.
        ASSERT_EQ(std::make_pair(fast.width, fast.height), std::make_pair(64, 40));
        const std::vector<uint32_t> fastQuadrants = Quadrants(fast);

        // The second decoder gets the same file and has to meet the same size and colours, so the
        // two cannot drift apart unnoticed.
        std::unique_ptr<Gdiplus::Bitmap> loaded = LoadImageFile(path);
        ASSERT_TRUE(loaded);
        const ShellTest::Pixels general = GdiplusPixels(*loaded);
        ASSERT_EQ(std::make_pair(general.width, general.height), std::make_pair(64, 40));
        const std::vector<uint32_t> generalQuadrants = Quadrants(general);
        for (size_t i = 0; i < expected.size(); ++i) {
            // JPEG is lossy, so the colours are compared with a tolerance rather than for
            // equality.
            EXPECT_TRUE(QelixTest::NearColor(fastQuadrants[i], expected[i])) << i << ": " << std::hex << fastQuadrants[i];
            EXPECT_TRUE(QelixTest::NearColor(generalQuadrants[i], expected[i]))
                << i << ": " << std::hex << generalQuadrants[i];
        }
    }
}

}  // namespace
