// Figures for the bitmap utilities:
//   the grab of the whole virtual screen, against a memcpy of as many bytes
//   (run once per screen size, e.g. QELIX_SCREEN=3840x2160x24 for 4K);
//   the PNG save of a 1920 x 1080 screenshot, against a memcpy of its
//   pixels and against the size and time of ImageMagick's default PNG;
//   the PNG saves of four 1600 x 1000 screens (a desktop, a code editor, a
//   web page, a photo), each against the size optipng -o2 reaches on the
//   same pixels, read back by PIL, and its encoding in memory against that
//   of the writer before (RGBA rows, deflated at level 5).
#include <windows.h>
#include <gdiplus.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/shell/BitmapUtils.h"
#include "app/shell/PngRowFilter.h"
#include "app/shell/PngStreamEncoder.h"
#include "bench/shell/BenchScreens.h"
#include "tests/app/shell/BitmapTestSupport.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/support/BenchGoal.h"
#include "tests/support/BenchScreenshot.h"
#include "tests/support/BenchTimer.h"
#include "tests/support/HostTools.h"

namespace {

// The baseline that the grab and save times are divided by. Both buffers are filled before the
// clock starts, so first-touch page faults stay out of the figure. The count must be above 0,
// since the elements at bytes / 2 and bytes / 3 are touched.
double MemcpyMilliseconds(size_t bytes) {
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    return QelixTest::BestMilliseconds(20, [&] {
        std::memcpy(to.data(), from.data(), bytes);
        // Feeding a copied byte back into the source makes each copy depend on the one before,
        // which keeps the optimizer from dropping the copies as unused.
        from[bytes / 2] = to[bytes / 3];
    });
}

void BenchGrab() {
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    bool grabbed = true;
    const double grabMs = QelixTest::BestMilliseconds(20, [&] {
        Wui::UIBitmapHandle screen(CaptureVirtualScreen());
        // One failed round leaves the flag false for good, while the later rounds still take their
        // grab.
        grabbed = grabbed && screen;
    });
    // The cast comes first so that the product is worked out in size_t: 3840 x 2160 at 4 bytes a
    // pixel is 33,177,600 bytes.
    const double copyMs = MemcpyMilliseconds(static_cast<size_t>(width) * height * 4);
    std::printf("grab: virtual screen %dx%d%s: %.2f ms (best of 20); memcpy of its %d bytes %.2f ms; ratio %.1f\n",
                width, height, grabbed ? "" : " (FAILED)", grabMs, width * height * 4, copyMs, grabMs / copyMs);
}

void BenchPngSave() {
    const int width = 1920, height = 1080;
    const std::vector<uint8_t> rgba = QelixTest::MakeScreenshot(width, height);
    auto bitmap = ShellTest::MakeBitmap(width, height, [&](int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        // Packs the bytes as 0xAARRGGBB with full alpha: red 0x12, green 0x34 and blue 0x56 give
        // 0xFF123456.
        return 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
    });
    const std::wstring path = QelixTest::OutputPath(L"screenshot.png");
    bool saved = true;
    const double saveMs = QelixTest::BestMilliseconds(5, [&] { saved = saved && SaveBitmapToFile(path, bitmap.Get(), 0); });
    const size_t ours = ShellTest::ReadFileBytes(path).size();
    const double copyMs = MemcpyMilliseconds(rgba.size());

    // ImageMagick gets the same pixels without the (opaque) alpha channel.
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    const std::wstring raw = QelixTest::OutputPath(L"screenshot.rgb");
    ShellTest::WriteFileBytes(raw, rgb.data(), rgb.size());
    // Raw RGB carries no header, so -size and -depth tell convert how to read the 1920 x 1080 x 3
    // = 6,220,800 bytes. They must change together with width and height above.
    const QelixTest::TimedToolRun magick =
        QelixTest::RunTimedTool(R"(["convert","-size","1920x1080","-depth","8","rgb:"+sys.argv[1],sys.argv[2]])", raw,
                                QelixTest::OutputPath(L"screenshot-magick.png"));
    const double magickMs = magick.milliseconds;
    const unsigned long magickBytes = magick.outputBytes;

    std::printf("png: 1920x1080 screenshot%s: %.1f ms (best of 5), %zu bytes; memcpy of its pixels %.2f ms, ratio %.0f; "
                "ImageMagick default PNG: %.1f ms (process), %lu bytes; size ratio %.3f\n",
                saved ? "" : " (FAILED)", saveMs, ours, copyMs, saveMs / copyMs, magickMs, magickBytes,
                magickBytes ? static_cast<double>(ours) / magickBytes : 0.0);
}

// Turns a screen's name into a file name part: "code editor" would become "code-editor".
std::string Slug(const char* name) {
    std::string slug = name;
    std::replace(slug.begin(), slug.end(), ' ', '-');
    return slug;
}

// Deflates what the stream holds; the bytes it made.
size_t Drain(z_stream& stream, std::vector<uint8_t>& out, int flush) {
    size_t made = 0;
    int status = Z_OK;
    // A completely filled buffer may mean that deflate has more to give, so it is called again.
    // With Z_FINISH it must also be called until it stops returning Z_OK, which is how the end of
    // the stream shows. On return all of the input has been consumed, so the caller may reuse its
    // row.
    do {
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        status = deflate(&stream, flush);
        made += out.size() - stream.avail_out;
    } while (stream.avail_out == 0 || (flush == Z_FINISH && status == Z_OK));
    return made;
}

// The zlib stream of the writer before: every row as RGBA, with the filter
// of the five that leaves the smallest values, deflated at level 5.
size_t EncodeAsBefore(const std::vector<uint8_t>& bgra, int width, int height) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // The row above the first counts as zeros in PNG filtering, hence the zeroed start. The
    // filtered rows are one byte longer for the filter type in front: a 1600 pixel row takes 6400
    // bytes raw and 6401 filtered.
    std::vector<uint8_t> row(rowBytes), above(rowBytes, 0), best(rowBytes + 1), trial(rowBytes + 1), out(1 << 16);
    z_stream stream{};
    deflateInit(&stream, 5);
    size_t made = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* pixel = &bgra[rowBytes * y];
        for (size_t i = 0; i < rowBytes; i += 4) {
            // Swaps blue and red, as the input is BGRA and PNG stores RGBA.
            row[i] = pixel[i + 2];
            row[i + 1] = pixel[i + 1];
            row[i + 2] = pixel[i];
            row[i + 3] = pixel[i + 3];
        }
        uint64_t least = UINT64_MAX;
        for (int filter = 0; filter < kPngFilterCount; ++filter) {
            const uint64_t spread = PngApplyFilter(filter, row.data(), above.data(), rowBytes, 4, trial.data());
            // The strict comparison keeps the lower-numbered filter on a tie, and the starting
            // UINT64_MAX lets the first one in.
            if (spread < least) {
                least = spread;
                // Swapping saves a copy; the old best row becomes scratch space for the next
                // filter.
                best.swap(trial);
            }
        }
        stream.next_in = best.data();
        stream.avail_in = static_cast<uInt>(best.size());
        // Only the last row finishes the stream. Before that deflate may hold its output back, so
        // a row can well add 0 bytes.
        made += Drain(stream, out, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
        // The filters work on unfiltered bytes, so the raw row, not the filtered one, becomes the
        // row above. The buffer swapped in is wholly overwritten by the next row.
        row.swap(above);
    }
    deflateEnd(&stream);
    return made;
}

// The whole PNG as the program writes it now, its colours found first.
size_t EncodeAsNow(const std::vector<uint8_t>& bgra, int width, int height) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    PngPaletteFinder palette;
    // A first pass over the pixels, ended early once AddRow returns false. It has to come before
    // the encoder, whose constructor takes the result.
    for (int y = 0; y < height && palette.AddRow(&bgra[rowBytes * y], width); ++y) {
    }
    size_t made = 0;
    // The sink only counts the bytes, so no disk time enters the figure.
    PngStreamEncoder encoder(width, height, [&](const void*, size_t size) {
        made += size;
        return true;
    }, palette.Result());
    bool encoded = true;
    // AddRow stands before the && so that every row is still handed over after a failure.
    for (int y = 0; y < height; ++y) encoded = encoder.AddRow(&bgra[rowBytes * y]) && encoded;
    // Finish runs in the condition, before the count is read, so whatever it writes is included. A
    // failure anywhere gives 0, which the caller takes as no result.
    return encoder.Finish() && encoded ? made : 0;
}

// Both encoders get the same BGRA rows, built outside the timing. The sizes printed differ in
// kind: a whole PNG for ours, the bare zlib stream for the other.
void BenchPngEncodeTime(const BenchScreens::Screen& screen) {
    std::vector<uint8_t> bgra;
    for (size_t i = 0; i < screen.rgb.size(); i += 3) {
        bgra.insert(bgra.end(), {screen.rgb[i + 2], screen.rgb[i + 1], screen.rgb[i], 255});
    }
    size_t before = 0, now = 0;
    const double beforeMs =
        QelixTest::BestMilliseconds(3, [&] { before = EncodeAsBefore(bgra, screen.width, screen.height); });
    const double nowMs = QelixTest::BestMilliseconds(3, [&] { now = EncodeAsNow(bgra, screen.width, screen.height); });
    std::printf("png: %s: encoded in memory: ours %zu bytes, %.1f ms (best of 3); the writer before (RGBA, "
                "level 5) %zu bytes of zlib stream, %.1f ms; time ratio %.2f\n",
                screen.name, now, nowMs, before, beforeMs, nowMs / beforeMs);
    // A failed encoding reports 99.0, far above the goal of 2.0, so that a quick failure can't
    // pass as a fast run.
    QelixTest::ReportGoal(std::string("png: encode time against the writer before, ") + screen.name,
                          now ? nowMs / beforeMs : 99.0, 2.0, "");
}

bool HasOptipng() { return QelixTest::RunHost("command -v optipng").exitCode == 0; }

// The codes are those of the PNG header's colour type field; the grey types 0 and 4 fall under
// "other".
const char* ColorTypeName(int type) {
    switch (type) {
        case 2: return "RGB";
        case 3: return "palette";
        case 6: return "RGBA";
        default: return "other";
    }
}

void BenchPngScreen(const BenchScreens::Screen& screen) {
    const int width = screen.width, height = screen.height;
    auto bitmap = ShellTest::MakeBitmap(width, height, [&](int x, int y) {
        const uint8_t* p = &screen.rgb[(static_cast<size_t>(y) * width + x) * 3];
        return 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
    });
    const std::string slug = Slug(screen.name);
    // Widens the slug char by char, which is right for ASCII names only.
    const std::wstring base = QelixTest::OutputPath(std::wstring(slug.begin(), slug.end()));
    const std::wstring path = base + L".png";
    bool saved = true;
    const double saveMs = QelixTest::BestMilliseconds(3, [&] { saved = saved && SaveBitmapToFile(path, bitmap.Get(), 0); });
    const std::string ours = ShellTest::ReadFileBytes(path);

    std::vector<uint8_t> rgba;
    for (size_t i = 0; i < screen.rgb.size(); i += 3) {
        rgba.insert(rgba.end(), {screen.rgb[i], screen.rgb[i + 1], screen.rgb[i + 2], 255});
    }
    const auto check = ShellTest::CheckImage("format", path, rgba, width, height, "PNG");
    const bool exact = saved && check.exitCode == 0;

    // A binary PPM is this short text header followed by the raw RGB bytes; for these screens it
    // reads P6, 1600 1000 and 255 on three lines.
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::string ppm = header;
    ppm.append(screen.rgb.begin(), screen.rgb.end());
    ShellTest::WriteFileBytes(base + L".ppm", ppm.data(), ppm.size());
    const QelixTest::TimedToolRun optipng = QelixTest::RunTimedTool(
        R"(["optipng","-quiet","-o2","-clobber","-out",sys.argv[2],sys.argv[1]])", base + L".ppm", base + L"-optipng.png",
        600000);
    const double optipngMs = optipng.milliseconds;
    const unsigned long optipngBytes = optipng.outputBytes;

    // Byte 25 of a PNG is its colour type: 8 bytes of signature, 4 of chunk length, 4 of chunk
    // name, 4 each of width and height, and 1 of bit depth come before it.
    std::printf("png: %s %dx%d%s: ours %zu bytes (%s), %.1f ms (best of 3); pixels read back by PIL: %s\n",
                screen.name, width, height, saved ? "" : " (FAILED)", ours.size(),
                ours.size() > 25 ? ColorTypeName(ours[25]) : "?", saveMs, exact ? "exact" : check.output.c_str());
    // A missing tool ends the comparison without a goal, while one that is installed but fails is
    // reported below as 99.0 against a goal of 1.0.
    if (!HasOptipng()) {
        std::printf("png: %s: optipng is not installed, no size to compare with\n", screen.name);
        return;
    }
    if (!optipng.ran) {
        std::printf("png: %s: optipng failed: %s\n", screen.name, optipng.output.c_str());
        QelixTest::ReportGoal(std::string("png: size against optipng -o2 (optipng failed), ") + screen.name, 99.0, 1.0, "");
        return;
    }
    const double ratio = static_cast<double>(ours.size()) / optipngBytes;
    std::printf("png: %s: optipng -o2 %lu bytes, %.1f ms (process); ours / optipng %.3f\n", screen.name, optipngBytes,
                optipngMs, ratio);
    // Wrong pixels also report 99.0, as a small file counts for nothing unless it holds the same
    // picture.
    QelixTest::ReportGoal(std::string("png: size against optipng -o2, ") + screen.name + (exact ? "" : " (PIXELS WRONG)"),
                          exact ? ratio : 99.0, 1.0, "");
}

void BenchPngScreens() {
    for (const BenchScreens::Screen& screen : BenchScreens::MakeScreens(1600, 1000)) {
        BenchPngScreen(screen);
        BenchPngEncodeTime(screen);
    }
}

}  // namespace

// GDI+ is started before the benches and shut down after them; their bitmaps are locals, gone by
// the time of the shutdown.
int wmain() {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    BenchGrab();
    BenchPngSave();
    BenchPngScreens();
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
