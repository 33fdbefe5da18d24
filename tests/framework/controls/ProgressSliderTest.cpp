// Progress bars and sliders: the fill and thumb arithmetic, the percentage
// text, and the value set by pressing, dragging, releasing and the wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controls/UIProgress.h"
#include "framework/controls/UISlider.h"
#include "framework/controls/UISliderGeometry.h"
#include "tests/support/ControlWindow.h"

namespace {

using QelixTest::ControlWindow;
using Wui::CProgressUI;
using Wui::CSliderUI;
using Wui::UIRangeValue;
using Strings = std::vector<std::wstring>;

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// Expected values are worked out by hand. At value 50 the progress fill is 200 * 50 / 100 = 100.
// The slider fill ends at the middle of the thumb: the thumb travels 200 - 10 = 190, and 95 + 5 =
// 100.
TEST(SliderGeometry, FillsThumbsAndValues) {
    struct FillCase {
        // The three numbers are the minimum, the maximum and the value.
        UIRangeValue range;
        bool horizontal;
        RECT progress;
        RECT slider;  // thumb 10 along the bar
    };
    // Vertical bars fill from the bottom. At value 25 the progress fill is 5 high, so its top is
    // 20 - 5 = 15. The slider's travel is 10, and 2.5 + 5 is cut down to 7, which puts the top at
    // 13.
    const FillCase fills[] = {
        {{0, 100, 50}, true, {0, 0, 100, 20}, {0, 0, 100, 20}},
        {{0, 100, 0}, true, {0, 0, 0, 20}, {0, 0, 5, 20}},
        {{0, 100, 100}, true, {0, 0, 200, 20}, {0, 0, 195, 20}},
        {{0, 100, 25}, false, {0, 15, 200, 20}, {0, 13, 200, 20}},
        {{10, 10, 10}, true, {0, 0, 0, 20}, {0, 0, 5, 20}},      // an empty range counts as 1
        {{10, 5, 50}, true, {0, 0, 200, 20}, {0, 0, 195, 20}},   // the value is clamped
    };
    for (const FillCase& c : fills) {
        const RECT progress = Wui::ProgressFillRect(SIZE{200, 20}, c.range, c.horizontal);
        const RECT slider = Wui::SliderFillRect(SIZE{200, 20}, c.range, c.horizontal, 10);
        EXPECT_TRUE(Same(progress, c.progress)) << c.range.value << " right " << progress.right << " top "
                                                << progress.top;
        EXPECT_TRUE(Same(slider, c.slider)) << c.range.value << " right " << slider.right << " top " << slider.top;
    }

    // The bar is 124 wide and the thumb 14, so the thumb's middle travels 110 pixels, from x 107
    // to x 217.
    const RECT bar{100, 50, 224, 70};
    const SIZE thumb{14, 14};
    struct ValueCase {
        int x;
        int value;
    };
    // Points outside 107 to 217 give the nearest end of the range. At x 162 the share is 55 / 110,
    // and 55 * 39 / 110 = 19.5 is cut down to 19, which makes the value 1 + 19 = 20.
    const ValueCase values[] = {{107, 1}, {217, 40}, {100, 1}, {224, 40}, {500, 40}, {0, 1}, {162, 20}};
    for (const ValueCase& c : values) {
        EXPECT_EQ(Wui::SliderValueAt(bar, thumb, UIRangeValue{1, 40, 1}, true, POINT{c.x, 60}, true), c.value) << c.x;
    }
    // A vertical slider has its maximum at the top: y 7 is the thumb's middle there and gives 10,
    // and y 62 is halfway and gives 5.
    EXPECT_EQ(Wui::SliderValueAt(RECT{0, 0, 20, 124}, thumb, UIRangeValue{0, 10, 0}, false, POINT{10, 7}, false), 10);
    EXPECT_EQ(Wui::SliderValueAt(RECT{0, 0, 20, 124}, thumb, UIRangeValue{0, 10, 0}, false, POINT{10, 62}, false), 5);

    // At the maximum the thumb starts at 100 + 110 = 210. Across the bar it is centred: 50 + (20 -
    // 14) / 2 = 53. An empty range leaves it at the start.
    EXPECT_TRUE(Same(Wui::SliderThumbRect(bar, thumb, UIRangeValue{1, 40, 40}, true), RECT{210, 53, 224, 67}));
    EXPECT_TRUE(Same(Wui::SliderThumbRect(bar, thumb, UIRangeValue{5, 5, 5}, true), RECT{100, 53, 114, 67}));
    EXPECT_TRUE(Same(Wui::SliderThumbRect(RECT{0, 0, 20, 124}, thumb, UIRangeValue{0, 10, 10}, false),
                     RECT{3, 0, 17, 14}));
}

TEST(Progress, ValuesOutsideTheRangeAndRepeatsAreIgnored) {
    CProgressUI progress;
    EXPECT_EQ(progress.GetFixedHeight(), 12);
    // Attributes apply in the order written. The value 150 is refused because the maximum has not
    // been raised yet, so it has to be set again afterwards.
    progress.ApplyAttributeString(L"value=\"150\" max=\"200\" min=\"-5\"");
    EXPECT_EQ(progress.GetValue(), 0);
    progress.ApplyAttributeString(L"value=\"150\"");
    EXPECT_EQ(progress.GetValue(), 150);
    progress.SetShowText(true);
    // The text serves as a marker: setting 150 once more would replace it with a percentage if the
    // repeat were not ignored.
    progress.SetText(L"untouched");
    progress.SetValue(150);
    EXPECT_EQ(std::wstring(progress.GetText().GetData()), L"untouched");
}

// The percentage is rounded to the nearest whole number: 3 of 8 is 37.5 and shows 38%. The share
// counts from the minimum, so 10 in the range -10 to 10 is 20 / 20, and 7 in the range 7 to 7 is 0
// / 1.
TEST(Progress, TheTextShowsThePercentageAndAnEmptyRangeDividesByOne) {
    struct Case {
        int minimum;
        int maximum;
        int value;
        const wchar_t* text;
    };
    const Case cases[] = {{0, 8, 3, L"38%"}, {0, 100, 50, L"50%"}, {-10, 10, 10, L"100%"}, {7, 7, 7, L"0%"}};
    for (const Case& c : cases) {
        CProgressUI progress;
        progress.SetAttribute(L"showtext", L"true");
        progress.SetMinValue(c.minimum);
        progress.SetMaxValue(c.maximum);
        // Moves the value elsewhere first, where the range allows it, so that the next call is a
        // real change and not an ignored repeat.
        progress.SetValue(c.value == 0 ? 1 : 0);
        progress.SetValue(c.value);
        progress.UpdateText();
        EXPECT_EQ(std::wstring(progress.GetText().GetData()), c.text) << c.value;
    }
    CProgressUI progress;
    progress.SetShowText(true);
    progress.SetValue(20);
    // Switching the text off also clears the percentage already shown.
    progress.SetAttribute(L"showtext", L"false");
    EXPECT_EQ(std::wstring(progress.GetText().GetData()), L"");
}

TEST(Progress, ForeColourAndImageFillTheValuesShare) {
    ControlWindow window;
    auto* colour = window.Add(new CProgressUI(), L"colour", 10, 10, 200, 12);
    auto* image = window.Add(new CProgressUI(), L"image", 10, 30, 200, 12);
    auto* upright = window.Add(new CProgressUI(), L"upright", 220, 10, 12, 100);
    colour->ApplyAttributeString(L"forecolor=\"#FF00FF00\" value=\"25\"");
    image->ApplyAttributeString(L"foreimage=\"fill\" isstretchfore=\"false\" value=\"50\"");
    upright->ApplyAttributeString(L"forecolor=\"#FFFF0000\" hor=\"false\" value=\"30\"");
    QelixTest::AddSolidImage(window.Manager(), L"fill", 200, 12, 0xFF0000FF);
    window.Show();
    // A quarter of 200 pixels is 50, so the green ends between x 59 and x 61. The image's half
    // ends 100 pixels in. The upright bar fills 30 of 100 from the bottom, so its red begins at y
    // 80.
    EXPECT_EQ(window.Rgb(10 + 49, 15), 0x00FF00u);
    EXPECT_NE(window.Rgb(10 + 51, 15), 0x00FF00u);
    EXPECT_EQ(window.Rgb(10 + 99, 35), 0x0000FFu);
    EXPECT_NE(window.Rgb(10 + 101, 35), 0x0000FFu);
    EXPECT_EQ(window.Rgb(225, 10 + 71), 0xFF0000u);
    EXPECT_NE(window.Rgb(225, 10 + 69), 0xFF0000u);
    // An inverted range is put right when painting.
    colour->SetMaxValue(-3);
    window.Repaint();
    // The maximum of -3 lies below the minimum of 0 and becomes 1, the smallest range that is not
    // empty. The value 25 is then brought down to 1.
    EXPECT_EQ(colour->GetMaxValue(), 1);
    EXPECT_EQ(colour->GetValue(), 1);
}

// A horizontal slider 124 wide with a 14-pixel thumb and the range 1..40.
class Sliders : public ::testing::Test {
protected:
    // The bar runs from x 100 to x 224, so the thumb's middle lies at 107 for value 1 and at 217
    // for value 40. The mouse positions in the tests come from these numbers.
    Sliders() {
        slider = window.Add(new CSliderUI(), L"slider", 100, 50, 124, 20);
        slider->ApplyAttributeString(L"thumbsize=\"14,14\" min=\"1\" max=\"40\" value=\"10\" showtext=\"true\"");
        window.Show();
        window.notes.withParams = true;
    }

    ControlWindow window;
    CSliderUI* slider;
};

// The value follows the press and the drag at once, but valuechanged is sent only on release, once
// for the whole gesture. The move notes stay off unless SetSendMove asks for them.
TEST_F(Sliders, APressSetsTheValueAndTheReleaseReportsIt) {
    window.Mouse(WM_LBUTTONDOWN, 107, 60, MK_LBUTTON);
    EXPECT_EQ(slider->GetValue(), 1);
    EXPECT_TRUE(window.notes.Only(L"valuechanged").empty());
    window.Mouse(WM_MOUSEMOVE, 217, 60, MK_LBUTTON);
    EXPECT_EQ(slider->GetValue(), 40);
    EXPECT_TRUE(window.notes.Only(L"movevaluechanged").empty());
    // A release far beyond the end sets the maximum.
    window.Mouse(WM_LBUTTONUP, 400, 60);
    EXPECT_EQ(slider->GetValue(), 40);
    EXPECT_EQ(std::wstring(slider->GetText().GetData()), L"100%");
    EXPECT_EQ(window.notes.Only(L"valuechanged"), (Strings{L"valuechanged:slider:0:0"}));
}

TEST_F(Sliders, DraggingReportsMovesOnlyWhenAsked) {
    slider->SetSendMove(true);
    window.Mouse(WM_LBUTTONDOWN, 107, 60, MK_LBUTTON);
    window.Mouse(WM_MOUSEMOVE, 162, 60, MK_LBUTTON);
    EXPECT_EQ(slider->GetValue(), 20);
    // Between press and release this call has no effect, so a program updating the position cannot
    // pull the thumb away from the user. After the release the same call works.
    slider->SetValueUnlessDragging(30);
    EXPECT_EQ(slider->GetValue(), 20);
    window.Mouse(WM_LBUTTONUP, 162, 60);
    EXPECT_EQ(window.notes.Only(L"movevaluechanged"), (Strings{L"movevaluechanged:slider:0:0"}));
    slider->SetValueUnlessDragging(30);
    EXPECT_EQ(slider->GetValue(), 30);
}

// Starting from 10 with step 5, the turns give 15, 10 and 5. A turn whose result would be 45 is
// refused as a whole.
TEST_F(Sliders, TheWheelStepsAndAlwaysReports) {
    slider->SetAttribute(L"step", L"5");
    window.Wheel(150, 60, false);
    EXPECT_EQ(slider->GetValue(), 15);
    window.Wheel(150, 60, true);
    window.Wheel(150, 60, true);
    EXPECT_EQ(slider->GetValue(), 5);
    slider->SetValue(40);
    window.Wheel(150, 60, false);  // past the maximum: unchanged
    EXPECT_EQ(slider->GetValue(), 40);
    // Four turns give four notes, including the one that changed nothing. SetValue(40) adds none.
    EXPECT_EQ(window.notes.Only(L"valuechanged").size(), 4u);
}

TEST_F(Sliders, TheThumbIsHotUnderTheMouseAndPaintsByState) {
    QelixTest::AddSolidImage(window.Manager(), L"thumb", 14, 14, 0xFF0000FF);
    QelixTest::AddSolidImage(window.Manager(), L"thumbhot", 14, 14, 0xFF00FF00);
    // Value 1 puts the thumb at x 100 to 114, so (107, 60) is its middle. The point (200, 60) used
    // below is on the bar but off the thumb.
    slider->ApplyAttributeString(L"thumbimage=\"thumb\" thumbhotimage=\"thumbhot\" value=\"1\"");
    window.Repaint();
    EXPECT_EQ(window.Rgb(107, 60), 0x0000FFu);
    window.Mouse(WM_MOUSEMOVE, 107, 60);
    window.Repaint();
    EXPECT_EQ(window.Rgb(107, 60), 0x00FF00u);
    window.Mouse(WM_MOUSEMOVE, 200, 60);
    window.Repaint();
    EXPECT_EQ(window.Rgb(107, 60), 0x0000FFu);
    // A disabled slider ignores the mouse: without this, the press at x 200 would move the value
    // well above 1.
    slider->SetEnabled(false);
    window.Mouse(WM_LBUTTONDOWN, 200, 60, MK_LBUTTON);
    window.Mouse(WM_LBUTTONUP, 200, 60);
    EXPECT_EQ(slider->GetValue(), 1);
}

}  // namespace
