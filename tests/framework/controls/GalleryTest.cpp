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

constexpr int kWidth = 720, kHeight = 660;

// Makes a control, applies its attributes and adds it to the row.
template <typename Control>
Control* Put(CHorizontalLayoutUI* row, const wchar_t* attributes) {
    auto* control = new Control();
    control->ApplyAttributeString(attributes);
    row->Add(control);
    return control;
}

void BuildLabels(CHorizontalLayoutUI* row, CPaintManagerUI&) {
    Put<Wui::CLabelUI>(row, L"text=\"普通标签 Plain\" width=\"110\"");
    auto* markup = Put<Wui::CLabelUI>(row, L"showhtml=\"true\" width=\"130\"");
    markup->SetText(L"<b>粗体</b> <c #FF1F6FEB>彩色</c> 标记");
    Put<Wui::CLabelUI>(row, L"wordbreak=\"true\" width=\"170\"")->SetText(L"自动换行的标签：宽度不够时文字折到下一行。");
    Put<Wui::CLabelUI>(row, L"text=\"禁用的标签\" enabled=\"false\" width=\"90\"");
}

void BuildButtons(CHorizontalLayoutUI* row, CPaintManagerUI&) {
    const wchar_t* primary = L"bkcolor=\"#FF1F6FEB\" hotbkcolor=\"#FF3B82F6\" pushedbkcolor=\"#FF1D4ED8\" "
                             L"textcolor=\"#FFFFFFFF\" borderround=\"6,6\" width=\"90\"";
    Put<Wui::CButtonUI>(row, primary)->SetText(L"确定");
    Put<Wui::CButtonUI>(row, L"text=\"取消\" bkcolor=\"#FFFFFFFF\" bordercolor=\"#FFC6C7D2\" bordersize=\"1\" "
                             L"borderround=\"6,6\" width=\"90\"");
    Put<Wui::CButtonUI>(row, L"text=\"禁用按钮\" bkcolor=\"#FFE5E7EB\" enabled=\"false\" width=\"90\"");
}

void BuildOptions(CHorizontalLayoutUI* row, CPaintManagerUI& manager) {
    const wchar_t* option = L"group=\"format\" bkcolor=\"#FFFFFFFF\" selectedbkcolor=\"#FF1F6FEB\" "
                            L"selectedtextcolor=\"#FFFFFFFF\" bordercolor=\"#FFC6C7D2\" bordersize=\"1\" width=\"70\"";
    Put<Wui::COptionUI>(row, option)->ApplyAttributeString(L"text=\"PNG\" selected=\"true\"");
    Put<Wui::COptionUI>(row, option)->SetText(L"JPEG");
    Put<Wui::COptionUI>(row, option)->SetText(L"WebP");
    QelixTest::AddSolidImage(manager, L"gallery-check-off", 14, 14, 0xFFD1D5DB);
    QelixTest::AddSolidImage(manager, L"gallery-check-on", 14, 14, 0xFF1F6FEB);
    const wchar_t* check = L"normalimage=\"file='gallery-check-off' dest='0,8,14,22'\" "
                           L"selectedimage=\"file='gallery-check-on' dest='0,8,14,22'\" textpadding=\"20,0,0,0\" "
                           L"selectedtextcolor=\"#FF1F6FEB\" width=\"100\" align=\"left\"";
    Put<Wui::CCheckBoxUI>(row, check)->ApplyAttributeString(L"text=\"开机启动\" selected=\"true\"");
    Put<Wui::CCheckBoxUI>(row, check)->SetText(L"自动保存");
}

void BuildEdits(CHorizontalLayoutUI* row, CPaintManagerUI&) {
    const wchar_t* edit = L"bordercolor=\"#FFC6C7D2\" bordersize=\"1\" width=\"170\"";
    Put<Wui::CEditUI>(row, edit)->SetTipValue(L"请输入文件名");
    Put<Wui::CEditUI>(row, edit)->SetText(L"截图_2024-05-06 中文");
    Put<Wui::CEditUI>(row, edit)->ApplyAttributeString(L"password=\"true\" text=\"secret\"");
}

void BuildProgress(CHorizontalLayoutUI* row, CPaintManagerUI&) {
    const wchar_t* bar = L"bkcolor=\"#FFE5E7EB\" forecolor=\"#FF22C55E\" height=\"18\" showtext=\"true\" "
                         L"width=\"200\" padding=\"0,6,0,0\"";
    Put<Wui::CProgressUI>(row, bar)->SetValue(60);
    Put<Wui::CProgressUI>(row, bar)->ApplyAttributeString(L"forecolor=\"#FFF59E0B\" value=\"25\"");
}

void BuildSliders(CHorizontalLayoutUI* row, CPaintManagerUI& manager) {
    QelixTest::AddSolidImage(manager, L"gallery-thumb", 14, 14, 0xFF1F6FEB);
    const wchar_t* slider = L"bkcolor=\"#FFE5E7EB\" forecolor=\"#FF93C5FD\" thumbimage=\"gallery-thumb\" "
                            L"thumbsize=\"14,14\" height=\"14\" width=\"200\" padding=\"0,8,0,0\"";
    Put<Wui::CSliderUI>(row, slider)->SetValue(40);
    Put<Wui::CSliderUI>(row, slider)->SetValue(75);
}

void BuildCombo(CHorizontalLayoutUI* row, CPaintManagerUI&) {
    auto* combo = Put<Wui::CComboUI>(row, L"name=\"gallery-combo\" width=\"170\" bkcolor=\"#FFFFFFFF\" "
                                          L"bordercolor=\"#FFC6C7D2\" bordersize=\"1\" textpadding=\"8,0,8,0\"");
    for (const wchar_t* text : {L"PNG 图片", L"JPEG 图片", L"BMP 图片", L"WebP 图片"}) {
        auto* item = new Wui::CListLabelElementUI();
        item->SetText(text);
        item->SetAttribute(L"padding", L"0,0,0,0");
        combo->Add(item);
    }
    combo->ApplyAttributeString(L"itemtextpadding=\"8,0,8,0\"");
    combo->SelectItem(1);
}

void BuildList(CHorizontalLayoutUI* row, CPaintManagerUI&) {
    auto* list = Put<Wui::CListUI>(row, L"width=\"420\" bordercolor=\"#FFC6C7D2\" bordersize=\"1\" "
                                        L"itemaltbk=\"true\" itembkcolor=\"#FFF9FAFB\" "
                                        L"itemtextpadding=\"6,0,6,0\" itemalign=\"left\" itemshowcolumnline=\"true\" "
                                        L"itemlinecolor=\"#FFE5E7EB\"");
    list->SetAttribute(L"vscrollbarstyle", L"plain=\"true\"");
    list->GetHeader()->SetBackgroundColor(0xFFE5E7EB);
    const std::pair<const wchar_t*, int> columns[] = {{L"名称", 170}, {L"大小", 90}, {L"修改时间", 140}};
    for (const auto& [caption, width] : columns) {
        auto* column = new Wui::CListHeaderItemUI();
        column->SetText(caption);
        column->SetFixedWidth(width);
        list->Add(column);
    }
    const wchar_t* rows[][3] = {
        {L"桌面截图.png", L"1.2 MB", L"2024-05-06 07:08"},   {L"长截图.png", L"3.4 MB", L"2024-05-06 09:15"},
        {L"录屏.gif", L"8.9 MB", L"2024-05-07 12:00"},       {L"标注.qelix", L"640 KB", L"2024-05-08 18:30"},
        {L"二维码.png", L"48 KB", L"2024-05-09 08:45"},      {L"Window shot.jpg", L"512 KB", L"2024-05-10 21:05"},
        {L"区域截图.bmp", L"5.6 MB", L"2024-05-11 10:10"},
    };
    for (const auto& cells : rows) {
        auto* element = new Wui::CListTextElementUI();
        list->Add(element);
        for (int i = 0; i < 3; ++i) element->SetText(i, cells[i]);
    }
    list->SelectItem(1);
}

void BuildRichEdits(CHorizontalLayoutUI* row, CPaintManagerUI&) {
    const auto put = [row](const wchar_t* attributes) {
        auto* edit = Put<Wui::CRichEditUI>(row, L"bkcolor=\"#FFFFFFFF\" bordercolor=\"#FFC6C7D2\" bordersize=\"1\" "
                                                L"textpadding=\"6,4,6,4\" vscrollbar=\"true\"");
        edit->SetAttribute(L"vscrollbarstyle", L"plain=\"true\" width=\"8\"");
        edit->ApplyAttributeString(attributes);
        return edit;
    };
    put(L"width=\"330\" textcolor=\"#FF1F2937\"")
        ->SetText(L"Rich edit 富文本：Latin and 中文 in one text.\r"
                  L"第二段：截图、标注、贴图与录屏。\r"
                  L"A third paragraph, long enough to wrap onto the next line of this box.\r"
                  L"第四段：文字多于框高时出现滚动条。");
    put(L"width=\"200\" tipvalue=\"在此输入备注…\"");
}

// One row of the gallery: a caption, its height and the controls it shows.
struct GallerySection {
    const wchar_t* caption;
    int height;
    void (*build)(CHorizontalLayoutUI* row, CPaintManagerUI& manager);
};

const GallerySection kSections[] = {
    {L"标签 Label", 44, BuildLabels},       {L"按钮 Button", 32, BuildButtons},
    {L"选项 Option", 30, BuildOptions},     {L"编辑框 Edit", 30, BuildEdits},
    {L"进度条 Progress", 30, BuildProgress}, {L"滑块 Slider", 30, BuildSliders},
    {L"下拉框 Combo", 30, BuildCombo},      {L"列表 List", 190, BuildList},
    {L"富文本 RichEdit", 72, BuildRichEdits},
};

Wui::CVerticalLayoutUI* BuildGallery(CPaintManagerUI& manager) {
    auto* root = new Wui::CVerticalLayoutUI();
    root->ApplyAttributeString(L"bkcolor=\"#FFF6F7F9\" inset=\"16,14,16,14\" childpadding=\"12\"");
    auto* title = new Wui::CLabelUI();
    title->ApplyAttributeString(L"text=\"控件一览 · Standard controls\" font=\"1\" height=\"30\" "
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
std::vector<uint32_t> Compose(CPaintManagerUI& window, HWND handle, CPaintManagerUI* popup, HWND popupHandle) {
    std::vector<uint32_t> picture(static_cast<size_t>(kWidth) * kHeight, 0xFF000000);
    auto copy = [&](CPaintManagerUI& manager, HWND source, POINT at) {
        RECT client{};
        GetClientRect(source, &client);
        const auto* bits = reinterpret_cast<const uint32_t*>(manager.GetOffscreenBits());
        if (bits == nullptr) return;
        for (int y = 0; y < client.bottom; ++y) {
            for (int x = 0; x < client.right; ++x) {
                const int tx = at.x + x, ty = at.y + y;
                if (tx < 0 || ty < 0 || tx >= kWidth || ty >= kHeight) continue;
                picture[static_cast<size_t>(ty) * kWidth + tx] =
                    bits[static_cast<size_t>(client.bottom - 1 - y) * client.right + x] | 0xFF000000;
            }
        }
    };
    copy(window, handle, POINT{0, 0});
    if (popup != nullptr) {
        POINT at{0, 0};
        ClientToScreen(popupHandle, &at);
        ScreenToClient(handle, &at);
        copy(*popup, popupHandle, at);
    }
    return picture;
}

TEST(Gallery, EveryControlShowsInOneWindow) {
    QelixTest::ParkCursor();
    QelixTest::ManagedWindow window(kWidth, kHeight, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 60, 40);
    CPaintManagerUI& manager = window.Manager();
    manager.SetDefaultFont(L"微软雅黑", 14, false, false, false);
    manager.AddFont(1, L"微软雅黑", 18, true, false, false);
    manager.SetDefaultFontColor(0xFF1F2937);
    window.Show(BuildGallery(manager));

    auto* combo = static_cast<Wui::CComboUI*>(manager.FindControlByName(L"gallery-combo"));
    ASSERT_NE(combo, nullptr);
    window.Manager().InvalidateWindow();
    UpdateWindow(window.Handle());
    // Painted at once: another window taking the focus would close the list.
    ASSERT_TRUE(combo->Activate());
    Wui::CComboWnd* drop = combo->GetDropWindow();
    ASSERT_NE(drop, nullptr);
    drop->GetManager().InvalidateWindow();
    UpdateWindow(drop->GetHWND());
    EXPECT_TRUE(IsWindowVisible(drop->GetHWND()));

    const std::vector<uint32_t> picture = Compose(manager, window.Handle(), &drop->GetManager(), drop->GetHWND());
    const std::wstring path = QelixTest::ArtifactPath(L"controls-gallery.png");
    EXPECT_TRUE(QelixTest::SaveBgraPng(picture.data(), kWidth, kHeight, path));
    const std::set<uint32_t> colours(picture.begin(), picture.end());
    EXPECT_GT(colours.size(), 50u);
    drop->Close(1);
    QelixTest::PumpUntil([&] { return combo->GetDropWindow() == nullptr; });
}

}  // namespace
