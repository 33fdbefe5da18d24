// A bar told to wait for its layout builds nothing when its window shows
// it; once asked, it looks and answers exactly as one built at once.
#include <gtest/gtest.h>

#include <functional>

#include "annotate/GifBarUI.h"
#include "annotate/MagnifierUI.h"
#include "annotate/ToastUI.h"
#include "annotate/ToolBoxUI.h"
#include "annotate/WatermarkBarUI.h"
#include "framework/controls/UIOption.h"
#include "tests/annotate/bars/BarWindow.h"

namespace {

struct BarCase {
    const wchar_t* name;
    std::function<CBarUI*()> make;
    SIZE size;
    const wchar_t* option;  // an option of the bar that a click selects, or null
};

int CountDifferences(QelixTest::BarWindow& a, QelixTest::BarWindow& b, SIZE size) {
    int differences = 0;
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) differences += a.window.Rgb(10 + x, 10 + y) != b.window.Rgb(10 + x, 10 + y);
    }
    return differences;
}

TEST(BarUI, ADeferredLayoutIsBuiltWhenAskedAndMatchesOneBuiltAtOnce) {
    const BarCase cases[] = {
        {L"toolbox", [] { return new CToolBoxUI(); }, SIZE{680, 40}, L"rect_button"},
        {L"watermark", [] { return new CWatermarkBarUI(); }, SIZE{700, 40}, nullptr},
        {L"gifbar", [] { return new CGifBarUI(); }, SIZE{296, 40}, nullptr},
        {L"magnifier", [] { return new CMagnifierUI(); }, SIZE{120, 174}, nullptr},
        {L"toast", [] { return new CToastUI(); }, SIZE{200, 40}, nullptr},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "bar: " << c.name);
        QelixTest::BarWindow atOnce(760, 240), deferred(760, 240);
        // An opaque ground, so that each paint of the bars' translucent
        // corners starts afresh.
        for (QelixTest::BarWindow* window : {&atOnce, &deferred}) window->window.Root()->SetBackgroundColor(0xFFFFFFFF);
        atOnce.Add(c.make(), c.name, 10, 10, c.size.cx, c.size.cy);
        CBarUI* waiting = deferred.Add(c.make(), c.name, 10, 10, c.size.cx, c.size.cy);
        waiting->DeferLayout();
        atOnce.Show();
        deferred.Show();
        EXPECT_FALSE(waiting->IsLayoutBuilt());
        EXPECT_EQ(waiting->GetCount(), 0);

        waiting->BuildLayout();
        waiting->BuildLayout();  // a second call changes nothing
        EXPECT_TRUE(waiting->IsLayoutBuilt());
        EXPECT_EQ(waiting->GetCount(), 1);
        // Placed again, as the overlay places a bar it shows.
        for (QelixTest::BarWindow* window : {&atOnce, &deferred}) {
            auto* bar = static_cast<CBarUI*>(window->Find(c.name));
            bar->SetPos(bar->GetPos(), true);
            window->window.Repaint();
        }
        EXPECT_EQ(CountDifferences(atOnce, deferred, c.size), 0);

        if (c.option == nullptr) continue;
        atOnce.Click(c.option);
        deferred.Click(c.option);
        auto* option = deferred.FindAs<Wui::COptionUI>(c.option, L"Option");
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->IsSelected(), atOnce.FindAs<Wui::COptionUI>(c.option, L"Option")->IsSelected());
        EXPECT_TRUE(option->IsSelected());
    }
}

}  // namespace
