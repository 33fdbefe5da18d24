// Figures for the capture engines and image writers:
//   stitching 200 scrolled 1920 x 1080 frames, against a plain memcmp of them;
//   stitching a UI-like page (sticky header and footer, a floating button;
//   then one beside a classic scroll bar whose thumb follows the page)
//   scrolled by wheel steps and by page-sized jumps;
//   a step's cost once the image holds 1,000 rows and once it holds 30,000,
//   its preview shown by a bitmap of the whole image or by a scaled copy
//   kept up to date from what the step changed;
//   recording 10 s of a 1280 x 720 region at 15 frames per second;
//   a 1920 x 1080 screenshot as lossless WebP and as PDF, against cwebp.
#include <windows.h>
#include <gdiplus.h>

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/capture/GifRecorder.h"
#include "app/capture/RecordingTimeline.h"
#include "app/capture/ScrollStitcher.h"
#include "app/capture/StitchPreview.h"
#include "app/shell/PdfWriter.h"
#include "app/shell/ScreenSurface.h"
#include "app/shell/WebPImage.h"
#include "tests/support/BenchGoal.h"
#include "tests/support/BenchScreenshot.h"
#include "tests/support/BenchTimer.h"
#include "tests/support/HostTools.h"
#include "tests/support/SyntheticPage.h"
#include "tests/support/TestWindow.h"
#include "tests/support/ViewStitcher.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A text-like page: lines of short dark strokes on white, a toolbar header.
std::vector<uint8_t> MakePage(int width, int rows, uint32_t seed) {
    // All bytes at 255 make every pixel white and opaque; the strokes below leave the alpha byte
    // alone.
    std::vector<uint8_t> page(static_cast<size_t>(width) * rows * 4, 255);
    for (int y = 0; y < rows; ++y) {
        // Lines of 14 text rows with 10 blank rows between them.
        const bool textRow = (y % 24) < 14;
        for (int x = 0; x < width && textRow; ++x) {
            // A linear congruential generator; the unsigned overflow is the intended wrap at 2^32.
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so about 5 pixels in 16 are drawn. The grey is taken
            // from the eight bits below them, not from those tested.
            if ((seed >> 28) < 5) {
                uint8_t* pixel = &page[(static_cast<size_t>(y) * width + x) * 4];
                pixel[0] = pixel[1] = pixel[2] = static_cast<uint8_t>(seed >> 20);
            }
        }
    }
    return page;
}

// A stitcher that reads its frames from memory instead of the screen: a fixed header above a
// window into the content. It keeps references to both buffers, which therefore have to outlive
// it.
class PageStitcher : public ScrollStitcher {
public:
    PageStitcher(const std::vector<uint8_t>& header, const std::vector<uint8_t>& content, int width, int rows)
        : header_(header), content_(content), width_(width), rows_(rows) {}
    // The first content row in view. The caller sets it before each Step, and there have to be
    // enough content rows below it to fill the frame.
    int offset = 0;

    void View(StitchFrame* frame) const {
        const size_t rowBytes = static_cast<size_t>(width_) * 4;
        frame->width = width_;
        frame->height = rows_;
        frame->pixels.resize(rowBytes * rows_);
        std::memcpy(frame->pixels.data(), header_.data(), header_.size());
        // The content fills what the header leaves. In BenchStitching that is 1020 rows; the last
        // offset, 200 * 37 = 7400, reads up to row 8420 of 8480.
        std::memcpy(frame->pixels.data() + header_.size(), content_.data() + offset * rowBytes,
                    frame->pixels.size() - header_.size());
    }

protected:
    // Makes the frame through View, so the memcmp run, which calls View itself, pays for the same
    // copying.
    bool GrabFrame(StitchFrame* frame) override {
        View(frame);
        return true;
    }

private:
    const std::vector<uint8_t>& header_;
    const std::vector<uint8_t>& content_;
    int width_;
    int rows_;
};

void BenchStitching() {
    const int width = 1920, rows = 1080, headerRows = 60, frames = 200, scroll = 37;
    const std::vector<uint8_t> header = MakePage(width, headerRows, 1);
    const std::vector<uint8_t> content = MakePage(width, rows + frames * scroll, 2);
    PageStitcher stitcher(header, content, width, rows);
    // Starts from the view at offset 0, which is why the loop begins at 1.
    stitcher.Start(RECT{0, 0, width, rows});
    int added = 0;
    const auto start = Clock::now();
    for (int i = 1; i <= frames; ++i) {
        stitcher.offset = i * scroll;
        const StitchResult result = stitcher.Step(1);
        // Only rows the stitcher reports as added count, so a step that finds no match shows up as
        // a shortfall from the 200 * 37 = 7400 rows expected.
        if (result.type == StitchResult::kRowsAdded) added += result.rows;
    }
    const double stitchMs = MillisecondsSince(start) / frames;

    // The same frames produced and compared with memcmp only.
    StitchFrame previous, current;
    stitcher.offset = 0;
    // The first frame is made before the clock starts, so that each timed pass makes one frame and
    // compares it once.
    stitcher.View(&previous);
    // Volatile keeps the compiler from dropping the comparisons, whose result nothing else uses.
    volatile int differing = 0;
    const auto compareStart = Clock::now();
    for (int i = 1; i <= frames; ++i) {
        stitcher.offset = i * scroll;
        stitcher.View(&current);
        differing = differing + (std::memcmp(previous.pixels.data(), current.pixels.data(), current.pixels.size()) != 0);
        // The frame just made becomes the one the next is compared with.
        std::swap(previous, current);
    }
    const double compareMs = MillisecondsSince(compareStart) / frames;
    std::printf("stitch: %d frames of %dx%d, %d of %d rows added, %.2f ms per frame; memcmp %.2f ms per frame "
                "(frame copy included); ratio %.1f\n",
                frames, width, rows, added, frames * scroll, stitchMs, compareMs, stitchMs / compareMs);
}

void BenchStitchingPage(const char* name, const QelixTest::SyntheticPage::Layout& layout) {
    const QelixTest::SyntheticPage page(layout);
    const int contentView = page.ContentViewRows();
    struct Run {
        const char* name;
        int move, frames;
    };
    // Wheel steps overlap widely, while jumps leave the stitcher little to match. With 960 content
    // rows in view, a jump is 928 rows and twenty of them cover 18,560.
    const Run runs[] = {{"wheel steps of 120 rows", 120, 100},
                        {"jumps leaving 32 rows of overlap", contentView - 32, 20}};
    for (const Run& run : runs) {
        // The best of three captures: the image's growth makes single runs vary.
        int added = 0;
        double stitchMs = 1e300;
        for (int round = 0; round < 3; ++round) {
            // A new stitcher in each round, so each capture starts with a small image and goes
            // through the same growth.
            QelixTest::ViewStitcher stitcher(page);
            stitcher.Start(RECT{0, 0, layout.width, layout.viewRows});
            // Reset with the round, so the printed count belongs to one capture and not to all
            // three.
            added = 0;
            const auto start = Clock::now();
            for (int i = 1; i <= run.frames; ++i) {
                stitcher.offset = i * run.move;
                const StitchResult result = stitcher.Step(1);
                if (result.type == StitchResult::kRowsAdded) added += result.rows;
            }
            stitchMs = std::min(stitchMs, MillisecondsSince(start) / run.frames);
        }
        std::vector<uint8_t> view;
        const auto viewStart = Clock::now();
        // Draws the same views without stitching. The stitcher's time includes this drawing, so
        // the difference between the two is the cost of stitching itself.
        for (int i = 1; i <= run.frames; ++i) page.View(i * run.move, &view);
        const double viewMs = MillisecondsSince(viewStart) / run.frames;
        std::printf("stitch page%s: %s, %d frames of %dx%d, %d of %d rows added, %.2f ms per frame "
                    "(of which %.2f ms drawing the view)\n",
                    name, run.name, run.frames, layout.width, layout.viewRows, added, run.frames * run.move, stitchMs,
                    viewMs);
    }
}

void BenchStitchingPages() {
    QelixTest::SyntheticPage::Layout page;
    page.width = 1920;
    page.viewRows = 1080;
    page.contentRows = 20000;
    page.headerRows = 64;
    page.footerRows = 56;
    page.floatingButton = true;
    BenchStitchingPage("", page);
    // The same page again, with the button exchanged for the scroll bar so that each moving part
    // is measured by itself.
    page.floatingButton = false;
    page.scrollBar = QelixTest::SyntheticPage::ScrollBar::kClassic;
    BenchStitchingPage(" beside a scroll bar", page);
}

// Milliseconds a wheel step of 120 rows takes, the preview shown as the
// overlay shows it, averaged over `steps` steps from offset `from` on.
enum class PreviewKind { kNone, kWholeBitmap, kScaledCopy };
// Offsets run from `from` + 120 to `from` + `steps` * 120, so the next call continues from there.
// The total is divided by `steps`, which therefore has to be above zero.
double StepMilliseconds(QelixTest::ViewStitcher* stitcher, StitchPreview* preview, PreviewKind kind, int from,
                        int steps) {
    const auto start = Clock::now();
    for (int i = 1; i <= steps; ++i) {
        stitcher->offset = from + i * 120;
        stitcher->Step(1);
        if (kind == PreviewKind::kWholeBitmap) {
            HBITMAP bitmap = stitcher->GetResultBitmap();
            // The bitmap is the caller's to delete. Making and deleting it are both part of the
            // step's measured cost.
            if (bitmap != nullptr) DeleteObject(bitmap);
        } else if (kind == PreviewKind::kScaledCopy) {
            // Passes the whole image along with the changes since the last call, so that the copy
            // can be updated from those alone.
            preview->Update(stitcher->ImagePixels(), stitcher->ImageWidth(), stitcher->ImageHeight(),
                            stitcher->TakeChanges());
        }
    }
    return MillisecondsSince(start) / steps;
}

// A step's cost must not grow with the image: the same steps once the image
// holds 1,000 rows and once it holds 30,000.
void BenchStepCostAgainstImageHeight() {
    QelixTest::SyntheticPage::Layout layout;
    layout.width = 1280;
    layout.viewRows = 720;
    layout.contentRows = 31000;
    layout.headerRows = 64;
    layout.footerRows = 56;
    const QelixTest::SyntheticPage page(layout);
    const int steps = 10;
    for (const PreviewKind kind : {PreviewKind::kNone, PreviewKind::kWholeBitmap, PreviewKind::kScaledCopy}) {
        const char* name = kind == PreviewKind::kNone          ? "no preview"
                           : kind == PreviewKind::kWholeBitmap ? "preview by a bitmap of the whole image"
                                                               : "preview by a scaled copy kept up to date";
        QelixTest::ViewStitcher stitcher(page);
        StitchPreview preview(4);
        stitcher.Start(RECT{0, 0, layout.width, layout.viewRows});
        // Gives the copy the starting image, on which the later updates build.
        preview.Update(stitcher.ImagePixels(), stitcher.ImageWidth(), stitcher.ImageHeight(), stitcher.TakeChanges());
        // The offset at which the view's lower end reaches content row 1,000. With 600 content
        // rows in view it is 400, which whole steps of 120 approach as 3 steps to 360.
        const int shortFrom = 1000 - page.ContentViewRows();
        // The way to the measured height is not timed and uses the scaled copy for each kind, so
        // that only the measured steps differ.
        StepMilliseconds(&stitcher, &preview, PreviewKind::kScaledCopy, 0, shortFrom / 120);
        const double shortMs = StepMilliseconds(&stitcher, &preview, kind, shortFrom / 120 * 120, steps);
        const int tallFrom = 30000 - page.ContentViewRows();
        // Where the measured steps ended: 360 + 10 * 120 = 1560 in the same example. From there
        // (29400 - 1560) / 120 = 232 steps lead to 29400.
        const int done = shortFrom / 120 * 120 + steps * 120;
        StepMilliseconds(&stitcher, &preview, PreviewKind::kScaledCopy, done, (tallFrom - done) / 120);
        const double tallMs =
            StepMilliseconds(&stitcher, &preview, kind, done + (tallFrom - done) / 120 * 120, steps);
        std::printf("stitch step, %s: %.2f ms at an image of ~1,000 rows, %.2f ms at ~30,000 rows (%d rows), "
                    "ratio %.2f\n",
                    name, shortMs, tallMs, stitcher.ImageHeight(), tallMs / shortMs);
        // Only the scaled copy has a goal; the two other kinds are printed for comparison.
        if (kind == PreviewKind::kScaledCopy) {
            QelixTest::ReportGoal("stitch: a step's cost at 30,000 rows against 1,000 rows", tallMs / shortMs, 1.2,
                                  "x");
        }
    }
}

// A window whose content moves on every repaint, to give the recorder changing frames.
LRESULT CALLBACK MovingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Everything but painting gets the default handling.
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    // BeginPaint also validates the update region; without it Windows would go on sending
    // WM_PAINT.
    HDC dc = BeginPaint(window, &paint);
    const DWORD now = GetTickCount();
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (int i = 0; i < 40; ++i) {
        // A box moves one pixel in 5 ms and starts again at 1200. With its 80 pixels of width it
        // ends at 1279 at most, inside the 1280 of the window; 679 + 40 likewise stays within 720.
        const int x = static_cast<int>((now / 5 + i * 97) % 1200);
        const int y = (i * 53) % 680;
        HBRUSH brush = CreateSolidBrush(RGB(i * 6, 255 - i * 5, (i * 40) & 255));
        RECT box = {x, y, x + 80, y + 40};
        FillRect(dc, &box, brush);
        // A brush is made for each box, so leaving out this call would leak 40 GDI handles on
        // every paint. The white brush is a stock object and needs no deleting.
        DeleteObject(brush);
    }
    EndPaint(window, &paint);
    return 0;
}

// A recorder that notes when each grab began, on the clock its timeline reads.
class TimedRecorder : public GifRecorder {
public:
    // Stops the recording while this class is still whole. By the time the base destructor runs,
    // `grabs_` is gone and the GrabFrame override no longer applies.
    ~TimedRecorder() override { Stop(); }

    // Read once the recording has stopped.
    const std::vector<uint64_t>& Grabs() const { return grabs_; }

protected:
    void GrabFrame(ScreenSurface& surface) override {
        // Noted before the grab, so the time the copying takes does not shift the stamp.
        grabs_.push_back(GetTickCount64Compat());
        GifRecorder::GrabFrame(surface);
    }

private:
    std::vector<uint64_t> grabs_;
};

// The share of the time recorded that its frames keep: each frame is shown
// for the time the recording's timeline gives it, of which one interval is
// what its grab stands for; a frame shown longer stands in for grabs missed.
double KeptPercent(const std::vector<uint64_t>& grabs, uint64_t end, int delayHundredths) {
    if (grabs.empty()) return 0;
    RecordingTimeline timeline(delayHundredths, grabs.front());
    int recorded = 0, kept = 0;
    // Goes one past the last grab: that extra pass marks the end of the recording and closes the
    // last frame's time.
    for (std::size_t i = 0; i <= grabs.size(); ++i) {
        const int delay = timeline.Mark(i < grabs.size() ? grabs[i] : end);
        recorded += delay;
        // A frame counts for one interval at most. With an interval of 7, delays of 7, 14 and 7
        // make 28 recorded and 21 kept, or 75 percent.
        kept += std::min(delay, delayHundredths);
    }
    // Guards the division when no time was recorded.
    return recorded ? 100.0 * kept / recorded : 0;
}

void BenchRecording() {
    QelixTest::TestWindow window(1280, 720, MovingProcedure);
    // Lets the new window handle its messages and be painted before recording starts.
    QelixTest::PumpFor(300);
    POINT origin = {0, 0};
    // The recorder takes screen coordinates, so the client area's corner is converted first.
    ClientToScreen(window.Handle(), &origin);
    TimedRecorder recorder;
    // Read before Start and again after Stop, so the work of starting and finishing the file is
    // part of the CPU figure.
    const double cpuStart = QelixTest::ProcessCpuMilliseconds();
    const auto start = Clock::now();
    if (!recorder.Start(RECT{origin.x, origin.y, origin.x + 1280, origin.y + 720}, 15, 0)) {
        std::printf("record: cannot start\n");
        return;
    }
    while (MillisecondsSince(start) < 10000) {
        // Asks for a repaint about every 50 ms, more often than the recorder's 15 frames per
        // second, so the content moves between grabs. No erasing is needed, as the window
        // procedure fills the whole client area.
        InvalidateRect(window.Handle(), nullptr, FALSE);
        QelixTest::PumpFor(50);
    }
    // Taken before Stop, so that the time Stop needs is not counted as recorded.
    const uint64_t end = GetTickCount64Compat();
    const std::wstring path = recorder.Stop();
    const double cpuMs = QelixTest::ProcessCpuMilliseconds() - cpuStart;
    const int frames = recorder.FramesWritten();
    // Zeroed so that the printed size is 0 when the attributes cannot be read.
    WIN32_FILE_ATTRIBUTE_DATA attributes = {};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes);
    // A frame is shown for whole hundredths (7 at 15 fps); the time from the
    // first grab to the end is what the file plays.
    const int delay = RecordingFrameDelay(15);
    // Read only here, after Stop, as the recorder adds to it while it runs.
    const std::vector<uint64_t>& grabs = recorder.Grabs();
    const double recordedMs = grabs.empty() ? 0 : static_cast<double>(end - grabs.front());
    const double kept = KeptPercent(grabs, end, delay);
    std::printf("record: 1280x720 at 15 fps for %.1f s: %d frames captured, %.1f %% of the time recorded kept by "
                "frames of %d ms or less, %.1f ms CPU per frame (whole process, the animated window included), "
                "%lu bytes\n",
                recordedMs / 1000, frames, kept, delay * 10, frames ? cpuMs / frames : 0.0,
                static_cast<unsigned long>(attributes.nFileSizeLow));
    // The goal is on the share missed: 98.5 percent kept is reported as 1.5 against 2.
    QelixTest::ReportGoal("record: time missed at 1280x720, 15 fps", 100.0 - kept, 2, "%");
    DeleteFileW(path.c_str());
}

// The callback stb_image_write hands its output to; appending keeps the data whole however many
// pieces it comes in.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

void BenchWriters() {
    const int width = 1920, height = 1080;
    const std::vector<uint8_t> pixels = QelixTest::MakeScreenshot(width, height);

    // Lossless with method 1 corresponds to the -lossless -m 1 given to cwebp below, so that times
    // and sizes can be compared.
    WebPEncodeOptions options;
    options.lossless = true;
    options.method = 1;
    options.quality = 75;
    std::vector<uint8_t> webp;
    std::string error;
    auto start = Clock::now();
    EncodeWebPToBuffer(pixels.data(), width, height, width * 4, options, &webp, &error);
    const double webpMs = MillisecondsSince(start);

    std::vector<uint8_t> pdf;
    start = Clock::now();
    WritePdfPage(pixels.data(), width, height, width * 4, 96, &pdf, &error);
    const double pdfMs = MillisecondsSince(start);

    std::vector<uint8_t> png;
    // cwebp reads its picture from a file, so the same pixels are saved as PNG first. None of this
    // is timed.
    stbi_write_png_to_func(AppendBytes, &png, width, height, 4, pixels.data(), width * 4);
    const std::wstring pngPath = QelixTest::OutputPath(L"screenshot.png");
    const std::wstring cwebpPath = QelixTest::OutputPath(L"screenshot-cwebp.webp");
    FILE* file = _wfopen(pngPath.c_str(), L"wb");
    if (file) {
        fwrite(png.data(), 1, png.size(), file);
        fclose(file);
    }
    // Measures a whole process, with its start and the reading of the PNG, while the figure above
    // covers the encoding call alone.
    const QelixTest::TimedToolRun cwebp =
        QelixTest::RunTimedTool(R"(["cwebp","-quiet","-lossless","-m","1",sys.argv[1],"-o",sys.argv[2]])", pngPath,
                                cwebpPath);
    const double cwebpMs = cwebp.milliseconds;
    const unsigned long cwebpBytes = cwebp.outputBytes;

    // Both ratios are printed as 0 when cwebp gave no time or no output, which avoids dividing by
    // zero.
    std::printf("webp: 1920x1080 lossless method 1: %.1f ms, %zu bytes; cwebp -lossless -m 1: %.1f ms (process), "
                "%lu bytes; time ratio %.2f, size ratio %.3f\n",
                webpMs, webp.size(), cwebpMs, cwebpBytes, cwebpMs > 0 ? webpMs / cwebpMs : 0.0,
                cwebpBytes ? static_cast<double>(webp.size()) / cwebpBytes : 0.0);
    std::printf("pdf: 1920x1080: %.1f ms, %zu bytes\n", pdfMs, pdf.size());
}

}  // namespace

int wmain() {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    // GDI+ has to be started before its first use and shut down after the last. The benchmarks
    // keep their objects local, so these are gone by the time of the shutdown.
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    BenchStitching();
    BenchStitchingPages();
    BenchStepCostAgainstImageHeight();
    BenchWriters();
    BenchRecording();
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
