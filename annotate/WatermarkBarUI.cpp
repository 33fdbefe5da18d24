/*
 * Builds the watermark bar from its layout, shows stored values in it and passes the user's
 * changes to a delegate. Control notifications arrive in Notify, which tells them apart by type
 * and sender, updates the bar's own state and then calls the delegate. The colour is either one of
 * seven options or the custom one, and the two sides clear each other. The custom colour is also
 * kept process-wide, and picks come back through the colour picker bridge. The controls exist only
 * after OnBuildLayout, and the code checks each pointer because a layout may lack a control.
 */
#include "annotate/WatermarkBarUI.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "annotate/BarLayout.h"
#include "annotate/WatermarkDrawing.h"
#include "app/shell/ControlLookup.h"
#include "editor/color/CustomColorUI.h"
#include "framework/controls/UICombo.h"
#include "framework/controls/UIEdit.h"
#include "framework/controls/UIListElements.h"
#include "framework/controls/UIOption.h"
#include "framework/controls/UISlider.h"
#include "framework/core/UIPaintManager.h"

namespace {

constexpr int kCustomColorIndex = 7;
constexpr int kPositionCount = 8;

// The order is the colour index: entry 3, blue, is reported as 3. The custom colour follows as 7.
const wchar_t* const kColorNames[] = {L"wm_red_option", L"wm_yellow_option", L"wm_green_option", L"wm_blue_option",
                                      L"wm_black_option", L"wm_gray_option", L"wm_white_option"};
// The order is the position number, since the combo's selected index is used as the position
// unchanged.
const wchar_t* const kPositionNames[kPositionCount] = {L"平铺", L"右下角", L"左下角", L"右上角",
                                                       L"左上角", L"顶部居中", L"底部居中", L"居中"};

std::wstring OpacityText(int opacity) { return std::to_wstring(opacity) + L" %"; }

}  // namespace

CWatermarkBarUI::~CWatermarkBarUI() {
    // The bridge holds a pointer to this bar as its owner, so it goes first, while the bar is
    // still whole.
    bridge_.reset();
    if (GetManager() != nullptr) GetManager()->RemoveNotifier(this);
}

const wchar_t* CWatermarkBarUI::GetClassName() const { return L"WatermarkBar"; }

void* CWatermarkBarUI::GetInterfaceByName(const wchar_t* name) {
    // The pointer returned is that of CWatermarkBarUI itself. The class has several bases, so a
    // caller must cast it back to exactly this type.
    if (name != nullptr && std::wcscmp(name, L"WatermarkBar") == 0) return this;
    return CContainerUI::GetInterfaceByName(name);
}

UINT CWatermarkBarUI::GetInputFlags() const { return 0; }

void CWatermarkBarUI::HandleEvent(Wui::UIEventRecord& event) {
    // Other events end here and are not passed on to the base class.
    if (event.type == Wui::UIEventType::SetCursor && IsEnabled()) ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

Wui::CControlUI* CWatermarkBarUI::CreateControl(const wchar_t* tag) {
    if (tag != nullptr && std::wcscmp(tag, L"CustomColor") == 0) return new CCustomColorUI();
    return nullptr;
}

void CWatermarkBarUI::SetVisible(bool visible) {
    // The picker is closed while the bar is still shown; the drop-down is sized only once the bar
    // is visible.
    if (!visible && bridge_) bridge_->ClosePicker();
    CContainerUI::SetVisible(visible);
    if (visible) SizeDropDown();
}

void CWatermarkBarUI::OnBuildLayout() {
    // The layout has to be built before the lookups below can find its controls by name.
    BuildBarLayout(*this, L"watermark_bar.xml", this, this);
    edit_ = FindNamedControlAs<Wui::CEditUI>(*this, L"watermark_edit", L"Edit");
    positionCombo_ = FindNamedControlAs<Wui::CComboUI>(*this, L"watermark_position_combo", L"Combo");
    opacitySlider_ = FindNamedControlAs<Wui::CSliderUI>(*this, L"watermark_opacity_slider", L"Slider");
    opacityLabel_ = FindNamedControlAs<Wui::CLabelUI>(*this, L"watermark_opacity_label", L"Label");
    for (int i = 0; i < 7; ++i) colorOptions_[i] = FindNamedControlAs<Wui::COptionUI>(*this, kColorNames[i], L"Option");
    customOption_ = FindNamedControlAs<CCustomColorUI>(*this, L"wm_custom_option", L"CustomColor");
    ShowCustomColor(GetCustomWatermarkColor());
    bridge_ = std::make_unique<CColorPickerBridge>(this);

    if (positionCombo_ != nullptr) {
        for (const wchar_t* name : kPositionNames) {
            auto* item = new Wui::CListLabelElementUI();
            item->SetText(name);
            positionCombo_->Add(item);
        }
        positionCombo_->SetDropBoxAttributes(kBarDropBoxAttributes);
        position_ = 0;
        positionCombo_->SelectItem(0, false);
    }
    SizeDropDown();
}

void CWatermarkBarUI::SizeDropDown() {
    if (positionCombo_ != nullptr) SizeBarDropDown(*positionCombo_, kPositionCount);
}

void CWatermarkBarUI::SetText(const wchar_t* text) {
    if (edit_ != nullptr) edit_->SetText(text);
}

Wui::CUIString CWatermarkBarUI::GetText() const { return edit_ != nullptr ? edit_->GetText() : Wui::CUIString(); }

void CWatermarkBarUI::SetOpacity(int opacity) {
    opacity = std::clamp(opacity, 0, 100);
    // While the user drags the slider its value is left alone, but the label below is set all the
    // same.
    if (opacitySlider_ != nullptr) opacitySlider_->SetValueUnlessDragging(opacity);
    if (opacityLabel_ != nullptr) opacityLabel_->SetText(OpacityText(opacity).c_str());
}

void CWatermarkBarUI::SelectColor(int index) {
    if (index == kCustomColorIndex) {
        SelectCustomColor(false);
        return;
    }
    // Index 4 stays 4, while 0, 9 and -1 all become 0, red.
    const int fixed = index >= 1 && index <= 6 ? index : 0;
    // The custom option is not cleared here; Notify does that when the selectchanged of this
    // option arrives.
    if (colorOptions_[fixed] != nullptr) colorOptions_[fixed]->Selected(true, true);
    colorIndex_ = fixed;
}

void CWatermarkBarUI::SelectPosition(int position) {
    position_ = position >= 0 && position < kPositionCount ? position : 0;
    if (positionCombo_ != nullptr) positionCombo_->SelectItem(position_, false);
}

void CWatermarkBarUI::ShowCustomColor(uint32_t argb) {
    customColor_ = argb;
    if (customOption_ != nullptr) customOption_->SetColor(argb);
}

void CWatermarkBarUI::SetCustomColor(uint32_t argb) {
    // A value below 0x1000000 has an empty alpha byte and is made opaque: 0x00FF8000 becomes
    // 0xFFFF8000, while 0x80FF8000 stays as it is.
    if (argb < 0x1000000u) argb |= 0xFF000000u;
    SetCustomWatermarkColor(argb);
    ShowCustomColor(argb);
}

void CWatermarkBarUI::ShowWatermark(const std::wstring& text, int opacity, int colorIndex, int position) {
    SetText(text.c_str());
    SetOpacity(opacity);
    // Comes before the colour is selected, so that index 7 already shows the current custom
    // colour.
    SetCustomColor(GetCustomWatermarkColor());
    SelectColor(colorIndex);
    SelectPosition(position);
}

void CWatermarkBarUI::SelectCustomColor(bool notify) {
    for (Wui::COptionUI* option : colorOptions_) {
        // Cleared without a notification, since a selectchanged from a fixed option would make
        // Notify set the colour index back to that option.
        if (option != nullptr) option->Selected(false, false);
    }
    if (customOption_ != nullptr) customOption_->SetSelected(true);
    colorIndex_ = kCustomColorIndex;
    if (notify && delegate_ != nullptr) delegate_->OnWatermarkColorChanged(kCustomColorIndex);
}

bool CWatermarkBarUI::IsColorPickerWindow(HWND window) const { return bridge_ && bridge_->IsPickerWindow(window); }

void CWatermarkBarUI::OpenCustomColorPicker() {
    if (!bridge_ || GetManager() == nullptr || customOption_ == nullptr) return;
    // Zero stands for no colour loaded yet.
    if (customColor_ == 0) customColor_ = GetCustomWatermarkColor();
    // The custom colour is selected and reported before the picker opens, so closing the picker
    // without a pick leaves it selected.
    SelectCustomColor(true);
    bridge_->OpenPickerBeside(*customOption_, customColor_);
}

void CWatermarkBarUI::OnCustomColorPicked(uint32_t argb) {
    // The colour is stored first, so a delegate that asks for it when index 7 is reported gets the
    // new one.
    SetCustomColor(argb);
    SelectCustomColor(true);
    // Passes the stored colour, not the argument, because SetCustomColor may have filled in the
    // alpha byte.
    if (delegate_ != nullptr) delegate_->OnWatermarkCustomColorChanged(customColor_);
}

void CWatermarkBarUI::Notify(Wui::UINotifyRecord& record) {
    Wui::CControlUI* sender = record.sender;
    if (sender == nullptr) return;
    const Wui::CUIString& type = record.type;
    if (type.Equals(L"click") && sender == customOption_) {
        OpenCustomColorPicker();
    } else if (type.Equals(L"textchanged") && sender == edit_) {
        if (delegate_ != nullptr) delegate_->OnWatermarkTextChanged(GetText().GetData());
    } else if (type.Equals(L"valuechanged") && sender == opacitySlider_) {
        const int opacity = opacitySlider_->GetValue();
        if (opacityLabel_ != nullptr) opacityLabel_->SetText(OpacityText(opacity).c_str());
        if (delegate_ != nullptr) delegate_->OnWatermarkOpacityChanged(opacity);
    } else if (type.Equals(L"itemselect") && sender == positionCombo_) {
        const int index = positionCombo_->GetSelectedIndex();
        // An index outside the list, such as -1 for no selection, counts as position 0.
        position_ = index >= 0 && index < kPositionCount ? index : 0;
        if (delegate_ != nullptr) delegate_->OnWatermarkPositionChanged(position_);
    } else if (type.Equals(L"selectchanged")) {
        const auto found = std::find(std::begin(colorOptions_), std::end(colorOptions_), sender);
        // The selectchanged of an option that is not one of the fixed colours is ignored.
        if (found == std::end(colorOptions_)) return;
        // The distance from the start of the array is the colour index: the fourth option gives 3.
        colorIndex_ = static_cast<int>(found - std::begin(colorOptions_));
        if (customOption_ != nullptr) customOption_->SetSelected(false);
        if (delegate_ != nullptr) delegate_->OnWatermarkColorChanged(colorIndex_);
    }
}
