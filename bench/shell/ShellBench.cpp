// Figures for the bitmap utilities:
//   the grab of the whole virtual screen, against a memcpy of as many bytes
//   (run once per screen size, e.g. QELIX_SCREEN=3840x2160x24 for 4K);
//   the PNG save of a 1920 x 1080 screenshot, against a memcpy of its
//   pixels and against the size and time of ImageMagick's default PNG;
//   the PNG saves of four 1600 x 1000 screens (a desktop, a code editor, a
//   web page, a photo), each against the size optipng -o2 reaches on the
//   same pixels, read back by PIL.
#include <windows.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/shell/BitmapUtils.h"
#include "bench/shell/BenchScreens.h"
#include "tests/app/shell/BitmapTestSupport.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/support/BenchGoal.h"
#include "tests/support/BenchScreenshot.h"
#include "tests/support/BenchTimer.h"
#include "tests/support/HostTools.h"

namespace {

double MemcpyMilliseconds(size_t bytes) {
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    return QelixTest::BestMilliseconds(20, [&] {
        std::memcpy(to.data(), from.data(), bytes);
        from[bytes / 2] = to[bytes / 3];
    });
}

void BenchGrab() {
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    bool grabbed = true;
    const double grabMs = QelixTest::BestMilliseconds(20, [&] {
        Wui::UIBitmapHandle screen(CaptureVirtualScreen());
        grabbed = grabbed && screen;
    });
    const double copyMs = MemcpyMilliseconds(static_cast<size_t>(width) * height * 4);
    std::printf("grab: virtual screen %dx%d%s: %.2f ms (best of 20); memcpy of its %d bytes %.2f ms; ratio %.1f\n",
                width, height, grabbed ? "" : " (FAILED)", grabMs, width * height * 4, copyMs, grabMs / copyMs);
}

void BenchPngSave() {
    const int width = 1920, height = 1080;
    const std::vector<uint8_t> rgba = QelixTest::MakeScreenshot(width, height);
    auto bitmap = ShellTest::MakeBitmap(width, height, [&](int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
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

std::string Slug(const char* name) {
    std::string slug = name;
    std::replace(slug.begin(), slug.end(), ' ', '-');
    return slug;
}

bool HasOptipng() { return QelixTest::RunHost("command -v optipng").exitCode == 0; }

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

    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::string ppm = header;
    ppm.append(screen.rgb.begin(), screen.rgb.end());
    ShellTest::WriteFileBytes(base + L".ppm", ppm.data(), ppm.size());
    const QelixTest::TimedToolRun optipng = QelixTest::RunTimedTool(
        R"(["optipng","-quiet","-o2","-clobber","-out",sys.argv[2],sys.argv[1]])", base + L".ppm", base + L"-optipng.png",
        600000);
    const double optipngMs = optipng.milliseconds;
    const unsigned long optipngBytes = optipng.outputBytes;

    std::printf("png: %s %dx%d%s: ours %zu bytes (%s), %.1f ms (best of 3); pixels read back by PIL: %s\n",
                screen.name, width, height, saved ? "" : " (FAILED)", ours.size(),
                ours.size() > 25 ? ColorTypeName(ours[25]) : "?", saveMs, exact ? "exact" : check.output.c_str());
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
    QelixTest::ReportGoal(std::string("png: size against optipng -o2, ") + screen.name + (exact ? "" : " (PIXELS WRONG)"),
                          exact ? ratio : 99.0, 1.0, "");
}

void BenchPngScreens() {
    for (const BenchScreens::Screen& screen : BenchScreens::MakeScreens(1600, 1000)) BenchPngScreen(screen);
}

}  // namespace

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
