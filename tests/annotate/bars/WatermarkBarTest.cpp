// The watermark bar: opacity, position and colour setters, the user's
// changes reported through its delegate, and the custom colour from the
// picker.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "annotate/WatermarkBarUI.h"
#include "annotate/WatermarkDrawing.h"
#include "editor/color/CustomColorUI.h"
#include "framework/controls/UICombo.h"
#include "framework/controls/UIEdit.h"
#include "framework/controls/UIOption.h"
#include "framework/controls/UISlider.h"
#include "tests/annotate/bars/BarWindow.h"

namespace {

using QelixTest::Calls;

// Each callback appends one string of the form name:value, so a single vector comparison checks
// which reports came, with what value and in what order.
struct Recorder : CWatermarkBarUI::Delegate {
    Calls calls;
    void Add(const wchar_t* name, int value) { calls.push_back(std::wstring(name) + L":" + std::to_wstring(value)); }
    void OnWatermarkTextChanged(std::wstring text) override { calls.push_back(L"text:" + text); }
    void OnWatermarkOpacityChanged(int opacity) override { Add(L"opacity", opacity); }
    void OnWatermarkColorChanged(int index) override { Add(L"color", index); }
    void OnWatermarkCustomColorChanged(uint32_t argb) override {
        wchar_t text[16];
        // Eight padded digits keep the alpha visible: 0xFF00FF00 is kept as FF00FF00, and an alpha
        // of zero would show as two leading zeros. The buffer of 16 has room for them and the
        // terminator.
        std::swprintf(text, 16, L"%08X", argb);
        calls.push_back(std::wstring(L"custom:") + text);
    }
    void OnWatermarkPositionChanged(int position) override { Add(L"position", position); }
};

class WatermarkBar : public ::testing::Test {
protected:
    // The calls are cleared last, after the bar is shown, so whatever setting up reports is
    // dropped and a test sees just the reports it causes itself.
    void SetUp() override {
        bar = bars.Add(new CWatermarkBarUI(), L"watermark", 10, 10, 700, 40);
        bar->SetDelegate(&recorder);
        bars.Show();
        recorder.calls.clear();
    }
    std::wstring Text(const wchar_t* name) { return bars.Find(name)->GetText().GetData(); }
    bool Selected(const wchar_t* name) { return bars.FindAs<Wui::COptionUI>(name, L"Option")->IsSelected(); }
    CCustomColorUI* Custom() { return bars.FindAs<CCustomColorUI>(L"wm_custom_option", L"CustomColor"); }

    QelixTest::BarWindow bars{740, 80};
    CWatermarkBarUI* bar = nullptr;
    Recorder recorder;
};

TEST_F(WatermarkBar, OpacityIsClampedAndShownInPercent) {
    struct Case {
        int opacity, shown;
    };
    // 150 is held to 100 and -5 to 0, while 35 passes unchanged. The slider and the label must
    // agree on the held value.
    for (const Case& c : {Case{150, 100}, Case{-5, 0}, Case{35, 35}}) {
        bar->SetOpacity(c.opacity);
        EXPECT_EQ(bars.FindAs<Wui::CSliderUI>(L"watermark_opacity_slider", L"Slider")->GetValue(), c.shown);
        EXPECT_EQ(Text(L"watermark_opacity_label"), std::to_wstring(c.shown) + L" %");
    }
    // Setting the opacity from code is silent, unlike SelectPosition and SelectColor, which can
    // report.
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(WatermarkBar, PositionsReportOnlyChanges) {
    auto* combo = bars.FindAs<Wui::CComboUI>(L"watermark_position_combo", L"Combo");
    const wchar_t* const names[] = {L"平铺", L"右下角", L"左下角", L"右上角", L"左上角", L"顶部居中", L"底部居中", L"居中"};
    ASSERT_EQ(combo->GetCount(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(combo->GetItemAt(i)->GetText().GetData(), names[i]);
    // An index past the last entry, 7, leaves the delegate silent here. After 3 has been selected,
    // -1 brings the combo back to 0, and that change is reported.
    bar->SelectPosition(9);
    EXPECT_TRUE(recorder.calls.empty());
    bar->SelectPosition(3);
    bar->SelectPosition(-1);
    EXPECT_EQ(recorder.calls, (Calls{L"position:3", L"position:0"}));
    EXPECT_EQ(combo->GetSelectedIndex(), 0);
}

TEST_F(WatermarkBar, ColoursReportTheirIndexes) {
    struct Case {
        const wchar_t* option;
        int index;
    };
    const Case cases[] = {{L"wm_red_option", 0},   {L"wm_yellow_option", 1}, {L"wm_green_option", 2},
                          {L"wm_blue_option", 3},  {L"wm_black_option", 4},  {L"wm_gray_option", 5},
                          {L"wm_white_option", 6}};
    for (const Case& c : cases) {
        bars.Click(c.option);
        ASSERT_FALSE(recorder.calls.empty());
        // The calls pile up over the loop, so the newest one is compared and not the whole list.
        EXPECT_EQ(recorder.calls.back(), L"color:" + std::to_wstring(c.index)) << c.option;
        EXPECT_EQ(bar->GetColorIndex(), c.index);
    }
}

TEST_F(WatermarkBar, SelectingColoursBySetter) {
    // Selecting 7 by the setter marks the custom option without a report. Going from there to 2 is
    // reported twice, and the unknown index 9 falls back to 0, red, with one report.
    bar->SelectColor(7);
    EXPECT_TRUE(Custom()->IsSelected());
    EXPECT_TRUE(recorder.calls.empty());
    bar->SelectColor(2);
    EXPECT_FALSE(Custom()->IsSelected());
    bar->SelectColor(9);
    EXPECT_EQ(recorder.calls, (Calls{L"color:2", L"color:2", L"color:0"}));
    EXPECT_TRUE(Selected(L"wm_red_option"));
    EXPECT_EQ(bar->GetColorIndex(), 0);
}

TEST_F(WatermarkBar, TypedTextAndTheSliderAreReported) {
    auto* edit = bars.FindAs<Wui::CEditUI>(L"watermark_edit", L"Edit");
    edit->SetFocus();
    // The text is put into the edit's native window, as typing would do, and not through a setter
    // of the bar. The report must therefore come from the edit's own change notice.
    SetWindowTextW(edit->GetNativeWindow(), L"qelix 水印");
    EXPECT_EQ(recorder.calls, (Calls{L"text:qelix 水印"}));
    EXPECT_STREQ(bar->GetText().GetData(), L"qelix 水印");
    auto* slider = bars.FindAs<Wui::CSliderUI>(L"watermark_opacity_slider", L"Slider");
    // A click on the left end of the slider, at half its height, stands for the lowest value, so
    // the report and the label both have to become 0.
    bars.window.Click(slider->GetPos().left, (slider->GetPos().top + slider->GetPos().bottom) / 2);
    EXPECT_EQ(recorder.calls.back(), L"opacity:0");
    EXPECT_EQ(Text(L"watermark_opacity_label"), L"0 %");
}

TEST_F(WatermarkBar, APickedColourIsOpaqueAndReportedAfterTheChoice) {
    // The custom colour is kept outside the bar and outlives it, so the old one is remembered here
    // and put back at the end for the tests that follow.
    const uint32_t before = GetCustomWatermarkColor();
    bars.Click(L"wm_custom_option");
    ASSERT_NE(bar->GetPickerBridge()->GetPicker(), nullptr);
    EXPECT_EQ(recorder.calls, (Calls{L"color:7"}));
    // The picked value has an alpha of 0 and is made opaque: 0x0000FF00 becomes 0xFF00FF00. The
    // choice of colour 7 is reported once more before the colour itself, so a delegate that
    // handles them in order knows the custom colour is chosen when its value arrives.
    bar->GetPickerBridge()->OnColorPicked(0x0000FF00);
    EXPECT_EQ(recorder.calls, (Calls{L"color:7", L"color:7", L"custom:FF00FF00"}));
    EXPECT_EQ(GetCustomWatermarkColor(), 0xFF00FF00u);
    EXPECT_EQ(Custom()->GetColor(), 0xFF00FF00u);
    // Hiding the bar must also take the open picker away; the bridge then answers null.
    bar->SetVisible(false);
    EXPECT_EQ(bar->GetPickerBridge()->GetPicker(), nullptr);
    // The setter makes the colour opaque too, and updates both the shared value and the option,
    // but it reports nothing: the count stays at the 3 calls made by the click and the pick.
    bar->SetCustomColor(0x00123456);
    EXPECT_EQ(GetCustomWatermarkColor(), 0xFF123456u);
    EXPECT_EQ(Custom()->GetColor(), 0xFF123456u);
    EXPECT_EQ(recorder.calls.size(), 3u);
    SetCustomWatermarkColor(before);
}

}  // namespace
