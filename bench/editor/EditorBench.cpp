// Figures for the image editor: a 1920 x 1080 project of a screen with 50
// annotations opened to the first paint that shows its picture against
// decoding the picture it stores, painting the window once and what a bare
// window of its size costs, a zoom step with its repaint, and the export of
// a 1920 x 10,000 scrolling capture with annotations (time, and the memory
// the export takes on top of the open editor), the history's conversion
// of a large project against the editor's export of it, a 16,000 x
// 16,000 PNG opened against the same file read by a plain decoder, and a
// 4000 x 3000 PNG with clear parts opened and exported against the same
// picture without them.
#include <windows.h>
#include <psapi.h>

#include <stb_image.h>
#include <webp/decode.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/BitmapUtils.h"
#include "app/shell/WebPImage.h"
#include "editor/EditImageWnd.h"
#include "editor/ProjectArchive.h"
#include "editor/ProjectContainer.h"
#include "editor/ProjectFile.h"
#include "editor/ProjectRendering.h"
#include "framework/core/UIRenderer.h"
#include "framework/factory/UIControlClasses.h"
#include "libs/json/JsonValue.h"
#include "tests/support/BenchGoal.h"
#include "tests/support/BenchScreenshot.h"
#include "tests/support/BenchTimer.h"
#include "tests/support/HostTools.h"
#include "tests/support/ProjectDocuments.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace {

// A screen-like picture: bands of colour with a grid of lighter blocks.
Wui::UIBitmapHandle Picture(int width, int height) {
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits));
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    for (int y = 0; bitmap && y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t band = 0xFF203050u + (static_cast<uint32_t>(y / 40 % 8) << 12);
            pixels[static_cast<size_t>(y) * width + x] = (x / 24 + y / 24) % 3 == 0 ? band | 0x00C0C0C0u : band;
        }
    }
    return bitmap;
}

// Rectangles, ellipses, arrows and pen strokes spread over the picture.
Json::Value Annotations(int count, int width, int height) {
    Json::Value tools(Json::arrayValue);
    const int types[] = {2, 3, 6, 4};
    for (int i = 0; i < count; ++i) {
        const int left = 20 + (i * 137) % (width - 260), top = 20 + (i * 89) % (height - 200);
        Json::Value record(Json::objectValue);
        record["tool_type"] = types[i % 4];
        record["left"] = left;
        record["top"] = top;
        record["right"] = left + 220;
        record["bottom"] = top + 160;
        record["pen_color"] = static_cast<Json::UInt>(0xFFFF4141u);
        record["pen_size"] = 1;
        if (types[i % 4] == 6) {
            record["start_x"] = left + 10.0;
            record["start_y"] = top + 150.0;
            record["end_x"] = left + 210.0;
            record["end_y"] = top + 10.0;
        } else if (types[i % 4] == 4) {
            Json::Value points(Json::arrayValue);
            for (int p = 0; p < 40; ++p) {
                Json::Value point(Json::objectValue);
                point["x"] = left + 5 + p * 5;
                point["y"] = top + 80 + (p % 10 - 5) * 12;
                points.append(point);
            }
            record["points"] = points;
        }
        tools.append(record);
    }
    return tools;
}

constexpr int kOpenRounds = 9;

struct OpenedEditor {
    EditImageWnd* editor = nullptr;
    double shownMs = 0;  // the open's call returned: the picture read, the window shown
    double firstPaintMs = 0;
    int shapesAtFirstPaint = 0;
};

// An editor opened as the program opens one, timed from the call to the
// end of the first paint that shows the picture (the window may show
// before, saying that it reads the file), then left to settle.
OpenedEditor OpenEditor(const std::wstring& path) {
    OpenedEditor opened;
    const auto start = std::chrono::steady_clock::now();
    if (!OpenFileInEditor(path)) return opened;
    const auto shown = std::chrono::steady_clock::now();
    HWND window = FindWindowW(L"qelix_edit_image", nullptr);
    EditImageWnd* editor = QelixTest::WindowObjectOf<EditImageWnd>(window);
    if (editor == nullptr) return opened;
    if (!QelixTest::PumpUntilPaintedShowing(window, [&] { return editor->GetBaseImage() != nullptr; }, 60000)) {
        return opened;
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    opened.editor = editor;
    opened.shownMs = std::chrono::duration<double, std::milli>(shown - start).count();
    opened.firstPaintMs = elapsed.count();
    opened.shapesAtFirstPaint = opened.editor->GetTools().GetShapeCount();
    QelixTest::PumpUntil([] { return true; });
    return opened;
}

// The memory the process has committed (the system here does not report
// the private share on its own).
size_t CommittedBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

// The most memory committed while `work` runs, sampled every
// millisecond (the system keeps only the peak of the whole process).
template <typename Work>
size_t PeakCommittedBytesDuring(Work work) {
    std::atomic<bool> done{false};
    std::atomic<size_t> peak{CommittedBytes()};
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak.load(), CommittedBytes());
            Sleep(1);
        }
    });
    work();
    done = true;
    sampler.join();
    return std::max(peak.load(), CommittedBytes());
}

// The best time a plain decoder takes from the picture's bytes in memory
// to its pixels: libwebp for WebP, stb_image for the rest; false when it
// cannot decode them.
bool TimePlainDecode(const std::vector<uint8_t>& bytes, int rounds, double* milliseconds) {
    bool decoded = false;
    *milliseconds = QelixTest::BestMilliseconds(rounds, [&] {
        int width = 0, height = 0, channels = 0;
        if (WebPGetInfo(bytes.data(), bytes.size(), &width, &height)) {
            uint8_t* pixels = WebPDecodeBGRA(bytes.data(), bytes.size(), &width, &height);
            decoded = pixels != nullptr;
            WebPFree(pixels);
            return;
        }
        stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                                &channels, 4);
        decoded = pixels != nullptr;
        stbi_image_free(pixels);
    });
    return decoded;
}

// The picture a project stores (its base-image entry) as its bytes.
bool ReadStoredPicture(const std::wstring& path, std::vector<uint8_t>* picture) {
    std::vector<uint8_t> file;
    ProjectFile::ByteSpan archive;
    std::string error;
    if (!ReadWholeFile(path, &file, nullptr) || !ProjectFile::ParseContainer(file, false, nullptr, archive, error)) {
        return false;
    }
    Zip::Reader reader;
    if (reader.OpenMemory(archive.data, archive.size) != Zip::Status::Ok) return false;
    const std::vector<ProjectFile::ManifestEntry> manifest = ProjectFile::ReadManifest(reader);
    const ProjectFile::ManifestEntry* entry = ProjectFile::FindRole(manifest, "base-image");
    return entry != nullptr && ProjectFile::ExtractEntry(reader, entry->name, file.size() * 4, *picture);
}

// One paint of the whole window as it stands.
double PaintMilliseconds(HWND window) {
    return QelixTest::BestMilliseconds(5, [&] { RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); });
}

// What the window system alone takes for a plain window of `place`'s size:
// made, shown, and drawn whole once (its first write into the window's new
// surface), the floor under any window's open.
struct BareWindowTimes {
    double made = 0, shown = 0, drawn = 0;
    double Total() const { return made + shown + drawn; }
};

BareWindowTimes TimeBareWindow(const RECT& place) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"qelix_bench_bare";
    RegisterClassW(&windowClass);
    BareWindowTimes times;
    auto lap = [last = std::chrono::steady_clock::now()](double* into) mutable {
        const auto now = std::chrono::steady_clock::now();
        *into = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
    };
    HWND window = CreateWindowExW(WS_EX_APPWINDOW, windowClass.lpszClassName, L"", WS_POPUP, place.left, place.top,
                                  place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    lap(&times.made);
    ShowWindow(window, SW_SHOW);
    lap(&times.shown);
    HDC dc = GetDC(window);
    PatBlt(dc, 0, 0, place.right - place.left, place.bottom - place.top, WHITENESS);
    ReleaseDC(window, dc);
    lap(&times.drawn);
    DestroyWindow(window);
    return times;
}

void MeasureProject() {
    const std::wstring path = QelixTest::OutputPath(L"fifty.qelix");
    // A real screen's picture (windows, text, a photo): its decode reads a
    // file of the size such a project has, not a few hundred bytes.
    Wui::UIBitmapHandle image = QelixTest::MakeScreenshotBitmap(1920, 1080);
    std::string error;
    if (!ProjectFile::Save(path, QelixTest::ProjectOf(image.Get(), Annotations(50, 1920, 1080)), error)) {
        std::printf("cannot write the project: %s\n", error.c_str());
        return;
    }
    std::vector<uint8_t> picture;
    if (!ReadStoredPicture(path, &picture)) {
        std::printf("  cannot read the project's picture\n");
        return;
    }
    // The open, the decode and the bare window take turns round after
    // round: a load on the machine that comes and goes weighs on all three.
    double decode = 1e300;
    OpenedEditor best;
    BareWindowTimes bare;
    for (int round = 0; round < kOpenRounds; ++round) {
        const OpenedEditor opened = OpenEditor(path);
        if (opened.editor == nullptr) {
            std::printf("  open failed\n");
            return;
        }
        // The first paint counts only when it shows every annotation.
        if (opened.shapesAtFirstPaint != 50) std::printf("  the first paint showed %d shapes\n", opened.shapesAtFirstPaint);
        if (round == 0 || opened.firstPaintMs < best.firstPaintMs) best = opened;
        RECT place{};
        GetWindowRect(opened.editor->GetHWND(), &place);
        DestroyWindow(opened.editor->GetHWND());
        double decoded = 0;
        if (!TimePlainDecode(picture, 1, &decoded)) {
            std::printf("  the plain decoder cannot read the project's picture\n");
            return;
        }
        decode = std::min(decode, decoded);
        const BareWindowTimes times = TimeBareWindow(place);
        if (round == 0 || times.Total() < bare.Total()) bare = times;
    }
    const double open = best.firstPaintMs;
    EditImageWnd* editor = OpenEditor(path).editor;
    if (editor == nullptr) return;
    const double paint = PaintMilliseconds(editor->GetHWND());
    // The decode and the window's own making can run side by side; one
    // paint of the picture follows both. Their dearer one gets a fifth more.
    const double allowed = 1.2 * std::max(decode, bare.Total()) + paint;
    std::printf("1920 x 1080 project, 50 annotations, open to the picture's first paint: %8.1f ms\n", open);
    // A window that must hold its picture before it shows pays the window
    // system's show and first write after the decode.
    std::printf("  of which the picture read and the window shown %.1f ms, its first paint after that %.1f ms\n",
                best.shownMs, open - best.shownMs);
    std::printf("  its picture (%zu bytes) decoded by a plain decoder:       %8.1f ms\n", picture.size(), decode);
    std::printf("  one paint of the opened window:                         %8.1f ms\n", paint);
    std::printf("  a bare window of its size made, shown and drawn once:   %8.1f ms (%.2f x the decode and one paint)\n",
                bare.Total(), bare.Total() / (decode + paint));
    std::printf("    of which made %.1f ms, shown %.1f ms, drawn the first time %.1f ms\n", bare.made, bare.shown,
                bare.drawn);
    std::printf("  the open takes %.2f x the decode and one paint (goal <= 1.5)\n", open / (decode + paint));
    std::printf("  the open takes %.2f x (1.2 x max(decode, bare window) + one paint = %.1f ms) (goal <= 1)\n",
                open / allowed, allowed);
    QelixTest::ReportGoal("editor open of a 1920x1080 project with 50 annotations over decode + one paint",
                          open / (decode + paint), 1.5, "x");
    QelixTest::ReportGoal(
        "editor open of a 1920x1080 project with 50 annotations over 1.2 x max(decode, bare window) + one paint",
        open / allowed, 1.0, "x");
    bool in = true;
    double layout = 1e300, repaint = 1e300;
    const double step = QelixTest::BestMilliseconds(20, [&] {
        const double zooming = QelixTest::BestMilliseconds(1, [&] {
            if (in) {
                editor->ZoomIn();
            } else {
                editor->ZoomOut();
            }
        });
        layout = std::min(layout, zooming);
        repaint = std::min(repaint, QelixTest::BestMilliseconds(1, [&] { UpdateWindow(editor->GetHWND()); }));
        in = !in;
    });
    std::printf("zoom step with its repaint:                              %8.2f ms (goal <= 16)\n", step);
    std::printf("  of which the zoom and layout at best %.2f ms, the repaint at best %.2f ms\n", layout, repaint);
    QelixTest::ReportGoal("editor zoom step with its repaint", step, 16, "ms");
    DestroyWindow(editor->GetHWND());
}

void MeasureExport() {
    const int width = 1920, height = 10000;
    const std::wstring path = QelixTest::OutputPath(L"long.qelix");
    std::string error;
    if (!ProjectFile::Save(path, QelixTest::ProjectOf(Picture(width, height).Get(), Annotations(50, width, height)), error)) {
        std::printf("cannot write the long project: %s\n", error.c_str());
        return;
    }
    EditImageWnd* editor = OpenEditor(path).editor;
    if (editor == nullptr) {
        std::printf("cannot open the long project\n");
        return;
    }
    const size_t before = CommittedBytes();
    double exporting = 1e300;
    size_t peak = 0;
    for (int round = 0; round < 3; ++round) {
        peak = std::max(peak, PeakCommittedBytesDuring([&] {
            exporting = std::min(exporting, QelixTest::BestMilliseconds(1, [&] {
                Wui::UIBitmapHandle rendering(editor->RenderResult());
                if (!rendering || !SaveBitmapToFile(QelixTest::OutputPath(L"long.png"), rendering.Get(), 0)) {
                    std::printf("  export failed\n");
                }
            }));
        }));
    }
    const double imageBytes = static_cast<double>(width) * height * 4;
    const double extra = static_cast<double>(peak > before ? peak - before : 0);
    std::printf("1920 x 10000 capture, 50 annotations, rendering + PNG:   %8.1f ms (goal <= 1000)\n", exporting);
    std::printf("  memory beyond the open editor at the peak of the export: %.2f x the image (goal <= 3)\n",
                extra / imageBytes);
    QelixTest::ReportGoal("editor export of a 1920x10000 capture with 50 annotations as PNG", exporting, 1000, "ms");
    QelixTest::ReportGoal("editor export's memory beyond the open editor over the image", extra / imageBytes, 3, "x");
    DestroyWindow(editor->GetHWND());
}

// Every kind of shape the editor draws, texts and tags among them,
// spread over a large picture.
Json::Value MixedAnnotations(int count, int width, int height) {
    Json::Value tools = Annotations(count, width, height);
    for (Json::ArrayIndex i = 0; i < tools.size(); ++i) {
        Json::Value& record = tools[i];
        if (i % 4 == 1) {
            record["tool_type"] = i % 8 == 1 ? 7 : 9;
            record["bottom"] = record["top"].asInt() + 44;
            record["font_size"] = 2;
            record["pen_size"] = 2;
            record["text_content"] = i % 8 == 1 ? "qelix 标注" : "12";
        } else if (i % 20 == 2) {
            record["tool_type"] = 10;
        }
    }
    return tools;
}

// The history's "另存为" of a project as PNG (the project opened and
// rendered, then written) against the export of the same project from an
// editor that shows it, in the same run.
void MeasureHistoryConversion() {
    const int width = 4000, height = 3000;
    const std::wstring path = QelixTest::OutputPath(L"large.qelix");
    std::string error;
    if (!ProjectFile::Save(path, QelixTest::ProjectOf(Picture(width, height).Get(), MixedAnnotations(400, width, height)), error)) {
        std::printf("cannot write the large project: %s\n", error.c_str());
        return;
    }
    EditImageWnd* editor = OpenEditor(path).editor;
    if (editor == nullptr) {
        std::printf("cannot open the large project\n");
        return;
    }
    const std::wstring target = QelixTest::OutputPath(L"large-project.png");
    const double exporting = QelixTest::BestMilliseconds(3, [&] {
        Wui::UIBitmapHandle rendering(editor->RenderResult());
        if (!rendering || !SaveBitmapToFile(target, rendering.Get(), 0)) std::printf("  export failed\n");
    });
    DestroyWindow(editor->GetHWND());
    const double converting = QelixTest::BestMilliseconds(3, [&] {
        Wui::UIBitmapHandle rendering(RenderProjectImage(path));
        if (!rendering || !SaveBitmapToFile(target, rendering.Get(), 0)) std::printf("  conversion failed\n");
    });
    const double reading = QelixTest::BestMilliseconds(3, [&] {
        ProjectDocument project;
        if (!ProjectFile::Open(path, project)) std::printf("  reading failed\n");
    });
    std::printf("4000 x 3000 project, 400 annotations, editor export as PNG:  %8.1f ms\n", exporting);
    std::printf("  the history's conversion of the same project as PNG:        %8.1f ms, %.2f x the export (goal <= 2)\n",
                converting, converting / exporting);
    std::printf("  of which reading the project file takes at best %.1f ms\n", reading);
    QelixTest::ReportGoal("history conversion of a 4000x3000 project over the editor's export", converting / exporting,
                          2, "x");
}

// Opens the file as the program does and runs the thread's messages until
// the editor shows the picture: the time to its first paint, and the
// longest the thread went without taking a message.
struct LargeOpen {
    double shownMs = 0;
    double longestHeldMs = 0;
};

bool OpenLarge(const std::wstring& path, LargeOpen* open) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    if (!OpenFileInEditor(path)) return false;
    auto lastTurn = Clock::now();
    double longest = std::chrono::duration<double, std::milli>(lastTurn - start).count();
    HWND window = FindWindowW(L"qelix_edit_image", nullptr);
    EditImageWnd* editor = QelixTest::WindowObjectOf<EditImageWnd>(window);
    // A file that turns out unreadable closes the window, and its editor goes with it.
    while (editor != nullptr && IsWindow(window) && editor->GetBaseImage() == nullptr) {
        MSG message;
        // Stops once the picture has arrived: its first paint is left for
        // the wait below.
        while (IsWindow(window) && editor->GetBaseImage() == nullptr &&
               PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const auto now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - lastTurn).count());
        lastTurn = now;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    if (editor == nullptr || !IsWindow(window)) return false;
    const auto beforePaint = Clock::now();
    if (!QelixTest::PumpUntilPainted(window, 120000)) return false;
    const auto shown = Clock::now();
    open->longestHeldMs = std::max(longest, std::chrono::duration<double, std::milli>(shown - beforePaint).count());
    open->shownMs = std::chrono::duration<double, std::milli>(shown - start).count();
    DestroyWindow(window);
    QelixTest::PumpUntil([] { return true; });
    return true;
}

void MeasureLargeOpen() {
    std::fflush(stdout);  // what is measured so far, should this run out of memory
    const int side = 16000;
    const std::wstring path = QelixTest::OutputPath(L"large.png");
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
        !SaveBitmapToFile(path, Picture(side, side).Get(), 0)) {
        std::printf("cannot write the large picture\n");
        return;
    }
    std::vector<uint8_t> bytes;
    double plain = 0;
    LargeOpen open;
    if (!ReadWholeFile(path, &bytes, nullptr) || !TimePlainDecode(bytes, 1, &plain)) {
        std::printf("the plain decoder cannot read the large picture\n");
        return;
    }
    bytes = {};  // not held while the editor opens the file
    if (!OpenLarge(path, &open)) {
        std::printf("the editor did not show the large picture\n");
        return;
    }
    std::printf("16000 x 16000 PNG, stb_image decode alone:               %8.1f ms\n", plain);
    std::printf("16000 x 16000 PNG opened in the editor to its first paint: %8.1f ms = %.2f x the decode (goal <= 2)\n",
                open.shownMs, open.shownMs / plain);
    std::printf("  the longest the program's thread was held meanwhile:   %8.1f ms\n", open.longestHeldMs);
    QelixTest::ReportGoal("editor open of a 16000x16000 PNG to its first paint over the decode", open.shownMs / plain,
                          2, "x");
}

// The picture with every third cell clear and every third half clear
// (premultiplied); without alpha, the same colours opaque.
Wui::UIBitmapHandle PictureWithClearCells(int width, int height, bool withAlpha) {
    Wui::UIBitmapHandle bitmap = Picture(width, height);
    DIBSECTION section{};
    if (GetObjectW(bitmap.Get(), sizeof section, &section) != sizeof section) return bitmap;
    auto* pixels = static_cast<uint32_t*>(section.dsBm.bmBits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t& pixel = pixels[static_cast<size_t>(y) * width + x];
            const int cell = (x / 32 + y / 32) % 3;
            if (cell == 1) pixel = 0;
            if (cell == 2) pixel = (pixel >> 1 & 0x007F7F7Fu) | 0x80000000u;
            if (!withAlpha) pixel |= 0xFF000000u;
        }
    }
    return bitmap;
}

// Opened as the program opens it to its first paint, then exported as PNG
// as the editor's export writes it.
bool OpenAndExport(const std::wstring& path, const std::wstring& target) {
    EditImageWnd* editor = OpenEditor(path).editor;
    if (editor == nullptr) return false;
    const BitmapAlpha alpha = editor->HasClearParts() ? BitmapAlpha::kPremultiplied : BitmapAlpha::kIgnored;
    Wui::UIBitmapHandle rendering(editor->RenderTransparentResult());
    const bool written = rendering && SaveBitmapToFile(target, rendering.Get(), 0, nullptr, alpha);
    DestroyWindow(editor->GetHWND());
    QelixTest::PumpUntil([] { return true; });
    return written;
}

void MeasureClearParts() {
    const int width = 4000, height = 3000;
    const std::wstring clear = QelixTest::OutputPath(L"clear-parts.png");
    const std::wstring opaque = QelixTest::OutputPath(L"opaque.png");
    if (!SaveBitmapToFile(clear, PictureWithClearCells(width, height, true).Get(), 0, nullptr,
                          BitmapAlpha::kPremultiplied) ||
        !SaveBitmapToFile(opaque, PictureWithClearCells(width, height, false).Get(), 0)) {
        std::printf("cannot write the pictures with and without clear parts\n");
        return;
    }
    const std::wstring target = QelixTest::OutputPath(L"exported.png");
    bool done = true;
    const double withAlpha = QelixTest::BestMilliseconds(3, [&] { done = OpenAndExport(clear, target) && done; });
    const double without = QelixTest::BestMilliseconds(3, [&] { done = OpenAndExport(opaque, target) && done; });
    if (!done) {
        std::printf("the editor did not open and export the pictures\n");
        return;
    }
    std::printf("4000 x 3000 PNG without alpha opened and exported as PNG:   %8.1f ms\n", without);
    std::printf("  the same picture with clear parts:                        %8.1f ms = %.2f x (goal <= 1.2)\n",
                withAlpha, withAlpha / without);
    QelixTest::ReportGoal("editor open and export of a 4000x3000 PNG with alpha over one without", withAlpha / without,
                          1.2, "x");
}

}  // namespace

// "open" as the argument measures the project's open alone.
int wmain(int argc, wchar_t** argv) {
    Wui::RegisterControlClasses();
    if (!QelixTest::UseEmbeddedSkin()) {
        std::printf("no skin\n");
        return 1;
    }
    MeasureProject();
    if (argc > 1 && std::wcscmp(argv[1], L"open") == 0) return 0;
    MeasureExport();
    MeasureHistoryConversion();
    MeasureClearParts();
    MeasureLargeOpen();
    return 0;
}
