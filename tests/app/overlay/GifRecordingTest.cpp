// GIF recording from the overlay: the GIF bar, the 3-2-1 countdown and its
// cancellation, a real animated window recorded for a second and checked
// by PIL, the overlay as a frame that lets clicks through, the clock, the
// selection kept from input while the countdown runs, and a recording the
// editor cannot read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "app/capture/LiveCaptureRules.h"
#include "app/shell/AppSettings.h"
#include "app/shell/CheckedFileWriter.h"
#include "editor/GifEditWnd.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/DesktopState.h"
#include "tests/support/HostTools.h"
#include "tests/support/NotepadWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

// The colours the animated window steps through, one every 150 ms.
constexpr uint32_t kFrames[] = {0xD32F2F, 0x1976D2, 0x388E3C, 0xFBC02D, 0x7B1FA2,
                                0x00796B, 0xF57C00, 0x5D4037, 0x455A64, 0xC2185B};
constexpr UINT kStepMs = 150;

// A window that steps through kFrames once started, at the step the time
// has reached each time its timer comes: a busy machine that runs the timer
// late skips steps instead of falling behind. It counts the steps it has
// painted, which a busy machine may paint later than their time.
class AnimatedWindow {
public:
    explicit AnimatedWindow(const RECT& screenRect)
        : window_(screenRect, [](int, int) { return PaintedColor(); }) {
        step_ = 0;
        paintedStep_ = 0;
        stepsPainted_ = 0;
        handle_ = window_.Handle();
        RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        QelixTest::PumpFor(50);
    }
    ~AnimatedWindow() {
        if (timer_ != 0) KillTimer(nullptr, timer_);
    }
    void Start() {
        started_ = GetTickCount();
        timer_ = SetTimer(nullptr, 0, kStepMs, Step);
    }
    static int StepsPainted() { return stepsPainted_; }

private:
    static uint32_t PaintedColor() {
        if (step_ != paintedStep_) ++stepsPainted_;
        paintedStep_ = step_;
        return kFrames[step_];
    }
    static void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD) {
        const int last = static_cast<int>(std::size(kFrames)) - 1;
        step_ = std::min(static_cast<int>((GetTickCount() - started_) / kStepMs), last);
        InvalidateRect(handle_, nullptr, FALSE);
    }

    static int step_;
    static int paintedStep_;
    static int stepsPainted_;
    static DWORD started_;
    static HWND handle_;
    PatternWindow window_;
    UINT_PTR timer_ = 0;
};
int AnimatedWindow::step_ = 0;
int AnimatedWindow::paintedStep_ = 0;
int AnimatedWindow::stepsPainted_ = 0;
DWORD AnimatedWindow::started_ = 0;
HWND AnimatedWindow::handle_ = nullptr;

// The GIF editor the overlay handed its recording to, if one is open.
GifEditWnd* OpenGifEditor() {
    const HWND window = FindWindowW(L"qelix_gif_edit", nullptr);
    if (window == nullptr) return nullptr;
    return QelixTest::WindowObjectOf<GifEditWnd>(window);
}

void RunCountdownToTheEnd(Overlay& overlay) {
    for (int i = 0; i < 3; ++i) SendMessageW(overlay.Handle(), WM_TIMER, kTimerCountdown, 0);
}

const RECT kArea{260, 180, 560, 400};

void SaveScreenArtifact(const wchar_t* name) {
    const Picture screen = GrabScreen();
    QelixTest::SaveBgraPng(screen.pixels.data(), screen.width, screen.height, QelixTest::ArtifactPath(name));
}

// An overlay with a selection inside the animated window and the GIF bar.
class GifBarOpen {
public:
    GifBarOpen() : window_(kArea) {
        overlay_.Select(POINT{kArea.left + 20, kArea.top + 20}, POINT{kArea.right - 20, kArea.bottom - 20});
        overlay_->OnGifClicked();
    }
    // The bar's start, and the countdown run out.
    void StartRecording() {
        overlay_->OnGifActionClicked();
        RunCountdownToTheEnd(overlay_);
    }

    AnimatedWindow window_;
    Overlay overlay_;
};

TEST(GifRecording, RecordsTheAnimatedWindowForASecond) {
    ClearSettingsFile();
    GifBarOpen open;
    Overlay& overlay = open.overlay_;
    ASSERT_TRUE(overlay.IsShown(L"gif_bar"));
    EXPECT_FALSE(overlay.IsShown(L"toolbar"));
    EXPECT_EQ(overlay->GetFrameRate(), 15);

    overlay->OnGifActionClicked();
    EXPECT_EQ(overlay->GetCountdownLeft(), 3);
    EXPECT_TRUE(overlay.IsShown(L"gif_countdown"));
    EXPECT_EQ(std::wstring(overlay.Control(L"gif_countdown")->GetText().GetData()), L"3");
    SendMessageW(overlay.Handle(), WM_TIMER, kTimerCountdown, 0);
    EXPECT_EQ(std::wstring(overlay.Control(L"gif_countdown")->GetText().GetData()), L"2");
    SendMessageW(overlay.Handle(), WM_TIMER, kTimerCountdown, 0);
    EXPECT_FALSE(overlay->IsRecording());
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2);
    SendMessageW(overlay.Handle(), WM_TIMER, kTimerCountdown, 0);
    const DWORD started = GetTickCount();
    ASSERT_TRUE(overlay->IsRecording());
    EXPECT_FALSE(overlay.IsShown(L"gif_countdown"));
    EXPECT_FALSE(overlay.IsShown(L"desktopmask"));
    EXPECT_TRUE(overlay.Get().GetManager().IsLayered());
    QelixTest::PumpFor(500);
    SaveScreenArtifact(L"gif-recording.png");
    // The animation starts once the recorder runs: started with the
    // countdown's end, a busy machine's late first grab saw only its last
    // steps. A second from when the recorder starts, and six steps of the
    // animation painted (a busy machine paints them later).
    open.window_.Start();
    QelixTest::PumpUntil(
        [&] {
            return GetTickCount() - started >= 1000 + kLiveAreaShownMs && AnimatedWindow::StepsPainted() >= 6;
        },
        4000);

    const DWORD recordedAtMost = GetTickCount() - started;
    overlay->OnGifActionClicked();
    ASSERT_TRUE(overlay.WaitClosed());
    GifEditWnd* editor = OpenGifEditor();
    ASSERT_NE(editor, nullptr);
    const std::wstring recording = editor->GetDocument().GetPath();
    EXPECT_GT(editor->GetDocument().GetFrameCount(), 0);
    const auto result = QelixTest::RunHost(
        std::string(QelixTest::kHostPython) + " " +
        QelixTest::ShellQuote(QelixTest::SourceUnixPath("tests/app/overlay/check_animation.py")) + " " +
        QelixTest::ShellQuote(QelixTest::UnixPath(recording)));
    // The editor owns the recording: closing it removes the file.
    SendMessageW(editor->GetHWND(), WM_CLOSE, 0, 0);
    QelixTest::PumpUntil([&] { return OpenGifEditor() == nullptr; }, 2000);
    EXPECT_EQ(GetFileAttributesW(recording.c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::istringstream lines(result.output);
    std::string size, loop, duration, colour;
    lines >> size >> loop;
    EXPECT_EQ(size, "size=260x180");
    EXPECT_EQ(loop, "loop=0");
    // Frames in a row that show the same step are one image of the file,
    // lasting as long as they do.
    int images = 0, shownMs = 0, lastStep = 0, stepsSeen = 0;
    while (lines >> duration >> colour) {
        ++images;
        const int lastingMs = std::atoi(duration.c_str());
        // A frame lasts until the next grab: one interval when grabs keep
        // up, longer when one came late.
        EXPECT_GE(lastingMs, 70) << "image " << images << " lasts " << duration;
        shownMs += lastingMs;
        int step = -1;
        for (int i = 0; i < static_cast<int>(std::size(kFrames)); ++i) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%06X", kFrames[i]);
            if (colour == hex) step = i;
        }
        ASSERT_GE(step, lastStep) << "image " << images << " shows " << colour << "\n" << result.output;
        if (step > lastStep) ++stepsSeen;
        lastStep = step;
    }
    // A second at 15 frames a second (one frame each 70 ms), or as many more
    // as the time until the stop allowed on a busy machine, and the
    // animation's steps in their order.
    EXPECT_GE(shownMs, 13 * 70);
    EXPECT_LE(shownMs, (static_cast<int>(recordedAtMost / 70) + 1) * 70);
    EXPECT_GE(stepsSeen, 4);
}

// Nothing the overlay shows is in a recording of the whole screen: not the
// bar, the clock, the toast of the first seconds or the frame, over a plain
// window; only the pointer where it rested. The real pointer opens the GIF
// bar, starts the recording and ends it by the bar's stop button.
TEST(GifRecording, ARecordingOfTheWholeScreenHoldsNothingOfTheOverlay) {
    ClearSettingsFile();
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    constexpr uint32_t kBackdrop = 0x20405A;
    PatternWindow backdrop(RECT{0, 0, width, height}, [](int, int) { return kBackdrop; });
    Overlay overlay;
    overlay.Select(POINT{0, 0}, POINT{width, height});
    ASSERT_TRUE(ClickAt(overlay, Centre(overlay.PosOf(L"gif_button")), [&] { return overlay.IsShown(L"gif_bar"); }));
    ASSERT_TRUE(ClickAt(overlay, Centre(overlay.PosOf(L"gif_action_button")),
                        [&] { return overlay->GetCountdownLeft() > 0; }));
    const POINT rest{width / 4, height / 2};
    SetCursorPos(rest.x, rest.y);
    RunCountdownToTheEnd(overlay);
    ASSERT_TRUE(overlay->IsRecording());
    // The toast of the start lasts into the first frames.
    ASSERT_TRUE(overlay.IsShown(L"toast"));
    QelixTest::PumpFor(1500 + kLiveAreaShownMs);
    SaveScreenArtifact(L"gif-whole-screen-recording.png");

    const POINT stop = Centre(overlay.PosOf(L"gif_action_button"));
    ASSERT_TRUE(ClickAt(overlay, stop, [&] { return !overlay.IsOpen(); }));
    GifEditWnd* editor = OpenGifEditor();
    ASSERT_NE(editor, nullptr);
    const std::wstring recording = editor->GetDocument().GetPath();
    // The pointer's own pixels, where it rested and on the stop button.
    auto pointerBox = [](POINT at) {
        return std::to_string(at.x - 4) + "," + std::to_string(at.y - 4) + "," + std::to_string(at.x + 40) + "," +
               std::to_string(at.y + 40);
    };
    const POINT stopOnScreen = overlay.ToScreen(stop);
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", kBackdrop);
    const auto result = QelixTest::RunHost(
        std::string(QelixTest::kHostPython) + " " +
        QelixTest::ShellQuote(QelixTest::SourceUnixPath("tests/app/overlay/check_plain_recording.py")) + " " +
        QelixTest::ShellQuote(QelixTest::UnixPath(recording)) + " " + colour + " " +
        QelixTest::ShellQuote(QelixTest::UnixPath(QelixTest::ArtifactPath(L"gif-whole-screen-frame.png"))) + " " +
        pointerBox(rest) + " " + pointerBox(stopOnScreen));
    SendMessageW(editor->GetHWND(), WM_CLOSE, 0, 0);
    QelixTest::PumpUntil([&] { return OpenGifEditor() == nullptr; }, 2000);
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST(GifRecording, TheCountdownIsCancelledByTheButtonOrEscape) {
    ClearSettingsFile();
    struct Case {
        const char* how;
        void (*cancel)(Overlay&);
    };
    const Case cases[] = {
        {"button", [](Overlay& overlay) { overlay->OnGifActionClicked(); }},
        {"Escape", [](Overlay& overlay) { overlay.Key(VK_ESCAPE); }},
    };
    for (const Case& c : cases) {
        GifBarOpen open;
        Overlay& overlay = open.overlay_;
        overlay->OnGifActionClicked();
        ASSERT_EQ(overlay->GetCountdownLeft(), 3) << c.how;
        c.cancel(overlay);
        EXPECT_EQ(overlay->GetCountdownLeft(), 0) << c.how;
        EXPECT_FALSE(overlay.IsShown(L"gif_countdown")) << c.how;
        EXPECT_TRUE(overlay.IsShown(L"gif_bar")) << c.how;
        SendMessageW(overlay.Handle(), WM_TIMER, kTimerCountdown, 0);
        QelixTest::PumpFor(50);
        EXPECT_FALSE(overlay->IsRecording()) << c.how;
        EXPECT_TRUE(overlay.IsOpen()) << c.how;
    }
}

TEST(GifRecording, InputDuringTheCountdownLeavesTheSelection) {
    ClearSettingsFile();
    GifBarOpen open;
    Overlay& overlay = open.overlay_;
    RECT before;
    overlay->GetSelectionRect(&before);
    overlay->OnGifActionClicked();
    // Outside the selection: a right click would drop it (and hovering then
    // move it to the window under the cursor); a left drag, a press on its
    // corner handle and the arrow keys would move or resize it.
    overlay.RightClick(before.right + 60, before.bottom + 60);
    overlay.Hover(before.right + 80, before.bottom + 80);
    overlay.Drag(POINT{before.left - 3, before.top - 3}, POINT{before.left - 40, before.top - 30});
    overlay.Drag(POINT{(before.left + before.right) / 2, (before.top + before.bottom) / 2},
                 POINT{(before.left + before.right) / 2 + 50, (before.top + before.bottom) / 2 + 20});
    overlay.Key(VK_RIGHT);
    RECT after;
    overlay->GetSelectionRect(&after);
    EXPECT_EQ(Text(after), Text(before));
    EXPECT_TRUE(overlay->HasSelection());
    EXPECT_EQ(overlay->GetCountdownLeft(), 3);

    RunCountdownToTheEnd(overlay);
    ASSERT_TRUE(overlay->IsRecording());
    overlay->GetSelectionRect(&after);
    EXPECT_EQ(Text(after), Text(before));
    // Discarded: no file is kept, the bar waits again.
    overlay.Key(VK_ESCAPE);
    EXPECT_FALSE(overlay->IsRecording());
    EXPECT_TRUE(overlay.IsOpen());
    EXPECT_TRUE(overlay.IsShown(L"gif_bar"));
    EXPECT_TRUE(overlay.IsShown(L"desktopmask"));
    EXPECT_FALSE(overlay.Get().GetManager().IsLayered());
}

TEST(GifRecording, WhileRecordingOnlyTheBarTakesTheMouseAndTheClockRuns) {
    ClearSettingsFile();
    GifBarOpen open;
    Overlay& overlay = open.overlay_;
    open.StartRecording();
    ASSERT_TRUE(overlay->IsRecording());
    const RECT bar = overlay.PosOf(L"gif_bar");
    const POINT onBar = overlay.ToScreen(POINT{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2});
    const POINT inSelection = overlay.ToScreen(POINT{kArea.left + 60, kArea.top + 60});
    const POINT elsewhere = overlay.ToScreen(POINT{20, 20});
    EXPECT_EQ(SendMessageW(overlay.Handle(), WM_NCHITTEST, 0, MAKELPARAM(onBar.x, onBar.y)), HTCLIENT);
    EXPECT_EQ(SendMessageW(overlay.Handle(), WM_NCHITTEST, 0, MAKELPARAM(inSelection.x, inSelection.y)),
              HTTRANSPARENT);
    EXPECT_EQ(SendMessageW(overlay.Handle(), WM_NCHITTEST, 0, MAKELPARAM(elsewhere.x, elsewhere.y)), HTTRANSPARENT);

    for (int i = 0; i < 7; ++i) SendMessageW(overlay.Handle(), WM_TIMER, kTimerRecordingClock, 0);
    EXPECT_EQ(overlay->GetRecordingSeconds(), 7);
    EXPECT_EQ(std::wstring(overlay.Control(L"size_label")->GetText().GetData()), L"● 录制中 00:07 / 05:00");
    EXPECT_TRUE(overlay.IsShown(L"size_label"));
    SaveScreenArtifact(L"gif-recording-clock.png");

    // Hot-key actions wait for the recording to end.
    EXPECT_FALSE(overlay->RunHotKeyAction(kHotKeyPin));
    overlay->OnExitClicked();
    EXPECT_FALSE(overlay->IsRecording());
    EXPECT_TRUE(overlay.IsOpen());
    EXPECT_NE(std::wstring(overlay.Control(L"size_label")->GetText().GetData()).find(L" X "), std::wstring::npos);
}

// Escape is the only way to discard a recording: the overlay turned
// layered and click-through keeps the keyboard wherever the pointer is.
TEST(GifRecording, EscapeFromTheKeyboardDiscardsItWhereverThePointerIs) {
    ClearSettingsFile();
    struct Case {
        const char* where;
        POINT point;  // client coordinates of the overlay
    };
    const Case cases[] = {
        {"in the selection", POINT{kArea.left + 60, kArea.top + 60}},
        {"beside it", POINT{kArea.right + 80, kArea.top + 40}},
    };
    for (const Case& c : cases) {
        GifBarOpen open;
        Overlay& overlay = open.overlay_;
        open.StartRecording();
        ASSERT_TRUE(overlay->IsRecording()) << c.where;
        const POINT pointer = overlay.ToScreen(c.point);
        SetCursorPos(pointer.x, pointer.y);
        QelixTest::PumpFor(300);
        QelixTest::PressKey("Escape");
        EXPECT_TRUE(QelixTest::PumpUntil([&] { return !overlay->IsRecording(); }, 2000)) << c.where;
        EXPECT_TRUE(overlay.IsOpen()) << c.where;
    }
}

TEST(GifRecording, AStopBeforeTheFirstFrameSaysNothingWasRecorded) {
    ClearSettingsFile();
    GifBarOpen open;
    Overlay& overlay = open.overlay_;
    open.StartRecording();
    ASSERT_TRUE(overlay->IsRecording());
    EXPECT_FALSE(overlay->StopRecording(true));
    EXPECT_EQ(overlay.ToastText(), L"这次录制没有采到画面");
    EXPECT_TRUE(overlay.IsOpen());
    EXPECT_TRUE(overlay.IsShown(L"gif_bar"));
    QelixTest::PumpFor(100);
    EXPECT_FALSE(overlay->IsRecording());
}

TEST(GifRecording, ARecordingTheEditorCannotReadKeepsTheOverlayOpen) {
    ClearSettingsFile();
    GifBarOpen open;
    Overlay& overlay = open.overlay_;
    const std::wstring recording = QelixTest::OutputPath(L"unreadable-recording.gif");
    const char header[] = "GIF89a\x28\x00\x1e\x00";
    ASSERT_EQ(WriteWholeFile(recording, header, sizeof header - 1), FileWriteResult::Written);
    EXPECT_FALSE(overlay->OpenGifEditor(recording));
    EXPECT_EQ(OpenGifEditor(), nullptr);
    EXPECT_EQ(GetFileAttributesW(recording.c_str()), INVALID_FILE_ATTRIBUTES);
    QelixTest::PumpFor(50);
    EXPECT_TRUE(overlay.IsOpen());
    EXPECT_TRUE(overlay.IsShown(L"toast"));
    EXPECT_EQ(overlay.ToastText(), L"录制结果打不开，请重试");
}

// During a recording the program under the selection, another process's
// window, takes the user's click, and with it the keys typed after it.
TEST(GifRecording, AnotherProgramUnderTheSelectionGetsClicksAndKeysWhileRecording) {
    ClearSettingsFile();
    RECT area = kArea;
    OffsetRect(&area, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN));
    QelixTest::NotepadWindow notepad(area);
    ASSERT_NE(notepad.Handle(), nullptr);
    Overlay overlay;
    overlay.Select(POINT{kArea.left + 20, kArea.top + 20}, POINT{kArea.right - 20, kArea.bottom - 20});
    overlay->OnGifClicked();
    overlay->OnGifActionClicked();
    RunCountdownToTheEnd(overlay);
    ASSERT_TRUE(overlay->IsRecording());
    SetForegroundWindow(overlay.Handle());
    QelixTest::PumpFor(200);
    ASSERT_FALSE(notepad.IsForeground());

    const POINT inText = overlay.ToScreen(POINT{kArea.left + 150, kArea.top + 120});
    const RECT text = notepad.TextRect();
    ASSERT_TRUE(PtInRect(&text, inText));
    XInput("mousemove " + std::to_string(inText.x) + " " + std::to_string(inText.y) + " sleep 0.1 click 1",
           [&] { return notepad.IsForeground(); });
    EXPECT_TRUE(notepad.IsForeground());
    XInput("type --delay 50 qelix", [&] { return notepad.Text() == L"qelix"; });
    EXPECT_EQ(notepad.Text(), L"qelix");
    EXPECT_TRUE(overlay->IsRecording());
    SaveScreenArtifact(L"gif-recording-over-notepad.png");
    overlay->StopRecording(false);
}

// Another program's window dragged by its title bar over the GIF bar while
// recording stays below it: the stop button shows and takes the click.
TEST(GifRecording, AWindowDraggedOverTheBarLeavesTheStopButtonOnTop) {
    ClearSettingsFile();
    RECT beside{kArea.right + 80, kArea.bottom + 40, kArea.right + 400, kArea.bottom + 260};
    OffsetRect(&beside, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN));
    QelixTest::NotepadWindow notepad(beside);
    ASSERT_NE(notepad.Handle(), nullptr);
    GifBarOpen open;
    Overlay& overlay = open.overlay_;
    open.StartRecording();
    ASSERT_TRUE(overlay->IsRecording());
    QelixTest::PumpFor(kLiveAreaShownMs + 300);

    const RECT button = overlay.PosOf(L"gif_action_button");
    const POINT buttonLeftTop = overlay.ToScreen(POINT{button.left, button.top});
    const RECT onScreen{buttonLeftTop.x, buttonLeftTop.y, buttonLeftTop.x + button.right - button.left,
                        buttonLeftTop.y + button.bottom - button.top};
    RECT before{};
    GetWindowRect(notepad.Handle(), &before);
    // The title bar is taken beside its left end and let go where the
    // window covers the button.
    const POINT grip{before.left + 40, before.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2};
    const POINT dropped{grip.x + onScreen.left - 30 - before.left, grip.y + onScreen.top - 40 - before.top};
    ASSERT_TRUE(XDrag(grip, dropped, 6));
    QelixTest::PumpFor(500);
    RECT after{};
    GetWindowRect(notepad.Handle(), &after);
    RECT covered{};
    ASSERT_TRUE(IntersectRect(&covered, &after, &onScreen)) << "the window was not dragged over the bar";
    ASSERT_TRUE(EqualRect(&covered, &onScreen)) << "the window covers only part of the button";
    SaveScreenArtifact(L"gif-recording-window-dragged-over.png");

    const QelixTest::Picture shown = QelixTest::ScreenPicture(onScreen);
    const int red = shown.Count(RECT{0, 0, shown.width, shown.height},
                                [](uint32_t rgb) { return rgb == 0xF54A45 || rgb == 0xD83931; });
    EXPECT_GT(red, shown.width * shown.height / 2) << "the stop button is hidden";
    XInput("mousemove " + std::to_string((onScreen.left + onScreen.right) / 2) + " " +
               std::to_string((onScreen.top + onScreen.bottom) / 2) + " sleep 0.1 click 1",
           [&] { return !overlay.IsOpen(); });
    // The stop hands the recording to the editor and closes the overlay.
    EXPECT_TRUE(overlay.WaitClosed()) << "the click did not reach the stop button";
    if (GifEditWnd* editor = OpenGifEditor()) {
        SendMessageW(editor->GetHWND(), WM_CLOSE, 0, 0);
        QelixTest::PumpUntil([&] { return OpenGifEditor() == nullptr; }, 2000);
    }
}

TEST(GifRecording, NeedsASelection) {
    ClearSettingsFile();
    Overlay overlay;
    overlay->OnGifClicked();
    EXPECT_FALSE(overlay.IsShown(L"gif_bar"));
    EXPECT_EQ(overlay.ToastText(), L"请先框选要录制的区域");
}

}  // namespace
}  // namespace OverlayTest
