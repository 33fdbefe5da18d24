// RenderSvg as an image loader uses it: bitmap sizes, the pixel layout, and
// hostile input that must give an error, never a crash.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "libs/svg/SvgRender.h"
#include "tests/support/HostTools.h"

namespace {

using QelixSvg::SvgBitmap;
using QelixSvg::SvgPixelOrder;
using QelixSvg::SvgStatus;

// The length is passed along with the pointer, so text cut at any byte reaches the renderer at
// exactly that length.
SvgStatus Render(const std::string& text, int percent, SvgBitmap& bitmap,
                 SvgPixelOrder order = SvgPixelOrder::Bgra) {
    return QelixSvg::RenderSvg(text.data(), text.size(), percent, order, bitmap);
}

// The attributes go in as raw text, so a case can leave out a size or give a broken one. Single
// quotes inside the SVG save escaping in the C++ strings.
std::string Svg(const std::string& sizeAttributes, const std::string& content = "") {
    return "<svg xmlns='http://www.w3.org/2000/svg' " + sizeAttributes + ">" + content + "</svg>";
}

TEST(SvgRender, BitmapSize) {
    struct Case {
        std::string sizeAttributes;
        int percent;
        SvgStatus status;
        int width, height;
    };
    // Sizes are scaled and then rounded: 20 at 150% is 30, 10.5 becomes 11 and 10.49 becomes 10. A
    // side of 0.5 is refused, not rounded up to 1. The limit is 8192 pixels a side, so 20 at
    // 50000%, which is 10000, is too large. An inch and 72pt are both 96 pixels. Percentage sizes
    // give way to the viewBox: height='50%' with a viewBox 40 high still gives 40, not 20.
    const Case cases[] = {
        {"width='20' height='20'", 150, SvgStatus::Ok, 30, 30},
        {"width='20' height='20'", 0, SvgStatus::Ok, 20, 20},  // no scale given: 100%
        {"width='20' height='20'", -40, SvgStatus::Ok, 20, 20},
        {"width='10.5' height='10.49'", 100, SvgStatus::Ok, 11, 10},
        {"width='0.6' height='3'", 100, SvgStatus::Ok, 1, 3},
        {"width='0.5' height='30'", 100, SvgStatus::BadSize, 0, 0},
        {"width='4' height='4'", 10, SvgStatus::BadSize, 0, 0},  // under one pixel
        {"width='8192' height='1'", 100, SvgStatus::Ok, 8192, 1},
        {"width='20' height='20'", 50000, SvgStatus::TooLarge, 0, 0},
        {"width='1' height='8193'", 100, SvgStatus::TooLarge, 0, 0},
        {"viewBox='0 0 30 40'", 100, SvgStatus::Ok, 30, 40},
        {"width='100%' height='50%' viewBox='5 5 30 40'", 100, SvgStatus::Ok, 30, 40},
        {"width='1in' height='72pt'", 100, SvgStatus::Ok, 96, 96},
        {"width='10'", 100, SvgStatus::BadSize, 0, 0},  // nothing gives the height
        {"", 100, SvgStatus::BadSize, 0, 0},
    };
    for (const Case& c : cases) {
        SvgBitmap bitmap;
        EXPECT_EQ(Render(Svg(c.sizeAttributes), c.percent, bitmap), c.status) << c.sizeAttributes << " " << c.percent;
        // The failing rows expect 0 by 0, so a refused image must not leave a size behind in the
        // bitmap.
        EXPECT_EQ(bitmap.width, c.width) << c.sizeAttributes << " " << c.percent;
        EXPECT_EQ(bitmap.height, c.height) << c.sizeAttributes << " " << c.percent;
        // Four bytes a pixel and no padding between rows. The cast comes first so that the whole
        // product is computed as size_t.
        EXPECT_EQ(bitmap.pixels.size(), static_cast<size_t>(c.width) * c.height * 4) << c.sizeAttributes;
    }
}

TEST(SvgRender, PremultipliedPixelsInEitherByteOrder) {
    // Three whole pixels: half-transparent orange, opaque blue, nothing.
    std::string text = Svg("width='3' height='1'",
                           "<rect width='1' height='1' fill='rgb(200,100,50)' fill-opacity='0.5'/>"
                           "<rect x='1' width='1' height='1' fill='#0000ff'/>");
    struct Case {
        SvgPixelOrder order;
        std::vector<uint8_t> pixels;
    };
    // Half opacity is stored as alpha 128, and the colour is scaled to match: 200, 100 and 50
    // become 100, 50 and 25. Only red and blue trade places between the two orders. The rectangles
    // end on whole pixels, so no edge blending disturbs the exact values, and the uncovered third
    // pixel is zero in all four channels.
    const Case cases[] = {
        {SvgPixelOrder::Bgra, {25, 50, 100, 128, 255, 0, 0, 255, 0, 0, 0, 0}},
        {SvgPixelOrder::Rgba, {100, 50, 25, 128, 0, 0, 255, 255, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SvgBitmap bitmap;
        ASSERT_EQ(Render(text, 100, bitmap, c.order), SvgStatus::Ok);
        EXPECT_EQ(bitmap.pixels, c.pixels) << (c.order == SvgPixelOrder::Bgra ? "BGRA" : "RGBA");
    }
}

TEST(SvgRender, HostileInputGivesAnError) {
    // The tags are balanced, so the text is well-formed XML and can be refused only for its
    // nesting. That keeps TooComplex apart from the unclosed <g> row, which is MalformedXml.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<g>";
    for (int i = 0; i < 300; ++i) deep += "</g>";
    struct Case {
        std::string text;
        SvgStatus status;
    };
    // The rows run from broken XML through a wrong root element to bad numbers. A number must be
    // valid to its end, so 1.2.3 and 10px5 are bad sizes. 1e999 does not fit a double and is
    // BadSize, while 1e30 is a proper number and merely TooLarge. A bad viewBox is an error even
    // when width and height are both usable.
    const Case cases[] = {
        {"", SvgStatus::MalformedXml},
        {"<svg width='10' height='10'", SvgStatus::MalformedXml},
        {"<svg width='10' height='10'><rect width='5' height='5'", SvgStatus::MalformedXml},
        {"<svg width='10' height='10'><rect width='5 height='5'/></svg>", SvgStatus::MalformedXml},
        {"<svg width='10' height='10'>", SvgStatus::MalformedXml},
        {"<svg width='10' height='10'><g></svg>", SvgStatus::MalformedXml},
        {"<svg width='10' height='10'><!-- open", SvgStatus::MalformedXml},
        {"<svg width='10' height='10' id='&bogus;'/>", SvgStatus::MalformedXml},
        {"<svg width='10' height='10'/><svg width='10' height='10'/>", SvgStatus::MalformedXml},
        {"<html width='10' height='10'/>", SvgStatus::NotSvg},
        {Svg("width='1.2.3' height='10'"), SvgStatus::BadSize},
        {Svg("width='ten' height='10'"), SvgStatus::BadSize},
        {Svg("width='10' height='10px5'"), SvgStatus::BadSize},
        {Svg("width='1e999' height='10'"), SvgStatus::BadSize},
        {Svg("width='-10' height='10'"), SvgStatus::BadSize},
        {Svg("width='10' height='10' viewBox='0 0 nan 10'"), SvgStatus::BadSize},
        {Svg("width='10' height='10' viewBox='0 0 -4 10'"), SvgStatus::BadSize},
        {Svg("width='1e30' height='1e30'"), SvgStatus::TooLarge},
        {Svg("width='99999999999999999999' height='1'"), SvgStatus::TooLarge},
        {Svg("width='10' height='10'", deep), SvgStatus::TooComplex},
    };
    for (const Case& c : cases) {
        SvgBitmap bitmap;
        EXPECT_EQ(Render(c.text, 100, bitmap), c.status) << c.text.substr(0, 80);
        // The bitmap is new for each row, so this checks that a failed render leaves no pixels in
        // it.
        EXPECT_TRUE(bitmap.pixels.empty()) << c.text.substr(0, 80);
    }
}

TEST(SvgRender, AbsurdGeometryIsDrawnWithoutHarm) {
    // Each draws whatever part of it falls into the bitmap; none may crash.
    const char* contents[] = {
        "<path d='M0 0 L1e300 1e300 L-1e300 5 Z'/>",
        "<path d='M-1e300 -1e300 C1e300 0 0 1e300 1e300 1e300 Z' stroke='red' stroke-width='1e300'/>",
        "<path d='M0 0 A1e-300 1e300 45 1 1 5 5 a0 0 0 0 0 1 1' stroke='red'/>",
        "<rect width='5' height='5' transform='scale(1e300) scale(1e300)'/>",
        "<rect width='5' height='5' transform='scale(0)' stroke='red'/>",
        "<circle cx='5' cy='5' r='1e-300' stroke='red' stroke-linecap='round'/>",
        "<path d='M5 5 Z M5 5 L5 5' stroke='red' stroke-width='4' stroke-linecap='square'/>",
        "<polyline points='1,1 9,9 1,1 9,9' stroke='red' stroke-width='3' stroke-linejoin='miter'/>",
        "<linearGradient id='a' href='#b'/><linearGradient id='b' href='#a'/><rect width='9' height='9' "
        "fill='url(#a)'/>",
        "<radialGradient id='r' r='0' fx='1e300'><stop/><stop offset='1'/></radialGradient>"
        "<rect width='9' height='9' fill='url(#r)'/>",
        "<linearGradient id='z' x1='1' x2='1'><stop offset='2' stop-color='red'/><stop offset='-1'/>"
        "</linearGradient><rect width='9' height='0.0' fill='url(#z)'/><line x2='9' stroke='url(#z)'/>",
    };
    // Literals with no comma between them form one row, such as the two gradients whose href point
    // at each other, where following the links has to come to an end. Scaling twice by 1e300 goes
    // past the largest double, about 1.8e308, so infinite coordinates must be coped with too.
    for (const char* content : contents) {
        SvgBitmap bitmap;
        // Only the status is checked, not the pixels: odd geometry in a well-formed image of valid
        // size is no reason to refuse it.
        EXPECT_EQ(Render(Svg("width='10' height='10'", content), 100, bitmap), SvgStatus::Ok) << content;
    }
}

// Every cut of a real image, and random damage to it: any status, no crash.
TEST(SvgRender, DamagedFilesNeverCrash) {
    std::ifstream in(QelixTest::SourcePath("tests/libs/svg/cases/gradients.svg").c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string original = bytes.str();
    // Needed before the loops: with an empty file no cut would be tried, and the modulo by the
    // text size further down would divide by zero.
    ASSERT_FALSE(original.empty());
    // One bitmap serves all the calls, so each render also has to cope with whatever the one
    // before left in it.
    SvgBitmap bitmap;
    // Starts with the empty text and stops one byte short of the whole file.
    for (size_t length = 0; length < original.size(); ++length) {
        std::string cut = original.substr(0, length);
        Render(cut, 100, bitmap);
    }
    // The seed is fixed and the standard defines this generator's output, so each run does the
    // same damage and a crash can be repeated.
    std::mt19937 random(4);
    // These characters have a meaning in markup, numbers, colours or path data, so some of the
    // damage gets past the XML parser and reaches the code behind it.
    const char noise[] = "<>/=\"'&;#-.e0123456789 MLCAZmlcaz(),%";
    for (int round = 0; round < 600; ++round) {
        // Each round starts again from the intact file, so at most four bytes differ; fewer if a
        // position comes up twice or gets the character it already had.
        std::string damaged = original;
        for (int change = 0; change < 4; ++change) {
            size_t at = random() % damaged.size();
            // The - 1 leaves out the string's closing zero byte.
            damaged[at] = noise[random() % (sizeof noise - 1)];
        }
        Render(damaged, 100, bitmap);
    }
}

}  // namespace
