// A list of ten thousand rows: wherever it is scrolled, and after rows come
// and go, the window shows the right rows at the right pixels, a point hits
// the row shown there, and the selection moves to rows out of sight.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "framework/controls/UIList.h"
#include "framework/controls/UIListElements.h"
#include "framework/core/UIPaintManager.h"
#include "tests/support/ControlWindow.h"
#include "tests/support/ScreenCapture.h"

namespace {

using QelixTest::ControlWindow;
using Wui::CListUI;

constexpr int kRowCount = 10000;
constexpr uint32_t kEvenRow = 0x00FF00;  // the rows' own background
constexpr uint32_t kOddRow = 0x0000FF;   // the list's, which odd rows leave showing
const RECT kListPlace{10, 10, 210, 160};

// The rows as the list should hold them: names and heights by index.
struct Rows {
    std::vector<std::wstring> names;
    std::vector<int> heights;

    int Total() const { return std::accumulate(heights.begin(), heights.end(), 0); }
};

Wui::CListLabelElementUI* MakeRow(const std::wstring& name, int height) {
    auto* row = new Wui::CListLabelElementUI();
    row->SetName(name.c_str());
    row->SetText(name.c_str());
    row->SetFixedHeight(height);
    return row;
}

// A list of kRowCount rows named "row N", their heights taken in turn from
// `heights`, its header hidden.
CListUI* LongList(ControlWindow& window, const std::vector<int>& heights, Rows& rows) {
    auto* list = window.Add(new CListUI(), L"list", kListPlace.left, kListPlace.top,
                            kListPlace.right - kListPlace.left, kListPlace.bottom - kListPlace.top);
    list->ApplyAttributeString(L"header=\"hidden\" vscrollbar=\"true\" bkcolor=\"#FF0000FF\" "
                               L"itembkcolor=\"#FF00FF00\" itemaltbk=\"true\"");
    for (int i = 0; i < kRowCount; ++i) {
        rows.names.push_back(L"row " + std::to_wstring(i));
        rows.heights.push_back(heights[i % heights.size()]);
        list->Add(MakeRow(rows.names.back(), rows.heights.back()));
    }
    window.Show();
    return list;
}

// Down the body every few pixels, after a repaint: the colour there and the
// control a point there hits are those of the row the stack puts there.
void ExpectRowsInSight(ControlWindow& window, CListUI* list, const Rows& rows, const char* what) {
    window.Repaint();
    const RECT body = list->GetBody()->GetPos();
    EXPECT_EQ(list->GetScrollRange().cy, rows.Total() - (body.bottom - body.top)) << what;
    const int x = body.right - 30;  // clear of the row's text and the bar
    int top = body.top - list->GetScrollPos().cy;
    size_t row = 0;
    for (int y = body.top; y < body.bottom; y += 3) {
        while (top + rows.heights[row] <= y) top += rows.heights[row++];
        Wui::CControlUI* hit = window.Manager().FindControlAtPoint(POINT{x, y});
        ASSERT_NE(hit, nullptr) << what << " at " << y;
        EXPECT_EQ(std::wstring(hit->GetName().GetData()), rows.names[row]) << what << " at " << y;
        EXPECT_EQ(window.Rgb(x, y), row % 2 == 0 ? kEvenRow : kOddRow) << what << " at " << y;
    }
}

TEST(LongList, ShowsTheRowsWhereverItIsScrolled) {
    struct Case {
        const char* name;
        const wchar_t* picture;
        std::vector<int> heights;
        std::function<void(CListUI*)> scroll;
    };
    const Case cases[] = {
        {"the middle", L"long-list-middle.png", {20}, [](CListUI* list) { list->SetScrollPos(SIZE{0, 100007}); }},
        {"the end", L"long-list-end.png", {20}, [](CListUI* list) { list->ScrollToBottom(); }},
        {"a page down from the middle", L"long-list-page-down.png", {20},
         [](CListUI* list) {
             list->SetScrollPos(SIZE{0, 100007});
             list->PageDown();
         }},
        {"rows of three heights, the middle", L"long-list-heights-middle.png", {18, 31, 24},
         [](CListUI* list) { list->SetScrollPos(SIZE{0, 123456}); }},
        {"rows of three heights, the end", L"long-list-heights-end.png", {18, 31, 24},
         [](CListUI* list) { list->ScrollToBottom(); }},
    };
    for (const Case& c : cases) {
        ControlWindow window;
        Rows rows;
        CListUI* list = LongList(window, c.heights, rows);
        c.scroll(list);
        ExpectRowsInSight(window, list, rows, c.name);
        QelixTest::SavePicture(QelixTest::PaintedPicture(window.Manager(), window.Handle()), c.picture);
    }
}

TEST(LongList, RowsComingAndGoingWhileScrolledTakeTheirPlaces) {
    struct Case {
        const char* name;
        int at;        // relative to the first row in sight
        int inserted;  // rows inserted there, 31 pixels high
        int removed;   // or rows removed from there
    };
    const Case cases[] = {
        {"rows inserted far above", -5000, 3, 0},
        {"rows removed far above", -5000, 0, 4},
        {"a row inserted in sight", 2, 1, 0},
        {"rows removed in sight", 1, 0, 2},
        {"rows removed just below", 8, 0, 3},
    };
    for (const Case& c : cases) {
        ControlWindow window;
        Rows rows;
        CListUI* list = LongList(window, {20}, rows);
        list->SetScrollPos(SIZE{0, 100007});
        window.Repaint();
        const int at = 100007 / 20 + c.at;
        for (int i = 0; i < c.inserted; ++i) {
            const std::wstring name = L"new " + std::to_wstring(i);
            list->AddAt(MakeRow(name, 31), at + i);
            rows.names.insert(rows.names.begin() + at + i, name);
            rows.heights.insert(rows.heights.begin() + at + i, 31);
        }
        for (int i = 0; i < c.removed; ++i) {
            list->RemoveAt(at);
            rows.names.erase(rows.names.begin() + at);
            rows.heights.erase(rows.heights.begin() + at);
        }
        ExpectRowsInSight(window, list, rows, c.name);
    }
}

TEST(LongList, AClickSelectsTheRowOnScreenAndKeysReachRowsOutOfSight) {
    ControlWindow window;
    Rows rows;
    CListUI* list = LongList(window, {20}, rows);
    list->SetScrollPos(SIZE{0, 100007});
    window.Repaint();
    const RECT body = list->GetBody()->GetPos();
    // 100007 scrolled: row 5000 shows its last 13 pixels, row 5003 lies
    // from 53 to 73 below the body's top.
    window.ClickOnScreen(body.left + 40, body.top + 60);
    EXPECT_EQ(list->GetSelectedIndex(), 5003);
    EXPECT_EQ(window.notes.Only(L"itemselect"), std::vector<std::wstring>{L"itemselect:list"});

    struct Case {
        WORD key;
        int selected;
        LONG top;  // of the selected row, shown
    };
    const Case cases[] = {
        {VK_HOME, 0, body.top},
        {VK_END, kRowCount - 1, body.bottom - 20},
    };
    for (const Case& c : cases) {
        list->SetFocus();
        window.Key(c.key);
        EXPECT_EQ(list->GetSelectedIndex(), c.selected) << c.key;
        window.Repaint();
        EXPECT_EQ(list->GetItemAt(c.selected)->GetPos().top, c.top) << c.key;
        const Wui::CControlUI* hit =
            window.Manager().FindControlAtPoint(POINT{body.left + 40, static_cast<LONG>(c.top + 10)});
        EXPECT_EQ(hit, list->GetItemAt(c.selected)) << c.key;
    }
}

}  // namespace
