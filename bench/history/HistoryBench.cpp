// The history window over a history file of 500 existing captures (and 30
// project files beside them, so the rebuild searches a busy folder): time
// from opening to the first paint (and the rebuild and listing within it),
// time until the visible thumbnails have arrived from the worker, and one
// page of wheel scrolling with its repaint. Then the first paint over a
// history file that grew elsewhere to 100,000 lines.
#include <windows.h>
#include <gdiplus.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/BitmapUtils.h"
#include "app/shell/OutputSettings.h"
#include "editor/HistoryListUI.h"
#include "editor/HistoryStore.h"
#include "editor/HistoryWnd.h"
#include "editor/ProjectFile.h"
#include "framework/core/UIFileHandle.h"
#include "framework/core/UIRenderer.h"
#include "framework/factory/UIControlClasses.h"
#include "tests/support/BenchGoal.h"
#include "tests/support/BenchTimer.h"
#include "tests/support/HostTools.h"
#include "tests/support/ProjectDocuments.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace {

// MakeCaptures puts these counts of files on disk and in the history, so WriteHistory's short file
// names 530 paths.
constexpr int kCaptures = 500;
constexpr int kProjects = 30;
constexpr int kLongHistoryLines = 100000;

Wui::UIBitmapHandle MakeCapture(int index) {
    BYTE* bits = nullptr;
    // A negative height is the DIB convention for rows stored top down, so y * 800 + x counts from
    // the top; 32-bit pixels need no padding at a row's end.
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(nullptr, 800, -450, &bits));
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    for (int y = 0; y < 450; ++y) {
        for (int x = 0; x < 800; ++x) {
            const bool window = x > 80 && x < 720 && y > 60 && y < 400;
            // The product wraps at 32 bits and the shift leaves 24, so the alpha byte stays 0xFF
            // while the border colour varies with the index: index 1 gives 0xFF9E3779, index 0
            // plain black.
            pixels[y * 800 + x] = window ? 0xFFF6F7F9 : 0xFF000000 | (index * 2654435761u >> 8);
        }
    }
    GdiFlush();
    return bitmap;
}

// The history file written directly: the program's writer keeps 80 lines,
// and a file that grew elsewhere is read whole.
void WriteHistory(const std::vector<std::wstring>& paths) {
    // The byte order mark comes first, marking the file as UTF-16; every path, the last included,
    // ends in CR LF.
    std::wstring text(1, wchar_t{0xFEFF});
    for (const std::wstring& path : paths) text += path + L"\r\n";
    // CREATE_ALWAYS drops the old content, so each call replaces the whole history rather than
    // adding to it.
    Wui::UIFileHandle file(CreateFileW(HistoryStore::GetHistoryFilePath().c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
}

std::vector<std::wstring> MakeCaptures(const std::wstring& folder) {
    std::vector<std::wstring> paths;
    for (int i = 0; i < kCaptures; ++i) {
        const std::wstring path = folder + L"\\qelix_capture_" + std::to_wstring(i) + L".png";
        // A picture already there from an earlier run is kept, which saves drawing it again. After
        // a change to MakeCapture the folder must be emptied, or the old pictures are still
        // measured.
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            SaveBitmapToFile(path, MakeCapture(i).Get(), 0);
        }
        paths.push_back(path);
    }
    for (int i = 0; i < kProjects; ++i) {
        const std::wstring path = folder + L"\\project_" + std::to_wstring(i) + L".qelix";
        std::string error;
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            // Indices from 1000 keep these pictures' seeds apart from the captures' 0 to 499. The
            // temporary bitmap lives until the end of this statement, so its handle stays valid
            // throughout the call.
            ProjectFile::Save(path, QelixTest::ProjectOf(MakeCapture(1000 + i).Get(), Json::Value(Json::arrayValue)), error);
        }
        paths.push_back(path);
    }
    return paths;
}

// The captures' lines, then lines naming files in folders of their own up
// to 100,000 lines (short, so the file stays within what is read).
std::vector<std::wstring> LongHistory(const std::vector<std::wstring>& captures) {
    std::vector<std::wstring> lines = captures;
    // Counting starts after the 530 real paths, so 99,470 lines are added and the total is exactly
    // 100,000. The number in each folder name keeps the added lines distinct.
    for (int i = static_cast<int>(lines.size()); i < kLongHistoryLines; ++i) {
        lines.push_back(L"C:\\" + std::to_wstring(i) + L"\\a.png");
    }
    return lines;
}

}  // namespace

int wmain() {
    Wui::RegisterControlClasses();
    CoInitialize(nullptr);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    if (!QelixTest::UseEmbeddedSkin()) {
        std::printf("no skin\n");
        return 1;
    }
    const std::wstring folder = QelixTest::OutputPath(L"history");
    CreateDirectoryW(folder.c_str(), nullptr);
    OutputSettings settings;
    // Both save folders point at the bench's own folder, and are saved before the first timed
    // call.
    settings.autosave_path = settings.quicksave_path = folder;
    settings.Save();
    const std::vector<std::wstring> captures = MakeCaptures(folder);
    WriteHistory(captures);

    // Rebuild and listing are timed on their own before a window exists; the report sets them
    // beside the first paint, but they are not measured inside it.
    const double rebuild = QelixTest::BestMilliseconds(5, [] { HistoryStore::Rebuild(); });
    const double listing = QelixTest::BestMilliseconds(5, [] { HistoryStore::List(40); });
    HWND window = nullptr;
    // Captures the window variable by reference, so it destroys whichever window was opened last;
    // the handle is stale afterwards until the caller stores a new one.
    auto close = [&] {
        DestroyWindow(window);
        QelixTest::PumpFor(20);
    };
    const double firstPaint = QelixTest::BestMilliseconds(5, [&] {
        if (window != nullptr) close();
        HistoryWnd::Open();
        window = HistoryWnd::GetInstance()->GetHWND();
        // UpdateWindow sends a pending WM_PAINT straight to the window procedure, so the paint is
        // over before the clock stops.
        UpdateWindow(window);
    });
    // Fetched only after the last opening, because each earlier round's window was destroyed. The
    // pointer must not be used after the next close().
    CHistoryListUI* list = HistoryWnd::GetInstance()->GetList();
    // A single round, since the thumbnails of this opening arrive once. The clock starts after the
    // first paint, not at Open, and the pumping lets messages be handled during the wait.
    const double thumbnails = QelixTest::BestMilliseconds(1, [&] {
        QelixTest::PumpUntil([&] { return !list->IsLoadingThumbnails(); }, 20000);
    });

    const RECT& place = list->GetPos();
    const int page = place.bottom - place.top;
    // One wheel notch for each 64 pixels of page height: a page of 640 gives 1200, ten notches.
    // The result must fit a short, which holds for pages up to 17,476 pixels.
    const short delta = static_cast<short>(page * WHEEL_DELTA / 64);
    POINT inside{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages, so the list's
    // centre is converted once here.
    ClientToScreen(window, &inside);
    int direction = -1;
    int scrolled = 0;
    const double scroll = QelixTest::BestMilliseconds(20, [&] {
        const int before = list->GetScrollOffset();
        // The delta travels as a signed value in the high word; the WORD cast keeps its bits, so
        // -1200 is passed as 0xFB50.
        SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(direction * delta)),
                     MAKELPARAM(inside.x, inside.y));
        UpdateWindow(window);
        scrolled = std::abs(list->GetScrollOffset() - before);
        // Turning round at either end keeps later rounds scrolling instead of pushing against the
        // limit. A step that reaches an end may be shorter than a page, and the report prints the
        // last round's distance.
        if (list->GetScrollOffset() == list->GetMaxScrollOffset() || list->GetScrollOffset() == 0) direction = -direction;
    });
    std::printf("history window, %d entries in the history file (%d listed): first paint %.1f ms (goal 300), "
                "visible thumbnails after %.0f ms (off the window's thread), one page (%d px) of scrolling with its "
                "repaint %.2f ms (goal 8); of the first paint: rebuild %.1f ms, listing %.1f ms\n",
                kCaptures + kProjects, list->GetItemCount(), firstPaint, thumbnails, scrolled, scroll, rebuild, listing);
    QelixTest::ReportGoal("history: window's first paint", firstPaint, 300, "ms");
    QelixTest::ReportGoal("history: a page of scrolling with its repaint", scroll, 8, "ms");

    // The window rewrites the history as it opens: each round starts from
    // the long file again.
    const std::vector<std::wstring> longHistory = LongHistory(captures);
    double longFirstPaint = 1e300;
    for (int round = 0; round < 3; ++round) {
        // Closing and rewriting stay outside the timed call, which is why this loop takes the
        // minimum itself over single rounds.
        close();
        WriteHistory(longHistory);
        longFirstPaint = std::min(longFirstPaint, QelixTest::BestMilliseconds(1, [&] {
                                      HistoryWnd::Open();
                                      window = HistoryWnd::GetInstance()->GetHWND();
                                      UpdateWindow(window);
                                  }));
    }
    std::printf("history window over a history file of %d lines: first paint %.1f ms (goal 1000)\n",
                kLongHistoryLines, longFirstPaint);
    QelixTest::ReportGoal("history: window's first paint with a 100,000-line history file", longFirstPaint, 1000,
                          "ms");
    // The last window goes before GDI+ shuts down, since GDI+ objects must not outlive it.
    close();
    Gdiplus::GdiplusShutdown(token);
    CoUninitialize();
    return 0;
}
