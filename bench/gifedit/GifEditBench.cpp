// Figures for the GIF editor on a 100-frame 1280 x 720 recording: opening it
// to its first frame (the document alone, and the whole editor window to its
// first paint), stepping through it as playback does, going back,
// exporting 50 frames, and saving it untrimmed against trimmed by a frame.
// Two recordings: screen-like content where a part of each frame changes,
// and a worst case where every pixel changes every frame.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/GifEditWnd.h"
#include "editor/GifFrameDocument.h"
#include "framework/factory/UIControlClasses.h"
#include "tests/support/BenchGoal.h"
#include "tests/support/BenchTimer.h"
#include "tests/support/BitMix.h"
#include "tests/support/GifTestFiles.h"
#include "tests/support/HostTools.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 100;

void Fill(std::vector<std::uint8_t>& rgb, int left, int top, int right, int bottom, std::uint32_t color) {
    for (int y = std::max(0, top); y < std::min(kHeight, bottom); ++y) {
        for (int x = std::max(0, left); x < std::min(kWidth, right); ++x) {
            std::uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
            p[0] = static_cast<std::uint8_t>(color >> 16);
            p[1] = static_cast<std::uint8_t>(color >> 8);
            p[2] = static_cast<std::uint8_t>(color);
        }
    }
}

// A desktop with a shaded title bar, a page of text lines scrolling by four
// pixels a frame, and a dialog sliding across.
std::vector<std::uint8_t> ScreenFrame(int frame) {
    std::vector<std::uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) Fill(rgb, 0, y, kWidth, y + 1, 0x1F3F6F + (y * 80 / kHeight << 8));
    for (int x = 40; x < 1240; ++x) Fill(rgb, x, 30, x + 1, 60, (0x20 + x / 10) << 16 | (0x50 + x / 12) << 8 | 0xC0);
    Fill(rgb, 40, 60, 1240, 690, 0xFFFFFF);
    const std::uint32_t inks[] = {0x202020, 0x0033B3, 0x067D17, 0x871094};
    for (int line = 0; line < 40; ++line) {
        const int top = 70 + line * 16 - (frame * 4) % 16;
        const int page = line + frame * 4 / 16;
        for (int word = 0; word < 24; ++word) {
            const std::uint32_t h = QelixTest::MixBits(static_cast<std::uint32_t>(page * 64 + word));
            if (top < 64 || top + 11 > 686 || h % 5 == 0) continue;
            Fill(rgb, 60 + word * 48, top, 60 + word * 48 + 20 + static_cast<int>(h % 24), top + 11, inks[h % 4]);
        }
    }
    const int left = 100 + frame * 8;
    Fill(rgb, left, 200, left + 320, 420, 0xF2F3F5);
    Fill(rgb, left, 200, left + 320, 228, 0x2E5BFF);
    Fill(rgb, left + 200, 380, left + 300, 408, 0x2E5BFF);
    return rgb;
}

// Every pixel different from the frame before.
std::vector<std::uint8_t> ChangingFrame(int frame) {
    std::vector<std::uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
            p[0] = static_cast<std::uint8_t>((x + frame * 3) * 255 / (kWidth + 300));
            p[1] = static_cast<std::uint8_t>((y + frame * 5) & 0xFF);
            p[2] = static_cast<std::uint8_t>((x / 16 + y / 16 + frame) % 2 * 200);
        }
    }
    return rgb;
}

bool WriteRecording(const std::wstring& path, std::vector<std::uint8_t> (*makeFrame)(int)) {
    std::vector<std::uint8_t> held;
    const std::vector<std::uint8_t> bytes = QelixTest::EncodeGifWithLibrary(kWidth, kHeight, kFrames, 4, [&](int i) {
        held = makeFrame(i);
        return held.data();
    });
    if (bytes.empty()) return false;
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::printf("  %zu bytes\n", bytes.size());
    return std::fclose(file) == 0 && written;
}

void Measure(const char* name, const std::wstring& path) {
    std::printf("%s\n", name);
    const double load = QelixTest::BestMilliseconds(5, [&] {
        GifFrameDocument document;
        if (!document.Load(path) || document.GetPreviewFrame(0) == nullptr) std::printf("  load failed\n");
    });
    std::printf("  document load to first frame:        %8.1f ms\n", load);

    const double window = QelixTest::BestMilliseconds(5, [&] {
        auto* editor = new GifEditWnd();
        HWND handle = editor->Create(nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
        editor->SetDeleteSourceOnClose(false);   // the file is measured again
        if (handle == nullptr || !editor->LoadGif(path)) std::printf("  editor failed\n");
        editor->ShowWindow(true, false);
        UpdateWindow(handle);
        QelixTest::PumpUntil([] { return true; });   // the layout it asked for, and its paint
        UpdateWindow(handle);
        DestroyWindow(handle);
    });
    std::printf("  editor window load to first paint:   %8.1f ms\n", window);
    QelixTest::ReportGoal(std::string("gifedit: first frame, ") + name, window, 150, "ms");

    GifFrameDocument document;
    document.Load(path);
    const double step = QelixTest::BestMilliseconds(1, [&] {
        for (int i = 1; i < kFrames; ++i) document.GetPreviewFrame(i);
    });
    std::printf("  playback step (frame and picture):   %8.2f ms a frame, first pass\n", step / (kFrames - 1));
    const double back = QelixTest::BestMilliseconds(3, [&] {
        document.GetPreviewFrame(kFrames - 2);
        document.GetPreviewFrame(kFrames - 1);
        document.GetPreviewFrame(kFrames / 2 - 1);
    });
    std::printf("  going back (last frame -> frame 49):  %8.2f ms\n", back / 3);

    const double rendering = QelixTest::BestMilliseconds(3, [&] {
        std::vector<std::uint8_t> rgb;
        for (int i = 25; i <= 74; ++i) document.RenderFrame(i, rgb);
    });
    std::printf("  rendering those 50 frames alone:     %8.1f ms\n", rendering);
    const std::wstring exported = QelixTest::OutputPath(L"exported.gif");
    const double exporting = QelixTest::BestMilliseconds(3, [&] {
        int written = 0;
        if (!document.ExportRange(25, 74, exported, &written) || written != 50) std::printf("  export failed\n");
    });
    std::printf("  export of 50 frames (25..74):        %8.1f ms\n", exporting);
    QelixTest::ReportGoal(std::string("gifedit: 50-frame export, ") + name, exporting, 500, "ms");

    // A save of every frame copies the file; one frame fewer is encoded
    // again, as every save was before.
    const std::wstring whole = QelixTest::OutputPath(L"whole.gif");
    const double copying = QelixTest::BestMilliseconds(3, [&] {
        int written = 0;
        if (!document.ExportRange(0, kFrames - 1, whole, &written) || written != kFrames) std::printf("  save failed\n");
    });
    const double encoding = QelixTest::BestMilliseconds(1, [&] {
        int written = 0;
        if (!document.ExportRange(0, kFrames - 2, exported, &written)) std::printf("  save failed\n");
    });
    std::printf("  save of all %d frames (untrimmed):  %8.1f ms\n", kFrames, copying);
    std::printf("  save of %d frames (trimmed by one):  %8.1f ms\n", kFrames - 1, encoding);
    QelixTest::ReportGoal(std::string("gifedit: untrimmed save / save trimmed by one frame, ") + name,
                          copying / encoding, 0.1, "");
}

}  // namespace

int wmain() {
    Wui::RegisterControlClasses();
    if (!QelixTest::UseEmbeddedSkin()) {
        std::printf("no skin\n");
        return 1;
    }
    std::printf("100 frames of %d x %d; goals: first frame <= 150 ms, 50-frame export <= 500 ms\n", kWidth, kHeight);
    const std::wstring screen = QelixTest::OutputPath(L"screen.gif");
    const std::wstring changing = QelixTest::OutputPath(L"changing.gif");
    if (!WriteRecording(screen, ScreenFrame) || !WriteRecording(changing, ChangingFrame)) {
        std::printf("cannot write the recordings\n");
        return 1;
    }
    Measure("screen recording (part of each frame changes)", screen);
    Measure("every pixel changes every frame", changing);
    return 0;
}
