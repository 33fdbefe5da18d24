// Every SVG in cases/ is drawn here and by rsvg-convert on the host, at two
// scales, and the two bitmaps must agree pixel by pixel within a small
// tolerance (anti-aliased edges differ slightly between any two renderers).
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libs/svg/SvgRender.h"
#include "tests/support/HostTools.h"

namespace {

using QelixSvg::SvgBitmap;
using QelixSvg::SvgPixelOrder;
using QelixSvg::SvgStatus;

// Largest allowed difference of a premultiplied channel (out of 255) at any
// pixel, and on average over the image.
constexpr int kMaxDifference = 32;
// A single pixel may be off by 32, but a small error spread over the whole image, say 2 at each
// pixel, already fails on the mean.
constexpr double kMaxMeanDifference = 1.0;

// A file that cannot be opened gives an empty string, so the caller has to check for that. Binary
// mode keeps the line ends as they are on disk.
std::string ReadFile(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Write callback for stb_image_write; the context is the string that collects the PNG. It appends,
// so the data may come in more than one piece.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// PNG stores colour without alpha applied.
bool WritePng(const SvgBitmap& bitmap, const std::wstring& path) {
    // Works on a copy, so the caller's bitmap stays premultiplied.
    std::vector<uint8_t> straight = bitmap.pixels;
    for (size_t i = 0; i < straight.size(); i += 4) {
        int alpha = straight[i + 3];
        // Undoes the premultiplication, rounding to nearest: a channel of 100 at alpha 128 becomes
        // (25500 + 64) / 128 = 199. A pixel with alpha 0 is skipped, which avoids dividing by
        // zero, and the cap at 255 keeps the cast from wrapping.
        for (int k = 0; alpha > 0 && k < 3; ++k)
            straight[i + k] = static_cast<uint8_t>(std::min(255, (straight[i + k] * 255 + alpha / 2) / alpha));
    }
    std::string png;
    // Four channels with a stride of width * 4 means RGBA bytes and rows without padding, so the
    // bitmap must have been rendered in Rgba order.
    if (!stbi_write_png_to_func(AppendBytes, &png, bitmap.width, bitmap.height, 4, straight.data(),
                                bitmap.width * 4))
        return false;
    std::ofstream out(path.c_str(), std::ios::binary);
    out << png;
    // A failed open or write leaves the stream in a failed state, which comes back as false.
    return static_cast<bool>(out);
}

// The name is both the file stem in cases/ and the start of the output names; the covers text
// appears only in failure messages.
struct Case {
    const char* name;
    const char* covers;
};

// The directory is not scanned, so a new SVG is tested only once it has a row here.
const Case kCases[] = {
    {"shapes", "rect, rounded rect, circle, ellipse, polygon, polyline"},
    {"strokes", "stroke widths, butt/round/square caps, miter/round/bevel joins"},
    {"stroke_details", "miter limit, closed corners, round dots (not for a lone move), stretched stroke, curve end caps"},
    {"path_commands", "every path command, relative and absolute, arcs, packed numbers"},
    {"fill_rule", "evenodd and nonzero holes, self-crossing outline"},
    {"colors_opacity", "#rgb, #rrggbb, rgb(%), names, currentColor, the opacities, style"},
    {"group_opacity", "overlapping parts of a translucent group or shape do not show through"},
    {"transforms", "translate, rotate (with centre), scale, skewX, skewY, matrix, nesting"},
    {"gradients", "linear and radial, bounding box and user space, focus, reflect, repeat, href"},
    {"gradient_details", "gradientTransform, stop opacity, viewport percentages, one stop, fallback colour"},
    {"viewbox_units", "mm and pt sizes, offset viewBox, percentages"},
    {"icon", "a toolbar icon: round caps and joins, small arcs"},
};

TEST(SvgReference, MatchesIndependentRenderer) {
    for (const Case& c : kCases) {
        // At 150% an edge at an odd whole coordinate falls between pixels, for example 3 becomes
        // 4.5, so anti-aliasing is compared even for shapes that are sharp at 100%.
        for (int percent : {100, 150}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(percent) + "% (" + c.covers + ")");
            std::string source = "tests/libs/svg/cases/" + std::string(c.name) + ".svg";
            std::string text = ReadFile(QelixTest::SourcePath(source));
            ASSERT_FALSE(text.empty());
            SvgBitmap bitmap;
            // Rgba, because WritePng hands the bytes to the PNG writer in the order they have
            // here.
            ASSERT_EQ(QelixSvg::RenderSvg(text.data(), text.size(), percent, SvgPixelOrder::Rgba, bitmap),
                      SvgStatus::Ok);
            // Widens the name one char at a time, which is right only while the names are plain
            // ASCII. The percentage keeps the files of the two scales apart, as in shapes-100.png
            // and shapes-150.png.
            std::wstring stem = QelixTest::OutputPath(std::wstring(c.name, c.name + strlen(c.name)) + L"-" +
                                                      std::to_wstring(percent));
            ASSERT_TRUE(WritePng(bitmap, stem + L".png"));
            std::string reference = QelixTest::UnixPath(stem + L".reference.png");
            // Dividing by 100.0 keeps the fraction: 150 gives a zoom of 1.5, where integer
            // division would give 1.
            QelixTest::HostResult rendered = QelixTest::RunHost(
                "rsvg-convert --zoom=" + std::to_string(percent / 100.0) + " -o " + QelixTest::ShellQuote(reference) +
                " " + QelixTest::ShellQuote(QelixTest::SourceUnixPath(source)));
            // Stops here on failure, since the comparison below needs the reference image.
            ASSERT_EQ(rendered.exitCode, 0) << rendered.output;
            // The script gets our image, the reference, the two limits and a path for the
            // difference image, in that order. The limits are passed in so that they are set in
            // one place, at the top of these tests.
            QelixTest::HostResult compared = QelixTest::RunHost(
                std::string(QelixTest::kHostPython) + " " +
                QelixTest::ShellQuote(QelixTest::SourceUnixPath("tests/libs/svg/compare_png.py")) + " " +
                QelixTest::ShellQuote(QelixTest::UnixPath(stem + L".png")) + " " + QelixTest::ShellQuote(reference) +
                " " + std::to_string(kMaxDifference) + " " + std::to_string(kMaxMeanDifference) + " " +
                QelixTest::ShellQuote(QelixTest::UnixPath(stem + L".diff.png")));
            // The exit code is the verdict and the script's output becomes the failure message.
            // The remaining cases still run after a mismatch.
            EXPECT_EQ(compared.exitCode, 0) << compared.output;
        }
    }
}

}  // namespace
