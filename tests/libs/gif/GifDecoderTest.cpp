// The reader: files the encoder wrote come back pixel for pixel in any order
// of frames; interlacing, disposal, transparency and colour tables; LZW
// corner cases; refused files; and every cut or flipped byte either refused
// or read without harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "libs/gif/GifDecoder.h"
#include "tests/libs/gif/GifTestFrames.h"
#include "tests/support/GifFileBuilder.h"

namespace {

using Gif::GifDecoder;
using Gif::GifReadResult;
using GifTest::Pixels;
using GifTest::TestFrame;
using QelixTest::Bytes;
using QelixTest::GifFileBuilder;
using QelixTest::GifImage;

// Palette entries for the builder and expected values for PixelAt share this 0xRRGGBB form.
// Widened to long long they stay positive, so no colour can be mistaken for the -1 of a
// transparent pixel.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// RGBA of one pixel of the composed picture as 0xRRGGBB, or -1 where transparent.
long long PixelAt(const GifDecoder& gif, int x, int y) {
    // Pixels lie row by row, four bytes each, alpha last. In a picture 4 wide, (1, 2) is pixel 2 *
    // 4 + 1 = 9 and starts at byte 36.
    const std::uint8_t* p = gif.GetPixels() + (static_cast<size_t>(y) * gif.GetWidth() + x) * 4;
    if (p[3] == 0) return -1;
    return static_cast<long long>(p[0]) << 16 | p[1] << 8 | p[2];
}

// Row by row from the top, pixel (x, y) lands at y * width + x, so the tests can write expected
// pictures as flat lists.
std::vector<long long> Picture(const GifDecoder& gif) {
    std::vector<long long> pixels;
    for (int y = 0; y < gif.GetHeight(); ++y)
        for (int x = 0; x < gif.GetWidth(); ++x) pixels.push_back(PixelAt(gif, x, y));
    return pixels;
}

// The decoder's picture has four bytes a pixel and the recorded one three, hence the two strides.
// A pixel that is not fully opaque fails even if its colour is right. `rgb` must hold three bytes
// for every pixel of the decoder's picture.
bool MatchesRgb(const GifDecoder& gif, const Pixels& rgb) {
    const size_t pixels = static_cast<size_t>(gif.GetWidth()) * gif.GetHeight();
    for (size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = gif.GetPixels() + i * 4;
        if (p[3] != 255 || std::memcmp(p, &rgb[i * 3], 3) != 0) return false;
    }
    return true;
}

// Several tests pass a temporary here and compose frames after it is gone, so they rely on the
// decoder not needing the caller's vector once it is open.
GifReadResult OpenBytes(GifDecoder& gif, const Bytes& bytes, Gif::GifDecoderLimits limits = {}) {
    return gif.Open(bytes, limits);
}

// Frames like a screen recording: a window with a moving pointer, a scrolled
// page, then noise of exactly 256 colours.
std::vector<TestFrame> RecordingFrames(int width, int height) {
    // Tests pick frames by number: 0 to 5 are the window, 6 to 8 the scrolled page, 9 the noise,
    // 10 the window again and 11 its repeat. Inserting a frame shifts the numbers they use.
    std::vector<TestFrame> frames;
    for (int i = 0; i < 6; ++i) frames.push_back({GifTest::UiFrame(width, height, 10 + 9 * i, 20 + 5 * i), 4});
    for (int line = 0; line < 3; ++line) frames.push_back({GifTest::TextPage(width, height, line), 7});
    frames.push_back({GifTest::Noise256(width, height, 7), 50});
    frames.push_back({GifTest::UiFrame(width, height, 30, 30), 2});
    // Unchanged, with a delay viewers play longer (which no image's delay may
    // take up): stored as one transparent pixel.
    frames.push_back({frames.back().rgb, 1});
    return frames;
}

TEST(GifDecoder, FramesOfTheEncoderComeBackExactlyInAnyOrder) {
    const int width = 96, height = 64;
    const std::vector<TestFrame> frames = RecordingFrames(width, height);
    const Bytes file = GifTest::EncodeToMemory(width, height, frames);
    ASSERT_FALSE(file.empty());
    // No checkpoints, one for every frame, and a few.
    for (std::uint64_t checkpointBytes : {std::uint64_t{0}, std::uint64_t{1} << 20, std::uint64_t{width * height * 4 * 3}}) {
        GifDecoder gif;
        Gif::GifDecoderLimits limits;
        // One RGBA picture here takes 96 * 64 * 4 = 24,576 bytes. The largest budget, 1 << 20, has
        // room for 42 of them, more than the 12 frames; the last one, 73,728 bytes, is exactly
        // three.
        limits.checkpointBytes = checkpointBytes;
        // Held at 1 in all three runs, so that only the byte budget differs between them.
        limits.fewestFramesBetweenCheckpoints = 1;
        ASSERT_EQ(OpenBytes(gif, file, limits), GifReadResult::Ok);
        ASSERT_EQ(gif.GetFrameCount(), frames.size());
        EXPECT_EQ(gif.GetWidth(), width);
        EXPECT_EQ(gif.GetHeight(), height);
        std::vector<size_t> order;
        for (size_t i = 0; i < frames.size(); ++i) order.push_back(i);
        std::vector<size_t> shuffled = order;
        // The generator is seeded with a constant, so a failing order comes back on the next run.
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
        order.insert(order.end(), shuffled.begin(), shuffled.end());
        // After the shuffled pass come the extremes: a jump from the last frame to the first and
        // back, the same frame asked for twice running, and a long step forward.
        order.insert(order.end(), {11, 0, 11, 3, 3, 10});
        for (size_t index : order) {
            ASSERT_EQ(gif.ComposeFrame(index), GifReadResult::Ok) << index;
            EXPECT_TRUE(MatchesRgb(gif, frames[index].rgb)) << "frame " << index << ", checkpoints " << checkpointBytes;
            // The delays are compared too, which shows that frame 11, identical to frame 10 in its
            // pixels, is still an image of its own with delay 1.
            EXPECT_EQ(gif.GetFrame(index).delay, frames[index].delay);
        }
    }
}

TEST(GifDecoder, InterlacedRowsGoToTheirPlace) {
    // Row r of the picture is colour r; an interlaced image stores rows
    // 0, 8 / 4 / 2, 6 / 1, 3, 5, 7, 9.
    const std::vector<std::uint32_t> palette = {0x000000, 0x111111, 0x222222, 0x333333, 0x444444,
                                                0x555555, 0x666666, 0x777777, 0x888888, 0x999999};
    GifImage image;
    image.width = 3;
    image.height = 10;
    image.interlaced = true;
    // The rows are appended in stored order, each filled with its own row number as the colour
    // index. The fourth row stored is row 2; a decoder that ignored interlacing would show it at y
    // = 3.
    for (int row : {0, 8, 4, 2, 6, 1, 3, 5, 7, 9})
        for (int x = 0; x < 3; ++x) image.indices.push_back(static_cast<std::uint8_t>(row));
    GifDecoder gif;
    ASSERT_EQ(OpenBytes(gif, GifFileBuilder(3, 10, palette).Add(image).Finish()), GifReadResult::Ok);
    ASSERT_EQ(gif.ComposeFrame(0), GifReadResult::Ok);
    for (int y = 0; y < 10; ++y) EXPECT_EQ(PixelAt(gif, 2, y), palette[y]) << y;
}

// A 4 x 4 picture: frame 0 red everywhere, frame 1 green on the 2 x 2 square
// at (1, 1) with the given disposal, frame 2 one blue pixel at (0, 0).
std::vector<long long> ThirdFrameAfterDisposal(int disposal, std::vector<long long>* second) {
    // The values are left, top, width, height, indices, local table, interlaced, delay and
    // disposal; a tenth, where given, is the transparent index.
    GifImage red{0, 0, 4, 4, Bytes(16, 0), {}, false, 5, 1};
    GifImage green{1, 1, 2, 2, Bytes(4, 1), {}, false, 5, disposal};
    GifImage blue{0, 0, 1, 1, Bytes(1, 2), {}, false, 5, 1};
    GifDecoder gif;
    // EXPECT is used because the ASSERT macros return without a value, which a function with a
    // result does not allow.
    EXPECT_EQ(OpenBytes(gif, GifFileBuilder(4, 4, {kRed, kGreen, kBlue}).Add(red).Add(green).Add(blue).Finish()),
              GifReadResult::Ok);
    // Frame 1 is looked at before frame 2 is asked for, so the caller sees the green square as
    // drawn, before its disposal has taken effect.
    EXPECT_EQ(gif.ComposeFrame(1), GifReadResult::Ok);
    *second = Picture(gif);
    EXPECT_EQ(gif.ComposeFrame(2), GifReadResult::Ok);
    return Picture(gif);
}

TEST(GifDecoder, DisposalDecidesWhatTheNextFrameDrawsOver) {
    const long long r = kRed, g = kGreen, b = kBlue, none = -1;
    struct Case {
        int disposal;
        std::vector<long long> third;
    };
    // The green square covers entries 5, 6, 9 and 10. Disposals 0 and 1 leave it, 2 clears it to
    // transparent rather than to a colour, and 3 brings back the red beneath. The blue pixel at
    // entry 0 lies outside it and hides none of this.
    const Case cases[] = {
        {0, {b, r, r, r, r, g, g, r, r, g, g, r, r, r, r, r}},
        {1, {b, r, r, r, r, g, g, r, r, g, g, r, r, r, r, r}},
        {2, {b, r, r, r, r, none, none, r, r, none, none, r, r, r, r, r}},
        {3, {b, r, r, r, r, r, r, r, r, r, r, r, r, r, r, r}},
    };
    for (const Case& c : cases) {
        std::vector<long long> second;
        EXPECT_EQ(ThirdFrameAfterDisposal(c.disposal, &second), c.third) << c.disposal;
        // The second picture is the same in every case: a disposal changes what the next frame
        // draws over, not the frame that carries it.
        EXPECT_EQ(second, (std::vector<long long>{r, r, r, r, r, g, g, r, r, g, g, r, r, r, r, r})) << c.disposal;
    }
}

TEST(GifDecoder, GoingBackComposesFromTheStart) {
    GifImage red{0, 0, 4, 4, Bytes(16, 0), {}, false, 5, 1};
    GifImage green{1, 1, 2, 2, Bytes(4, 1), {}, false, 5, 3};
    GifImage blue{0, 0, 1, 1, Bytes(1, 2), {}, false, 5, 2};
    GifDecoder gif;
    ASSERT_EQ(OpenBytes(gif, GifFileBuilder(4, 4, {kRed, kGreen, kBlue}).Add(red).Add(green).Add(blue).Add(red).Finish()),
              GifReadResult::Ok);
    // The pictures of one pass in order serve as the reference for the jumps below. Green restores
    // what was beneath it and blue clears its pixel, so a disposal skipped or applied twice would
    // leave a trace.
    std::vector<std::vector<long long>> inOrder;
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(gif.ComposeFrame(i), GifReadResult::Ok);
        inOrder.push_back(Picture(gif));
    }
    // The decoder stands at frame 3 when this starts. The steps go back to 2 and to 1, forward
    // over 2 to 3, back to the start, then forward over 1 to 2.
    for (size_t i : {2, 1, 3, 0, 2}) {
        ASSERT_EQ(gif.ComposeFrame(i), GifReadResult::Ok);
        EXPECT_EQ(Picture(gif), inOrder[i]) << i;
    }
}

TEST(GifDecoder, TransparencyTablesAndIndexesBeyondTheTable) {
    GifImage base{0, 0, 3, 1, {0, 0, 0}, {}, false, 3, 1};
    // Local table of two colours; index 1 is transparent, 3 lies beyond the table.
    GifImage over{0, 0, 3, 1, {0, 1, 3}, {kBlue, kGreen}, false, 3, 1, 1};
    GifDecoder gif;
    // The file is marked GIF87a, yet the delay and transparent index of its graphic control are
    // expected to count, as the checks below show.
    ASSERT_EQ(OpenBytes(gif, GifFileBuilder(3, 1, {kWhite}, "GIF87a").Add(base).Add(over).Finish()),
              GifReadResult::Ok);
    ASSERT_EQ(gif.ComposeFrame(1), GifReadResult::Ok);
    // Index 0 takes blue from the local table, index 1 lets the white of frame 0 show through, and
    // index 3, beyond the table, is opaque black: 0 here, not -1.
    EXPECT_EQ(Picture(gif), (std::vector<long long>{kBlue, kWhite, 0x000000}));
    EXPECT_EQ(gif.GetFrame(1).transparentIndex, 1);
    EXPECT_EQ(gif.GetFrame(1).delay, 3);

    GifImage plain{0, 0, 1, 1, {0}};   // no graphic control: no delay, nothing transparent
    // The same decoder is opened a second time, and everything it reports from here on must belong
    // to the new file.
    ASSERT_EQ(OpenBytes(gif, GifFileBuilder(1, 1, {kRed}).Add(plain).Finish()), GifReadResult::Ok);
    EXPECT_EQ(gif.GetFrame(0).delay, 0);
    EXPECT_EQ(gif.GetFrame(0).transparentIndex, -1);
    ASSERT_EQ(gif.ComposeFrame(0), GifReadResult::Ok);
    EXPECT_EQ(PixelAt(gif, 0, 0), kRed);
}

// Decompresses codes packed for a decoder; indices sized `count`.
GifReadResult Decompress(const std::vector<int>& codes, int minCodeSize, size_t count, Bytes* indices) {
    const Bytes packed = QelixTest::PackLzwCodes(codes, minCodeSize);
    // The size of the output tells the decompressor how many pixels to expect. The filler 0xEE
    // occurs in no expected result, so an index left unwritten shows up in the comparison.
    indices->assign(count, 0xEE);
    return Gif::DecompressLzw(packed.data(), packed.size(), minCodeSize, *indices);
}

TEST(GifLzw, DecodesStringsAndRefusesBrokenStreams) {
    // Minimum code size 2: clear 4, end 5, new strings from 6.
    struct Case {
        const char* name;
        std::vector<int> codes;
        size_t count;
        GifReadResult result;
        Bytes expected;
    };
    // In "strings of strings", 0 and 1 are literals and define 6 as "0, 1". Code 6 writes that and
    // defines 7 as "1, 0". Code 8 is the very string being defined: the previous one plus its own
    // first index, "0, 1, 0". That makes seven pixels. Code 7 in "a code not yet defined" is
    // refused because only 6 could come next.
    const Case cases[] = {
        {"literals", {4, 1, 2, 3, 5}, 3, GifReadResult::Ok, {1, 2, 3}},
        {"a string just defined", {4, 1, 6, 5}, 3, GifReadResult::Ok, {1, 1, 1}},
        {"strings of strings", {4, 0, 1, 6, 8, 5}, 7, GifReadResult::Ok, {0, 1, 0, 1, 0, 1, 0}},
        {"codes after the last pixel are not read", {4, 3, 2, 4000}, 2, GifReadResult::Ok, {3, 2}},
        {"a string longer than what is left", {4, 2, 6}, 2, GifReadResult::Ok, {2, 2}},
        {"no clear code first", {1, 2, 5}, 2, GifReadResult::Ok, {1, 2}},
        {"end code before the last pixel", {4, 1, 5}, 2, GifReadResult::BadData, {}},
        {"data ends before the last pixel", {4, 1}, 3, GifReadResult::BadData, {}},
        {"a code not yet defined", {4, 1, 7, 5}, 3, GifReadResult::BadData, {}},
        {"a string first after a clear", {4, 6, 5}, 1, GifReadResult::BadData, {}},
        {"an end code first", {5}, 1, GifReadResult::BadData, {}},
    };
    for (const Case& c : cases) {
        Bytes indices;
        EXPECT_EQ(Decompress(c.codes, 2, c.count, &indices), c.result) << c.name;
        // After a failure the contents of the output are left open, so only the result is
        // compared.
        if (c.result == GifReadResult::Ok) {
            EXPECT_EQ(indices, c.expected) << c.name;
        }
    }
    Bytes indices(1);
    const std::uint8_t data[] = {0x00, 0x00};
    // Nine bits would allow literals up to 511, more than a one-byte index can hold, so such sizes
    // are refused just like 0.
    for (int size : {0, 9, 12}) EXPECT_EQ(Gif::DecompressLzw(data, 2, size, indices), GifReadResult::BadData) << size;
}

TEST(GifLzw, AFullDictionaryKeepsDecodingWithoutAClear) {
    // 3,838 literal codes fill the dictionary of minimum code size 8 up to
    // code 4095 at 12 bits; more codes at 12 bits follow without a clear, one
    // of them a string defined before the dictionary filled.
    std::vector<int> codes = {256};
    Bytes expected;
    for (int i = 0; i < 3838; ++i) {
        // Values stay below 200, so none is taken for the clear code 256 or the end code 257. They
        // are sent as literals even once strings for them exist, which keeps the count of
        // definitions simple.
        codes.push_back(i % 200);
        expected.push_back(static_cast<std::uint8_t>(i % 200));
    }
    // The first literal after a clear defines nothing, so the 3,838 literals define codes 258 to
    // 4094 and this 17 defines 4095. Codes 258 and 42 then arrive with the dictionary full and
    // must be read at 12 bits without adding anything.
    codes.insert(codes.end(), {17, 258, 42});   // 258 is "0, 1"
    expected.insert(expected.end(), {17, 0, 1, 42});
    codes.push_back(257);
    Bytes indices;
    ASSERT_EQ(Decompress(codes, 8, expected.size(), &indices), GifReadResult::Ok);
    EXPECT_EQ(indices, expected);
}

TEST(GifDecoder, RefusesFilesItCannotShow) {
    const std::vector<std::uint32_t> palette = {kRed, kGreen};
    const GifImage pixel{0, 0, 1, 1, {1}};
    auto withImage = [&](int width, int height, const GifImage& image) {
        return GifFileBuilder(width, height, palette).Add(image).Finish();
    };
    Bytes lowCodeSize = withImage(2, 2, pixel);
    Bytes wrongMinimum = lowCodeSize;
    // The sum, 29, is the place of the minimum code size. It holds because this image has no
    // graphic control before its descriptor and the table has two colours of three bytes.
    const size_t dataOffset = 6 + 7 + 6 + 10;   // header, screen, table, image descriptor
    wrongMinimum[dataOffset] = 12;
    Bytes noTrailer = withImage(2, 2, pixel);
    noTrailer.pop_back();
    Bytes badBlock = noTrailer;
    // The odd byte stands where the trailer was, at a point where the reader expects a new block
    // or the end.
    badBlock.push_back(0x42);
    Bytes noTable = GifFileBuilder(2, 2, {}).Add(pixel).Finish();

    struct Case {
        const char* name;
        Bytes file;
        GifReadResult result;
        // Unless a case sets its own limits, these apply. 1 << 20 pixels is 1024 x 1024, so the
        // 1025 x 1024 case exceeds it by a single column.
        size_t maxFrames = 100;
        std::uint64_t maxPixels = 1 << 20;
    };
    const Case cases[] = {
        {"empty", {}, GifReadResult::NotGif},
        {"a PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, GifReadResult::NotGif},
        {"header only", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, GifReadResult::Truncated},
        {"no trailer", noTrailer, GifReadResult::Truncated},
        {"a byte that starts no block", badBlock, GifReadResult::BadBlock},
        {"no image", GifFileBuilder(2, 2, palette).Finish(), GifReadResult::NoFrames},
        {"zero-width picture", withImage(0, 2, pixel), GifReadResult::ZeroSize},
        {"zero-height frame", withImage(2, 2, GifImage{0, 0, 1, 0, {}}), GifReadResult::ZeroSize},
        {"frame past the right edge", withImage(2, 2, GifImage{1, 0, 2, 1, {1, 1}}), GifReadResult::FrameOutside},
        {"frame below the bottom", withImage(2, 2, GifImage{0, 2, 1, 1, {1}}), GifReadResult::FrameOutside},
        {"frame larger than 65535 pixels a side would allow", withImage(65535, 65535, pixel), GifReadResult::TooLarge},
        {"more pixels than allowed", withImage(1025, 1024, pixel), GifReadResult::TooLarge},
        {"more frames than allowed",
         GifFileBuilder(1, 1, palette).Add(pixel).Add(pixel).Add(pixel).Finish(), GifReadResult::TooLarge, 2},
        {"no colour table", noTable, GifReadResult::NoColorTable},
        {"minimum code size 12", wrongMinimum, GifReadResult::BadData},
    };
    for (const Case& c : cases) {
        GifDecoder gif;
        Gif::GifDecoderLimits limits;
        limits.maxFrames = c.maxFrames;
        limits.maxPixels = c.maxPixels;
        EXPECT_EQ(OpenBytes(gif, c.file, limits), c.result) << c.name;
        EXPECT_FALSE(gif.IsOpen()) << c.name;
        // A refused file leaves the decoder closed, so composing answers NotOpen and does not
        // repeat the reason for the refusal.
        EXPECT_EQ(gif.ComposeFrame(0), GifReadResult::NotOpen) << c.name;
    }
}

TEST(GifDecoder, ABrokenFrameIsReportedAndTheFramesBeforeItStillShow) {
    const std::vector<TestFrame> frames = RecordingFrames(48, 32);
    Bytes file = GifTest::EncodeToMemory(48, 32, frames);
    GifDecoder gif;
    ASSERT_EQ(OpenBytes(gif, file), GifReadResult::Ok);
    // Replace frame 4's data by an empty chain: not one of its pixels.
    const size_t data = gif.GetFrame(4).dataOffset;
    // The data starts with the minimum code size, then come sub-blocks, each a size byte and that
    // many bytes. The walk goes from size byte to size byte and stops at the 0 that closes the
    // chain.
    size_t end = data + 1;
    while (file[end] != 0) end += file[end] + 1u;
    const Bytes shortData = {file[data], 0};
    file.erase(file.begin() + static_cast<std::ptrdiff_t>(data), file.begin() + static_cast<std::ptrdiff_t>(end + 1));
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(data), shortData.begin(), shortData.end());

    // Opening still succeeds because the chain of blocks is intact; the missing pixels only show
    // when frame 4 is decompressed. Opening again is needed, as the bytes after frame 4 have
    // moved.
    ASSERT_EQ(OpenBytes(gif, file), GifReadResult::Ok);
    EXPECT_EQ(gif.ComposeFrame(7), GifReadResult::BadData);
    // Frame 7 was asked for, but the error names frame 4, the one that failed on the way there.
    EXPECT_EQ(gif.GetErrorFrame(), 4u);
    ASSERT_EQ(gif.ComposeFrame(3), GifReadResult::Ok);
    EXPECT_TRUE(MatchesRgb(gif, frames[3].rgb));
    EXPECT_EQ(gif.ComposeFrame(4), GifReadResult::BadData);
}

// A file that the test changes, or stops giving, once the decoder opened it.
class ChangingSource final : public Gif::GifSource {
public:
    explicit ChangingSource(Bytes file) : bytes(std::move(file)) {}
    std::uint64_t GetSize() const override { return bytes.size(); }
    bool Read(std::uint64_t offset, std::uint8_t* out, std::size_t count) override {
        // The offset is checked first, so the subtraction cannot wrap: with 10 bytes and offset 12
        // it would give a huge number and let the read through. A read is served whole or not at
        // all.
        if (!readable || offset > bytes.size() || count > bytes.size() - offset) return false;
        std::memcpy(out, bytes.data() + offset, count);
        return true;
    }

    Bytes bytes;
    bool readable = true;
};

// The size byte of a frame's last sub-block with data.
size_t LastSubBlock(const Bytes& file, const Gif::GifFrameInfo& frame) {
    size_t last = frame.dataOffset + 1;
    // `last` is set before `at` moves on, so it ends on the last size byte that is not 0. For an
    // empty chain it is the closing 0 itself.
    for (size_t at = last; file[at] != 0; at += file[at] + 1u) last = at;
    return last;
}

TEST(GifDecoder, AFrameWhoseBytesChangedAfterOpeningIsBrokenNotReadPast) {
    const Bytes file = GifTest::EncodeToMemory(24, 16, RecordingFrames(24, 16));
    struct Case {
        const char* name;
        void (*change)(ChangingSource& source, const Gif::GifFrameInfo& frame);
        GifReadResult result;
    };
    // Each change breaks what the decoder noted when it opened the file: the first two keep the
    // file's length but make a sub-block run past the frame's data, the third makes every later
    // read fail.
    const Case cases[] = {
        {"a sub-block reaching past the data",
         [](ChangingSource& source, const Gif::GifFrameInfo& frame) { source.bytes[frame.dataOffset + 1] = 0xFF; },
         GifReadResult::BadData},
        {"the closing block taken into the last one",
         [](ChangingSource& source, const Gif::GifFrameInfo& frame) {
             // The size now counts the closing 0 as data, so the chain no longer ends within the
             // frame.
             ++source.bytes[LastSubBlock(source.bytes, frame)];
         },
         GifReadResult::BadData},
        {"no longer readable", [](ChangingSource& source, const Gif::GifFrameInfo&) { source.readable = false; },
         GifReadResult::ReadFailed},
    };
    for (const Case& c : cases) {
        // Each case starts from an intact copy. The source is declared before the decoder and so
        // outlives it.
        ChangingSource source(file);
        GifDecoder gif;
        ASSERT_EQ(gif.Open(source, {}), GifReadResult::Ok) << c.name;
        // With frame 2 already composed, frame 3 is the next to be drawn, and the failure below
        // can be pinned to it.
        ASSERT_EQ(gif.ComposeFrame(2), GifReadResult::Ok) << c.name;
        // Both size changes depend on this: in data this short a size of 255 must reach past the
        // end, and adding one to the last size cannot wrap it to 0.
        ASSERT_LT(gif.GetFrame(3).dataEnd - gif.GetFrame(3).dataOffset, 255u) << "one sub-block";
        c.change(source, gif.GetFrame(3));
        EXPECT_EQ(gif.ComposeFrame(3), c.result) << c.name;
        EXPECT_EQ(gif.GetErrorFrame(), 3u) << c.name;
    }
}

// Opens and composes every frame; only the results may differ from the intact file.
GifReadResult ReadAll(const Bytes& file) {
    GifDecoder gif;
    Gif::GifDecoderLimits limits;
    // A picture of the 24 x 16 test file takes 1,536 bytes, so this budget has room for two of
    // them but not for one per frame.
    limits.checkpointBytes = 4096;
    limits.fewestFramesBetweenCheckpoints = 1;
    GifReadResult result = OpenBytes(gif, file, limits);
    for (size_t i = 0; result == GifReadResult::Ok && i < gif.GetFrameCount(); ++i) result = gif.ComposeFrame(i);
    // Going back to the first frame after the last also takes damaged files through a step
    // backwards.
    if (result == GifReadResult::Ok) result = gif.ComposeFrame(0);
    return result;
}

TEST(GifDecoder, AnyCutOrFlippedByteIsCaughtOrHarmless) {
    const std::vector<TestFrame> frames = RecordingFrames(24, 16);
    const Bytes file = GifTest::EncodeToMemory(24, 16, frames);
    ASSERT_EQ(ReadAll(file), GifReadResult::Ok);
    for (size_t length = 0; length < file.size(); ++length) {
        // Every shorter length must fail, from the empty file to the one that lacks only its
        // trailer.
        EXPECT_NE(ReadAll(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length))), GifReadResult::Ok)
            << length;
    }
    int refused = 0;
    for (size_t i = 0; i < file.size(); ++i) {
        // The masks flip the lowest bit, the highest bit and all eight, so sizes and codes are
        // changed both slightly and grossly.
        for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
            Bytes damaged = file;
            damaged[i] ^= mask;
            // Either result is accepted for a single file, since a changed colour or delay still
            // makes a readable one. What counts is that each read comes to an end.
            refused += ReadAll(damaged) != GifReadResult::Ok;
        }
    }
    // Guards the loop itself: if no damage at all were refused, the flips would not be reaching
    // the reader.
    EXPECT_GT(refused, 0);
}

}  // namespace
