#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "app/capture/GifRecorder.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/support/HostTools.h"
#include "tests/support/NotepadWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestWindow.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A window that paints a fixed picture (blue, green, red bytes per pixel).
class PictureWindow {
public:
    explicit PictureWindow(std::vector<uint8_t> bgra) : window_(kWidth, kHeight, Procedure) {
        picture_ = std::move(bgra);
        // On top, and away from where other tests' windows open, so that
        // nothing else shows in the recorded rectangle.
        SetWindowPos(window_.Handle(), HWND_TOPMOST, 900, 500, 0, 0, SWP_NOSIZE);
        InvalidateRect(window_.Handle(), nullptr, FALSE);
        SetForegroundWindow(window_.Handle());
        QelixTest::PumpFor(300);
    }
    ~PictureWindow() { picture_.clear(); }

    // The client area in screen coordinates.
    RECT ScreenRect() const {
        POINT origin = {0, 0};
        ClientToScreen(window_.Handle(), &origin);
        return RECT{origin.x, origin.y, origin.x + kWidth, origin.y + kHeight};
    }

    static std::vector<uint8_t> Rgb() {
        std::vector<uint8_t> rgb;
        for (size_t i = 0; i < picture_.size(); i += 4) {
            rgb.insert(rgb.end(), {picture_[i + 2], picture_[i + 1], picture_[i]});
        }
        return rgb;
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_ERASEBKGND) return 1;
        if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (!picture_.empty()) {
            BITMAPINFO info = {};
            info.bmiHeader.biSize = sizeof(info.bmiHeader);
            info.bmiHeader.biWidth = kWidth;
            info.bmiHeader.biHeight = -kHeight;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, picture_.data(), &info, DIB_RGB_COLORS);
        }
        EndPaint(window, &paint);
        return 0;
    }

    static std::vector<uint8_t> picture_;
    QelixTest::TestWindow window_;
};
std::vector<uint8_t> PictureWindow::picture_;

std::vector<uint8_t> Solid(uint8_t blue, uint8_t green, uint8_t red) {
    std::vector<uint8_t> bgra;
    for (int i = 0; i < kWidth * kHeight; ++i) bgra.insert(bgra.end(), {blue, green, red, 255});
    return bgra;
}

// Waits until a recording with a time limit has ended by itself.
bool WaitForEnd(const GifRecorder& recorder) {
    return QelixTest::PumpUntil([&] { return !recorder.IsRunning(); }, 15000);
}

struct Check {
    bool passed;
    std::string output;
    int differing;  // pixels of the first frame unlike the picture
    int shownMs;    // how long the images last in all
};

int NumberAfter(const std::string& output, const std::string& name) {
    const size_t marker = output.rfind(name + "=");
    return marker == std::string::npos ? -1 : std::atoi(output.c_str() + marker + name.size() + 1);
}

// The recording must show `frames` frames of `delayMs` each, in `images`
// images of the file (-1: any number); frames in a row that look the same
// are one image.
Check CheckRecording(const std::wstring& gif, int frames, int delayMs, int images, const std::vector<uint8_t>& rgb,
                     int width = kWidth, int height = kHeight) {
    const std::wstring raw = QelixTest::OutputPath(L"first-frame.rgb");
    ShellTest::WriteFileBytes(raw, rgb.data(), rgb.size());
    using QelixTest::ShellQuote;
    const auto result = QelixTest::RunHost(
        std::string(QelixTest::kHostPython) + " " +
        ShellQuote(QelixTest::SourceUnixPath("tests/app/capture/check_recording.py")) + " " +
        ShellQuote(QelixTest::UnixPath(gif)) + " " + std::to_string(width) + " " + std::to_string(height) + " " +
        std::to_string(frames) + " " + std::to_string(delayMs) + " " + std::to_string(images) + " " +
        ShellQuote(QelixTest::UnixPath(raw)));
    return {result.exitCode == 0, result.output, NumberAfter(result.output, "differing"),
            NumberAfter(result.output, "shown")};
}

void MoveCursorAway() {
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2);
}

// Points TMP at another folder for one test.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::wstring& folder) {
        wchar_t old[MAX_PATH] = {};
        hadOld_ = GetEnvironmentVariableW(L"TMP", old, MAX_PATH) > 0;
        old_ = old;
        SetEnvironmentVariableW(L"TMP", folder.c_str());
    }
    ~TemporaryFolder() { SetEnvironmentVariableW(L"TMP", hadOld_ ? old_.c_str() : nullptr); }

private:
    bool hadOld_ = false;
    std::wstring old_;
};

// A recording limited to one second, at `delayMs` a frame, lasts from its
// first grab to the end of the frame that reached the second. Grabs that
// keep up make that exactly the nominal frames; late ones, merged into
// longer frames, may shift it, but never by a whole frame (and the
// hundredths' rounding).
void ExpectLastsOneSecond(const Check& check, int delayMs) {
    EXPECT_TRUE(check.passed) << check.output;
    EXPECT_GE(check.shownMs, 1000) << check.output;
    EXPECT_LE(check.shownMs, 1000 + delayMs) << check.output;
}

TEST(GifRecorder, TimeLimitEndsTheRecordingWithTheFrameThatReachesIt) {
    PictureWindow window(Solid(0x30, 0x90, 0xE0));
    MoveCursorAway();
    struct Case {
        int rate, limit;
        int frames, delayMs;  // at most that many frames, as many as grabs that keep up give
    };
    const Case cases[] = {
        {15, 1, 15, 70},   // 14 frames are 0.98 s, the 15th reaches the second
        {30, 1, 25, 40},   // above 25 frames per second records at 25
        {0, 1, 1, 1000},   // below 1 records at 1
    };
    for (const Case& c : cases) {
        GifRecorder recorder;
        ASSERT_TRUE(recorder.Start(window.ScreenRect(), c.rate, c.limit)) << c.rate;
        ASSERT_TRUE(WaitForEnd(recorder)) << c.rate;
        EXPECT_GE(recorder.FramesWritten(), 1) << c.rate;
        EXPECT_LE(recorder.FramesWritten(), c.frames) << c.rate;
        EXPECT_EQ(recorder.ElapsedSeconds(), 1) << c.rate;
        const std::wstring path = recorder.Stop();
        ASSERT_FALSE(path.empty()) << c.rate;
        SCOPED_TRACE(c.rate);
        // The window stays still: one image as long as the recording.
        const Check check = CheckRecording(path, -1, 10, 1, PictureWindow::Rgb());
        ExpectLastsOneSecond(check, c.delayMs);
        EXPECT_EQ(check.differing, 0);
        DeleteFileW(path.c_str());
    }
}

// A recorder whose every grab takes as long as a large screen's does.
class SlowGrabRecorder : public GifRecorder {
public:
    static constexpr DWORD kGrabMs = 150;

    ~SlowGrabRecorder() override { Stop(); }

protected:
    void GrabFrame(ScreenSurface& surface) override {
        Sleep(kGrabMs);
        GifRecorder::GrabFrame(surface);
    }
};

// Grabs slower than the frame rate asks for: fewer frames, each shown for
// the time that really passed until the next, so the file plays as long
// as the recording took.
TEST(GifRecorder, SlowGrabsStillPlayForTheTimeRecorded) {
    PictureWindow window(Solid(0x20, 0x70, 0xB0));
    MoveCursorAway();
    SlowGrabRecorder recorder;
    const uint64_t started = GetTickCount64Compat();
    ASSERT_TRUE(recorder.Start(window.ScreenRect(), 15, 0));
    // A loaded machine may start the worker late: the file's time counts
    // from its first grab, which is before its first frame is written.
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return recorder.FramesWritten() >= 1; }, 20000));
    const uint64_t firstWritten = GetTickCount64Compat();
    QelixTest::PumpFor(2000);
    EXPECT_GE(recorder.ElapsedSeconds(), 1);
    const int runningMs = static_cast<int>(GetTickCount64Compat() - firstWritten);
    const std::wstring path = recorder.Stop();
    const int recordedMs = static_cast<int>(GetTickCount64Compat() - started);
    ASSERT_FALSE(path.empty());
    const Check check = CheckRecording(path, -1, 10, 1, PictureWindow::Rgb());
    EXPECT_TRUE(check.passed) << check.output;
    // No longer than from the start to the stop, no shorter than the time
    // it ran after its first frame was written, but for a grab.
    const int grabMs = static_cast<int>(SlowGrabRecorder::kGrabMs);
    EXPECT_LE(check.shownMs, recordedMs + grabMs) << check.output;
    EXPECT_GE(check.shownMs, runningMs - grabMs) << check.output;
    DeleteFileW(path.c_str());
}

// A window that shows the milliseconds since it opened as 16 cells across
// it, the highest bit first, black for 1, and draws them anew every 10 ms.
class ClockWindow {
public:
    static constexpr int kBits = 16;

    ClockWindow() : window_(kWidth, kHeight, Procedure) {
        origin_ = GetTickCount64Compat();
        SetWindowPos(window_.Handle(), HWND_TOPMOST, 900, 500, 0, 0, SWP_NOSIZE);
        SetTimer(window_.Handle(), 1, 10, nullptr);
        QelixTest::PumpFor(300);
    }
    ~ClockWindow() { KillTimer(window_.Handle(), 1); }

    RECT ScreenRect() const {
        POINT origin = {0, 0};
        ClientToScreen(window_.Handle(), &origin);
        return RECT{origin.x, origin.y, origin.x + kWidth, origin.y + kHeight};
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_TIMER) InvalidateRect(window, nullptr, FALSE);
        if (message == WM_ERASEBKGND) return 1;
        if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        const uint64_t now = GetTickCount64Compat() - origin_;
        const int cell = kWidth / kBits;
        for (int bit = 0; bit < kBits; ++bit) {
            const RECT rect{bit * cell, 0, (bit + 1) * cell, kHeight};
            const bool set = (now >> (kBits - 1 - bit)) & 1;
            FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(set ? BLACK_BRUSH : WHITE_BRUSH)));
        }
        EndPaint(window, &paint);
        return 0;
    }

    static uint64_t origin_;
    QelixTest::TestWindow window_;
};
uint64_t ClockWindow::origin_ = 0;

// A recorder whose every fourth grab stalls before it takes the pixels.
class StallingRecorder : public GifRecorder {
public:
    static constexpr DWORD kStallMs = 600;

    ~StallingRecorder() override { Stop(); }

protected:
    void GrabFrame(ScreenSurface& surface) override {
        if (grabs_++ % 4 == 3) Sleep(kStallMs);
        GifRecorder::GrabFrame(surface);
    }

private:
    int grabs_ = 0;
};

// Each image starts in the file when the clock it shows was on the screen,
// also after a grab that stalled: the movement plays when it happened.
TEST(GifRecorder, FramesPlayWhenTheirPixelsWereTaken) {
    ClockWindow window;
    MoveCursorAway();
    StallingRecorder recorder;
    ASSERT_TRUE(recorder.Start(window.ScreenRect(), 10, 0));
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return recorder.FramesWritten() >= 16; }, 30000));
    const std::wstring path = recorder.Stop();
    ASSERT_FALSE(path.empty());
    using QelixTest::ShellQuote;
    const auto result = QelixTest::RunHost(std::string(QelixTest::kHostPython) + " " +
                                           ShellQuote(QelixTest::SourceUnixPath("tests/app/capture/frame_clocks.py")) +
                                           " " + ShellQuote(QelixTest::UnixPath(path)) + " " +
                                           std::to_string(ClockWindow::kBits));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::istringstream lines(result.output);
    int start = 0;
    int clock = 0;
    int firstClock = -1;
    int images = 0;
    // The clock on the screen may lag its window's by a repaint and a
    // flush; a frame may stand for its due time up to an interval before.
    constexpr int kToleranceMs = 100 + 60;
    while (lines >> start >> clock) {
        if (firstClock < 0) firstClock = clock;
        EXPECT_NEAR(start, clock - firstClock, kToleranceMs) << "image " << images << "\n" << result.output;
        ++images;
    }
    EXPECT_GE(images, 16) << result.output;
    DeleteFileW(path.c_str());
}

TEST(GifRecorder, StopEndsARunningRecordingAndKeepsTheFile) {
    std::vector<uint8_t> picture = Solid(0, 0, 0);
    // 192 colours: the frames are stored without colour reduction.
    for (size_t i = 0; i < picture.size(); i += 4) picture[i + (i / 4 % 3)] = static_cast<uint8_t>(i / 4 % 64 * 4);
    PictureWindow window(picture);
    MoveCursorAway();
    GifRecorder recorder;
    ASSERT_TRUE(recorder.Start(window.ScreenRect(), 10, 0));
    EXPECT_FALSE(recorder.Start(window.ScreenRect(), 10, 0));  // one recording at a time
    // Wait for frames rather than for a time: a loaded machine may start the worker late.
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return recorder.FramesWritten() >= 2; }, 20000));
    EXPECT_TRUE(recorder.IsRunning());
    const std::wstring path = recorder.Stop();
    EXPECT_FALSE(recorder.IsRunning());
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path.find(L"qelix_rec_"), std::wstring::npos);
    EXPECT_GE(recorder.FramesWritten(), 2);
    // Each frame shown at least its delay; longer where a grab came late.
    const Check check = CheckRecording(path, -1, 10, -1, PictureWindow::Rgb());
    EXPECT_TRUE(check.passed) << check.output;
    EXPECT_GE(check.shownMs, recorder.FramesWritten() * 100) << check.output;
    EXPECT_EQ(check.differing, 0);
    DeleteFileW(path.c_str());

    // The recorder can record again, into a new file, also in a temporary
    // folder whose name is outside the ANSI code page.
    const std::wstring folder = QelixTest::OutputPath(L"临时_\u0416\u03A9");
    CreateDirectoryW(folder.c_str(), nullptr);
    TemporaryFolder temporary(folder + L"\\");
    ASSERT_TRUE(recorder.Start(window.ScreenRect(), 25, 1));
    ASSERT_TRUE(WaitForEnd(recorder));
    const std::wstring second = recorder.Stop();
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.rfind(folder, 0), 0u);
    ExpectLastsOneSecond(CheckRecording(second, -1, 10, -1, PictureWindow::Rgb()), 40);
    DeleteFileW(second.c_str());
}

// A recording that reached its limit stays the owner's until Stop collects
// it: a new start is refused instead of dropping the finished file.
TEST(GifRecorder, EndedRecordingWaitsForStopBeforeTheNextStart) {
    PictureWindow window(Solid(0x40, 0x80, 0xC0));
    MoveCursorAway();
    GifRecorder recorder;
    ASSERT_TRUE(recorder.Start(window.ScreenRect(), 25, 1));
    ASSERT_TRUE(WaitForEnd(recorder));
    EXPECT_FALSE(recorder.Start(window.ScreenRect(), 25, 1));
    const std::wstring path = recorder.Stop();
    ASSERT_FALSE(path.empty());
    ExpectLastsOneSecond(CheckRecording(path, -1, 10, -1, PictureWindow::Rgb()), 40);
    DeleteFileW(path.c_str());

    ASSERT_TRUE(recorder.Start(window.ScreenRect(), 25, 1));
    ASSERT_TRUE(WaitForEnd(recorder));
    const std::wstring next = recorder.Stop();
    ASSERT_FALSE(next.empty());
    DeleteFileW(next.c_str());
}

TEST(GifRecorder, CursorIsDrawnWhenItReachesIntoTheRectangle) {
    PictureWindow window(Solid(0xFF, 0xFF, 0x00));
    // Inside the window, so that the cursor shown around it is the window's.
    RECT rect = window.ScreenRect();
    rect.left += 60;
    rect.top += 60;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const std::vector<uint8_t> yellow = PictureWindow::Rgb();
    struct Case {
        int outside;  // pixels between the hotspot and the rectangle's top-left corner
        bool drawn;
    };
    for (const Case c : {Case{5, true}, Case{-20, true}, Case{40, false}}) {
        SetCursorPos(rect.left - c.outside, rect.top - c.outside);
        QelixTest::PumpFor(100);
        GifRecorder recorder;
        ASSERT_TRUE(recorder.Start(rect, 1, 1));
        ASSERT_TRUE(WaitForEnd(recorder));
        const std::wstring path = recorder.Stop();
        ASSERT_FALSE(path.empty());
        const std::vector<uint8_t> expected(yellow.begin(), yellow.begin() + width * height * 3);
        const Check check = CheckRecording(path, 1, 1000, 1, expected, width, height);
        EXPECT_TRUE(check.passed) << check.output;
        EXPECT_EQ(check.differing > 0, c.drawn) << c.outside << ": " << check.differing;
        DeleteFileW(path.c_str());
    }
    MoveCursorAway();
}

// The pointer over another program's window (notepad's text, or the
// desktop beside it) while that program holds the keyboard: its cursor
// cannot be read from here, yet a pointer shows in the frames.
TEST(GifRecorder, PointerOverAnotherProgramsWindowIsInTheFrames) {
    QelixTest::NotepadWindow notepad;
    ASSERT_NE(notepad.Handle(), nullptr);
    const RECT text = notepad.TextRect();
    struct Case {
        const char* name;
        POINT pointer;
    };
    const Case cases[] = {
        {"notepad's text", {(text.left + text.right) / 2, (text.top + text.bottom) / 2}},
        {"the desktop", {QelixTest::NotepadWindow::kTopLeft.right + 200, (text.top + text.bottom) / 2}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(notepad.TakeKeyboard()) << c.name;
        // Moved by the X server, as the user's hand moves it.
        QelixTest::RunHost("xdotool mousemove " + std::to_string(c.pointer.x) + " " + std::to_string(c.pointer.y));
        QelixTest::PumpFor(300);
        // Clear of notepad's caret, at the start of its text.
        const RECT rect{c.pointer.x - 40, c.pointer.y - 30, c.pointer.x + 120, c.pointer.y + 90};
        const QelixTest::Picture screen = QelixTest::ScreenPicture(rect);  // the X screen has no pointer in it
        ASSERT_FALSE(screen.IsEmpty()) << c.name;
        std::vector<uint8_t> rgb;
        for (uint32_t pixel : screen.pixels) {
            rgb.insert(rgb.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
        }
        GifRecorder recorder;
        ASSERT_TRUE(recorder.Start(rect, 1, 1)) << c.name;
        ASSERT_TRUE(WaitForEnd(recorder)) << c.name;
        const std::wstring path = recorder.Stop();
        ASSERT_FALSE(path.empty()) << c.name;
        const Check check = CheckRecording(path, 1, 1000, 1, rgb, kWidth, kHeight);
        EXPECT_TRUE(check.passed) << c.name << ": " << check.output;
        EXPECT_GT(check.differing, 20) << c.name << ": no pointer in the frame";
        if (c.pointer.x < text.right) {
            using QelixTest::ShellQuote;
            QelixTest::RunHost(std::string(QelixTest::kHostPython) +
                               " -c 'import sys; from PIL import Image; "
                               "Image.open(sys.argv[1]).convert(\"RGB\").save(sys.argv[2])' " +
                               ShellQuote(QelixTest::UnixPath(path)) + " " +
                               ShellQuote(QelixTest::UnixPath(QelixTest::ArtifactPath(L"gif-pointer-over-other-window.png"))));
        }
        DeleteFileW(path.c_str());
    }
    MoveCursorAway();
}

TEST(GifRecorder, RefusedRectangles) {
    GifRecorder recorder;
    EXPECT_EQ(recorder.Stop(), L"");  // nothing started
    EXPECT_FALSE(recorder.Start(RECT{0, 0, 70000, 10}, 15, 0));
    EXPECT_FALSE(recorder.Start(RECT{0, 0, 10, 70000}, 15, 0));
    EXPECT_FALSE(recorder.Start(RECT{10, 10, 10, 20}, 15, 0));
    EXPECT_FALSE(recorder.Start(RECT{10, 20, 30, 10}, 15, 0));
    EXPECT_FALSE(recorder.IsRunning());
}

TEST(GifRecorder, FailedRecordingLeavesNoFile) {
    PictureWindow window(ShellTest::MakeNoise(kWidth, kHeight));
    MoveCursorAway();
    {
        // The file cannot be created.
        TemporaryFolder temporary(QelixTest::OutputPath(L"no-such-folder\\"));
        GifRecorder recorder;
        ASSERT_TRUE(recorder.Start(window.ScreenRect(), 25, 1));
        ASSERT_TRUE(WaitForEnd(recorder));
        EXPECT_EQ(recorder.Stop(), L"");
    }
    {
        // No frame buffer can be made for a rectangle this large.
        const std::wstring folder = QelixTest::OutputPath(L"no-frame-buffer");
        CreateDirectoryW(folder.c_str(), nullptr);
        TemporaryFolder temporary(folder + L"\\");
        GifRecorder recorder;
        ASSERT_TRUE(recorder.Start(RECT{0, 0, 40000, 40000}, 25, 1));
        ASSERT_TRUE(WaitForEnd(recorder));
        EXPECT_EQ(recorder.Stop(), L"");
        EXPECT_EQ(QelixTest::RunHost("ls -A " + QelixTest::ShellQuote(QelixTest::UnixPath(folder))).output, "");
    }
    ShellTest::SmallDisk disk;
    if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill";
    {
        // The disk fills up: a noisy frame does not fit in 4 KiB.
        TemporaryFolder temporary(disk.Path(L""));
        GifRecorder recorder;
        ASSERT_TRUE(recorder.Start(window.ScreenRect(), 25, 1));
        ASSERT_TRUE(WaitForEnd(recorder));
        EXPECT_EQ(recorder.Stop(), L"");
    }
    const auto listing = QelixTest::RunHost("ls -A " + QelixTest::ShellQuote(QelixTest::UnixPath(disk.Path(L""))));
    EXPECT_EQ(listing.output, "");
}

TEST(GifRecorder, StopBeforeAnyFrameLeavesNoFile) {
    PictureWindow window(Solid(0x10, 0x20, 0x30));
    const std::wstring folder = QelixTest::OutputPath(L"stopped-at-once");
    CreateDirectoryW(folder.c_str(), nullptr);
    TemporaryFolder temporary(folder + L"\\");
    GifRecorder recorder;
    ASSERT_TRUE(recorder.Start(window.ScreenRect(), 1, 0));
    const std::wstring path = recorder.Stop();
    // The worker may have added its first frame before the stop arrived.
    if (recorder.FramesWritten() == 0) {
        EXPECT_EQ(path, L"");
    } else {
        EXPECT_TRUE(ShellTest::FileExists(path));
        DeleteFileW(path.c_str());
    }
    const auto listing = QelixTest::RunHost("ls -A " + QelixTest::ShellQuote(QelixTest::UnixPath(folder)));
    EXPECT_EQ(listing.output, "");
}

TEST(GifRecorder, TemporaryPathNamesProcessAndTick) {
    const std::wstring path = MakeRecordingTempPath();
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    EXPECT_EQ(path.rfind(folder, 0), 0u);
    const std::wstring prefix = L"qelix_rec_" + std::to_wstring(GetCurrentProcessId()) + L"_";
    EXPECT_EQ(path.compare(wcslen(folder), prefix.size(), prefix), 0) << path;
    EXPECT_EQ(path.substr(path.size() - 4), L".gif");
}

}  // namespace
