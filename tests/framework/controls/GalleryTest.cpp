// A window with every standard control, built in code, shown on the screen
// with its combo's list open; the picture is kept as
// build/artifacts/controls-gallery.png. New controls join the gallery with
// one more row in kSections.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "framework/controls/UIButton.h"
#include "framework/controls/UICombo.h"
#include "framework/controls/UIEdit.h"
#include "framework/controls/UILabel.h"
#include "framework/controls/UIList.h"
#include "framework/controls/UIListElements.h"
#include "framework/controls/UIOption.h"
#include "framework/controls/UIProgress.h"
#include "framework/controls/UIRichEdit.h"
#include "framework/controls/UISlider.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIStackLayout.h"
#include "tests/support/ControlWindow.h"
#include "tests/support/HostTools.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestWindow.h"

namespace {

using Wui::CControlUI;
using Wui::CHorizontalLayoutUI;
using Wui::CPaintManagerUI;

// Compose makes its picture exactly this big and drops whatever falls outside, so every row must
// fit. The widest is the rich-edit row: insets 16 + 16, caption 110, boxes 330 and 200 and two
// gaps of 12 make 696 of the 720.
constexpr int kWidth = 720, kHeight = 660;

// Makes a control, applies its attributes and adds it to the row.
template <typename Control>
Control* Put(CHorizontalLayoutUI* row, const wchar_t* attributes) {
    auto* control = new Control();
    // These attributes go in first, so whatever a builder applies through the returned pointer
    // comes later and wins. A shared look can thus be passed here and single values replaced
    // afterwards.
    control->ApplyAttributeString(attributes);
    row->Add(control);
    return control;
}

// The manager parameter stays unnamed where a builder has no use for it; it is still needed
// because each builder must match the function pointer in GallerySection.
void BuildLabels(CHorizontalLayoutUI* row, CPaintManagerUI&) {
    Put<Wui::CLabelUI>(row, L"name=\"label-plain\" text=\"普通标签 Plain\" width=\"110\"");
    auto* markup = Put<Wui::CLabelUI>(row, L"name=\"label-markup\" showhtml=\"true\" width=\"130\"");
    // The colour in the <c> tag is what IsBlue looks for later: its blue 0xEB is above 0xC0 and
    // also above its red 0x1F + 0x60 = 0x7F.
    markup->SetText(L"<b>粗体</b> <c #FF1F6FEB>彩色</c> 标记");
    Put<Wui::CLabelUI>(row, L"name=\"label-wrapped\" wordbreak=\"true\" width=\"170\"")->SetText(L"自动换行的标签：宽度不够时文字折到下一行。");
    Put<Wui::CLabelUI>(row, L"name=\"label-disabled\" text=\"禁用的标签\" enabled=\"false\" width=\"90\"");
}

void BuildButtons(CHorizontalLayoutUI* row, CPaintManagerUI&) {
    // The look of the primary button alone; the name and caption follow in a second attribute
    // string. The test compares the unhovered ground with bkcolor, so a change here needs the same
    // change in its spots.
    const wchar_t* primary = L"bkcolor=\"#FF1F6FEB\" hotbkcolor=\"#FF3B82F6\" pushedbkcolor=\"#FF1D4ED8\" "
                             L"textcolor=\"#FFFFFFFF\" borderround=\"6,6\" width=\"90\"";
    Put<Wui::CButtonUI>(row, primary)->ApplyAttributeString(L"name=\"button-ok\" text=\"确定\"");
    Put<Wui::CButtonUI>(row, L"name=\"button-cancel\" text=\"取消\" bkcolor=\"#FFFFFFFF\" bordercolor=\"#FFC6C7D2\" bordersize=\"1\" "
                             L"borderround=\"6,6\" width=\"90\"");
    Put<Wui::CButtonUI>(row, L"name=\"button-disabled\" text=\"禁用按钮\" bkcolor=\"#FFE5E7EB\" enabled=\"false\" width=\"90\"");
}

void BuildOptions(CHorizontalLayoutUI* row, CPaintManagerUI& manager) {
    // The options share one look and one group. Only the first is given as selected, and the test
    // relies on the second keeping its white ground.
    const wchar_t* option = L"group=\"format\" bkcolor=\"#FFFFFFFF\" selectedbkcolor=\"#FF1F6FEB\" "
                            L"selectedtextcolor=\"#FFFFFFFF\" bordercolor=\"#FFC6C7D2\" bordersize=\"1\" width=\"70\"";
    Put<Wui::COptionUI>(row, option)->ApplyAttributeString(L"name=\"option-png\" text=\"PNG\" selected=\"true\"");
    Put<Wui::COptionUI>(row, option)->ApplyAttributeString(L"name=\"option-jpeg\" text=\"JPEG\"");
    // This one has no name since no check looks it up.
    Put<Wui::COptionUI>(row, option)->SetText(L"WebP");
    // The images are registered under the names that the check boxes' attributes refer to, so they
    // are added before those boxes are made.
    QelixTest::AddSolidImage(manager, L"gallery-check-off", 14, 14, 0xFFD1D5DB);
    QelixTest::AddSolidImage(manager, L"gallery-check-on", 14, 14, 0xFF1F6FEB);
    // The box is drawn 14 by 14 at 8 from the top of a row 30 high: (8 + 22) / 2 = 15 is the row's
    // middle. A point 7 from the left on the middle row is therefore the centre of the box, and
    // the text padding of 20 keeps the caption clear of it.
    const wchar_t* check = L"normalimage=\"file='gallery-check-off' dest='0,8,14,22'\" "
                           L"selectedimage=\"file='gallery-check-on' dest='0,8,14,22'\" textpadding=\"20,0,0,0\" "
                           L"selectedtextcolor=\"#FF1F6FEB\" width=\"100\" align=\"left\"";
    Put<Wui::CCheckBoxUI>(row, check)->ApplyAttributeString(L"name=\"check-on\" text=\"开机启动\" selected=\"true\"");
    Put<Wui::CCheckBoxUI>(row, check)->ApplyAttributeString(L"name=\"check-off\" text=\"自动保存\"");
}

void BuildEdits(CHorizontalLayoutUI* row, CPaintManagerUI&) {
    const wchar_t* edit = L"bordercolor=\"#FFC6C7D2\" bordersize=\"1\" width=\"170\"";
    // No text is given, so the tip is what shows; setting a text here would break the check for
    // pale ink.
    Put<Wui::CEditUI>(row, edit)->ApplyAttributeString(L"name=\"edit-tip\" tipvalue=\"请输入文件名\"");
    Put<Wui::CEditUI>(row, edit)->ApplyAttributeString(L"name=\"edit-text\" text=\"截图_2024-05-06 中文\"");
    Put<Wui::CEditUI>(row, edit)->ApplyAttributeString(L"name=\"edit-password\" password=\"true\" text=\"secret\"");
}

void BuildProgress(CHorizontalLayoutUI* row, CPaintManagerUI&) {
    // The width of 200 makes the filled part easy to work out: 2 pixels for each per cent. The top
    // padding of 6 and the height of 18 end at 24, within the row's 30.
    const wchar_t* bar = L"bkcolor=\"#FFE5E7EB\" forecolor=\"#FF22C55E\" height=\"18\" showtext=\"true\" "
                         L"width=\"200\" padding=\"0,6,0,0\"";
    Put<Wui::CProgressUI>(row, bar)->ApplyAttributeString(L"name=\"progress-60\" value=\"60\"");
    // This forecolor comes after the one in the shared string and replaces it, which gives the
    // second bar its own colour.
    Put<Wui::CProgressUI>(row, bar)->ApplyAttributeString(L"name=\"progress-25\" forecolor=\"#FFF59E0B\" value=\"25\"");
}

void BuildSliders(CHorizontalLayoutUI* row, CPaintManagerUI& manager) {
    QelixTest::AddSolidImage(manager, L"gallery-thumb", 14, 14, 0xFF1F6FEB);
    // The track is as high as the thumb, 14, so the thumb covers it from top to bottom. The
    // thumb's image has to be registered under this name first.
    const wchar_t* slider = L"bkcolor=\"#FFE5E7EB\" forecolor=\"#FF93C5FD\" thumbimage=\"gallery-thumb\" "
                            L"thumbsize=\"14,14\" height=\"14\" width=\"200\" padding=\"0,8,0,0\"";
    Put<Wui::CSliderUI>(row, slider)->ApplyAttributeString(L"name=\"slider-40\" value=\"40\"");
    Put<Wui::CSliderUI>(row, slider)->ApplyAttributeString(L"name=\"slider-75\" value=\"75\"");
}

void BuildCombo(CHorizontalLayoutUI* row, CPaintManagerUI&) {
    auto* combo = Put<Wui::CComboUI>(row, L"name=\"gallery-combo\" width=\"170\" bkcolor=\"#FFFFFFFF\" "
                                          L"bordercolor=\"#FFC6C7D2\" bordersize=\"1\" textpadding=\"8,0,8,0\"");
    // The items' order matters: the test takes item 1 as the chosen one and looks for ink where
    // the last item ends the open list.
    for (const wchar_t* text : {L"PNG 图片", L"JPEG 图片", L"BMP 图片", L"WebP 图片"}) {
        auto* item = new Wui::CListLabelElementUI();
        item->SetText(text);
        item->SetAttribute(L"padding", L"0,0,0,0");
        combo->Add(item);
    }
    combo->ApplyAttributeString(L"itemtextpadding=\"8,0,8,0\"");
    // The items must be in the combo before one can be chosen. Index 1 is the JPEG entry; it shows
    // in the closed box and is highlighted in the open list.
    combo->SelectItem(1);
}

void BuildList(CHorizontalLayoutUI* row, CPaintManagerUI&) {
    // With itemaltbk the item colour goes to even rows only, so row 0 shows #F9FAFB and row 1
    // would have no ground of its own if it were not selected.
    auto* list = Put<Wui::CListUI>(row, L"name=\"list\" width=\"420\" bordercolor=\"#FFC6C7D2\" bordersize=\"1\" "
                                        L"itemaltbk=\"true\" itembkcolor=\"#FFF9FAFB\" "
                                        L"itemtextpadding=\"6,0,6,0\" itemalign=\"left\" itemshowcolumnline=\"true\" "
                                        L"itemlinecolor=\"#FFE5E7EB\"");
    // The value holds double quotes itself, so it is passed on its own and not inside an attribute
    // list, where quotes end a value.
    list->SetAttribute(L"vscrollbarstyle", L"plain=\"true\"");
    list->GetHeader()->SetBackgroundColor(0xFFE5E7EB);
    // The columns add up to 400 of the list's 420. The last one spans roughly 260 to 400 from the
    // left, so the test's points at 30 from the right edge, 390, fall inside it.
    const std::pair<const wchar_t*, int> columns[] = {{L"名称", 170}, {L"大小", 90}, {L"修改时间", 140}};
    for (const auto& [caption, width] : columns) {
        auto* column = new Wui::CListHeaderItemUI();
        column->SetText(caption);
        column->SetFixedWidth(width);
        list->Add(column);
    }
    // The test looks for text in list-row-6, so there must be at least seven rows, and the last
    // must still be visible within the section's height of 190.
    const wchar_t* rows[][3] = {
        {L"桌面截图.png", L"1.2 MB", L"2024-05-06 07:08"},   {L"长截图.png", L"3.4 MB", L"2024-05-06 09:15"},
        {L"录屏.gif", L"8.9 MB", L"2024-05-07 12:00"},       {L"标注.qelix", L"640 KB", L"2024-05-08 18:30"},
        {L"二维码.png", L"48 KB", L"2024-05-09 08:45"},      {L"Window shot.jpg", L"512 KB", L"2024-05-10 21:05"},
        {L"区域截图.bmp", L"5.6 MB", L"2024-05-11 10:10"},
    };
    for (const auto& cells : rows) {
        auto* element = new Wui::CListTextElementUI();
        // The name is made before the row is added, so the count equals the row's coming index:
        // the first becomes list-row-0. The test finds rows by these names.
        element->SetName((L"list-row-" + std::to_wstring(list->GetCount())).c_str());
        list->Add(element);
        for (int i = 0; i < 3; ++i) element->SetText(i, cells[i]);
    }
    list->SelectItem(1);
}

void BuildRichEdits(CHorizontalLayoutUI* row, CPaintManagerUI&) {
    // Gives both boxes the same look and then applies the caller's attributes, which may therefore
    // override it.
    const auto put = [row](const wchar_t* attributes) {
        auto* edit = Put<Wui::CRichEditUI>(row, L"bkcolor=\"#FFFFFFFF\" bordercolor=\"#FFC6C7D2\" bordersize=\"1\" "
                                                L"textpadding=\"6,4,6,4\" vscrollbar=\"true\"");
        edit->SetAttribute(L"vscrollbarstyle", L"plain=\"true\" width=\"8\"");
        edit->ApplyAttributeString(attributes);
        return edit;
    };
    // Each \r ends a paragraph. The four paragraphs, one of them long enough to wrap, need more
    // height than the section's 72, which is what brings out the scroll bar.
    put(L"name=\"richedit-text\" width=\"330\" textcolor=\"#FF1F2937\"")
        ->SetText(L"Rich edit 富文本：Latin and 中文 in one text.\r"
                  L"第二段：截图、标注、贴图与录屏。\r"
                  L"A third paragraph, long enough to wrap onto the next line of this box.\r"
                  L"第四段：文字多于框高时出现滚动条。");
    put(L"name=\"richedit-tip\" width=\"200\" tipvalue=\"在此输入备注…\"");
}

// One row of the gallery: a caption, its height and the controls it shows.
struct GallerySection {
    const wchar_t* caption;
    // In pixels, set as the row's fixed height. A control with a height attribute of its own, such
    // as the bars and sliders, takes less of it.
    int height;
    // Called with a row that already holds its caption, so the builder's controls follow to the
    // right of it. The manager is there for builders that register images.
    void (*build)(CHorizontalLayoutUI* row, CPaintManagerUI& manager);
};

// Rows appear from top to bottom in this order. The heights add up to 488; with insets 28, title
// 30 and nine gaps of 12 that makes 654 of the window's 660, so a new row also needs a larger
// kHeight.
const GallerySection kSections[] = {
    {L"标签 Label", 44, BuildLabels},       {L"按钮 Button", 32, BuildButtons},
    {L"选项 Option", 30, BuildOptions},     {L"编辑框 Edit", 30, BuildEdits},
    {L"进度条 Progress", 30, BuildProgress}, {L"滑块 Slider", 30, BuildSliders},
    {L"下拉框 Combo", 30, BuildCombo},      {L"列表 List", 190, BuildList},
    {L"富文本 RichEdit", 72, BuildRichEdits},
};

// Builds the whole tree without attaching it; the caller hands the root to the window. The title
// uses font 1, which the caller must have added to the manager.
Wui::CVerticalLayoutUI* BuildGallery(CPaintManagerUI& manager) {
    auto* root = new Wui::CVerticalLayoutUI();
    root->ApplyAttributeString(L"bkcolor=\"#FFF6F7F9\" inset=\"16,14,16,14\" childpadding=\"12\"");
    auto* title = new Wui::CLabelUI();
    title->ApplyAttributeString(L"name=\"title\" text=\"控件一览 · Standard controls\" font=\"1\" height=\"30\" "
                                L"textcolor=\"#FF111827\"");
    root->Add(title);
    for (const GallerySection& section : kSections) {
        auto* row = new CHorizontalLayoutUI();
        row->SetFixedHeight(section.height);
        row->SetChildPadding(12);
        auto* caption = new Wui::CLabelUI();
        caption->ApplyAttributeString(L"width=\"110\" textcolor=\"#FF6B7280\" valign=\"top\" padding=\"0,6,0,0\"");
        caption->SetText(section.caption);
        row->Add(caption);
        section.build(row, manager);
        root->Add(row);
    }
    return root;
}

// The window's own picture with the pop-up's laid over it where it shows.
QelixTest::Picture Compose(CPaintManagerUI& window, HWND handle, CPaintManagerUI* popup, HWND popupHandle) {
    // Starts as opaque black, so places that no window covers stay black. One factor is widened
    // before the multiplication, so the size is worked out in size_t and not in int.
    QelixTest::Picture picture{kWidth, kHeight, std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight, 0xFF000000)};
    // Lays one window's picture into the result with its top left corner at the given place, in
    // the main window's client coordinates.
    auto copy = [&](CPaintManagerUI& manager, HWND source, POINT at) {
        const QelixTest::Picture painted = QelixTest::PaintedPicture(manager, source);
        for (int y = 0; y < painted.height; ++y) {
            for (int x = 0; x < painted.width; ++x) {
                const int tx = at.x + x, ty = at.y + y;
                // The pop-up can reach past the window's edge. With its top at 600, its row 70
                // would land on 670, beyond the height of 660, and write outside the pixel vector.
                if (tx < 0 || ty < 0 || tx >= kWidth || ty >= kHeight) continue;
                // Both pictures are stored row by row, each with its own width as the stride. The
                // alpha is forced to opaque whatever the painting left there, so equal colours
                // compare as equal.
                picture.pixels[static_cast<size_t>(ty) * kWidth + tx] =
                    painted.pixels[static_cast<size_t>(y) * painted.width + x] | 0xFF000000;
            }
        }
    };
    // The window goes first and the pop-up second, so the open list covers what lies behind it, as
    // on the screen.
    copy(window, handle, POINT{0, 0});
    if (popup != nullptr) {
        POINT at{0, 0};
        // The pop-up's origin goes through screen coordinates into the window's own. An origin at
        // 300,500 on the screen, with the window's client area starting at 70,80, gives 230,420.
        ClientToScreen(popupHandle, &at);
        ScreenToClient(handle, &at);
        copy(*popup, popupHandle, at);
    }
    return picture;
}

// What text is drawn in: dark on a light ground, white on a coloured one,
// the markup's blue, or a pale grey (tips and disabled texts).
bool IsDark(uint32_t rgb) { return (rgb >> 16 & 0xFF) < 0x80 && (rgb >> 8 & 0xFF) < 0x80 && (rgb & 0xFF) < 0x80; }
// The shift binds tighter than the mask, so each term picks out one channel. The window's ground
// 0xF6F7F9 passes too, so an area searched for white text must not include any of it.
bool IsWhitish(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0xE0 && (rgb >> 8 & 0xFF) > 0xE0 && (rgb & 0xFF) > 0xE0; }
// Blue has to stand out from red and not just be strong: for white, 0xFF is not above 0xFF + 0x60,
// so white does not count.
bool IsBlue(uint32_t rgb) { return (rgb & 0xFF) > 0xC0 && (rgb & 0xFF) > (rgb >> 16 & 0xFF) + 0x60; }
// Takes whatever the other two leave, which includes the border colour 0xC6C7D2. Bordered controls
// are therefore searched only inside their borders.
bool IsPale(uint32_t rgb) { return !IsDark(rgb) && !IsWhitish(rgb) && rgb != 0xF6F7F9; }

TEST(Gallery, EveryControlShowsInOneWindow) {
    // Done before the window shows, since a cursor resting on a control would bring up its hot
    // colour, such as #3B82F6 on the primary button.
    QelixTest::ParkCursor();
    QelixTest::ManagedWindow window(kWidth, kHeight, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 60, 40);
    CPaintManagerUI& manager = window.Manager();
    // Fonts and default colours are set before the window is shown, because a label keeps the
    // default colour it takes at its first painting.
    manager.SetDefaultFont(L"微软雅黑", 14, false, false, false);
    manager.AddFont(1, L"微软雅黑", 18, true, false, false);
    manager.SetDefaultFontColor(0xFF1F2937);
    window.Show(BuildGallery(manager));

    // The cast is not checked, so the name must belong to a combo. A missing control gives null
    // and stops the test at the next line.
    auto* combo = static_cast<Wui::CComboUI*>(manager.FindControlByName(L"gallery-combo"));
    ASSERT_NE(combo, nullptr);
    window.Manager().InvalidateWindow();
    // UpdateWindow paints now instead of waiting for the message queue, so the rows have their
    // places before the combo opens its list beneath its box.
    UpdateWindow(window.Handle());
    // Painted at once: another window taking the focus would close the list.
    ASSERT_TRUE(combo->Activate());
    // The open list is a window of its own with its own manager, so it has to be invalidated,
    // painted and captured apart from the main window.
    Wui::CComboWnd* drop = combo->GetDropWindow();
    ASSERT_NE(drop, nullptr);
    drop->GetManager().InvalidateWindow();
    UpdateWindow(drop->GetHWND());
    EXPECT_TRUE(IsWindowVisible(drop->GetHWND()));

    const QelixTest::Picture picture = Compose(manager, window.Handle(), &drop->GetManager(), drop->GetHWND());
    EXPECT_TRUE(QelixTest::SavePicture(picture, L"controls-gallery.png"));
    // A coarse guard against an empty or half-drawn picture: flat areas alone give few colours,
    // while the smoothed edges of text add many shades.
    const std::set<uint32_t> colours(picture.pixels.begin(), picture.pixels.end());
    EXPECT_GT(colours.size(), 50u);

    // Places in the window: a control's rectangle, and a point `dx` from its
    // left (from its right when negative) on its middle row.
    auto place = [&](const wchar_t* name) {
        CControlUI* control = manager.FindControlByName(name);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this lambda returns a
        // rectangle. With a missing control the empty rectangle lets the remaining checks run and
        // report.
        EXPECT_NE(control, nullptr) << "no control " << name;
        return control != nullptr ? static_cast<RECT>(control->GetPos()) : RECT{};
    };
    auto middle = [&](const wchar_t* name, int dx) {
        const RECT rect = place(name);
        // For a rectangle from 138 to 228, dx 8 gives 146 and dx -4 gives 224. The right edge lies
        // just outside the control, so only negative values reach its right side, while 0 is the
        // left border's own column.
        return POINT{dx >= 0 ? rect.left + dx : rect.right + dx, (rect.top + rect.bottom) / 2};
    };
    auto thumb = [&](const wchar_t* name) {
        // The place comes from the slider itself, so the check shows that the thumb is painted
        // where the slider says it is, not that this place is right for the value.
        const RECT rect = static_cast<Wui::CSliderUI*>(manager.FindControlByName(name))->GetThumbRect();
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    };
    RECT dropArea{};
    GetWindowRect(drop->GetHWND(), &dropArea);
    // Converts from screen to client coordinates. The RECT is passed as two points, hence the
    // count of 2.
    MapWindowPoints(nullptr, window.Handle(), reinterpret_cast<POINT*>(&dropArea), 2);
    const RECT list = place(L"list");
    const RECT selectedRow = combo->GetItemAt(1)->GetPos();  // in the drop window's list
    struct Spot {
        const char* what;
        POINT point;
        // Without alpha, in the form that Picture::Rgb is compared with.
        uint32_t rgb;
    };
    // Points are chosen to miss borders, rounded corners and text. A bar 200 wide at 60 % fills
    // columns 0 to 119, so 119 is still green and 121 already the ground; at 25 % the same holds
    // for 49 and 51. The selection colour 0xC1E3FF is not set in the gallery and so comes from the
    // controls' defaults.
    const Spot spots[] = {
        {"the window's background", {4, 4}, 0xF6F7F9},
        {"the primary button", middle(L"button-ok", 8), 0x1F6FEB},
        {"the plain button", middle(L"button-cancel", 8), 0xFFFFFF},
        {"the plain button's border", middle(L"button-cancel", 0), 0xC6C7D2},
        {"the disabled button", middle(L"button-disabled", 8), 0xE5E7EB},
        {"the selected option", middle(L"option-png", 8), 0x1F6FEB},
        {"an option not selected", middle(L"option-jpeg", 8), 0xFFFFFF},
        {"the ticked box", middle(L"check-on", 7), 0x1F6FEB},
        {"the empty box", middle(L"check-off", 7), 0xD1D5DB},
        {"an edit", middle(L"edit-text", 3), 0xFFFFFF},
        {"an edit's border", middle(L"edit-text", 0), 0xC6C7D2},
        {"60 % filled: its start", middle(L"progress-60", 2), 0x22C55E},
        {"60 % filled: its last filled column", middle(L"progress-60", 119), 0x22C55E},
        {"60 % filled: the rest", middle(L"progress-60", 121), 0xE5E7EB},
        {"25 % filled: its last filled column", middle(L"progress-25", 49), 0xF59E0B},
        {"25 % filled: the rest", middle(L"progress-25", 51), 0xE5E7EB},
        {"the thumb at 40", thumb(L"slider-40"), 0x1F6FEB},
        {"the thumb at 75", thumb(L"slider-75"), 0x1F6FEB},
        {"a slider's filled part", middle(L"slider-40", 4), 0x93C5FD},
        {"a slider's track", middle(L"slider-40", -4), 0xE5E7EB},
        {"the combo's box", middle(L"gallery-combo", 3), 0xFFFFFF},
        {"the open list's chosen item", {dropArea.left + 3, dropArea.top + (selectedRow.top + selectedRow.bottom) / 2},
         0xC1E3FF},
        {"the list's header", {list.right - 30, list.top + 3}, 0xE5E7EB},
        {"the list's selected row", {list.right - 30, place(L"list-row-1").top + 3}, 0xC1E3FF},
        {"the list's first row, in the item colour", {list.right - 30, place(L"list-row-0").top + 3}, 0xF9FAFB},
        {"a rich edit", middle(L"richedit-tip", -4), 0xFFFFFF},
    };
    for (const Spot& spot : spots) {
        // A wrong colour does not end the loop, so one run reports every spot that is off, with
        // its place in the saved picture.
        EXPECT_EQ(picture.Rgb(spot.point.x, spot.point.y), spot.rgb)
            << spot.what << " at " << spot.point.x << "," << spot.point.y;
    }

    // Texts show where their controls are, in their colours.
    auto inside = [](RECT rect, int by) {
        // A negative amount shrinks the rectangle on all sides. This cuts off borders, which count
        // as pale, and the corners of the rounded button, where the window's near-white ground
        // would count as white text.
        InflateRect(&rect, -by, -by);
        return rect;
    };
    struct Text {
        const char* what;
        RECT area;
        bool (*ink)(uint32_t);
    };
    // Each area is paired with the ink expected in it, chosen so that the ground does not count:
    // the green bar 0x22C55E is not dark because its green channel is above 0x80, while the
    // percentage in 0x1F2937 is.
    const Text texts[] = {
        {"the title", place(L"title"), IsDark},
        {"a plain label", place(L"label-plain"), IsDark},
        {"the markup's coloured words", place(L"label-markup"), IsBlue},
        {"a wrapped label", place(L"label-wrapped"), IsDark},
        {"a disabled label", place(L"label-disabled"), IsPale},
        {"the primary button's text", inside(place(L"button-ok"), 4), IsWhitish},
        {"the selected option's text", inside(place(L"option-png"), 4), IsWhitish},
        {"the ticked box's text", place(L"check-on"), IsBlue},
        {"an edit's tip", inside(place(L"edit-tip"), 2), IsPale},
        {"an edit's text", inside(place(L"edit-text"), 2), IsDark},
        {"a password's stars", inside(place(L"edit-password"), 2), IsDark},
        {"a percentage", place(L"progress-60"), IsDark},
        {"the combo's choice", inside(place(L"gallery-combo"), 2), IsDark},
        {"the open list's last item", {dropArea.left, dropArea.bottom - 20, dropArea.right, dropArea.bottom}, IsDark},
        {"a list cell", {list.right - 150, place(L"list-row-6").top, list.right - 20, place(L"list-row-6").bottom},
         IsDark},
        {"a rich edit's text", inside(place(L"richedit-text"), 4), IsDark},
        {"a rich edit's tip", inside(place(L"richedit-tip"), 4), IsPale},
    };
    // More than 8 matching pixels are asked for, so a few stray ones do not pass for text.
    for (const Text& text : texts) EXPECT_GT(picture.Count(text.area, text.ink), 8) << text.what;
    // Tips and disabled texts are pale, never dark.
    for (const wchar_t* name : {L"label-disabled", L"edit-tip", L"richedit-tip"}) {
        EXPECT_EQ(picture.Count(inside(place(name), 1), IsDark), 0) << name;
    }

    drop->Close(1);
    // Messages are pumped until the combo has let go of its list, so the pop-up is gone before the
    // main window is destroyed at the end of the test.
    QelixTest::PumpUntil([&] { return combo->GetDropWindow() == nullptr; });
}

}  // namespace
