// The decoder's parts on small hand-made inputs, and hostile input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "libs/qr/QrBch.h"
#include "libs/qr/QrDecoder.h"
#include "libs/qr/QrPayload.h"
#include "libs/qr/QrReedSolomon.h"
#include "tests/libs/qr/QrTestImage.h"

namespace {

using Qr::QrError;
using QelixTest::MakeQrImage;

// Check bytes computed the long way, independently of the decoder:
// the remainder of data * x^ecc by the product of (x - alpha^i).
std::vector<uint8_t> EncodeBlock(const std::vector<uint8_t>& data, int eccCount) {
    // Multiplies in the field of 256 elements by shift and add, reducing with 0x11D whenever a
    // passes eight bits. For 0x80 times 2, a becomes 0x100 ^ 0x11D = 0x1D, which is the result.
    auto multiply = [](int a, int b) {
        int product = 0;
        for (; b; b >>= 1, a = (a << 1) ^ ((a & 0x80) ? 0x11D : 0))
            if (b & 1) product ^= a;
        return product & 0xFF;
    };
    std::vector<int> generator{1};
    // Builds the generator one factor at a time, highest power first, with root running through 1,
    // 2, 4 and so on. Subtraction is XOR in this field. {1} becomes {1, 1} for root 1 and then {1,
    // 3, 2} for root 2.
    for (int i = 0, root = 1; i < eccCount; ++i, root = multiply(root, 2)) {
        std::vector<int> next(generator.size() + 1, 0);
        for (size_t k = 0; k < generator.size(); ++k) {
            next[k] ^= generator[k];
            next[k + 1] ^= multiply(generator[k], root);
        }
        generator = next;
    }
    std::vector<int> remainder(data.begin(), data.end());
    // The appended zeros are the multiplication by x^ecc; the division leaves the check bytes in
    // their place.
    remainder.resize(data.size() + eccCount, 0);
    for (size_t i = 0; i < data.size(); ++i) {
        // Copied before the inner loop because its first step, with the generator's leading 1,
        // clears remainder[i]. A factor of 0 has nothing to subtract and skips the loop.
        int factor = remainder[i];
        for (size_t k = 0; k < generator.size() && factor; ++k) remainder[i + k] ^= multiply(generator[k], factor);
    }
    std::vector<uint8_t> block(data);
    for (int i = 0; i < eccCount; ++i) block.push_back(static_cast<uint8_t>(remainder[data.size() + i]));
    return block;
}

TEST(QrReedSolomon, CorrectsUpToHalfTheCheckBytesAnywhereInTheBlock) {
    struct Case { int dataLength; int eccCount; };
    const Case cases[] = {{19, 7}, {16, 10}, {9, 17}, {15, 30}, {122, 30}};
    // A fixed seed makes the random data the same on each run.
    std::mt19937 random(5);
    for (const Case& c : cases) {
        std::vector<uint8_t> data(c.dataLength);
        for (auto& byte : data) byte = static_cast<uint8_t>(random());
        std::vector<uint8_t> clean = EncodeBlock(data, c.eccCount);
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<uint8_t> block = clean;
            std::vector<int> positions(block.size());
            for (size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<int>(i);
            std::shuffle(positions.begin(), positions.end(), random);
            // With 7 check bytes this damages 3, the most that can be corrected without knowing
            // where the errors are. Shuffled positions are distinct, and the XOR value is 1 to
            // 255, so each chosen byte really changes.
            for (int e = 0; e < c.eccCount / 2; ++e) block[positions[e]] ^= static_cast<uint8_t>(1 + random() % 255);
            ASSERT_TRUE(Qr::CorrectReedSolomonBlock(block.data(), static_cast<int>(block.size()), c.eccCount))
                << c.dataLength << "+" << c.eccCount;
            EXPECT_EQ(block, clean);
        }
    }
}

TEST(QrReedSolomon, RejectsBlockShapesItCannotHold) {
    std::vector<uint8_t> block(300, 0);
    EXPECT_FALSE(Qr::CorrectReedSolomonBlock(block.data(), 300, 30));  // longer than the field allows
    // All ten bytes would be check bytes, leaving no data.
    EXPECT_FALSE(Qr::CorrectReedSolomonBlock(block.data(), 10, 10));
    EXPECT_FALSE(Qr::CorrectReedSolomonBlock(nullptr, 10, 4));
}

// Builds a segment stream bit by bit.
class Bits {
public:
    // Appends the lowest count bits of value, highest first, and returns the object so that fields
    // can be chained: Add(7, 4) appends 0111.
    Bits& Add(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bits_.push_back((value >> i) & 1);
        return *this;
    }
    std::vector<uint8_t> Bytes() const {
        // Rounds up to whole bytes. Bits fill each byte from the top and the rest stays zero, so
        // the three bits 001 become 0x20.
        std::vector<uint8_t> bytes((bits_.size() + 7) / 8, 0);
        for (size_t i = 0; i < bits_.size(); ++i)
            if (bits_[i]) bytes[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
        return bytes;
    }

private:
    std::vector<int> bits_;
};

TEST(QrPayload, SegmentsDecodeToTheirBytes) {
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
        // The version decides how wide the count fields are: a byte count takes 8 bits in version
        // 1 and 16 in version 10, a numeric count 10 and 12.
        int version;
        QrError error;
        std::string payload;
        int dataType;
        uint32_t eci;
    };
    // Numeric digits go in threes, so 12 and 345 with a count of 6 give "012345". The letters A
    // and B are 10 and 11 and share 11 bits as 10 * 45 + 11. The two-byte ECI is 3 * 256 + 0xE8 =
    // 1000. For kanji, 0x935F less 0x8140 is 0x121F, and 0x12 * 0xC0 + 0x1F gives 3487; codes from
    // 0xE040 up subtract 0xC140 instead, which turns 0xE4AA into 6826.
    const Case cases[] = {
        {"ECI 26 then bytes", Bits().Add(7, 4).Add(26, 8).Add(4, 4).Add(2, 8).Add('h', 8).Add('i', 8).Add(0, 4).Bytes(),
         1, QrError::Success, "hi", Qr::kQrDataByte, 26},
        {"two-byte ECI", Bits().Add(7, 4).Add(0x80 | 3, 8).Add(0xE8, 8).Add(0, 4).Bytes(), 1, QrError::Success, "",
         Qr::kQrDataNone, 1000},
        {"numeric keeps leading zeros", Bits().Add(1, 4).Add(6, 10).Add(12, 10).Add(345, 10).Add(0, 4).Bytes(), 1,
         QrError::Success, "012345", Qr::kQrDataNumeric, 0},
        {"numeric with a 2-digit tail", Bits().Add(1, 4).Add(5, 12).Add(123, 10).Add(45, 7).Bytes(), 10,
         QrError::Success, "12345", Qr::kQrDataNumeric, 0},
        {"kanji packed from Shift-JIS", Bits().Add(8, 4).Add(2, 8).Add(3487, 13).Add(6826, 13).Bytes(), 1,
         QrError::Success, "\x93\x5f\xe4\xaa", Qr::kQrDataKanji, 0},
        {"alphanumeric then bytes keeps the higher type",
         Bits().Add(2, 4).Add(3, 9).Add(10 * 45 + 11, 11).Add(36, 6).Add(4, 4).Add(1, 8).Add('!', 8).Bytes(), 1,
         QrError::Success, "AB !", Qr::kQrDataByte, 0},
        {"byte count beyond the data", Bits().Add(4, 4).Add(20, 8).Add('x', 8).Bytes(), 1, QrError::DataUnderflow, "x",
         Qr::kQrDataByte, 0},
        {"count field cut off", Bits().Add(4, 4).Add(1, 3).Bytes(), 10, QrError::DataUnderflow, "", Qr::kQrDataNone, 0},
        {"reserved mode", Bits().Add(6, 4).Add(0, 12).Bytes(), 1, QrError::UnknownDataType, "", Qr::kQrDataNone, 0},
        {"invalid ECI designator", Bits().Add(7, 4).Add(0xE0, 8).Add(0, 16).Bytes(), 1, QrError::UnknownDataType, "",
         Qr::kQrDataNone, 0},
    };
    for (const Case& c : cases) {
        Qr::QrData data;
        EXPECT_EQ(Qr::DecodeQrPayload(c.stream, c.version, data), c.error) << c.name;
        // For streams that should fail only the error code is compared; the other columns matter
        // for successful ones.
        if (c.error != QrError::Success) continue;
        EXPECT_EQ(QelixTest::AsText(data.payload), c.payload) << c.name;
        EXPECT_EQ(data.dataType, c.dataType) << c.name;
        EXPECT_EQ(data.eci, c.eci) << c.name;
    }
}

TEST(QrPayload, StopsAtTheLargestPayload) {
    // Version 40 byte segments are at most 65535 long; the payload is capped well below.
    Bits bits;
    // 65535 is the largest value of the 16-bit count field, and the stream really holds that many
    // bytes, so the error can't come from missing data.
    bits.Add(4, 4).Add(65535, 16);
    for (int i = 0; i < 65535; ++i) bits.Add('a', 8);
    Qr::QrData data;
    EXPECT_EQ(Qr::DecodeQrPayload(bits.Bytes(), 40, data), QrError::DataOverflow);
    // The payload is filled right up to the cap and no further.
    EXPECT_EQ(data.payload.size(), static_cast<size_t>(Qr::kMaxPayload));
}

// Grids taken from a clean generated code, then spoilt in one place.
Qr::QrCode ExtractOnly(const std::string& name, const std::string& options) {
    auto codes = QelixTest::ExtractCodes(MakeQrImage(name, "grid fixture", options));
    // Anything but exactly one code gives an empty grid of size 0, which the callers' size checks
    // turn into a test failure.
    return codes.size() == 1 ? codes[0] : Qr::QrCode{};
}

// Takes a width and a height, not a far corner, and doesn't clip, so the rectangle has to lie
// inside the grid.
void FillRect(Qr::QrCode& code, int left, int top, int width, int height, bool dark) {
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) code.SetDark(x, y, dark);
}

TEST(QrGrid, DamagedPartsAreReportedByTheirErrorCode) {
    Qr::QrCode clean = ExtractOnly("grid_v7", "--version 7 --level M --scale 2");
    // The side is 17 + 4 * version, so version 7 has 45 modules. It is also the lowest version
    // that carries the version blocks damaged below.
    ASSERT_EQ(clean.size, 45);
    // Light format areas read as the all-zero word, more than three bits from every format word.
    for (int formatBits = 0; formatBits < 32; ++formatBits)
        ASSERT_GT(__builtin_popcount(Qr::EncodeFormatWord(formatBits)), 3);

    struct Rect { int left, top, width, height; bool dark; };
    using Damage = std::vector<Rect>;
    // The first copy of the format bits runs along row 8 and column 8 around the top left finder.
    // The second is split between the other two finders, in the last 8 modules from 45 - 8 = 37
    // on.
    const Damage format1 = {{0, 8, 9, 1, false}, {8, 0, 1, 9, false}};
    const Damage format2 = {{37, 8, 8, 1, false}, {8, 37, 1, 8, false}};
    const Damage bothFormats = {format1[0], format1[1], format2[0], format2[1]};
    // Version bits sit in 3 by 6 blocks next to the top right and bottom left finders, starting at
    // 45 - 11 = 34. The second block is the first with x and y swapped.
    const Damage version1 = {{34, 0, 3, 6, false}};
    const Damage version2 = {{0, 34, 6, 3, false}};
    struct Case {
        const char* name;
        Damage damage;
        QrError error;
    };
    // Format and version are stored twice, so losing either copy must go unnoticed and only losing
    // both is an error. The painted data area covers far more than the check bytes can repair.
    const Case cases[] = {
        {"intact", {}, QrError::Success},
        {"first format copy lost", format1, QrError::Success},
        {"second format copy lost", format2, QrError::Success},
        {"both format copies lost", bothFormats, QrError::FormatEcc},
        {"first version block lost", version1, QrError::Success},
        {"second version block lost", version2, QrError::Success},
        {"both version blocks lost", {version1[0], version2[0]}, QrError::InvalidVersion},
        {"data area painted over", {{10, 10, 30, 20, true}}, QrError::DataEcc},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so damage doesn't add up from one to the next.
        Qr::QrCode code = clean;
        for (const Rect& r : c.damage) FillRect(code, r.left, r.top, r.width, r.height, r.dark);
        Qr::QrData data;
        EXPECT_EQ(Qr::DecodeQrCode(code, data), c.error) << c.name;
        if (c.error == QrError::Success) {
            EXPECT_EQ(QelixTest::AsText(data.payload), "grid fixture") << c.name;
        }
    }
}

TEST(QrGrid, MirroredGridAsksForTheFlip) {
    Qr::QrCode code = ExtractOnly("grid_mirror", "--version 3 --level L --scale 2 --mirror");
    Qr::QrData data;
    ASSERT_EQ(code.size, 29);
    // Decode before flipping: callers flip only on a data error.
    EXPECT_EQ(Qr::DecodeQrCode(code, data), QrError::DataEcc);
    // Changes the grid in place, so the same code object is decoded again afterwards.
    EXPECT_EQ(Qr::FlipQrCode(code), QrError::Success);
    EXPECT_EQ(Qr::DecodeQrCode(code, data), QrError::Success);
    EXPECT_EQ(QelixTest::AsText(data.payload), "grid fixture");
}

// Sides a caller set, not one from Extract: refused at once, also by the flip,
// which must neither take seconds nor allocate side x side bits.
TEST(QrGrid, ImpossibleGridsAreRefused) {
    struct Case { int size; size_t cellBytes; };
    // Valid sides run from 21 to 177 in steps of 4, so 20 and 22 are off the step and 181 would be
    // version 41. Side 21 needs 441 bits, or 56 bytes, and is given only 10. For 1 << 20 the
    // square is 2^40, which would wrap to 0 in 32 bits and seem to fit any buffer.
    const Case cases[] = {{0, 0}, {-21, 56}, {20, 50}, {22, 61}, {181, 4096}, {21, 10}, {32767, 64}, {1 << 20, 64}};
    for (const Case& c : cases) {
        Qr::QrCode code;
        code.size = c.size;
        code.cells.assign(c.cellBytes, 0x35);
        // A marker: a flip that touched the corners before checking the size would change it.
        code.corners[1] = Qr::QrPoint{7, 0};
        Qr::QrData data;
        EXPECT_EQ(Qr::DecodeQrCode(code, data), QrError::InvalidGridSize) << c.size;
        const Qr::QrCode before = code;
        EXPECT_EQ(Qr::FlipQrCode(code), QrError::InvalidGridSize) << c.size;
        EXPECT_EQ(code.cells, before.cells) << c.size;
        EXPECT_EQ(code.corners[1].x, 7) << c.size;
    }
}

// Candidates that were found but failed to decode are not counted, so 0 doesn't mean that nothing
// was located.
int CountDecoded(const QelixTest::GreyImage& image) {
    int count = 0;
    for (const auto& entry : QelixTest::DecodeImage(image)) count += entry.error == QrError::Success ? 1 : 0;
    return count;
}

QelixTest::GreyImage Noise(int width, int height, int blockSize, unsigned seed) {
    QelixTest::GreyImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
    std::mt19937 random(seed);
    // One more block than fits each way covers the cut-off ones at the edges: 1024 pixels in
    // blocks of 3 need 342 columns, the last a single pixel wide.
    std::vector<uint8_t> blocks(static_cast<size_t>(width / blockSize + 1) * (height / blockSize + 1));
    for (auto& value : blocks) value = static_cast<uint8_t>(random());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels[static_cast<size_t>(y) * width + x] =
                blocks[static_cast<size_t>(y / blockSize) * (width / blockSize + 1) + x / blockSize];
    return image;
}

// Thousands of finder look-alikes in a regular grid: every triple of them has
// the right shape, so only the checks on the other fixed patterns reject them.
QelixTest::GreyImage FinderTiles(int width, int height, int pitch, int moduleSize) {
    QelixTest::GreyImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, 255)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Position within the tile in modules. Beyond 6 lies the light gap between neighbours,
            // so the pitch must exceed 7 * moduleSize for there to be one.
            int u = (x % pitch) / moduleSize, v = (y % pitch) / moduleSize;
            if (u > 6 || v > 6) continue;
            // Distance from the centre in square rings: 0 and 1 form the dark 3 by 3 core, 2 the
            // light ring and 3 the dark border. A line through the middle reads 1:1:3:1:1, the
            // finder's signature.
            int ring = std::max(std::abs(u - 3), std::abs(v - 3));
            if (ring != 2) image.pixels[static_cast<size_t>(y) * width + x] = 0;
        }
    return image;
}

TEST(QrHostileInput, NoiseAndTinyImagesGiveNoCode) {
    EXPECT_EQ(CountDecoded(Noise(1024, 768, 1, 1)), 0);
    EXPECT_EQ(CountDecoded(Noise(1024, 768, 3, 2)), 0);
    // Patterns of 7 pixels with gaps of 2 give 213 * 120 = 25560 complete ones, so the search also
    // has to cope with a very large number of candidates.
    EXPECT_EQ(CountDecoded(FinderTiles(1920, 1080, 9, 1)), 0);
    EXPECT_EQ(CountDecoded(FinderTiles(1920, 1080, 32, 4)), 0);
    for (int side : {1, 2, 7, 21})
        EXPECT_EQ(CountDecoded(Noise(side, side, 1, 3)), 0) << side;
}

TEST(QrHostileInput, OversizedImagesAreRefusedBeforeAllocating) {
    Qr::QrDecoder decoder;
    // The product is 10^10, more than 32 bits hold, so the limit has to be applied without relying
    // on a 32-bit area.
    EXPECT_FALSE(decoder.Resize(100000, 100000));
    EXPECT_FALSE(decoder.Resize(Qr::QrDecoder::kMaxDimension + 1, 16));
    EXPECT_FALSE(decoder.Resize(0, 10));
    EXPECT_FALSE(decoder.Resize(10, -5));
    // With no accepted size there is no buffer to fill. End, Count and Extract must still cope
    // with being called in this state.
    EXPECT_EQ(decoder.Begin(), nullptr);
    decoder.End();
    EXPECT_EQ(decoder.Count(), 0);
    Qr::QrCode code;
    EXPECT_FALSE(decoder.Extract(0, code));
}

TEST(QrHostileInput, HugeImageWithACodeStillDecodes) {
    auto code = MakeQrImage("huge_source", "in a huge image", "--version 2 --level M --scale 4");
    // Stops if no image was made, as the copy below needs its pixels.
    ASSERT_GT(code.width, 0);
    // The background is light grey, not white, so the pasted code is surrounded by a different
    // shade than its own.
    QelixTest::GreyImage huge{6000, 4000, std::vector<uint8_t>(6000u * 4000u, 200)};
    for (int y = 0; y < code.height; ++y)
        std::copy_n(&code.pixels[static_cast<size_t>(y) * code.width], code.width,
                    &huge.pixels[static_cast<size_t>(y + 3000) * huge.width + 5000]);
    auto decoded = QelixTest::DecodeImage(huge);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(QelixTest::AsText(decoded[0].data.payload), "in a huge image");
}

TEST(QrHostileInput, ExtractOutsideTheFoundCodesFails) {
    auto image = MakeQrImage("extract_range", "one", "--version 1 --scale 2");
    ASSERT_GT(image.width, 0);
    Qr::QrDecoder decoder;
    ASSERT_TRUE(decoder.Resize(image.width, image.height));
    // Resize sets the dimensions, Begin gives the buffer to fill and End comes once the pixels are
    // in; codes are counted and extracted only after that. The buffer takes one grey byte a pixel,
    // row after row.
    std::copy(image.pixels.begin(), image.pixels.end(), decoder.Begin());
    decoder.End();
    ASSERT_EQ(decoder.Count(), 1);
    Qr::QrCode code;
    // With one code found only index 0 is valid, so these try the nearest index on either side.
    EXPECT_FALSE(decoder.Extract(-1, code));
    EXPECT_FALSE(decoder.Extract(1, code));
    // A refused extraction leaves the caller's grid empty.
    EXPECT_EQ(code.size, 0);
}

}  // namespace
