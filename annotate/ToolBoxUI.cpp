/*
 * Turns button clicks into delegate calls and keeps the options showing what the owner decided. A
 * click on an option arrives first as "click", where ReportClick calls the delegate, and then as
 * "selectchanged" once the option has toggled, where OnSelectChanged puts back a state the click
 * should not have changed. The button table and the range checks rest on the order of the Button
 * enumeration. settingStates_ is raised while the bar sets options itself, so that its own changes
 * are not taken for clicks.
 */
#include "annotate/ToolBoxUI.h"

#include <cstring>
#include <vector>

#include "annotate/BarLayout.h"
#include "annotate/BaseTool.h"
#include "annotate/ToolRowSpacers.h"
#include "app/shell/ControlLookup.h"
#include "app/shell/ScopedFlag.h"
#include "framework/core/UIPaintManager.h"

namespace {

using Delegate = CToolBoxUI::Delegate;

// Each row fills just one of clicked and toggled. ReportClick tests toggled and otherwise calls
// clicked unchecked, so a row with neither would call a null member pointer.
struct ButtonInfo {
    const wchar_t* name;
    const wchar_t* toolTip;
    void (Delegate::*clicked)();      // plain buttons and actions
    void (Delegate::*toggled)(bool);  // tools and the watermark
    int toolType = kToolNone;         // of a tool button
};

// In the order of the bar's Button enumeration.
const ButtonInfo kButtons[] = {
    {L"rect_button", L"矩形", nullptr, &Delegate::OnRectangleToolClicked, kToolRectangle},
    {L"circle_button", L"椭圆", nullptr, &Delegate::OnEllipseToolClicked, kToolEllipse},
    {L"arrow_button", L"箭头", nullptr, &Delegate::OnArrowToolClicked, kToolArrow},
    {L"brush_button", L"铅笔", nullptr, &Delegate::OnBrushToolClicked, kToolPen},
    {L"highlighter_button", L"荧光笔", nullptr, &Delegate::OnHighlighterToolClicked, kToolHighlighter},
    {L"masaic_button", L"马赛克", nullptr, &Delegate::OnMosaicToolClicked, kToolMosaicBrush},
    {L"text_button", L"文本", nullptr, &Delegate::OnTextToolClicked, kToolText},
    {L"order_button", L"标签", nullptr, &Delegate::OnOrderToolClicked, kToolTag},
    {L"picture_button", L"贴图", &Delegate::OnPictureClicked, nullptr},
    {L"ding_button", L"钉住(ESC取消)", &Delegate::OnPinClicked, nullptr},
    {L"scoll_button", L"截长图", &Delegate::OnLongCaptureClicked, nullptr},
    {L"gif_button", L"录制 GIF", &Delegate::OnGifClicked, nullptr},
    {L"watermark_button", L"水印", nullptr, &Delegate::OnWatermarkToggled},
    {L"qrcode_button", L"识别二维码", &Delegate::OnQrCodeClicked, nullptr},
    {L"undo_button", L"撤销", &Delegate::OnUndoClicked, nullptr},
    {L"edit_button", L"编辑", &Delegate::OnEditClicked, nullptr},
    {L"save_button", L"保存到文件", &Delegate::OnSaveClicked, nullptr},
    {L"exit_button", L"退出", &Delegate::OnExitClicked, nullptr},
    {L"finish_button", L"保存到剪贴板", &Delegate::OnFinishClicked, nullptr},
};

const wchar_t* const kSeparatorNames[] = {L"sep_tools1", L"sep_tools2"};
const wchar_t kLongCaptureDisabledTip[] = L"画布上有标注，清空后才能截长图";

// An empty container without a fixed width counts as a spacer; one with children or a set width
// keeps its visibility in ArrangeSpacers.
bool IsSpacer(Wui::CControlUI* control) {
    auto* container = static_cast<Wui::IContainerUI*>(control->GetInterfaceByName(L"IContainer"));
    return container != nullptr && container->GetCount() == 0 && control->GetFixedWidth() == 0;
}

}  // namespace

CToolBoxUI::~CToolBoxUI() {
    // The manager must not keep calling a destroyed bar.
    if (GetManager() != nullptr) GetManager()->RemoveNotifier(this);
}

const wchar_t* CToolBoxUI::GetClassName() const { return L"ToolBox"; }

void* CToolBoxUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"ToolBox") == 0) return this;
    return CContainerUI::GetInterfaceByName(name);
}

UINT CToolBoxUI::GetInputFlags() const { return 0; }

void CToolBoxUI::HandleEvent(Wui::UIEventRecord& event) {
    if (event.type == Wui::UIEventType::SetCursor && IsEnabled()) ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
}

void CToolBoxUI::OnBuildLayout() {
    BuildBarLayout(*this, L"tool_bar.xml", nullptr, this);
    for (int i = 0; i < kButtonCount; ++i) {
        // A button the layout lacks stays null here, which the other methods allow for.
        buttons_[i] = FindNamedControlAs<Wui::CButtonUI>(*this, kButtons[i].name, L"Button");
        if (buttons_[i] != nullptr) buttons_[i]->SetToolTip(kButtons[i].toolTip);
    }
    for (int i = 0; i < 2; ++i) separators_[i] = FindNamedControl(*this, kSeparatorNames[i]);
    if (Get(kScroll) != nullptr) Get(kScroll)->SetVisible(true);
    ArrangeSpacers();
    GiveButtonsHandCursor(*this);
}

// Null when the button is missing or does not offer the Option interface, so callers must check.
Wui::COptionUI* CToolBoxUI::GetOption(Button which) const {
    return Get(which) != nullptr ? static_cast<Wui::COptionUI*>(Get(which)->GetInterfaceByName(L"Option")) : nullptr;
}

int CToolBoxUI::IndexOf(const Wui::CControlUI* control) const {
    for (int i = 0; i < kButtonCount; ++i) {
        if (control != nullptr && buttons_[i] == control) return i;
    }
    return -1;
}

// Pin and scrolling capture have no lasting state here, so they fall back to unselected after a
// click.
bool CToolBoxUI::OwnerState(int index) const {
    if (index == kGif) return recording_;
    if (index == kWatermark) return watermarkOn_;
    return false;
}

void CToolBoxUI::SetOptionState(Button which, bool selected, bool notify) {
    Wui::COptionUI* option = GetOption(which);
    if (option == nullptr) return;
    // With notify on, the change raises selectchanged, and this flag makes OnSelectChanged skip
    // it.
    ScopedFlag setting(settingStates_);
    option->Selected(selected, notify);
}

void CToolBoxUI::SetRecording(bool recording) {
    recording_ = recording;
    SetOptionState(kGif, recording, true);
}

void CToolBoxUI::SetWatermarkOn(bool on) {
    watermarkOn_ = on;
    SetOptionState(kWatermark, on, true);
}

void CToolBoxUI::ShowTool(int toolType) {
    // Both mosaic types share one button, whose row carries the brush type.
    if (toolType == kToolMosaicRect) toolType = kToolMosaicBrush;
    Wui::COptionUI* shown = nullptr;
    // Picture is left out because its row has kToolNone, which would match a request for no tool
    // and select it. As it is, that request matches no row and unselects all eight tools.
    for (int i = kRect; i < kPicture; ++i) {
        const bool selected = kButtons[i].toolType == toolType;
        SetOptionState(static_cast<Button>(i), selected, false);
        if (selected) shown = GetOption(static_cast<Button>(i));
    }
    // Inside a delegate call the clicked option has yet to toggle, which would upset the selection
    // just made, so the wanted tool is kept and restored after the toggle.
    if (reportedTool_ >= 0) OverrideClickToggle(reportedTool_, shown);
}

void CToolBoxUI::SetLongCaptureEnabled(bool enabled) {
    Wui::CButtonUI* scroll = Get(kScroll);
    if (scroll == nullptr || scroll->IsEnabled() == enabled) return;
    scroll->SetEnabled(enabled);
    scroll->SetToolTip(enabled ? kButtons[kScroll].toolTip : kLongCaptureDisabledTip);
}

void CToolBoxUI::SetLongCaptureMode(bool on) {
    if (on == longCaptureMode_) return;
    longCaptureMode_ = on;
    const auto show = [](Wui::CControlUI* control, bool visible) {
        if (control != nullptr) control->SetVisible(visible);
    };
    // The range ends before edit, save, exit and finish, which are set apart below; edit is the
    // one button shown only in this mode.
    for (int i = kRect; i <= kUndo; ++i) {
        if (i != kPin) show(buttons_[i], !on);
    }
    for (Wui::CControlUI* separator : separators_) show(separator, !on);
    for (Button always : {kSave, kExit, kFinish}) show(Get(always), true);
    show(Get(kEdit), on);
    // Runs last, because the spacers depend on which buttons now show.
    ArrangeSpacers();
}

void CToolBoxUI::ArrangeSpacers() {
    Wui::CControlUI* root = GetItemAt(0);
    auto* rootContainer = root != nullptr ? static_cast<Wui::CContainerUI*>(root->GetInterfaceByName(L"Container"))
                                          : nullptr;
    Wui::CContainerUI* row = nullptr;
    // The row is the first horizontal layout directly under the root; without one there is nothing
    // to arrange.
    for (int i = 0; rootContainer != nullptr && row == nullptr && i < rootContainer->GetCount(); ++i) {
        Wui::CControlUI* child = rootContainer->GetItemAt(i);
        if (child->GetInterfaceByName(L"HorizontalLayout") != nullptr) {
            row = static_cast<Wui::CContainerUI*>(child->GetInterfaceByName(L"Container"));
        }
    }
    if (row == nullptr) return;
    std::vector<ToolRowItem> items;
    for (int i = 0; i < row->GetCount(); ++i) {
        Wui::CControlUI* child = row->GetItemAt(i);
        const int index = IndexOf(child);
        // The bar may be hidden: what counts is whether the item shows with it.
        items.push_back({IsSpacer(child), child->GetVisibleFlag(),
                         index == kPin || index == kEdit || index == kSave || index == kExit || index == kFinish});
    }
    const std::vector<bool> shown = ArrangeToolRowSpacers(items, longCaptureMode_);
    for (int i = 0; i < row->GetCount(); ++i) {
        if (items[static_cast<size_t>(i)].isSpacer) row->GetItemAt(i)->SetVisible(shown[static_cast<size_t>(i)]);
    }
}

Wui::COptionUI* CToolBoxUI::SelectedTool() const {
    for (int i = kRect; i <= kPicture; ++i) {
        Wui::COptionUI* option = GetOption(static_cast<Button>(i));
        if (option != nullptr && option->IsSelected()) return option;
    }
    return nullptr;
}

// A click on an option toggles it right after its report. A selected
// member of a group that may not be unchecked does not change, so nothing
// is waited for.
void CToolBoxUI::OverrideClickToggle(int index, Wui::COptionUI* shown) {
    Wui::COptionUI* option = GetOption(static_cast<Button>(index));
    if (option == nullptr || (option->IsSelected() && !option->IsAllowUncheck())) return;
    overriddenClick_ = option;
    toolAfterClick_ = shown;
}

void CToolBoxUI::ReportClick(int index) {
    const bool keepsWorking = index == kGif || index == kExit || index == kSave || index == kFinish;
    // With arrow selected during a recording, a click on rectangle is dropped here; rectangle
    // still toggles on, and its selectchanged then selects arrow again. Actions need no such step,
    // as OnSelectChanged gives them the owner's state.
    if (recording_ && !keepsWorking) {
        if (IsTool(index)) OverrideClickToggle(index, SelectedTool());
        return;
    }
    if (delegate_ == nullptr) return;
    const ButtonInfo& info = kButtons[index];
    // Tells ShowTool, during the call below, that this option's own toggle is still to come. It is
    // reset afterwards so that later calls to ShowTool leave no correction waiting.
    reportedTool_ = IsTool(index) ? index : -1;
    if (info.toggled != nullptr) {
        const Wui::COptionUI* option = GetOption(static_cast<Button>(index));
        const bool state = index == kWatermark ? watermarkOn_ : option != nullptr && option->IsSelected();
        (delegate_->*info.toggled)(state);
    } else {
        (delegate_->*info.clicked)();
    }
    reportedTool_ = -1;
}

void CToolBoxUI::OnSelectChanged(Wui::CControlUI* sender) {
    if (settingStates_) return;
    const int index = IndexOf(sender);
    if (index < 0) return;
    auto* option = static_cast<Wui::COptionUI*>(sender->GetInterfaceByName(L"Option"));
    if (option == nullptr) return;
    ScopedFlag setting(settingStates_);
    // This case comes first, since a picture click can be overridden too. Selecting the kept tool
    // unselects the clicked one through their shared group; without a kept tool the clicked one is
    // unselected directly.
    if (option == overriddenClick_) {
        if (toolAfterClick_ != nullptr) {
            toolAfterClick_->Selected(true, false);
        } else {
            option->Selected(false, false);
        }
        overriddenClick_ = toolAfterClick_ = nullptr;
        return;
    }
    if (IsAction(index)) {
        // The option has already toggled itself, so the owner's state is written back. A click on
        // the watermark button while watermarkOn_ is false ends unselected, unless the owner
        // called SetWatermarkOn(true) while answering the click.
        option->Selected(OwnerState(index), false);
    } else if (index == kPicture && option->IsSelected()) {
        // Choosing a picture still unselects the current tool, but the
        // picture button itself never stays selected.
        option->Selected(false, false);
    }
}

void CToolBoxUI::Notify(Wui::UINotifyRecord& record) {
    const int index = IndexOf(record.sender);
    // Notifications from controls other than this bar's buttons give -1 and are dropped.
    if (index < 0) return;
    if (record.type.Equals(L"click")) {
        ReportClick(index);
    } else if (record.type.Equals(L"selectchanged")) {
        OnSelectChanged(record.sender);
    }
}
