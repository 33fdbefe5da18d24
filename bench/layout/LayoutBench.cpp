// Cost of one layout pass: a vertical layout of rows with a scroll bar, and
// a tile layout of square cells, each at two sizes to show how the cost
// grows with the number of children.
#include <windows.h>

#include <cstdio>
#include <string>

#include "framework/core/UIStackLayout.h"
#include "framework/core/UITileLayout.h"
#include "framework/factory/UIControlClasses.h"
#include "tests/support/BenchGoal.h"
#include "tests/support/BenchTimer.h"
#include "tests/support/LayoutKit.h"

namespace {

constexpr int kRounds = 200;

// Microseconds of the best pass; the first pass (which shows the scroll
// bar and sets its range) is left out.
double MicrosecondsPerPass(QelixTest::LayoutScene& scene, int width, int height) {
    scene.LayOut(width, height);
    return 1000.0 * QelixTest::BestMilliseconds(kRounds, [&] { scene.LayOut(width, height); });
}

// Rows 20 high with a left padding, every tenth one a fixed-width label.
double VerticalList(int rows, int dpi = 96) {
    auto* list = new Wui::CVerticalLayoutUI();
    QelixTest::LayoutScene scene(list, dpi);
    list->ApplyAttributeString(L"vscrollbar=\"true\" childpadding=\"1\" inset=\"2,2,2,2\"");
    for (int i = 0; i < rows; ++i) {
        scene.AddChild(i % 10 == 0 ? L"height=\"20\" width=\"120\" padding=\"4,0,0,0\"" : L"height=\"20\"");
    }
    return MicrosecondsPerPass(scene, 400, 600);
}

// Cells of 40 x 40 in rows of `columns`.
double Tiles(int columns) {
    auto* tiles = new Wui::CTileLayoutUI();
    QelixTest::LayoutScene scene(tiles);
    tiles->ApplyAttributeString(L"vscrollbar=\"true\" childpadding=\"4\"");
    tiles->SetAttribute(L"columns", std::to_wstring(columns).c_str());
    for (int i = 0; i < columns * columns; ++i) scene.AddChild(L"height=\"40\"");
    return MicrosecondsPerPass(scene, columns * 44, 600);
}

}  // namespace

int wmain() {
    Wui::RegisterControlClasses();
    const double vertical = VerticalList(1000);
    std::printf("vertical layout, 1,000 rows: %.1f us a pass (goal <= 100)\n", vertical);
    QelixTest::ReportGoal("layout: vertical layout of 1,000 rows, a pass", vertical, 100, "us");
    std::printf("vertical layout, 10,000 rows: %.1f us a pass\n", VerticalList(10000));
    std::printf("vertical layout, 1,000 rows at 150 %%: %.1f us a pass\n", VerticalList(1000, 144));
    const double tiles = Tiles(30);
    std::printf("tile layout, 30 x 30: %.1f us a pass (goal <= 100)\n", tiles);
    QelixTest::ReportGoal("layout: tile layout of 30 x 30, a pass", tiles, 100, "us");
    std::printf("tile layout, 100 x 100: %.1f us a pass\n", Tiles(100));
    return 0;
}
