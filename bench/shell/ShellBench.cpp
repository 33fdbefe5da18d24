// Figures for the bitmap utilities:
//   the grab of the whole virtual screen, against a memcpy of as many bytes
//   (run once per screen size, e.g. QELIX_SCREEN=3840x2160x24 for 4K);
//   the PNG save of a 1920 x 1080 screenshot, against a memcpy of its
//   pixels and against the size and time of ImageMagick's default PNG.
#include <windows.h>
#include <gdiplus.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/shell/BitmapUtils.h"
#include "tests/app/shell/BitmapTestSupport.h"
#include "tests/app/shell/ShellTestFiles.h"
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
    const std::string magick = QelixTest::UnixPath(QelixTest::OutputPath(L"screenshot-magick.png"));
    using QelixTest::ShellQuote;
    const auto host = QelixTest::RunHost(
        std::string(QelixTest::kHostPython) +
        " -c 'import os,subprocess,sys,time; t=time.perf_counter(); "
        "subprocess.run([\"convert\",\"-size\",\"1920x1080\",\"-depth\",\"8\",\"rgb:\"+sys.argv[1],sys.argv[2]],check=True); "
        "print(\"%.1f %d\" % ((time.perf_counter()-t)*1000, os.path.getsize(sys.argv[2])))' " +
        ShellQuote(QelixTest::UnixPath(raw)) + " " + ShellQuote(magick));
    double magickMs = 0;
    unsigned long magickBytes = 0;
    std::sscanf(host.output.c_str(), "%lf %lu", &magickMs, &magickBytes);

    std::printf("png: 1920x1080 screenshot%s: %.1f ms (best of 5), %zu bytes; memcpy of its pixels %.2f ms, ratio %.0f; "
                "ImageMagick default PNG: %.1f ms (process), %lu bytes; size ratio %.3f\n",
                saved ? "" : " (FAILED)", saveMs, ours, copyMs, saveMs / copyMs, magickMs, magickBytes,
                magickBytes ? static_cast<double>(ours) / magickBytes : 0.0);
}

}  // namespace

int wmain() {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    BenchGrab();
    BenchPngSave();
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
