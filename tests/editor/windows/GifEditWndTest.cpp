// The GIF editor opened as the capture overlay opens it: a recording made by
// the recorder and an animation made by ImageMagick loaded, played with
// their delays, trimmed by dragging both thumbs with posted mouse messages,
// saved and checked by PIL, copied to the clipboard; the source file's fate
// when the window closes; files it cannot read; the preview's place. Its
// picture with a loaded recording is kept as build/artifacts/gif-editor.png.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "annotate/PreviewerUI.h"
#include "app/capture/GifRecorder.h"
#include "app/shell/CheckedFileWriter.h"
#include "editor/GifEditWnd.h"
#include "editor/ImageResampler.h"
#include "editor/RangeSliderUI.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/support/GifFileBuilder.h"
#include "tests/support/GifTestFiles.h"
#include "tests/support/DesktopState.h"
#include "tests/support/HostTools.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/NotepadWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace {

using QelixTest::Bytes;
using QelixTest::GifFileBuilder;
using QelixTest::GifImage;
using QelixTest::OutputPath;

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring SaveFile(const std::wstring& name, const Bytes& bytes) {
    const std::wstring path = OutputPath(name);
    EXPECT_EQ(WriteWholeFile(path, bytes.data(), bytes.size()), FileWriteResult::Written);
    return path;
}

// `count` frames of 40 x 30, frame i filled with colour i % 4, each lasting
// `delay` hundredths; the frame `broken` (if any) has data that ends early.
std::wstring WriteColourGif(const std::wstring& name, int count, int delay = 4, int broken = -1) {
    GifFileBuilder file(40, 30, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00});
    for (int i = 0; i < count; ++i) {
        if (i == broken) {
            file.Raw({0x2C, 0, 0, 0, 0, 40, 0, 30, 0, 0, 2, 1, 4, 0});
        } else {
            file.Add(GifImage{0, 0, 40, 30, Bytes(1200, static_cast<std::uint8_t>(i % 4)), {}, false, delay, 1});
        }
    }
    return SaveFile(name, file.Finish());
}

// A picture of `size` in small checks of four colours; then frames that
// change a part of it each, every 300 ms: one drawn and kept, one cleared
// when it goes, one whose picture underneath comes back when it goes, and
// one at the far corner.
std::wstring WritePatchedGif(const std::wstring& name, SIZE size) {
    const int width = size.cx, height = size.cy;
    GifFileBuilder file(width, height, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00});
    Bytes checks(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            checks[static_cast<size_t>(y) * width + x] = static_cast<std::uint8_t>((x / 3 + y / 2) % 4);
        }
    }
    file.Add(GifImage{0, 0, width, height, checks, {}, false, 30, 1});
    auto patch = [&](int left, int top, int right, int bottom, std::uint8_t colour, int disposal) {
        const int w = right - left, h = bottom - top;
        file.Add(GifImage{left, top, w, h, Bytes(static_cast<size_t>(w) * h, colour), {}, false, 30, disposal});
    };
    patch(10, 10, 60, 40, 1, Gif::kDisposeKeep);
    patch(40, 30, 90, 70, 2, Gif::kDisposeBackground);
    patch(20, 50, 70, 90, 3, Gif::kDisposePrevious);
    patch(width - 30, height - 20, width, height, 0, Gif::kDisposeKeep);
    return SaveFile(name, file.Finish());
}

// What a test does around each tick of the editor's playback timer while
// the thread's messages are dispatched: `before` runs as the tick is taken
// from the queue, `after` once it is dispatched and says whether to stop.
struct AroundTick {
    std::function<void()> before = [] {};
    std::function<bool()> after = [] { return true; };
};

// Dispatches the thread's messages until `around.after` stops it; false
// when nothing stopped it within `timeoutMs`.
bool DispatchPlaybackTicks(HWND editor, const AroundTick& around, DWORD timeoutMs = 3000) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        MSG message;
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        const bool tick = message.hwnd == editor && message.message == WM_TIMER &&
                          message.wParam == GifEditWnd::kPlaybackTimer;
        if (tick) around.before();
        if (!Wui::CPaintManagerUI::TranslateLoopMessage(&message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (tick && around.after()) return true;
    }
    return false;
}

// Dispatches messages until the editor's playback timer has moved it on a
// frame; false when none came within three seconds.
bool DispatchUntilPlaybackStep(HWND editor) { return DispatchPlaybackTicks(editor, AroundTick{}); }

// Frame `index` of the GIF scaled to `shown` by the editor's scaler as one
// whole picture: 0xRRGGBB, rows top-down.
std::vector<uint32_t> ScaledFrame(const std::wstring& path, int index, SIZE shown) {
    GifFrameDocument document;
    Bytes rgb;
    if (!document.Load(path) || !document.RenderFrame(index, rgb)) return {};
    std::vector<uint32_t> frame(rgb.size() / 3);
    for (size_t i = 0; i < frame.size(); ++i) {
        frame[i] = 0xFF000000u | rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
    }
    const PixelView view{frame.data(), document.GetWidth(), document.GetHeight(), document.GetWidth()};
    const RECT stage{0, 0, shown.cx, shown.cy};
    std::vector<uint32_t> scaled(static_cast<size_t>(shown.cx) * shown.cy);
    DrawImageScaled(view, stage, stage, scaled.data(), shown.cx);
    for (uint32_t& pixel : scaled) pixel &= 0xFFFFFF;
    return scaled;
}

// The editor as the capture overlay opens it, over a recorded region at the
// screen's top left; `ownsSource` false keeps the file when it closes. The
// window deletes its object when it goes.
class Editor {
public:
    explicit Editor(const std::wstring& path, bool ownsSource = true)
        : window_(GifEditWnd::OpenRecording(path, RECT{40, 30, 400, 300})) {
        if (window_ == nullptr) return;
        handle_ = window_->GetHWND();
        window_->SetDeleteSourceOnClose(ownsSource);
        UpdateWindow(handle_);
        QelixTest::PumpFor(80);
    }
    ~Editor() { Close(); }

    void Close() {
        if (IsOpen()) DestroyWindow(handle_);
    }
    bool IsOpen() const { return handle_ != nullptr && IsWindow(handle_) != FALSE; }
    bool Loaded() const { return window_ != nullptr && window_->GetDocument().IsLoaded(); }
    HWND Handle() const { return handle_; }
    GifEditWnd* Window() const { return window_; }

    Wui::CControlUI* Control(const wchar_t* name) const { return window_->GetManager().FindControlByName(name); }
    std::wstring Text(const wchar_t* name) const { return Control(name)->GetText().GetData(); }
    CRangeSliderUI* Slider() const { return static_cast<CRangeSliderUI*>(Control(L"frame_slider")); }
    CPreviewerUI* Preview() const { return static_cast<CPreviewerUI*>(Control(L"gif_preview")); }
    // Where the named control is on the screen, and what the screen shows there.
    RECT ScreenRectOf(const wchar_t* name) const {
        RECT place = Control(name)->GetPos();
        MapWindowPoints(handle_, nullptr, reinterpret_cast<POINT*>(&place), 2);
        return place;
    }
    QelixTest::Picture ShownPicture(const wchar_t* name) const { return QelixTest::ScreenPicture(ScreenRectOf(name)); }

    void Post(UINT message, int x, int y, WPARAM wParam = 0) {
        PostMessageW(handle_, message, wParam, MAKELPARAM(x, y));
    }
    // A posted click in the middle of the named control, and what it did.
    void Click(const wchar_t* name) {
        const RECT rect = Control(name)->GetPos();
        const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
        Post(WM_MOUSEMOVE, x, y);
        Post(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        Post(WM_LBUTTONUP, x, y);
        QelixTest::PumpFor(60);
    }
    // Drags the thumb showing `from` to where `to` sits on the slider.
    void DragThumb(int from, int to) {
        const RangeSliderGeometry geometry = Slider()->GetGeometry();
        const int y = (geometry.control.top + geometry.control.bottom) / 2;
        const int start = geometry.XOf(from), end = geometry.XOf(to);
        Post(WM_MOUSEMOVE, start, y);
        Post(WM_LBUTTONDOWN, start, y, MK_LBUTTON);
        for (int step = 1; step <= 4; ++step) Post(WM_MOUSEMOVE, start + (end - start) * step / 4, y, MK_LBUTTON);
        Post(WM_LBUTTONUP, end, y);
        QelixTest::PumpFor(60);
    }

private:
    GifEditWnd* window_;
    HWND handle_ = nullptr;
};

// `text` as the editor's status line draws it (its font and colour, on
// white), in a picture `height` high.
QelixTest::Picture LineText(const Editor& editor, const wchar_t* text, int height) {
    Wui::CPaintManagerUI& manager = editor.Window()->GetManager();
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldFont = SelectObject(dc, manager.GetFontById(1));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &extent);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), extent.cx, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    QelixTest::Picture picture;
    if (bitmap != nullptr) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        RECT rect{0, 0, extent.cx, height};
        FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0x9A, 0xA0, 0xA6));
        DrawTextW(dc, text, -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        GdiFlush();
        const auto* pixels = static_cast<const uint32_t*>(bits);
        picture = QelixTest::Picture{extent.cx, height, std::vector<uint32_t>(pixels, pixels + extent.cx * height)};
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
    }
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    return picture;
}

// Whether `part` shows in `picture` somewhere right of `fromX`, row for row.
bool ShowsAt(const QelixTest::Picture& picture, const QelixTest::Picture& part, int fromX) {
    for (int x = fromX; x + part.width <= picture.width; ++x) {
        bool same = true;
        for (int y = 0; y < part.height && same; ++y) {
            for (int dx = 0; dx < part.width && same; ++dx) same = picture.Rgb(x + dx, y) == part.Rgb(dx, y);
        }
        if (same) return true;
    }
    return false;
}

// Frames first..last of a GIF as the document renders them, back to back,
// and their delays.
Bytes RenderedFrames(const std::wstring& path, int first, int last, std::vector<int>* delays = nullptr) {
    GifFrameDocument document;
    EXPECT_TRUE(document.Load(path));
    Bytes all, frame;
    for (int i = first; i <= last; ++i) {
        EXPECT_TRUE(document.RenderFrame(i, frame)) << i;
        all.insert(all.end(), frame.begin(), frame.end());
        if (delays != nullptr) delays->push_back(document.GetDelays()[i]);
    }
    return all;
}

std::wstring ClipboardFile() {
    if (!OpenClipboard(nullptr)) return L"(clipboard busy)";
    std::wstring path;
    if (HANDLE block = GetClipboardData(CF_HDROP)) {
        auto* drop = static_cast<HDROP>(GlobalLock(block));
        wchar_t name[MAX_PATH] = {};
        if (DragQueryFileW(drop, 0, name, MAX_PATH) > 0) path = name;
        GlobalUnlock(block);
    }
    CloseClipboard();
    return path;
}

// A window the recorder films: a blue block sliding over stripes, moved on
// every timer tick while the test pumps messages.
class FilmedWindow {
public:
    FilmedWindow() : window_(320, 180, Procedure) {
        offset_ = 0;
        SetWindowPos(window_.Handle(), HWND_TOPMOST, 700, 420, 0, 0, SWP_NOSIZE);
        SetTimer(window_.Handle(), 1, 15, nullptr);
        QelixTest::PumpFor(100);
    }
    RECT ScreenRect() const {
        POINT origin{0, 0};
        ClientToScreen(window_.Handle(), &origin);
        return RECT{origin.x, origin.y, origin.x + 320, origin.y + 180};
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_TIMER) {
            offset_ = (offset_ + 3) % 280;
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        }
        if (message == WM_ERASEBKGND) return 1;
        if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        for (int band = 0; band < 6; ++band) {
            RECT stripe{0, band * 30, 320, band * 30 + 30};
            HBRUSH brush = CreateSolidBrush(band % 2 == 0 ? RGB(246, 247, 249) : RGB(220, 226, 240));
            FillRect(dc, &stripe, brush);
            DeleteObject(brush);
        }
        RECT block{offset_, 60, offset_ + 40, 120};
        HBRUSH blue = CreateSolidBrush(RGB(46, 91, 255));
        FillRect(dc, &block, blue);
        DeleteObject(blue);
        EndPaint(window, &paint);
        return 0;
    }

    static int offset_;
    QelixTest::TestWindow window_;
};
int FilmedWindow::offset_ = 0;

// 100 frames at 25 a second, in the temporary folder as the overlay gets them.
std::wstring RecordHundredFrames() {
    FilmedWindow filmed;
    QelixTest::ParkCursor();
    GifRecorder recorder;
    if (!recorder.Start(filmed.ScreenRect(), 25, 4)) return L"";
    QelixTest::PumpUntil([&] { return !recorder.IsRunning(); }, 20000);
    return recorder.Stop();
}

class GifEditWndTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QelixTest::UseEmbeddedSkin());
        QelixTest::ParkCursor();
    }
};

TEST_F(GifEditWndTest, TrimsARecordingByItsThumbsAndSavesTheRange) {
    const std::wstring recording = RecordHundredFrames();
    ASSERT_FALSE(recording.empty());
    QelixTest::ScriptedDialogs dialogs;
    Editor editor(recording);
    ASSERT_TRUE(editor.Loaded()) << editor.Text(L"status_label").size();
    // Grabs that came twice between two moves of the block (a busy machine)
    // look the same and are one longer frame of the file: the 4 seconds stay.
    const GifFrameDocument& document = editor.Window()->GetDocument();
    const std::wstring frames = std::to_wstring(document.GetFrameCount());
    ASSERT_GE(document.GetFrameCount(), 70);
    EXPECT_EQ(editor.Text(L"info_label"), frames + L" 帧 · 320 × 180 · 4.0 秒");
    EXPECT_EQ(editor.Text(L"range_label"), L"保留第 1 - " + frames + L" 帧，共 " + frames + L" 帧 / 4.0 秒");
    EXPECT_EQ(editor.Text(L"status_label"), L"拖动帧号可以截取片段，导出好的就是截好的 GIF");
    // Every frame as PIL reads the recorder's file.
    const int last = document.GetFrameCount() - 1;
    const auto all = QelixTest::CheckGifFramesWithPil(recording, RenderedFrames(recording, 0, last), 320, 180);
    EXPECT_EQ(all.exitCode, 0) << all.output;

    editor.DragThumb(0, 20);
    editor.DragThumb(last, 69);
    EXPECT_EQ(editor.Window()->GetFrom(), 20);
    EXPECT_EQ(editor.Window()->GetTo(), 69);
    EXPECT_EQ(editor.Text(L"from_label"), L"21");
    EXPECT_EQ(editor.Text(L"to_label"), L"70");
    EXPECT_EQ(editor.Text(L"range_label"),
              L"保留第 21 - 70 帧，共 50 帧 / " + FormatGifDuration(document.GetDuration(20, 69)));
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return editor.Preview()->GetCurrentFrame() > 20; }));
    EXPECT_GE(editor.Preview()->GetCurrentFrame(), 20u);
    EXPECT_LE(editor.Preview()->GetCurrentFrame(), 69u);
    EXPECT_TRUE(QelixTest::SaveWindowPng(editor.Handle(), QelixTest::ArtifactPath(L"gif-editor.png")));

    const std::wstring saved = OutputPath(L"trimmed recording.gif");
    DeleteFileW(saved.c_str());
    dialogs.fileAnswer = saved;
    editor.Click(L"save_button");
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0].title, L"保存 GIF");
    EXPECT_EQ(dialogs.fileDialogs[0].defaultExtension, L"gif");
    EXPECT_EQ(dialogs.fileDialogs[0].fileName.substr(0, 6), L"qelix_");
    EXPECT_EQ(editor.Text(L"status_label"), L"已保存 50 帧：" + saved);
    std::vector<int> delays;
    const Bytes kept = RenderedFrames(recording, 20, 69, &delays);
    const auto check = QelixTest::CheckGifFramesWithPil(saved, kept, 320, 180, delays);
    EXPECT_EQ(check.exitCode, 0) << check.output;

    editor.Click(L"done_button");
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return !editor.IsOpen(); }));
    EXPECT_FALSE(Exists(recording));
    EXPECT_TRUE(Exists(saved));
}

TEST_F(GifEditWndTest, PlaysAnImageMagickAnimationWithItsDelaysAndCopiesARange) {
    const std::wstring source = OutputPath(L"imagemagick-editor.gif");
    const auto made = QelixTest::MakeImageMagickGif(source, 100, 200, 150);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const DWORD opened = GetTickCount();
    Editor editor(source);
    ASSERT_TRUE(editor.Loaded());
    EXPECT_EQ(editor.Text(L"info_label").substr(0, 17), L"100 帧 · 200 × 150");

    // Frames go forwards, none before its time: the delays of the frames
    // before it (100, 40, 80 and 250 ms in turn) since the window opened,
    // taken as each tick is taken from the queue. A step that came late
    // shortens the wait for the next, so one frame alone may show less than
    // its delay. The slider's playhead follows.
    unsigned last = editor.Preview()->GetCurrentFrame();
    DWORD now = 0;
    int timed = 0;
    AroundTick around;
    around.before = [&] { now = GetTickCount(); };
    around.after = [&] {
        const unsigned current = editor.Preview()->GetCurrentFrame();
        EXPECT_EQ(current, last + 1);
        EXPECT_EQ(editor.Slider()->GetPlayhead(), static_cast<int>(current));
        const std::vector<int>& delays = editor.Window()->GetDocument().GetDelays();
        const int due = std::accumulate(delays.begin(), delays.begin() + current, 0);
        EXPECT_GE(static_cast<int>(now - opened) + 2, due) << "frame " << current;
        ++timed;
        last = current;
        return last >= 9;
    };
    DispatchPlaybackTicks(editor.Handle(), around, 10000);
    EXPECT_GE(last, 9u);
    EXPECT_GE(timed, 4);

    editor.DragThumb(0, 10);
    editor.DragThumb(99, 13);
    ASSERT_EQ(editor.Window()->GetFrom(), 10);
    ASSERT_EQ(editor.Window()->GetTo(), 13);
    editor.Click(L"copy_button");
    EXPECT_EQ(editor.Text(L"status_label"), L"已复制 4 帧到剪贴板");
    const std::wstring copied = ClipboardFile();
    EXPECT_EQ(copied, editor.Window()->GetLastCopiedPath());
    std::vector<int> delays;
    const Bytes kept = RenderedFrames(source, 10, 13, &delays);
    const auto check = QelixTest::CheckGifFramesWithPil(copied, kept, 200, 150, delays);
    EXPECT_EQ(check.exitCode, 0) << check.output;

    editor.Click(L"close_button");
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return !editor.IsOpen(); }));
    EXPECT_FALSE(Exists(source));
    EXPECT_TRUE(Exists(copied));   // the clipboard still names it
    DeleteFileW(copied.c_str());
}

// Playback keeps the pace the delays ask for when its steps come late (each
// tick held back here as a busy thread would, on top of the step's own
// work): 30 frames of 100 ms take three seconds, not 30 times a delay and
// a wait longer. A tick may come up to 60 ms late before the pace is lost,
// room for a loaded machine. The steps are timed when they end, so a first
// step later than the last shortens the span by the difference, never by a
// whole delay.
TEST_F(GifEditWndTest, PlaybackKeepsThePaceOfTheDelaysWhenStepsComeLate) {
    Editor editor(WriteColourGif(L"paced.gif", 40, 10));
    ASSERT_TRUE(editor.Loaded());
    constexpr int kSteps = 30;
    constexpr int kDelay = 100;
    int steps = -1;
    DWORD first = 0;
    DWORD last = 0;
    AroundTick around;
    around.before = [] { Sleep(40); };
    around.after = [&] {
        last = GetTickCount();
        if (++steps == 0) first = last;
        return steps == kSteps;
    };
    ASSERT_TRUE(DispatchPlaybackTicks(editor.Handle(), around, 15000));
    const DWORD asked = kSteps * kDelay;
    EXPECT_GT(last - first, asked - kDelay);
    EXPECT_LE(last - first, asked * 5 / 4);   // a loaded machine's late ticks, not a wait for each
}

// A playback step repaints the picture and the playhead's marks, nothing
// else: the part of the window it leaves to be painted, read before the
// paint, holds neither thumb nor any label.
TEST_F(GifEditWndTest, APlaybackStepRepaintsThePictureAndThePlayheadAlone) {
    Editor editor(WriteColourGif(L"steps.gif", 10, 10));
    ASSERT_TRUE(editor.Loaded());
    Wui::UIRegionHandle left(CreateRectRgn(0, 0, 0, 0));
    bool stepped = false;
    AroundTick around;
    // Whatever was waiting is painted first: the step's part is alone.
    around.before = [&] { UpdateWindow(editor.Handle()); };
    around.after = [&] {
        const unsigned shown = editor.Preview()->GetCurrentFrame();
        stepped = shown >= 2 && shown <= 7;   // both marks clear of the thumbs
        if (stepped) {
            EXPECT_NE(GetUpdateRgn(editor.Handle(), left.Get(), FALSE), ERROR);
        }
        return stepped;
    };
    DispatchPlaybackTicks(editor.Handle(), around, 5000);
    ASSERT_TRUE(stepped);
    const RangeSliderGeometry geometry = editor.Slider()->GetGeometry();
    const int playhead = geometry.XOf(editor.Slider()->GetPlayhead());
    const int trackMiddle = (geometry.Track().top + geometry.Track().bottom) / 2;
    auto centre = [&](const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; };
    struct Case {
        const char* name;
        POINT point;
        bool repainted;
    };
    const Case cases[] = {
        {"the picture", centre(editor.Preview()->GetPos()), true},
        {"the new playhead mark", POINT{playhead, trackMiddle}, true},
        {"the from thumb", centre(geometry.Thumb(editor.Slider()->GetFrom())), false},
        {"the to thumb", centre(geometry.Thumb(editor.Slider()->GetTo())), false},
        {"the info label", centre(editor.Control(L"info_label")->GetPos()), false},
        {"the range label", centre(editor.Control(L"range_label")->GetPos()), false},
        {"the status label", centre(editor.Control(L"status_label")->GetPos()), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PtInRegion(left.Get(), c.point.x, c.point.y) != FALSE, c.repainted) << c.name;
    }
}

// After each playback step the screen shows the frame at the playhead:
// pixel for pixel at the recording's own size, smoothed as the whole frame
// is when scaled, also where a frame went that only a part of the picture
// changed for, and after the loop goes round to the first frame.
TEST_F(GifEditWndTest, EachPlaybackStepShowsItsFrameOnScreen) {
    Editor editor(WritePatchedGif(L"patched.gif", SIZE{160, 120}));
    ASSERT_TRUE(editor.Loaded());
    const RECT box = editor.Control(L"preview_box")->GetPos();
    const int margin = MulDiv(8, QelixTest::ScreenDpi(), 96);
    const RECT widest = FitPreviewRect(box, SIZE{100000, 1}, margin);
    struct Case {
        const wchar_t* name;
        SIZE size;
    };
    const Case cases[] = {
        {L"enlarged", SIZE{160, 120}},
        {L"shrunk", SIZE{1200, 300}},
        {L"own-size", SIZE{widest.right - widest.left, 200}},
    };
    for (const Case& c : cases) {
        const std::wstring path = WritePatchedGif(std::wstring(L"patched-") + c.name + L".gif", c.size);
        ASSERT_TRUE(editor.Window()->LoadGif(path));
        const RECT place = FitPreviewRect(box, c.size, margin);
        ASSERT_TRUE(QelixTest::PumpUntil([&] {
            const RECT have = editor.Preview()->GetPos();
            return EqualRect(&place, &have) != FALSE;
        }));
        const SIZE shown{place.right - place.left, place.bottom - place.top};
        POINT corner{place.left, place.top};
        ClientToScreen(editor.Handle(), &corner);
        for (int step = 0; step < 6; ++step) {
            ASSERT_TRUE(DispatchUntilPlaybackStep(editor.Handle()));
            UpdateWindow(editor.Handle());
            const int frame = static_cast<int>(editor.Preview()->GetCurrentFrame());
            const std::vector<uint32_t> expected = ScaledFrame(path, frame, shown);
            // The window's picture reaches the screen a moment after its
            // paint; the next step waits meanwhile.
            QelixTest::Picture screen;
            int wrong = -1;
            for (const DWORD start = GetTickCount(); wrong != 0 && GetTickCount() - start < 1000; Sleep(10)) {
                MSG message;
                PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
                screen = QelixTest::ScreenPicture(RECT{corner.x, corner.y, corner.x + shown.cx, corner.y + shown.cy});
                ASSERT_EQ(screen.pixels.size(), expected.size());
                wrong = 0;
                for (int y = 0; y < shown.cy; ++y) {
                    for (int x = 0; x < shown.cx; ++x) {
                        wrong += screen.Rgb(x, y) != expected[static_cast<size_t>(y) * shown.cx + x];
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << c.name << " frame " << frame;
            if (frame == 3) QelixTest::SavePicture(screen, std::wstring(L"gif-editor-step-") + c.name + L".png");
        }
    }
}

TEST_F(GifEditWndTest, StepButtonsKeepTheRangeInOrder) {
    Editor editor(WriteColourGif(L"ten.gif", 10));
    ASSERT_TRUE(editor.Loaded());
    for (const wchar_t* button : {L"from_plus", L"from_plus", L"to_minus"}) editor.Click(button);
    EXPECT_EQ(editor.Text(L"from_label"), L"3");
    EXPECT_EQ(editor.Text(L"to_label"), L"9");
    EXPECT_EQ(editor.Text(L"range_label"), L"保留第 3 - 9 帧，共 7 帧 / 0.3 秒");
    EXPECT_EQ(editor.Slider()->GetFrom(), 2);
    EXPECT_EQ(editor.Slider()->GetTo(), 8);
    for (int i = 0; i < 8; ++i) editor.Click(L"from_plus");   // stops at to
    EXPECT_EQ(editor.Window()->GetFrom(), 8);
    editor.Click(L"to_minus");
    EXPECT_EQ(editor.Window()->GetTo(), 8);
    for (int i = 0; i < 3; ++i) editor.Click(L"to_plus");   // stops at the last frame
    EXPECT_EQ(editor.Window()->GetTo(), 9);
    EXPECT_EQ(editor.Preview()->GetRangeFirst(), 8u);
    EXPECT_EQ(editor.Preview()->GetRangeLast(), 9u);

    Editor still(WriteColourGif(L"one.gif", 1));
    ASSERT_TRUE(still.Loaded());
    for (const wchar_t* button : {L"to_minus", L"from_plus", L"from_minus", L"to_plus"}) still.Click(button);
    EXPECT_EQ(still.Text(L"from_label"), L"1");
    EXPECT_EQ(still.Text(L"to_label"), L"1");
    EXPECT_EQ(still.Text(L"info_label"), L"1 帧 · 40 × 30 · 0.0 秒");
}

TEST_F(GifEditWndTest, TheSourceGoesWithTheWindowOnlyWhenItIsTheWindows) {
    struct Case {
        const wchar_t* name;
        bool owned;
        bool saveOverSource;
        bool saveElsewhereAfter;
        bool kept;
    };
    const Case cases[] = {
        {L"owned.gif", true, false, false, false},
        {L"not-owned.gif", false, false, false, true},
        {L"saved-over.gif", true, true, false, true},
        {L"saved-over-then-elsewhere.gif", true, true, true, true},
    };
    for (const Case& c : cases) {
        QelixTest::ScriptedDialogs dialogs;
        const std::wstring path = WriteColourGif(c.name, 5);
        const std::wstring elsewhere = OutputPath(std::wstring(L"elsewhere-") + c.name);
        Editor editor(path, c.owned);
        ASSERT_TRUE(editor.Loaded()) << c.name;
        if (c.saveOverSource) {
            dialogs.fileAnswer = path;
            editor.DragThumb(4, 2);
            editor.Click(L"save_button");
            EXPECT_EQ(editor.Text(L"status_label"), L"已保存 3 帧：" + path);
        }
        if (c.saveElsewhereAfter) {
            dialogs.fileAnswer = elsewhere;
            editor.Click(L"save_button");
            EXPECT_EQ(editor.Text(L"status_label"), L"已保存 3 帧：" + elsewhere);
        }
        editor.Close();
        EXPECT_EQ(Exists(path), c.kept) << c.name;
        if (c.saveElsewhereAfter) {
            EXPECT_TRUE(Exists(elsewhere)) << c.name;
        }
    }
}

TEST_F(GifEditWndTest, ASaveIntoADeepFolderNamesTheWholePath) {
    std::wstring folder = OutputPath(L"");
    for (wchar_t letter : {L'a', L'b', L'c'}) {
        folder += std::wstring(200, letter) + L"\\";
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    const std::wstring saved = folder + L"kept.gif";
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = saved;
    const std::wstring source = WriteColourGif(L"deep-source.gif", 2);
    const std::string sourceBytes = ShellTest::ReadFileBytes(source);
    Editor editor(source);
    ASSERT_TRUE(editor.Loaded());
    editor.Click(L"save_button");
    EXPECT_EQ(editor.Text(L"status_label"), L"已保存 2 帧：" + saved);
    // On the screen the path is shortened in its middle to what the line
    // holds: the saved file's name shows whole at its end.
    UpdateWindow(editor.Handle());
    QelixTest::PumpFor(100);
    const QelixTest::Picture line = editor.ShownPicture(L"status_label");
    ASSERT_FALSE(line.IsEmpty());
    QelixTest::SaveBgraPng(line.pixels.data(), line.width, line.height,
                           QelixTest::ArtifactPath(L"gif-editor-saved-path.png"));
    const QelixTest::Picture name = LineText(editor, L"kept.gif", line.height);
    ASSERT_FALSE(name.IsEmpty());
    EXPECT_TRUE(ShowsAt(line, name, line.width / 2)) << "the file's name is not at the line's end";
    // Nothing was trimmed: the saved file is the recording itself.
    EXPECT_TRUE(ShellTest::ReadFileBytes(saved) == sourceBytes);
}

// A save that encodes many large frames again takes seconds: meanwhile the
// window answers what is sent to it and its status line shows how far the
// save is, as another thread sees them.
TEST_F(GifEditWndTest, ALongSaveAnswersAndShowsItsProgress) {
    constexpr int kSide = 640;
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < 256; ++i) palette.push_back(i * 0x010305u & 0xFFFFFF);
    GifFileBuilder file(kSide, kSide, palette);
    std::uint32_t noise = 12345;
    for (int frame = 0; frame < 100; ++frame) {
        Bytes indices(kSide * kSide);
        for (std::uint8_t& index : indices) index = static_cast<std::uint8_t>((noise = noise * 1103515245u + 12345u) >> 24);
        file.Add(GifImage{0, 0, kSide, kSide, indices, {}, false, 4, 1});
    }
    const std::wstring source = SaveFile(L"long-save.gif", file.Finish());
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = OutputPath(L"long-save-kept.gif");
    Editor editor(source);
    ASSERT_TRUE(editor.Loaded());
    editor.Click(L"to_minus");   // not the whole file: every frame is encoded again
    const QelixTest::Picture before = editor.ShownPicture(L"status_label");
    const RECT line = editor.ScreenRectOf(L"status_label");
    const HWND window = editor.Handle();

    std::atomic<bool> saving{true};
    std::atomic<bool> watched{false};
    DWORD slowestAnswerMs = 0;
    std::vector<QelixTest::Picture> lines;
    std::thread watcher([&] {
        while (saving.load()) {
            const DWORD asked = GetTickCount();
            DWORD_PTR result = 0;
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &result);
            slowestAnswerMs = std::max(slowestAnswerMs, GetTickCount() - asked);
            lines.push_back(QelixTest::ScreenPicture(line));
            Sleep(50);
        }
        watched = true;
    });
    const DWORD started = GetTickCount();
    editor.Click(L"save_button");
    const DWORD tookMs = GetTickCount() - started;
    saving = false;
    QelixTest::PumpUntil([&] { return watched.load(); });   // its last message is answered
    watcher.join();
    EXPECT_EQ(editor.Text(L"status_label"), L"已保存 99 帧：" + dialogs.fileAnswer);
    ASSERT_GE(tookMs, 1000u) << "the save was too quick to watch";
    EXPECT_LT(slowestAnswerMs, 500u) << "the window did not answer during the save";
    UpdateWindow(editor.Handle());
    QelixTest::PumpFor(100);
    const QelixTest::Picture after = editor.ShownPicture(L"status_label");
    const auto progress = std::count_if(lines.begin(), lines.end(), [&](const QelixTest::Picture& seen) {
        return seen.pixels != before.pixels && seen.pixels != after.pixels;
    });
    EXPECT_GE(progress, 2) << "the status line showed no progress in " << lines.size() << " looks";
}

TEST_F(GifEditWndTest, RecordingsItCannotReadOpenNoEditorAndAreRemoved) {
    const Bytes good = QelixTest::GifFileBuilder(40, 30, {0xFF0000}).Add(GifImage{0, 0, 40, 30, Bytes(1200, 0)}).Finish();
    struct Case {
        const wchar_t* name;
        Bytes file;
        const wchar_t* status;
    };
    const Case cases[] = {
        {L"cut.gif", Bytes(good.begin(), good.end() - 20), L"GIF 文件不完整，可能没有写完"},
        {L"empty.gif", {}, L"读取 GIF 文件失败"},
        {L"flat.gif", GifFileBuilder(40, 0, {0xFF0000}).Add(GifImage{}).Finish(), L"GIF 里有大小为 0 的画面"},
        {L"huge.gif", GifFileBuilder(65535, 65535, {0xFF0000}).Add(GifImage{}).Finish(),
         L"GIF 的画面或帧数太多，无法编辑"},
        {L"broken.gif",
         GifFileBuilder(40, 30, {0xFF0000}).Raw({0x2C, 0, 0, 0, 0, 40, 0, 30, 0, 0, 2, 1, 4, 0}).Finish(),
         L"GIF 第 1 帧的数据已损坏"},
    };
    for (const Case& c : cases) {
        const std::wstring path = SaveFile(c.name, c.file);
        GifEditWnd::OpenFailure failure = GifEditWnd::OpenFailure::kNone;
        EXPECT_EQ(GifEditWnd::OpenRecording(path, RECT{40, 30, 400, 300}, &failure), nullptr) << c.name;
        EXPECT_EQ(failure, GifEditWnd::OpenFailure::kUnreadable) << c.name;
        EXPECT_EQ(FindWindowW(L"qelix_gif_edit", nullptr), nullptr) << c.name;
        EXPECT_FALSE(Exists(path)) << c.name;

        // An open editor asked to load it says why and shows nothing.
        Editor editor(WriteColourGif(L"shown-before.gif", 2));
        ASSERT_TRUE(editor.Loaded()) << c.name;
        const std::wstring again = SaveFile(c.name, c.file);
        EXPECT_FALSE(editor.Window()->LoadGif(again)) << c.name;
        EXPECT_FALSE(editor.Loaded()) << c.name;
        EXPECT_EQ(editor.Text(L"status_label"), c.status);
        EXPECT_EQ(editor.Preview()->GetFrameCount(), 0u);
        editor.Click(L"copy_button");   // nothing to copy
        editor.Close();
        EXPECT_FALSE(Exists(again)) << c.name;
    }
}

TEST_F(GifEditWndTest, ABrokenLaterFrameStopsPlaybackAndExportWithItsNumber) {
    Editor editor(WriteColourGif(L"broken-later.gif", 6, 2, 4));
    ASSERT_TRUE(editor.Loaded());
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return editor.Text(L"status_label") == L"GIF 第 5 帧的数据已损坏"; }));
    EXPECT_EQ(editor.Preview()->GetCurrentFrame(), 3u);
    const unsigned stopped = editor.Preview()->GetCurrentFrame();
    QelixTest::PumpFor(200);
    EXPECT_EQ(editor.Preview()->GetCurrentFrame(), stopped);
    editor.Click(L"copy_button");
    EXPECT_EQ(editor.Text(L"status_label"), L"导出失败：GIF 第 5 帧的数据已损坏");
    editor.DragThumb(5, 3);
    editor.Click(L"copy_button");
    EXPECT_EQ(editor.Text(L"status_label"), L"已复制 4 帧到剪贴板");
    DeleteFileW(editor.Window()->GetLastCopiedPath().c_str());
}

TEST_F(GifEditWndTest, ThePreviewKeepsThePicturesShapeInItsBox) {
    Editor editor(WriteColourGif(L"shape.gif", 3));
    ASSERT_TRUE(editor.Loaded());
    auto expected = [&] {
        return FitPreviewRect(editor.Control(L"preview_box")->GetPos(), SIZE{40, 30},
                              MulDiv(8, QelixTest::ScreenDpi(), 96));
    };
    auto placed = [&] {
        const RECT want = expected(), have = editor.Preview()->GetPos();
        return EqualRect(&want, &have) != FALSE;
    };
    EXPECT_TRUE(QelixTest::PumpUntil(placed));
    const RECT first = editor.Preview()->GetPos();
    EXPECT_LE(std::abs((first.right - first.left) * 3 - (first.bottom - first.top) * 4), 4);
    // Wider: the preview follows the box once it is laid out again.
    RECT frame{};
    GetWindowRect(editor.Handle(), &frame);
    SetWindowPos(editor.Handle(), nullptr, 0, 0, frame.right - frame.left + 300, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return placed() && editor.Preview()->GetPos().left != first.left; }));
}

// It comes up in front holding the keyboard, though another window had it.
TEST_F(GifEditWndTest, ARecordingOpensOverItsRegionTakingTheKeyboard) {
    QelixTest::TestWindow active;
    SetForegroundWindow(active.Handle());
    QelixTest::PumpFor(50);
    const std::wstring path = WriteColourGif(L"handed-over.gif", 4);
    const RECT region{300, 200, 900, 700};
    GifEditWnd* editor = GifEditWnd::OpenRecording(path, region);
    ASSERT_NE(editor, nullptr);
    const HWND window = editor->GetHWND();
    EXPECT_TRUE(editor->GetDocument().IsLoaded());
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_EQ(GetFocus(), window);
    const LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
    EXPECT_EQ(extended & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW), WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & WS_POPUP, WS_POPUP);
    RECT frame{};
    GetWindowRect(window, &frame);
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromRect(&region, MONITOR_DEFAULTTONEAREST), &monitor);
    const POINT expected = PlaceOverRegion(region, SIZE{frame.right - frame.left, frame.bottom - frame.top},
                                           monitor.rcWork);
    EXPECT_EQ(frame.left, expected.x);
    EXPECT_EQ(frame.top, expected.y);
    DestroyWindow(window);
    EXPECT_FALSE(Exists(path));   // it was the editor's
}

// Another program's window over the editor's lower right corner, clicked
// beside the editor (from the X server, as the user clicks): the editor
// stays on top on the screen, its save button whole.
TEST_F(GifEditWndTest, StaysAboveAnotherProgramsWindowClickedBesideIt) {
    Editor editor(WriteColourGif(L"stays-above.gif", 4));
    ASSERT_TRUE(editor.Loaded());
    RECT frame{};
    GetWindowRect(editor.Handle(), &frame);
    const RECT under{frame.right - 300, frame.bottom - 200, frame.right + 200, frame.bottom + 100};
    QelixTest::NotepadWindow notepad(under);
    ASSERT_NE(notepad.Handle(), nullptr);
    QelixTest::ClickScreen(POINT{under.right - 40, under.bottom - 30});
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return notepad.IsForeground(); }));
    const RECT button = editor.ScreenRectOf(L"save_button");
    const int area = (button.right - button.left) * (button.bottom - button.top);
    const auto buttonShown = [&] {
        const QelixTest::Picture shown = QelixTest::ScreenPicture(button);
        return shown.Count(RECT{0, 0, shown.width, shown.height}, 0x2E5BFFu) > area / 2;
    };
    EXPECT_TRUE(QelixTest::PumpUntil(buttonShown, 2000)) << "notepad covers the editor";
    EXPECT_TRUE(notepad.IsForeground());
}

TEST(GifEditText, TheEditorIsCentredOverTheRegionInsideTheWorkArea) {
    struct Case {
        const char* name;
        RECT region;
        SIZE size;
        RECT work;
        POINT expected;
    };
    const Case cases[] = {
        {"centred", {300, 200, 900, 700}, {200, 100}, {0, 0, 1920, 1040}, {500, 400}},
        {"past the left and top", {-50, -20, 50, 20}, {200, 100}, {0, 0, 1920, 1040}, {0, 0}},
        {"past the right and bottom", {1800, 1000, 1920, 1080}, {200, 100}, {0, 0, 1920, 1040}, {1720, 940}},
        {"a second monitor left of the first", {-1500, 300, -1300, 400}, {200, 100}, {-1920, 0, 0, 1040},
         {-1500, 300}},
        {"larger than the work area", {0, 0, 100, 100}, {800, 700}, {10, 20, 610, 520}, {10, 20}},
    };
    for (const Case& c : cases) {
        const POINT corner = PlaceOverRegion(c.region, c.size, c.work);
        EXPECT_EQ(corner.x, c.expected.x) << c.name;
        EXPECT_EQ(corner.y, c.expected.y) << c.name;
    }
}

TEST(GifEditText, DurationsReadInSecondsWithOneDecimalBelowTen) {
    struct Case {
        int ms;
        const wchar_t* text;
    };
    for (const Case& c : {Case{-5, L"0.0 秒"}, Case{0, L"0.0 秒"}, Case{2300, L"2.3 秒"}, Case{9999, L"10.0 秒"},
                          Case{10000, L"10 秒"}, Case{10499, L"10 秒"}, Case{10500, L"11 秒"}}) {
        EXPECT_EQ(FormatGifDuration(c.ms), c.text) << c.ms;
    }
}

TEST(GifEditText, PreviewsFitTheBoxInsideItsMargin) {
    struct Case {
        RECT box;
        SIZE picture;
        RECT expected;
    };
    const Case cases[] = {
        {{0, 0, 216, 116}, {400, 100}, {8, 33, 208, 83}},   // as wide as the box allows
        {{10, 20, 116, 236}, {100, 400}, {38, 28, 88, 228}},   // as high
        {{0, 0, 100, 100}, {1, 1}, {8, 8, 92, 92}},
        {{0, 0, 16, 40}, {10, 10}, {}},   // no room inside the margin
        {{0, 0, 100, 100}, {0, 10}, {}},
        {{0, 0, 17, 1000}, {65535, 1}, {8, 499, 9, 500}},   // never thinner than a pixel
    };
    for (const Case& c : cases) {
        const RECT fitted = FitPreviewRect(c.box, c.picture, 8);
        EXPECT_TRUE(EqualRect(&fitted, &c.expected))
            << fitted.left << "," << fitted.top << "," << fitted.right << "," << fitted.bottom;
    }
}

// Each step is due a frame's delay after the one before, whenever it came;
// one that came later than the whole delay waits the delay from now.
TEST(GifEditText, PlaybackStepsAreDueOnATimelineOfTheirDelays) {
    struct Case {
        const char* name;
        ULONGLONG due;
        int delay;
        ULONGLONG now;
        ULONGLONG expected;
    };
    const Case cases[] = {
        {"on time", 1000, 50, 1000, 1050},
        {"late and slow by 30 ms", 1000, 50, 1030, 1050},
        {"late by all but a millisecond", 1000, 50, 1049, 1050},
        {"late by the whole delay", 1000, 50, 1050, 1100},
        {"far behind", 1000, 50, 1400, 1450},
    };
    for (const Case& c : cases) EXPECT_EQ(NextPlaybackDue(c.due, c.delay, c.now), c.expected) << c.name;
}

}  // namespace
