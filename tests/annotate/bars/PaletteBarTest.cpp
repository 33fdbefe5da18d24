// The palette bar: what it shows for each tool, the values it reports
// through its delegate, the pen-width row, the custom colour from the
// picker, and the stored mosaic choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "annotate/LineStyleComboUI.h"
#include "annotate/PaletteBarUI.h"
#include "annotate/WatermarkBarUI.h"
#include "annotate/WatermarkDrawing.h"
#include "app/shell/AppSettings.h"
#include "app/shell/TextConversion.h"
#include "app/shell/ToolColors.h"
#include "framework/controls/UICombo.h"
#include "framework/controls/UIEdit.h"
#include "framework/controls/UIOption.h"
#include "framework/controls/UISlider.h"
#include "tests/annotate/bars/BarWindow.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/app/shell/settings/SettingsTestSupport.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestWindow.h"

namespace {

using QelixTest::Calls;

// Writes each report of the palette as one text, so that order, repeats and unwanted reports all
// show in a single comparison.
struct Recorder : CPaletteBarUI::Delegate {
    Calls calls;
    // Add(L"color", 4) gives "color:4". Reports without a value are stored as the bare name.
    void Add(const wchar_t* name, int value) { calls.push_back(std::wstring(name) + L":" + std::to_wstring(value)); }
    void OnSizeLevelChanged(int level) override { Add(L"size", level); }
    void OnColorChanged(int index) override { Add(L"color", index); }
    void OnFontSizeChanged(int index) override { Add(L"font", index); }
    void OnMosaicLevelChanged(int level) override { Add(L"level", level); }
    void OnMosaicPenTypeChanged() override { calls.emplace_back(L"pentype"); }
    void OnMosaicAlgorithmChanged() override { calls.emplace_back(L"algorithm"); }
    void OnTextStyleChanged(int style) override { Add(L"style", style); }
    void OnPenWidthChanged(int width) override { Add(L"width", width); }
    void OnLineStyleChanged(int style) override { Add(L"line", style); }
    void OnPaletteLayoutChanged(bool expanded) override { Add(L"layout", expanded ? 1 : 0); }
};

class PaletteBar : public ::testing::Test {
protected:
    void SetUp() override {
        palette = bars.Add(new CPaletteBarUI(), L"palette", 10, 10, 720, 81);
        // Showing the bar already reports its first choices, so the delegate must be in place
        // before Show.
        palette->SetDelegate(&recorder);
        bars.Show();
    }
    // A control that is missing counts as hidden, the same as one that is there but invisible.
    bool Shown(const wchar_t* name) {
        Wui::CControlUI* control = bars.Find(name);
        return control != nullptr && control->IsVisible();
    }
    Wui::COptionUI* Option(const wchar_t* name) { return bars.FindAs<Wui::COptionUI>(name, L"Option"); }
    // Opens the fine pen-width row for a tool with tuning.
    void OpenPenTuning(int toolType) {
        // The toggle appears only when tuning is enabled and the tool has it, so both are set
        // before the click.
        palette->SetPenTuningEnabled(true);
        palette->SetToolType(toolType);
        // The toggle needs its place before Click can aim at its centre. The second repaint does
        // the same for the controls of the row that has just opened.
        bars.window.Repaint();
        bars.Click(L"pen_tune_toggle_option");
        bars.window.Repaint();
    }
    // Gives the pen-width edit the focus and replaces its text at once.
    void TypeWidth(const wchar_t* text) {
        auto* edit = bars.FindAs<Wui::CEditUI>(L"pen_width_edit", L"Edit");
        // The edit has a native window only while it is being edited, so the focus is given first
        // when there is none.
        if (edit->GetNativeWindow() == nullptr) edit->SetFocus();
        // The text changes in one step: "12" does not pass through "1", which would be a valid
        // width of its own and add a report.
        SetWindowTextW(edit->GetNativeWindow(), text);
    }
    std::wstring EditText() { return bars.Find(L"pen_width_edit")->GetText().GetData(); }

    QelixTest::BarWindow bars{760, 120};
    CPaletteBarUI* palette = nullptr;
    Recorder recorder;
};

TEST_F(PaletteBar, TheFirstShowSelectsMiddleRedAndTheFontSize) {
    // These reports come from the first show alone, before any click. The middle size stands for a
    // pen width of 3.
    EXPECT_EQ(recorder.calls, (Calls{L"size:1", L"color:0", L"font:2"}));
    EXPECT_TRUE(Option(L"middle_option")->IsSelected());
    EXPECT_TRUE(Option(L"red_option")->IsSelected());
    EXPECT_EQ(palette->GetPenWidth(), 3);
}

TEST_F(PaletteBar, EachToolShowsItsPanels) {
    struct Case {
        int toolType;
        bool tuning;
        const char* panels;  // font, pen size, colour, mosaic level, mosaic pen type, text style, toggle
        int minimum, maximum, sliderWidth;
    };
    // Tools 5 and 10 share the mosaic panels. Tuning alone does not bring the toggle: tools 7, 9,
    // 5, 8 and 0 have it enabled and still show none. Tools 2, 3 and 4 have the range 1 to 40 with
    // a short slider, tool 6 has 2 to 24, and the rest have 4 to 60.
    const Case cases[] = {
        {2, false, "0110000", 1, 40, 124}, {2, true, "0110001", 1, 40, 124}, {3, true, "0110001", 1, 40, 124},
        {4, true, "0110001", 1, 40, 124},  {6, true, "0110001", 2, 24, 256}, {11, true, "0110001", 4, 60, 256},
        {7, true, "1010010", 4, 60, 256},  {9, true, "1010000", 4, 60, 256}, {5, true, "0101100", 4, 60, 256},
        {10, false, "0101100", 4, 60, 256}, {8, true, "0110000", 4, 60, 256}, {0, true, "0110000", 4, 60, 256},
    };
    const wchar_t* const names[] = {L"font_size_laylout", L"pen_size_panal",  L"color_panal",
                                    L"mosaic_level_panal", L"mosaic_pen_type_panal", L"text_style_panal",
                                    L"pen_tune_toggle_option"};
    // The same palette serves all the cases, so each one also checks that the panels of the tool
    // before it are gone.
    for (const Case& c : cases) {
        palette->SetPenTuningEnabled(c.tuning);
        palette->SetToolType(c.toolType);
        std::string shown;
        // The digits follow the order of names: "0110001" means pen size, colour and toggle shown,
        // the other four hidden.
        for (const wchar_t* name : names) shown += Shown(name) ? '1' : '0';
        EXPECT_EQ(shown, c.panels) << c.toolType << (c.tuning ? " tuned" : "");
        EXPECT_EQ(palette->GetMinWidth(), c.minimum) << c.toolType;
        EXPECT_EQ(palette->GetMaxWidth(), c.maximum) << c.toolType;
        EXPECT_EQ(bars.Find(L"pen_width_slider")->GetFixedWidth(), c.sliderWidth) << c.toolType;
        // The toggle sits in the pen-size panel, which is 20 wider when it is shown.
        EXPECT_EQ(bars.Find(L"pen_size_panal")->GetFixedWidth(), Shown(L"pen_tune_toggle_option") ? 116 : 96);
    }
}

// The font sizes in the opened list, as the screen shows them, keep clear
// of the list's left border.
TEST_F(PaletteBar, TheFontSizeListKeepsItsTextOffTheBorder) {
    palette->SetToolType(7);   // text
    bars.window.Repaint();
    auto* combo = bars.FindAs<Wui::CComboUI>(L"font_size_combo", L"Combo");
    bars.Click(L"font_size_combo");
    // The list is a window of its own. It has to exist before its handle can be read, and be
    // visible before its picture means anything.
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return combo->GetDropWindow() != nullptr; }, 2000));
    const HWND list = combo->GetDropWindow()->GetHWND();
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return IsWindowVisible(list) != FALSE; }, 2000));
    QelixTest::PumpFor(100);
    const QelixTest::Picture shown = QelixTest::ClientPicture(list);
    ASSERT_FALSE(shown.IsEmpty());
    QelixTest::SaveBgraPng(shown.pixels.data(), shown.width, shown.height,
                           QelixTest::ArtifactPath(L"palette-font-size-list.png"));
    // Starting at the full width means "nothing found yet", which the first check below tells
    // apart from real text.
    int firstInk = shown.width;
    for (int item = 0; item < combo->GetCount(); ++item) {
        const RECT row = combo->GetItemAt(item)->GetPos();
        // Rows can reach beyond the list's window, so each is cut to the picture before its pixels
        // are read.
        for (int y = std::max(0L, row.top); y < std::min<LONG>(shown.height, row.bottom); ++y) {
            for (int x = 0; x < shown.width; ++x) {
                const uint32_t rgb = shown.Rgb(x, y);
                // A pixel counts as ink when its three channels average below 128: grey 0x7F adds
                // up to 381 and counts, grey 0x80 gives 384 and does not.
                if ((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF) < 3 * 128) firstInk = std::min(firstInk, x);
            }
        }
    }
    EXPECT_LT(firstInk, shown.width) << "no text in the list";
    EXPECT_GE(firstInk, 6) << "the text touches the border";
    // The close is posted, so the test waits until the combo has let go of the list before the
    // fixture is taken down.
    PostMessageW(list, WM_CLOSE, 0, 0);
    QelixTest::PumpUntil([&] { return combo->GetDropWindow() == nullptr; }, 2000);
}

TEST_F(PaletteBar, ColoursReportTheirIndexes) {
    struct Case {
        const wchar_t* option;
        int index;
    };
    // Red is selected from the start, so it comes last, when choosing it is a change again.
    const Case cases[] = {{L"yellow_option", 1}, {L"blue_option", 2}, {L"green_option", 3}, {L"black_option", 4},
                          {L"white_option", 5},  {L"gray_option", 6}, {L"red_option", 0}};
    for (const Case& c : cases) {
        recorder.calls.clear();
        bars.Click(c.option);
        ASSERT_FALSE(recorder.calls.empty()) << c.option;
        // Only the last report is compared, because one choice may report more than once.
        EXPECT_EQ(recorder.calls.back(), L"color:" + std::to_wstring(c.index)) << c.option;
        EXPECT_EQ(palette->GetColorIndex(), c.index);
    }
}

TEST_F(PaletteBar, SizesReportAndSelectingNoneIsSilent) {
    recorder.calls.clear();
    palette->SelectSizeLevel(0);
    palette->SelectSizeLevel(2);
    palette->SelectSizeLevel(7);
    // Each change reports twice, first with the level being left and then with the new one: from 1
    // to 0 gives "size:1", "size:0". Level 7 does not exist and falls back to the middle one, 1.
    EXPECT_EQ(recorder.calls, (Calls{L"size:1", L"size:0", L"size:0", L"size:2", L"size:2", L"size:1"}));
    recorder.calls.clear();
    // Level 3 clears all three options, and the host hears nothing of it.
    palette->SelectSizeLevel(3);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_FALSE(Option(L"small_option")->IsSelected() || Option(L"middle_option")->IsSelected() ||
                 Option(L"large_option")->IsSelected());
}

TEST_F(PaletteBar, TypedWidthsOutOfRangeWaitForReturn) {
    OpenPenTuning(2);
    ASSERT_TRUE(palette->IsPenTunePanelVisible());
    recorder.calls.clear();
    // The range for tool 2 is 1 to 40, so both texts lie just outside it. They stay in the edit
    // without a report, and the width in use remains 3.
    TypeWidth(L"0");
    TypeWidth(L"41");
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(palette->GetPenWidth(), 3);
    // Return pulls the text still in the edit, 41, to the nearest limit, 40, and writes it back.
    // SendMessage returns only after the key is handled, so the result can be read at once.
    SendMessageW(bars.FindAs<Wui::CEditUI>(L"pen_width_edit", L"Edit")->GetNativeWindow(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(palette->GetPenWidth(), 40);
    EXPECT_EQ(EditText(), L"40");
    TypeWidth(L"0");
    SendMessageW(bars.FindAs<Wui::CEditUI>(L"pen_width_edit", L"Edit")->GetNativeWindow(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(EditText(), L"1");
    // A width inside the range is taken as it is typed, without Return, and moves the slider as
    // well.
    TypeWidth(L"12");
    EXPECT_EQ(recorder.calls, (Calls{L"width:40", L"width:1", L"width:12"}));
    EXPECT_EQ(bars.FindAs<Wui::CSliderUI>(L"pen_width_slider", L"Slider")->GetValue(), 12);
}

TEST_F(PaletteBar, TheRowOpensAndClosesWithItsToggle) {
    OpenPenTuning(3);
    EXPECT_TRUE(palette->IsPenTunePanelVisible());
    EXPECT_STREQ(bars.Find(L"pen_tune_toggle_option")->GetToolTip().GetData(), L"收起笔触设置");
    bars.Click(L"pen_tune_toggle_option");
    EXPECT_FALSE(palette->IsPenTunePanelVisible());
    EXPECT_STREQ(bars.Find(L"pen_tune_toggle_option")->GetToolTip().GetData(), L"展开笔触设置");
    // The first three entries come from the first show. After them the row's opening and closing
    // are each reported once.
    EXPECT_EQ(recorder.calls, (Calls{L"size:1", L"color:0", L"font:2", L"layout:1", L"layout:0"}));
    palette->SetPenTuningEnabled(true);
    bars.window.Repaint();
    bars.Click(L"pen_tune_toggle_option");
    // Disabling the tuning while the row is open must close the row too, since the toggle that
    // could close it disappears.
    palette->SetPenTuningEnabled(false);
    EXPECT_FALSE(palette->IsPenTunePanelVisible());
    EXPECT_FALSE(Shown(L"pen_tune_toggle_option"));
}

TEST_F(PaletteBar, SettersClampAndReportNothing) {
    palette->SetPenTuningEnabled(true);
    // Tool 11 allows 4 to 60, so the width of 100 set below becomes 60.
    palette->SetToolType(11);
    recorder.calls.clear();
    palette->SetPenWidth(100);
    EXPECT_EQ(palette->GetPenWidth(), 60);
    EXPECT_EQ(EditText(), L"60");
    // Style 2 is set first so that the 0 read afterwards must come from the unknown style 5
    // falling back, not from the initial value.
    palette->SetLineStyle(2);
    palette->SetLineStyle(5);
    EXPECT_EQ(palette->GetLineStyle(), 0);
    EXPECT_EQ(bars.FindAs<Wui::CComboUI>(L"line_style_combo", L"Combo")->GetSelectedIndex(), 0);
    EXPECT_TRUE(recorder.calls.empty());
    // Selecting in the combo counts as the user's choice and is reported, unlike the same change
    // made through SetLineStyle.
    bars.FindAs<Wui::CComboUI>(L"line_style_combo", L"Combo")->SelectItem(1);
    EXPECT_EQ(recorder.calls, (Calls{L"line:1"}));
}

TEST_F(PaletteBar, DraggingThePenWidthReportsEveryWidth) {
    OpenPenTuning(2);
    recorder.calls.clear();
    auto* slider = bars.FindAs<Wui::CSliderUI>(L"pen_width_slider", L"Slider");
    const RECT thumb = slider->GetThumbRect();
    const int y = (thumb.top + thumb.bottom) / 2;
    bars.window.Mouse(WM_LBUTTONDOWN, (thumb.left + thumb.right) / 2, y, MK_LBUTTON);
    // The pointer moves in steps of 3 and ends 10 beyond the slider, where the width must stay at
    // the limit of 40.
    for (int x = (thumb.left + thumb.right) / 2; x <= slider->GetPos().right + 10; x += 3) {
        bars.window.Mouse(WM_MOUSEMOVE, x, y, MK_LBUTTON);
    }
    bars.window.Mouse(WM_LBUTTONUP, slider->GetPos().right + 10, y);
    // A slider that reported only on release would give a single entry, so the count shows that
    // reports come during the drag.
    ASSERT_GE(recorder.calls.size(), 10u);
    EXPECT_EQ(recorder.calls.back(), L"width:40");
    EXPECT_EQ(palette->GetPenWidth(), 40);
}

TEST_F(PaletteBar, TheMosaicChoicesAreReportedAndStored) {
    palette->SetToolType(10);
    bars.window.Repaint();
    // The opposite options are chosen first, so the clicks that are checked are real changes
    // whatever was stored before.
    bars.Click(L"pencil_type_option");
    bars.Click(L"mosaic_algo_option");
    recorder.calls.clear();
    bars.Click(L"rect_type_option");
    bars.Click(L"glass_algo_option");
    // The rectangle type is tool 10 and is stored as 2; the brush type is tool 5 and is stored as
    // 1. The tool number and the stored number must not be mixed up.
    EXPECT_EQ(palette->GetMosaicToolType(), 10);
    EXPECT_EQ(palette->GetMosaicAlgorithm(), 2);
    int type = 0, algorithm = 0;
    GetAppSettings().GetMosaicType(&type);
    GetAppSettings().GetMosaicAlgorithm(&algorithm);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(algorithm, 2);
    bars.Click(L"large_option");  // sizes are for the brush mosaic
    EXPECT_EQ(palette->GetMosaicToolType(), 5);
    GetAppSettings().GetMosaicType(&type);
    EXPECT_EQ(type, 1);
    auto* level = bars.FindAs<Wui::CSliderUI>(L"mosaic_level_slider", L"Slider");
    // One pixel inside the right end of the slider gives its highest level, 20.
    bars.window.Click(level->GetPos().right - 1, (level->GetPos().top + level->GetPos().bottom) / 2);
    // Each change of an option group reports twice. The click on the large size first switches the
    // pen type back to the brush, which gives the second pair of "pentype", and only then reports
    // the sizes 1 and 2.
    EXPECT_EQ(recorder.calls, (Calls{L"pentype", L"pentype", L"algorithm", L"algorithm", L"pentype", L"pentype",
                                     L"size:1", L"size:2", L"level:20"}));
}

TEST_F(PaletteBar, TheTextStyleIsReported) {
    palette->SetToolType(7);
    bars.window.Repaint();
    recorder.calls.clear();
    bars.Click(L"text_style_bg_option");
    EXPECT_EQ(recorder.calls.back(), L"style:1");
    EXPECT_EQ(palette->GetTextStyle(), 1);
}

TEST_F(PaletteBar, APickedColourIsOpaqueStoredShownAndSelected) {
    recorder.calls.clear();
    bars.Click(L"custom_color_option");
    ASSERT_NE(palette->GetPickerBridge()->GetPicker(), nullptr);
    // Choosing the custom option reports index 7 at once, before a colour has been picked.
    EXPECT_EQ(recorder.calls, (Calls{L"color:7"}));
    EXPECT_FALSE(Option(L"red_option")->IsSelected());
    // The bridge is called directly in place of a click in the picker. The colour comes without
    // alpha, and 0x0000FF00 must be kept as 0xFF00FF00 or it would be fully transparent.
    palette->GetPickerBridge()->OnColorPicked(0x0000FF00);
    EXPECT_EQ(palette->GetCustomColor(), 0xFF00FF00u);
    EXPECT_EQ(LoadCustomColor(), 0xFF00FF00u);
    // The index stays 7, yet it is reported again, because the colour behind it has changed.
    EXPECT_EQ(recorder.calls, (Calls{L"color:7", L"color:7"}));
    // The handle is read now because hiding the palette drops the picker, and the test still has
    // to see that window go.
    HWND picker = palette->GetPickerBridge()->GetPicker()->GetHWND();
    EXPECT_TRUE(palette->IsColorPickerWindow(picker));
    palette->SetVisible(false);
    EXPECT_EQ(palette->GetPickerBridge()->GetPicker(), nullptr);
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return !IsWindow(picker); }));
}

// The palette and the watermark bar share a window: choosing a watermark
// colour must not touch the mosaic algorithm.
TEST(BarsInOneWindow, KeepTheirOptionGroupsApart) {
    QelixTest::BarWindow bars(760, 200);
    auto* palette = bars.Add(new CPaletteBarUI(), L"palette", 10, 10, 720, 81);
    bars.Add(new CWatermarkBarUI(), L"watermark", 10, 100, 700, 40);
    bars.Show();
    palette->SetToolType(5);
    bars.window.Repaint();
    // Algorithm 2 is chosen first. If the watermark's colours belonged to the same group,
    // selecting one would clear this option.
    bars.Click(L"glass_algo_option");
    bars.Click(L"wm_green_option");
    bars.Click(L"wm_blue_option");
    EXPECT_EQ(palette->GetMosaicAlgorithm(), 2);
    EXPECT_TRUE(bars.FindAs<Wui::COptionUI>(L"wm_blue_option", L"Option")->IsSelected());
}

// Each colour swatch of both bars shows the colour that choosing it gives
// the pen or the watermark: with the pointer elsewhere, under the pointer
// and chosen. The swatches are the skin's images, the colours the
// program's table: the two must not drift apart.
TEST(BarsInOneWindow, EachSwatchShowsTheColourItGives) {
    QelixTest::BarWindow bars(760, 200);
    auto* palette = bars.Add(new CPaletteBarUI(), L"palette", 10, 10, 720, 81);
    auto* watermark = bars.Add(new CWatermarkBarUI(), L"watermark", 10, 100, 700, 40);
    bars.Show();
    palette->SetToolType(2);
    bars.window.Repaint();
    struct Bar {
        const wchar_t* prefix;
        std::function<uint32_t()> given;
    };
    // The colour is asked for through a function because it depends on the selection, which
    // changes with each click in the loop.
    const Bar colourBars[] = {
        {L"", [&] { return GetToolColor(palette->GetColorIndex()); }},
        {L"wm_", [&] { return GetWatermarkColor(watermark->GetColorIndex()); }},
    };
    // Red, chosen at first, comes last: it shows unchosen only then.
    const wchar_t* const colours[] = {L"yellow", L"blue", L"green", L"black", L"white", L"gray", L"red"};
    for (const Bar& bar : colourBars) {
        for (const wchar_t* colour : colours) {
            // The prefix picks the bar: "wm_" and "blue" give "wm_blue_option", while the
            // palette's names have no prefix.
            const std::wstring option = bar.prefix + std::wstring(colour) + L"_option";
            const POINT centre = bars.CentreOf(option.c_str());
            bars.window.Repaint();
            const uint32_t shown = bars.window.Rgb(centre.x, centre.y);
            POINT screen = centre;
            // SetCursorPos takes screen coordinates, while the swatch's centre is relative to the
            // window.
            ClientToScreen(bars.window.Handle(), &screen);
            SetCursorPos(screen.x, screen.y);
            // The move reaches the window as messages, which have to be handled before the swatch
            // can show its look under the pointer.
            QelixTest::PumpFor(50);
            bars.window.Repaint();
            const uint32_t pointed = bars.window.Rgb(centre.x, centre.y);
            bars.window.ClickOnScreen(centre.x, centre.y);
            bars.window.Repaint();
            const uint32_t chosen = bars.window.Rgb(centre.x, centre.y);
            // Read after the click, so it belongs to this swatch. The alpha is masked off because
            // the pixels are compared as plain RGB.
            const uint32_t given = bar.given() & 0xFFFFFF;
            const std::string name = WideToUtf8(option);
            EXPECT_EQ(shown, given) << name << " with the pointer elsewhere";
            EXPECT_EQ(pointed, given) << name << " under the pointer";
            EXPECT_EQ(chosen, given) << name << " chosen";
        }
    }
}

TEST(LineStyles, SegmentsOfEachStyle) {
    struct Case {
        int style, scale;
        std::vector<std::pair<int, int>> segments;
    };
    // At 100 a dash of style 1 is 7 long with a gap of 5, and the third, from 24 to 31, is cut at
    // 30. At 150 these become 10.5 and 7.5, rounded to 11 and 8, so the second dash starts at 19.
    // The unknown style 9 is drawn solid.
    const Case cases[] = {
        {0, 100, {{0, 30}}},
        {1, 100, {{0, 7}, {12, 19}, {24, 30}}},
        {2, 100, {{0, 2}, {5, 7}, {10, 12}, {15, 17}, {20, 22}, {25, 27}}},
        {1, 150, {{0, 11}, {19, 30}}},
        {9, 100, {{0, 30}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> segments;
        for (const LineSegment& s : LineStyleSegments(0, 30, c.style, c.scale)) segments.emplace_back(s.left, s.right);
        EXPECT_EQ(segments, c.segments) << c.style << " at " << c.scale;
    }
    // A line without length has no segments, even in a dashed style.
    EXPECT_TRUE(LineStyleSegments(10, 10, 1, 100).empty());
}

// A choice on the bar that the settings file cannot take is told to the
// user; the file stays as it was.
TEST_F(PaletteBar, AChoiceThatCannotBeStoredIsTold) {
    const std::string kept = "[Mosaic]\r\ntype=1\r\nalgo=1\r\n[Palette]\r\ncustom_color=112233\r\n";
    struct Choice {
        const char* name;
        std::function<void()> make;
        bool longer;  // than the value it replaces: a full file cannot take it
    };
    const Choice choices[] = {
        {"a picked colour", [&] { palette->GetPickerBridge()->OnColorPicked(0x0000FF00); }, true},
        {"the mosaic's pen", [&] { bars.Click(L"rect_type_option"); }, false},
        {"the mosaic's look", [&] { bars.Click(L"glass_algo_option"); }, false},
    };
    const SettingsTest::IniRemover remover;
    palette->SetToolType(10);
    bars.window.Repaint();
    for (const SettingsTest::UnwritableIni& ini : SettingsTest::UnwritableInis(kept)) {
        for (const Choice& choice : choices) {
            // What the ini file holds shows before each change.
            SettingsTest::UnlockIni();
            // With the old file unlocked and deleted, the two clicks below can be stored and leave
            // the bar on the options that the choices then change.
            DeleteFileW(GetIniFilePath().c_str());
            bars.Click(L"pencil_type_option");
            bars.Click(L"mosaic_algo_option");
            // Created after the preparing clicks, so it holds only the messages caused by the
            // choice itself.
            QelixTest::ScriptedDialogs dialogs;
            // The file is put in place last, as the preparing clicks would otherwise run into it
            // as well.
            SettingsTest::PutIni(ini);
            choice.make();
            // A file that is merely full can still take a value of the same length, such as type=2
            // in place of type=1, so no message is expected then.
            if (!ini.readOnly && !choice.longer) {
                EXPECT_TRUE(dialogs.messageBoxes.empty()) << ini.name << ", " << choice.name;
                continue;
            }
            ASSERT_EQ(dialogs.messageBoxes.size(), 1u) << ini.name << ", " << choice.name;
            EXPECT_EQ(dialogs.messageBoxes[0].text, kSettingNotKeptText) << ini.name << ", " << choice.name;
            // The bytes are compared whole, so a partly written file would fail as well.
            EXPECT_TRUE(ShellTest::ReadFileBytes(GetIniFilePath()) == ini.bytes) << ini.name << ", " << choice.name;
        }
    }
}

}  // namespace
