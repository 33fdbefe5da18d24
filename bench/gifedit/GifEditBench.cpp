// Figures for the GIF editor on a 100-frame 1280 x 720 recording: opening it
// to its first frame (the document alone, and the whole editor window to its
// first paint), stepping through it as playback does, going back,
// exporting 50 frames, and saving it untrimmed against trimmed by a frame.
// Two recordings: screen-like content where a part of each frame changes,
// and a worst case where every pixel changes every frame.
// Then the editor window playing an 800 x 600 recording of scrolling text at
// its pace: the processor time the whole process spends on each frame shown,
// against a bare window that only copies each frame's picture, scaled
// before playing, to the screen, and what a frame's picture costs in its
// parts.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "editor/GifEditWnd.h"
#include "editor/GifFrameDocument.h"
#include "editor/ImageResampler.h"
#include "app/shell/ScreenSurface.h"
#include "framework/core/UIPaintManager.h"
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

// The playing window's recording: 800 x 600 at about 15 frames a second.
constexpr int kPlayWidth = 800;
constexpr int kPlayHeight = 600;
constexpr int kPlayFrames = 45;
constexpr int kPlayDelay = 7;   // hundredths of a second
constexpr DWORD kPlayMilliseconds = 6000;
constexpr int kPlayRounds = 5;
constexpr double kGoalFramesPerSecond = 15;

void Fill(std::vector<std::uint8_t>& rgb, int width, int left, int top, int right, int bottom, std::uint32_t color) {
    const int height = static_cast<int>(rgb.size() / 3 / width);
    for (int y = std::max(0, top); y < std::min(height, bottom); ++y) {
        for (int x = std::max(0, left); x < std::min(width, right); ++x) {
            std::uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<std::uint8_t>(color >> 16);
            p[1] = static_cast<std::uint8_t>(color >> 8);
            p[2] = static_cast<std::uint8_t>(color);
        }
    }
}

// A white page inside `page` with lines of words in four inks, scrolled up
// by four pixels a frame.
void FillTextPage(std::vector<std::uint8_t>& rgb, int width, const RECT& page, int frame) {
    Fill(rgb, width, page.left, page.top, page.right, page.bottom, 0xFFFFFF);
    const std::uint32_t inks[] = {0x202020, 0x0033B3, 0x067D17, 0x871094};
    const int words = (page.right - page.left - 40) / 48;
    for (int line = 0; line < (page.bottom - page.top) / 16 + 1; ++line) {
        const int top = page.top + 10 + line * 16 - (frame * 4) % 16;
        const int shown = line + frame * 4 / 16;
        for (int word = 0; word < words; ++word) {
            const std::uint32_t h = QelixTest::MixBits(static_cast<std::uint32_t>(shown * 64 + word));
            if (top < page.top + 4 || top + 11 > page.bottom - 4 || h % 5 == 0) continue;
            const int left = page.left + 20 + word * 48;
            Fill(rgb, width, left, top, left + 20 + static_cast<int>(h % 24), top + 11, inks[h % 4]);
        }
    }
}

// A desktop with a shaded title bar, a page of text lines scrolling by four
// pixels a frame, and a dialog sliding across.
std::vector<std::uint8_t> ScreenFrame(int frame) {
    std::vector<std::uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) Fill(rgb, kWidth, 0, y, kWidth, y + 1, 0x1F3F6F + (y * 80 / kHeight << 8));
    for (int x = 40; x < 1240; ++x) {
        Fill(rgb, kWidth, x, 30, x + 1, 60, (0x20 + x / 10) << 16 | (0x50 + x / 12) << 8 | 0xC0);
    }
    FillTextPage(rgb, kWidth, RECT{40, 60, 1240, 690}, frame);
    const int left = 100 + frame * 8;
    Fill(rgb, kWidth, left, 200, left + 320, 420, 0xF2F3F5);
    Fill(rgb, kWidth, left, 200, left + 320, 228, 0x2E5BFF);
    Fill(rgb, kWidth, left + 200, 380, left + 300, 408, 0x2E5BFF);
    return rgb;
}

// Text on a white page, scrolling by four pixels a frame.
std::vector<std::uint8_t> ScrollingTextFrame(int frame) {
    std::vector<std::uint8_t> rgb(static_cast<size_t>(kPlayWidth) * kPlayHeight * 3);
    FillTextPage(rgb, kPlayWidth, RECT{0, 0, kPlayWidth, kPlayHeight}, frame);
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

bool WriteRecording(const std::wstring& path, std::vector<std::uint8_t> (*makeFrame)(int), SIZE size = {kWidth, kHeight},
                    int frames = kFrames, int delay = 4) {
    std::vector<std::uint8_t> held;
    const std::vector<std::uint8_t> bytes =
        QelixTest::EncodeGifWithLibrary(size.cx, size.cy, frames, delay, [&](int i) {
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
        if (!document.Load(path) || document.GetPreviewFrame(0, SIZE{}) == nullptr) std::printf("  load failed\n");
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
        for (int i = 1; i < kFrames; ++i) document.GetPreviewFrame(i, SIZE{});
    });
    std::printf("  playback step (frame and picture):   %8.2f ms a frame, first pass\n", step / (kFrames - 1));
    const double back = QelixTest::BestMilliseconds(3, [&] {
        document.GetPreviewFrame(kFrames - 2, SIZE{});
        document.GetPreviewFrame(kFrames - 1, SIZE{});
        document.GetPreviewFrame(kFrames / 2 - 1, SIZE{});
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

// What playing cost while messages were dispatched for a while: the
// process's processor time and the frames shown.
struct PlayingCost {
    double wallMs = 0;
    double cpuMs = 0;
    int frames = 0;

    double PerFrame() const { return frames > 0 ? cpuMs / frames : 0; }
    double ShareOfCore() const { return wallMs > 0 ? cpuMs / wallMs : 0; }
};

// Dispatches messages for `milliseconds`, sleeping while none are queued;
// each tick of `window`'s timer `timer` is a frame shown.
PlayingCost PlayFor(HWND window, UINT_PTR timer, DWORD milliseconds) {
    PlayingCost cost;
    const double cpuStart = QelixTest::ProcessCpuMilliseconds();
    const DWORD start = GetTickCount();
    for (DWORD now = start; now - start < milliseconds; now = GetTickCount()) {
        MSG message;
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - (now - start), QS_ALLINPUT);
            continue;
        }
        if (message.hwnd == window && message.message == WM_TIMER && message.wParam == timer) ++cost.frames;
        if (Wui::CPaintManagerUI::TranslateLoopMessage(&message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    cost.wallMs = GetTickCount() - start;
    cost.cpuMs = QelixTest::ProcessCpuMilliseconds() - cpuStart;
    return cost;
}

// A bare window that shows the document's frames in turn, each already
// scaled to `place` before playing starts: what the system takes to show a
// frame (the timer, the paint, the copy of a ready picture to the screen),
// the least any window pays for each frame.
class PictureOnlyWindow {
public:
    PictureOnlyWindow(GifFrameDocument* document, const RECT& place)
        : window_(place.right + place.left, place.bottom + place.top, Procedure) {
        place_ = place;
        shown_ = 0;
        MakeReadyPictures(document);
        SetTimer(window_.Handle(), kTimer, kPlayDelay * 10, nullptr);
    }
    ~PictureOnlyWindow() { ready_.clear(); }
    HWND Handle() const { return window_.Handle(); }
    static constexpr UINT_PTR kTimer = 1;

private:
    static SIZE PlaceSize() { return SIZE{place_.right - place_.left, place_.bottom - place_.top}; }

    static void MakeReadyPictures(GifFrameDocument* document) {
        HDC screen = GetDC(nullptr);
        HDC source = CreateCompatibleDC(screen);
        HDC target = CreateCompatibleDC(screen);
        const SIZE size = PlaceSize();
        for (int i = 0; i < document->GetFrameCount(); ++i) {
            std::uint8_t* bits = nullptr;
            Wui::UIBitmapHandle picture(CreateTopDownDib(size.cx, size.cy, &bits));
            HGDIOBJ oldSource = SelectObject(source, document->GetPreviewFrame(i, size));
            HGDIOBJ oldTarget = SelectObject(target, picture.Get());
            BitBlt(target, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
            SelectObject(source, oldSource);
            SelectObject(target, oldTarget);
            ready_.push_back(std::move(picture));
        }
        DeleteDC(target);
        DeleteDC(source);
        ReleaseDC(nullptr, screen);
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_TIMER && wParam == kTimer) {
            shown_ = (shown_ + 1) % static_cast<int>(ready_.size());
            InvalidateRect(window, &place_, FALSE);
            return 0;
        }
        if (message == WM_ERASEBKGND) return 1;
        if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (!ready_.empty()) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, ready_[shown_].Get());
            BitBlt(dc, place_.left, place_.top, PlaceSize().cx, PlaceSize().cy, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
        }
        EndPaint(window, &paint);
        return 0;
    }

    static std::vector<Wui::UIBitmapHandle> ready_;
    static RECT place_;
    static int shown_;
    QelixTest::TestWindow window_;
};
std::vector<Wui::UIBitmapHandle> PictureOnlyWindow::ready_;
RECT PictureOnlyWindow::place_{};
int PictureOnlyWindow::shown_ = 0;

// What a frame's picture costs in its parts, over every frame of the
// recording in turn: composing and converting it, the same at the size
// shown as the editor asks for it (the first round, which makes each
// picture and keeps it, and the later rounds, which unpack the pictures
// kept), and stretching the whole picture to that size, smoothed by GDI and
// by our own scaler.
void MeasureFrameParts(const std::wstring& path, SIZE shown) {
    GifFrameDocument document;
    document.Load(path);
    const int frames = document.GetFrameCount();
    const double composing = QelixTest::BestMilliseconds(3, [&] {
        for (int i = 0; i < frames; ++i) document.GetPreviewFrame(i, SIZE{});
    });
    const double firstRound = QelixTest::BestMilliseconds(1, [&] {
        for (int i = 0; i < frames; ++i) document.GetPreviewFrame(i, shown);
    });
    const double laterRounds = QelixTest::BestMilliseconds(3, [&] {
        for (int i = 0; i < frames; ++i) document.GetPreviewFrame(i, shown);
    });
    HDC screen = GetDC(nullptr);
    HDC source = CreateCompatibleDC(screen);
    HDC target = CreateCompatibleDC(screen);
    std::uint8_t* bits = nullptr;
    Wui::UIBitmapHandle stretched(CreateTopDownDib(shown.cx, shown.cy, &bits));
    HBITMAP picture = document.GetPreviewFrame(0, SIZE{});
    HGDIOBJ oldSource = SelectObject(source, picture);
    HGDIOBJ oldTarget = SelectObject(target, stretched.Get());
    SetStretchBltMode(target, HALFTONE);
    const double halftone = QelixTest::BestMilliseconds(3, [&] {
        for (int i = 0; i < frames; ++i) {
            StretchBlt(target, 0, 0, shown.cx, shown.cy, source, 0, 0, document.GetWidth(), document.GetHeight(),
                       SRCCOPY);
        }
        GdiFlush();
    });
    DIBSECTION section{};
    GetObjectW(picture, sizeof section, &section);
    const PixelView image{static_cast<const uint32_t*>(section.dsBm.bmBits), document.GetWidth(),
                          document.GetHeight(), document.GetWidth()};
    const RECT stage{0, 0, shown.cx, shown.cy};
    const double scaler = QelixTest::BestMilliseconds(3, [&] {
        for (int i = 0; i < frames; ++i) {
            DrawImageScaled(image, stage, stage, reinterpret_cast<uint32_t*>(bits), shown.cx);
        }
    });
    SelectObject(target, oldTarget);
    SelectObject(source, oldSource);
    DeleteDC(target);
    DeleteDC(source);
    ReleaseDC(nullptr, screen);
    std::printf("  parts of a frame: composed and converted %.2f ms; the whole picture stretched by GDI (halftone) "
                "%.2f ms, by our scaler %.2f ms; the document's picture at the size shown, its changes alone "
                "scaled and the picture kept, %.2f ms in the first round, unpacked from the pictures kept %.2f ms "
                "in later rounds\n", composing / frames, halftone / frames, scaler / frames, firstRound / frames,
                laterRounds / frames);
}

void PrintPlaying(const char* name, const PlayingCost& cost) {
    std::printf("  %-34s %5d frames in %5.0f ms, %7.1f ms of processor time: %6.2f ms a frame, %5.1f %% of a core\n",
                name, cost.frames, cost.wallMs, cost.cpuMs, cost.PerFrame(), cost.ShareOfCore() * 100);
}

// The editor window playing the recording from its start; `place` gets
// where its preview lies. False when there is no window.
bool PlayInEditor(const std::wstring& path, PlayingCost* cost, RECT* place) {
    auto* editor = new GifEditWnd();
    HWND handle = editor->Create(nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    if (handle == nullptr) return false;
    editor->SetDeleteSourceOnClose(false);
    if (!editor->LoadGif(path)) std::printf("  editor failed\n");
    editor->ShowWindow(true, false);
    QelixTest::PumpFor(500);   // laid out, first frames shown
    *place = editor->GetManager().FindControlByName(L"gif_preview")->GetPos();
    *cost = PlayFor(handle, GifEditWnd::kPlaybackTimer, kPlayMilliseconds);
    DestroyWindow(handle);
    return true;
}

PlayingCost PlayInBareWindow(const std::wstring& path, const RECT& place) {
    GifFrameDocument document;
    document.Load(path);
    PictureOnlyWindow bare(&document, place);
    QelixTest::PumpFor(500);
    return PlayFor(bare.Handle(), PictureOnlyWindow::kTimer, kPlayMilliseconds);
}

// The round whose cost a frame is the median: one round on this machine
// can cost a fifth more or less than the next, by no doing of the code.
PlayingCost MedianRound(std::vector<PlayingCost> rounds) {
    std::sort(rounds.begin(), rounds.end(),
              [](const PlayingCost& a, const PlayingCost& b) { return a.PerFrame() < b.PerFrame(); });
    return rounds[rounds.size() / 2];
}

// The editor window playing the recording against the bare window copying
// the same pictures at the same size, taking turns round after round.
void MeasurePlaying(const std::wstring& path) {
    std::printf("editor window playing %d x %d at %d ms a frame, %lu s each, %d rounds\n", kPlayWidth, kPlayHeight,
                kPlayDelay * 10, kPlayMilliseconds / 1000, kPlayRounds);
    std::vector<PlayingCost> editorRounds, bareRounds;
    RECT place{};
    for (int round = 0; round < kPlayRounds; ++round) {
        PlayingCost cost;
        if (!PlayInEditor(path, &cost, &place)) {
            std::printf("  no editor window\n");
            return;
        }
        editorRounds.push_back(cost);
        bareRounds.push_back(PlayInBareWindow(path, place));
    }
    std::printf("  ms a frame, round by round: editor");
    for (const PlayingCost& cost : editorRounds) std::printf(" %.2f", cost.PerFrame());
    std::printf("; ready pictures");
    for (const PlayingCost& cost : bareRounds) std::printf(" %.2f", cost.PerFrame());
    std::printf("\n");
    const PlayingCost playing = MedianRound(editorRounds), drawing = MedianRound(bareRounds);
    PrintPlaying("the editor window (median round)", playing);
    PrintPlaying("a window copying ready pictures", drawing);
    std::printf("  (the picture %ld x %ld); editor / ready pictures, a frame: %.2f\n", place.right - place.left,
                place.bottom - place.top, drawing.PerFrame() > 0 ? playing.PerFrame() / drawing.PerFrame() : 0.0);
    MeasureFrameParts(path, SIZE{place.right - place.left, place.bottom - place.top});
    QelixTest::ReportGoal("gifedit: share of a core playing 800 x 600 at 15 frames a second",
                          playing.PerFrame() * kGoalFramesPerSecond / 10, 5, "%");
}

}  // namespace

// "playing" as the argument measures the playing window alone.
int wmain(int argc, wchar_t** argv) {
    Wui::RegisterControlClasses();
    if (!QelixTest::UseEmbeddedSkin()) {
        std::printf("no skin\n");
        return 1;
    }
    const bool playingOnly = argc > 1 && std::wcscmp(argv[1], L"playing") == 0;
    if (!playingOnly) {
        std::printf("100 frames of %d x %d; goals: first frame <= 150 ms, 50-frame export <= 500 ms\n", kWidth,
                    kHeight);
        const std::wstring screen = QelixTest::OutputPath(L"screen.gif");
        const std::wstring changing = QelixTest::OutputPath(L"changing.gif");
        if (!WriteRecording(screen, ScreenFrame) || !WriteRecording(changing, ChangingFrame)) {
            std::printf("cannot write the recordings\n");
            return 1;
        }
        Measure("screen recording (part of each frame changes)", screen);
        Measure("every pixel changes every frame", changing);
    }
    const std::wstring scrolling = QelixTest::OutputPath(L"scrolling.gif");
    if (!WriteRecording(scrolling, ScrollingTextFrame, SIZE{kPlayWidth, kPlayHeight}, kPlayFrames, kPlayDelay)) {
        std::printf("cannot write the recording\n");
        return 1;
    }
    MeasurePlaying(scrolling);
    return 0;
}
