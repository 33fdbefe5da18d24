// Cost of a long list: laying out and painting the visible page of a list
// of text rows, and scrolling it by a page, for 1,000 and 10,000 rows.
#include <windows.h>

#include <cstdio>
#include <string>

#include "framework/controls/UIList.h"
#include "framework/controls/UIListElements.h"
#include "framework/core/UIPaintManager.h"
#include "framework/factory/UIControlClasses.h"
#include "tests/support/BenchGoal.h"
#include "tests/support/BenchTimer.h"
#include "tests/support/ManagedWindow.h"

namespace {

// Each row count gets its own window and a freshly built list, so the two measurements share no
// control. The list is shown before anything is timed, which keeps building it and adding its rows
// out of the figures. Control classes are registered before the first window is made. The smaller
// count runs first and serves as the base for the ratio reported at the end.
constexpr int kWidth = 600, kHeight = 480;

Wui::CListUI* BuildList(int rows) {
    auto* list = new Wui::CListUI();
    list->ApplyAttributeString(L"vscrollbar=\"true\" itemaltbk=\"true\" itembkcolor=\"#FFF9FAFB\" "
                               L"itemtextpadding=\"6,0,6,0\" itemalign=\"left\"");
    // The widths add up to 560, which leaves 40 of the window's 600.
    const std::pair<const wchar_t*, int> columns[] = {{L"Name", 260}, {L"Size", 120}, {L"Modified", 180}};
    for (const auto& [caption, width] : columns) {
        auto* column = new Wui::CListHeaderItemUI();
        column->SetText(caption);
        column->SetFixedWidth(width);
        list->Add(column);
    }
    for (int i = 0; i < rows; ++i) {
        auto* row = new Wui::CListTextElementUI();
        list->Add(row);
        row->SetText(0, (L"capture_" + std::to_wstring(i) + L".png").c_str());
        // Sizes run from 100 to 999 KB and then repeat: row 950 reads 150 KB.
        row->SetText(1, (std::to_wstring(100 + i % 900) + L" KB").c_str());
        row->SetText(2, L"2024-05-06 07:08");
    }
    return list;
}

// Both in milliseconds, the best round of each.
struct Figures {
    double layoutAndPaint;
    double pageScroll;
};

Figures Measure(int rows) {
    QelixTest::ManagedWindow window(kWidth, kHeight, WS_POPUP, 0, 0, 0);
    Wui::CListUI* list = BuildList(rows);
    window.Show(list);
    Figures figures{};
    figures.layoutAndPaint = QelixTest::BestMilliseconds(10, [&] {
        // Asked for again in every round: UpdateWindow paints only when part of the window is
        // invalid, so later rounds would otherwise time nothing.
        list->RequestLayout();
        window.Manager().InvalidateWindow();
        UpdateWindow(window.Handle());
    });
    // Alternating directions keeps the 20 rounds near the top of the list. Nothing is invalidated
    // here, so the paint covers just what the scroll itself marked.
    bool down = true;
    figures.pageScroll = QelixTest::BestMilliseconds(20, [&] {
        if (down) {
            list->PageDown();
        } else {
            list->PageUp();
        }
        down = !down;
        UpdateWindow(window.Handle());
    });
    return figures;
}

}  // namespace

int wmain() {
    Wui::RegisterControlClasses();
    QelixTest::ParkCursor();
    const int rowCounts[] = {1000, 10000};
    Figures figures[2]{};
    for (int i = 0; i < 2; ++i) {
        figures[i] = Measure(rowCounts[i]);
        std::printf("list of %d text rows, %dx%d window: layout and paint of the visible page %.2f ms, "
                    "scroll by a page %.2f ms\n",
                    rowCounts[i], kWidth, kHeight, figures[i].layoutAndPaint, figures[i].pageScroll);
    }
    const Figures& many = figures[1];
    // A ratio without a unit: 2.4 ms against 2.0 ms gives 1.2, so ten times the rows may cost
    // about a fifth more.
    QelixTest::ReportGoal("list visible page, 10,000 rows against 1,000 rows",
                          many.layoutAndPaint / figures[0].layoutAndPaint, 1.2, "");
    QelixTest::ReportGoal("list visible page, 10,000 rows", many.layoutAndPaint, 5, "ms");
    QelixTest::ReportGoal("list scroll by a page, 10,000 rows", many.pageScroll, 5, "ms");
    return 0;
}
