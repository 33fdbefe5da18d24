// The tool box: every press reported through its delegate, the tools'
// option group apart from the action options whose state the owner sets,
// recording mode, scrolling-capture mode with its spacers, and an empty bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annotate/ToolBoxUI.h"
#include "annotate/ToolRowSpacers.h"
#include "framework/controls/UIOption.h"
#include "tests/annotate/bars/BarWindow.h"
#include "tests/support/HostTools.h"
#include "tests/support/SkinKit.h"

namespace {

using QelixTest::Calls;

// Clicks the tool box's buttons and compares the calls its delegate receives, the options left
// selected and the items shown in the row. The recorder turns each callback into a short text,
// with the reported state as :0 or :1, so a sequence of presses can be compared as one list.
// Selection comes from two sides: clicks choose among the tools, while the action options change
// through the owner's setters. The spacer rule is also tested on its own, without a window.
struct Recorder : CToolBoxUI::Delegate {
    Calls calls;
    void Add(const wchar_t* name) { calls.emplace_back(name); }
    void Add(const wchar_t* name, bool state) { calls.push_back(std::wstring(name) + (state ? L":1" : L":0")); }
    void OnExitClicked() override { Add(L"exit"); }
    void OnFinishClicked() override { Add(L"finish"); }
    void OnRectangleToolClicked(bool s) override { Add(L"rect", s); }
    void OnEllipseToolClicked(bool s) override { Add(L"ellipse", s); }
    void OnTextToolClicked(bool s) override { Add(L"text", s); }
    void OnBrushToolClicked(bool s) override { Add(L"brush", s); }
    void OnHighlighterToolClicked(bool s) override { Add(L"highlighter", s); }
    void OnMosaicToolClicked(bool s) override { Add(L"mosaic", s); }
    void OnArrowToolClicked(bool s) override { Add(L"arrow", s); }
    void OnOrderToolClicked(bool s) override { Add(L"order", s); }
    void OnUndoClicked() override { Add(L"undo"); }
    void OnSaveClicked() override { Add(L"save"); }
    void OnPinClicked() override { Add(L"pin"); }
    void OnLongCaptureClicked() override { Add(L"longcapture"); }
    void OnGifClicked() override { Add(L"gif"); }
    void OnQrCodeClicked() override { Add(L"qrcode"); }
    void OnWatermarkToggled(bool s) override { Add(L"watermark", s); }
    void OnEditClicked() override { Add(L"edit"); }
    void OnPictureClicked() override { Add(L"picture"); }
};

// These options exclude one another. The names must match those in the layout, spelling included,
// since the controls are looked up by them.
const wchar_t* const kTools[] = {L"rect_button",  L"circle_button", L"arrow_button",    L"brush_button", L"highlighter_button",
                                 L"masaic_button", L"text_button",  L"order_button",    L"picture_button"};
// Options outside the tools' group: a click on one neither selects it nor unselects the tool in
// use.
const wchar_t* const kActions[] = {L"ding_button", L"scoll_button", L"gif_button", L"watermark_button"};

class ToolBox : public ::testing::Test {
protected:
    void SetUp() override {
        box = bars.Add(new CToolBoxUI(), L"toolbox", 10, 10, 680, 40);
        // The recorder is attached before the window is shown, so no press can go unrecorded.
        box->SetDelegate(&recorder);
        bars.Show();
    }
    Wui::COptionUI* Option(const wchar_t* name) { return bars.FindAs<Wui::COptionUI>(name, L"Option"); }
    bool Selected(const wchar_t* name) { return Option(name)->IsSelected(); }
    // Lists tools first and actions after them, in the order of the two tables and not in the
    // order of clicking; expected lists must be written that way.
    std::vector<std::wstring> SelectedOptions() {
        std::vector<std::wstring> names;
        for (const wchar_t* name : kTools) {
            if (Selected(name)) names.emplace_back(name);
        }
        for (const wchar_t* name : kActions) {
            if (Selected(name)) names.emplace_back(name);
        }
        return names;
    }
    // The shown items of the row in order: "|" for a spacer, else the name.
    std::wstring ShownRow() {
        // The row is found as the parent of one of its buttons, which needs a layout that contains
        // rect_button.
        auto* row = static_cast<Wui::CContainerUI*>(bars.Find(L"rect_button")->GetParent());
        std::wstring shown;
        for (int i = 0; i < row->GetCount(); ++i) {
            Wui::CControlUI* item = row->GetItemAt(i);
            if (!item->IsVisible()) continue;
            const Wui::CUIString name = item->GetName();
            // A name is followed by a blank and a spacer is not, so two adjacent spacers show up
            // as "||".
            shown += name.IsEmpty() ? L"|" : std::wstring(name.GetData()) + L" ";
        }
        return shown;
    }

    QelixTest::BarWindow bars{720, 80};
    CToolBoxUI* box = nullptr;
    Recorder recorder;
};

TEST_F(ToolBox, EveryButtonReportsThroughItsDelegate) {
    struct Case {
        const wchar_t* button;
        const wchar_t* call;
    };
    // The cases share one box, so their order matters. The reported state is the one before the
    // press: the first click on rect_button gives 0 and the second 1, because the first selected
    // it. circle_button then reports 0, as it was not yet chosen.
    const Case cases[] = {
        {L"rect_button", L"rect:0"},         {L"rect_button", L"rect:1"},          {L"circle_button", L"ellipse:0"},
        {L"arrow_button", L"arrow:0"},       {L"brush_button", L"brush:0"},        {L"highlighter_button", L"highlighter:0"},
        {L"masaic_button", L"mosaic:0"},     {L"text_button", L"text:0"},          {L"order_button", L"order:0"},
        {L"order_button", L"order:1"},       {L"picture_button", L"picture"},      {L"ding_button", L"pin"},
        {L"scoll_button", L"longcapture"},   {L"gif_button", L"gif"},              {L"watermark_button", L"watermark:0"},
        {L"qrcode_button", L"qrcode"},       {L"undo_button", L"undo"},            {L"save_button", L"save"},
        {L"exit_button", L"exit"},           {L"finish_button", L"finish"},
    };
    for (const Case& c : cases) {
        recorder.calls.clear();
        bars.Click(c.button);
        // Comparing the whole list also catches a press that reports twice or calls a second
        // callback.
        EXPECT_EQ(recorder.calls, Calls{c.call}) << c.button;
    }
    // edit_button is hidden in the normal row, so the mode is switched and the window repainted
    // before it is clicked.
    box->SetLongCaptureMode(true);
    bars.window.Repaint();
    recorder.calls.clear();
    bars.Click(L"edit_button");
    EXPECT_EQ(recorder.calls, Calls{L"edit"});
}

TEST_F(ToolBox, ChoosingAToolLeavesTheWatermarkOn) {
    box->SetWatermarkOn(true);
    bars.Click(L"rect_button");
    bars.Click(L"text_button");
    // The second tool replaced the first, while the watermark, set by the owner, survived both
    // clicks.
    EXPECT_EQ(SelectedOptions(), (std::vector<std::wstring>{L"text_button", L"watermark_button"}));
}

TEST_F(ToolBox, ActionsLeaveTheToolInUseSelected) {
    bars.Click(L"arrow_button");
    for (const wchar_t* action : kActions) bars.Click(action);
    bars.Click(L"qrcode_button");
    // Five presses that are not tools leave arrow_button as the sole selected option.
    EXPECT_EQ(SelectedOptions(), (std::vector<std::wstring>{L"arrow_button"}));
}

TEST_F(ToolBox, OnlyTheOwnerSetsTheActionStates) {
    bars.Click(L"watermark_button");
    // The press is reported but does not turn the option on; that waits for SetWatermarkOn.
    EXPECT_FALSE(Selected(L"watermark_button"));
    box->SetWatermarkOn(true);
    bars.Click(L"watermark_button");
    EXPECT_TRUE(Selected(L"watermark_button"));
    box->SetWatermarkOn(false);
    EXPECT_FALSE(Selected(L"watermark_button"));
    // The second press came after the owner had switched the watermark on, so it carries 1. The
    // parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(recorder.calls, (Calls{L"watermark:0", L"watermark:1"}));
    bars.Click(L"gif_button");
    EXPECT_FALSE(Selected(L"gif_button"));
    box->SetRecording(true);
    EXPECT_TRUE(Selected(L"gif_button"));
    bars.Click(L"gif_button");
    EXPECT_TRUE(Selected(L"gif_button"));
}

TEST_F(ToolBox, WhileRecordingOnlyGifExitSaveAndFinishAnswer) {
    // A tool is chosen before recording starts, to show that recording blocks its button but keeps
    // the selection.
    bars.Click(L"brush_button");
    box->SetRecording(true);
    recorder.calls.clear();
    for (const wchar_t* name : {L"rect_button", L"brush_button", L"picture_button", L"ding_button", L"scoll_button",
                                L"watermark_button", L"qrcode_button", L"undo_button"}) {
        bars.Click(name);
    }
    EXPECT_TRUE(recorder.calls.empty());
    // gif_button is selected by SetRecording itself; the eight blocked presses changed nothing.
    EXPECT_EQ(SelectedOptions(), (std::vector<std::wstring>{L"brush_button", L"gif_button"}));
    for (const wchar_t* name : {L"gif_button", L"exit_button", L"save_button", L"finish_button"}) bars.Click(name);
    EXPECT_EQ(recorder.calls, (Calls{L"gif", L"exit", L"save", L"finish"}));
    box->SetRecording(false);
    bars.Click(L"rect_button");
    // Ending the recording clears gif_button and lets the tools answer again.
    EXPECT_EQ(SelectedOptions(), (std::vector<std::wstring>{L"rect_button"}));
}

TEST_F(ToolBox, APictureUnselectsTheToolButNeverStaysSelected) {
    bars.Click(L"circle_button");
    bars.Click(L"picture_button");
    // picture_button is among the names searched, so an empty list shows that it dropped out too,
    // not just the circle.
    EXPECT_TRUE(SelectedOptions().empty());
}

TEST_F(ToolBox, ScrollingCaptureModeShowsItsButtonsWithOneSpacerBetweenEach) {
    const std::wstring normal = ShownRow();
    EXPECT_EQ(normal.find(L"||"), std::wstring::npos);
    EXPECT_EQ(normal.find(L"edit_button"), std::wstring::npos);
    box->SetLongCaptureMode(true);
    // The repeated call must change nothing; in particular, leaving the mode once must still bring
    // back the normal row.
    box->SetLongCaptureMode(true);
    EXPECT_TRUE(box->IsLongCaptureMode());
    EXPECT_EQ(ShownRow(), L"|ding_button |edit_button |save_button |exit_button |finish_button |");
    box->SetLongCaptureMode(false);
    EXPECT_EQ(ShownRow(), normal);
}

TEST_F(ToolBox, ScrollingCaptureIsDisabledWithItsReason) {
    Wui::CControlUI* scroll = bars.Find(L"scoll_button");
    EXPECT_STREQ(scroll->GetToolTip().GetData(), L"截长图");
    box->SetLongCaptureEnabled(false);
    EXPECT_FALSE(scroll->IsEnabled());
    // While disabled, the tip says that the canvas holds annotations which must be cleared first;
    // enabling brings the usual tip back.
    EXPECT_STREQ(scroll->GetToolTip().GetData(), L"画布上有标注，清空后才能截长图");
    box->SetLongCaptureEnabled(true);
    EXPECT_TRUE(scroll->IsEnabled());
    EXPECT_STREQ(scroll->GetToolTip().GetData(), L"截长图");
}

TEST_F(ToolBox, ButtonsShowTheHand) {
    for (const wchar_t* name : {L"rect_button", L"undo_button", L"finish_button"}) {
        // IDC_HAND is a resource number in the form of a pointer, and its low word is the number
        // that the control keeps.
        EXPECT_EQ(bars.Find(name)->GetCursor(), LOWORD(IDC_HAND)) << name;
    }
}

TEST(ToolRowSpacers, OneSpacerBetweenShownItemsWhateverIsHidden) {
    // S spacer, v visible, h hidden, A visible scrolling-capture button, a hidden one.
    struct Case {
        const char* row;
        bool longCapture;
        const char* shown;  // 1 for a shown spacer
    };
    // In SvShSvS the spacer after the hidden item is dropped, because one already follows the last
    // visible item: 1010001. With nothing visible, ShShS keeps just its first spacer. In
    // scrolling-capture mode the spacer must also adjoin a scrolling-capture button, so SvSASaS
    // loses its first one; its last is dropped because the hidden button separates nothing.
    const Case cases[] = {
        {"SvSvSvS", false, "1010101"}, {"SvShSvS", false, "1010001"}, {"ShSvS", false, "10001"},
        {"ShShS", false, "10000"},     {"SASvSAS", true, "1010101"},  {"SvSASaS", true, "0010100"},
        {"SaShSAS", true, "1000001"},
    };
    for (const Case& c : cases) {
        std::vector<ToolRowItem> row;
        for (const char* p = c.row; *p != 0; ++p) {
            // The three flags are spacer, visible and scrolling-capture button: S gives true,
            // false, false and A gives false, true, true. An h has none of them.
            row.push_back({*p == 'S', *p == 'v' || *p == 'A', *p == 'A' || *p == 'a'});
        }
        std::string shown;
        // The result has one entry for each item of the row, buttons included. Those stay 0, so
        // the text lines up with the row letter by letter.
        for (bool s : ArrangeToolRowSpacers(row, c.longCapture)) shown += s ? '1' : '0';
        EXPECT_EQ(shown, c.shown) << c.row;
    }
}

TEST(ToolBoxLayout, AMissingLayoutLeavesAnEmptyBarWhoseSettersDoNothing) {
    QelixTest::BarWindow bars(720, 80);
    // The folder has to be set before the tool box is added, so that the box finds no layout to
    // load.
    QelixTest::UseSkinFolder(QelixTest::OutputPath(L"no-skin"));
    auto* box = bars.Add(new CToolBoxUI(), L"toolbox", 10, 10, 680, 40);
    bars.Show();
    // The skin is set for the whole process, so it is put back at once for the tests that follow.
    QelixTest::UseEmbeddedSkin();
    EXPECT_EQ(box->GetCount(), 0);
    box->SetRecording(true);
    box->SetWatermarkOn(true);
    box->SetLongCaptureMode(true);
    box->SetLongCaptureEnabled(false);
    // The mode is remembered even though there is no button to show or hide.
    EXPECT_TRUE(box->IsLongCaptureMode());
}

}  // namespace
