/*
 * Switches and paints a button that remembers a selected state, alone or within a named group, and
 * a check box built on it. A click enters through Activate, which calls the virtual Selected; that
 * stores the flag, clears other group members, sends the notification and repaints. The paint
 * manager keeps the groups as lists of plain pointers, so SetManager, SetGroup and the destructor
 * keep those lists in step with the group name. The paint overrides use the button's version while
 * unselected and try the selected look otherwise.
 */
#include "framework/controls/UIOption.h"

#include <cwchar>

#include "framework/controls/UIMouseForwarding.h"
#include "framework/controls/UIStateImages.h"
#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIPtrArray.h"
#include "framework/core/UIRenderer.h"

namespace Wui {

namespace {

// Ignores case, so a layout may write "Group" or "group". Neither pointer may be null, hence the
// tests in the callers.
bool IsName(const wchar_t* name, const wchar_t* key) { return _wcsicmp(name, key) == 0; }

int ReadInt(const wchar_t* value) { return static_cast<int>(std::wcstol(value, nullptr, 10)); }

}  // namespace

COptionUI::~COptionUI() {
    // The group list does not own its members; without this it would keep pointing at a destroyed
    // option.
    if (!group_.IsEmpty() && GetManager() != nullptr) GetManager()->RemoveOptionGroup(group_.GetData(), this);
}

CControlUI* COptionUI::CreateInstance() { return new COptionUI(); }

const wchar_t* COptionUI::GetClassName() const { return L"OptionUI"; }

void* COptionUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsName(name, L"Option")) return this;
    return CButtonUI::GetInterfaceByName(name);
}

void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool initialize) {
    CButtonUI::SetManager(manager, parent, initialize);
    // A group named before the option had a manager was only stored by SetGroup, so it is
    // registered here.
    if (initialize && !group_.IsEmpty() && manager != nullptr) manager->AddOptionGroup(group_.GetData(), this);
}

void COptionUI::SetGroup(const wchar_t* group) {
    if (group == nullptr ? group_.IsEmpty() : group_.Equals(group)) return;
    CPaintManagerUI* manager = GetManager();
    // Leaving needs the old name, so this has to happen before Assign overwrites it.
    if (!group_.IsEmpty() && manager != nullptr) manager->RemoveOptionGroup(group_.GetData(), this);
    group_.Assign(group);
    if (!group_.IsEmpty() && manager != nullptr) manager->AddOptionGroup(group_.GetData(), this);
}

bool COptionUI::StoreSelected(bool select) {
    if (selected_ == select) return false;
    selected_ = select;
    SetButtonState(WithStateBits(GetButtonState(), kStateSelected, select));
    return true;
}

// Needs a manager; the callers test for one first. With `keepSameType`, selecting an option of
// group type "a" leaves members of type "A" selected and clears those of type "b". An option
// without a type clears all the others.
void COptionUI::UnselectGroupMembers(bool notify, bool keepSameType) {
    CUIPtrArray* members = GetManager()->GetOptionGroup(group_.GetData());
    if (members == nullptr) return;
    for (int i = 0; i < members->GetSize(); ++i) {
        auto* member = static_cast<COptionUI*>(members->GetAt(i));
        if (member == this) continue;
        if (keepSameType && !groupType_.IsEmpty() && member->groupType_.CompareNoCase(groupType_.GetData()) == 0) {
            continue;
        }
        // Virtual, so a check box in the group applies its own notification rule. Unselecting
        // clears no further members, so the calls do not cascade.
        member->Selected(false, notify);
    }
}

void COptionUI::Selected(bool select, bool notify) {
    // The flag is already stored when notifications go out, so a handler that asks for the same
    // state again stops here instead of looping.
    if (!StoreSelected(select)) return;
    if (CPaintManagerUI* manager = GetManager()) {
        if (selected_ && !group_.IsEmpty()) UnselectGroupMembers(notify, true);
        if (notify) manager->SendNotify(this, L"selectchanged");
    }
    Invalidate();
}

// "click" goes out first, so its handlers see the state before the click.
bool COptionUI::Activate() {
    if (!CButtonUI::Activate()) return false;
    if (group_.IsEmpty()) {
        Selected(!selected_, true);
    } else {
        // Without allowUncheck_ this is always Selected(true), so clicking the selected radio
        // button changes nothing. With it, a click on the selected one passes false and may leave
        // the group with none selected.
        Selected(!(allowUncheck_ && selected_), true);
    }
    Invalidate();
    return true;
}

const wchar_t* COptionUI::GetSelectedStateImage() const { return selectedStateImage_.GetData(); }
void COptionUI::SetSelectedStateImage(const wchar_t* image) { SetImageText(*this, selectedStateImage_, image); }
void COptionUI::SetSelectedImage(const wchar_t* image) { SetImageText(*this, selectedImage_, image); }
void COptionUI::SetSelectedHotImage(const wchar_t* image) { SetImageText(*this, selectedHotImage_, image); }
void COptionUI::SetSelectedPushedImage(const wchar_t* image) { SetImageText(*this, selectedPushedImage_, image); }
void COptionUI::SetSelectedForeImage(const wchar_t* image) { SetImageText(*this, selectedForeImage_, image); }

void COptionUI::SetSelectedFont(int id) {
    selectedFont_ = id;
    Invalidate();
}

void COptionUI::SetSelectedStateCount(int count) {
    selectedStateCount_ = count;
    Invalidate();
}

void COptionUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (IsName(name, L"group")) {
        SetGroup(value);
    } else if (IsName(name, L"allowuncheck")) {
        SetAllowUncheck(IsTrueText(value));
    } else if (IsName(name, L"grouptype")) {
        SetGroupType(value);
    } else if (IsName(name, L"selected")) {
        // Acts at once, so attribute order matters: if "group" comes later, group_ is still empty
        // here and no other member is unselected.
        Selected(IsTrueText(value), true);
    } else if (IsName(name, L"selectedimage")) {
        SetSelectedImage(value);
    } else if (IsName(name, L"selectedhotimage")) {
        SetSelectedHotImage(value);
    } else if (IsName(name, L"selectedpushedimage")) {
        SetSelectedPushedImage(value);
    } else if (IsName(name, L"selectedforeimage")) {
        SetSelectedForeImage(value);
    } else if (IsName(name, L"selectedstateimage")) {
        SetSelectedStateImage(value);
    } else if (IsName(name, L"selectedstatecount")) {
        SetSelectedStateCount(ReadInt(value));
    } else if (IsName(name, L"selectedbkcolor")) {
        SetSelectedBkColor(ParseColorText(value));
    } else if (IsName(name, L"selectedtextcolor")) {
        SetSelectedTextColor(ParseColorText(value));
    } else if (IsName(name, L"selectedfont")) {
        SetSelectedFont(ReadInt(value));
    } else {
        CButtonUI::SetAttribute(name, value);
    }
}

void COptionUI::PaintBackgroundColor(HDC dc) {
    if (!selected_) {
        CButtonUI::PaintBackgroundColor(dc);
        return;
    }
    // 0 means no colour was set; a selected option then gets no fill, as the button's own version
    // is not called either.
    if (selectedBkColor_ != 0) CUIRenderer::FillRect(dc, GetPaintRect(), AdjustColorByHsl(selectedBkColor_));
}

// Columns 0 to 2 of the sprite are the selected, selected-hot and
// selected-pushed looks; the nine-grid corners are kept.
void COptionUI::CutSelectedSprite() {
    UIDrawInfo sprite;
    SIZE column{};
    // Cuts once: after the first cut selectedImage_ is no longer empty. An explicitly set selected
    // image prevents cutting too, and the sprite is then not used.
    if (selectedStateImage_.IsEmpty() || !selectedImage_.IsEmpty() ||
        !MeasureSprite(GetManager(), selectedStateImage_, selectedStateCount_, sprite, column)) {
        return;
    }
    auto cut = [&](int index) { return SpriteColumn(sprite, index, column.cx, column.cy, true); };
    selectedImage_ = cut(0);
    // With two columns, column 1 serves both hot and pushed; with three, the next line replaces
    // pushed by column 2. With one, both keep what they had.
    if (selectedStateCount_ >= 2) selectedHotImage_ = selectedPushedImage_ = cut(1);
    if (selectedStateCount_ >= 3) selectedPushedImage_ = cut(2);
}

void COptionUI::PaintStateImage(HDC dc) {
    if (!selected_) {
        CButtonUI::PaintStateImage(dc);
        return;
    }
    CutSelectedSprite();
    const UINT state = GetButtonState();
    // Falls back from pushed to hot to plain when an image is missing or fails to draw. An option
    // both pushed and hot with no pushed image shows the hot one.
    if ((state & kStatePushed) != 0 && !selectedPushedImage_.IsEmpty() &&
        DrawImageSpec(dc, selectedPushedImage_.GetData())) {
        return;
    }
    if ((state & kStateHot) != 0 && !selectedHotImage_.IsEmpty() && DrawImageSpec(dc, selectedHotImage_.GetData())) {
        return;
    }
    if (!selectedImage_.IsEmpty()) DrawImageSpec(dc, selectedImage_.GetData());
}

void COptionUI::PaintForegroundImage(HDC dc) {
    if (selected_ && !selectedForeImage_.IsEmpty() && DrawImageSpec(dc, selectedForeImage_.GetData())) return;
    CButtonUI::PaintForegroundImage(dc);
}

void COptionUI::PaintText(HDC dc) {
    if (!selected_) {
        CButtonUI::PaintText(dc);
        return;
    }
    TakeDefaultColors();
    const CUIString text = GetText();
    if (text.IsEmpty()) return;
    // 0 stands for an unset colour and -1 for an unset font; both then take the label's normal
    // value. A disabled option ignores the selected colour.
    const DWORD textColor = selectedTextColor_ != 0 ? selectedTextColor_ : GetTextColor();
    DrawLabelText(dc, GetTextRect(), text.GetData(), IsEnabled() ? textColor : GetDisabledTextColor(),
                  selectedFont_ != -1 ? selectedFont_ : GetFont());
}

CControlUI* CCheckBoxUI::CreateInstance() { return new CCheckBoxUI(); }

const wchar_t* CCheckBoxUI::GetClassName() const { return L"CheckBoxUI"; }

void* CCheckBoxUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && (IsName(name, L"CheckBox") || IsName(name, L"Option"))) return this;
    return CButtonUI::GetInterfaceByName(name);
}

void CCheckBoxUI::HandleEvent(UIEventRecord& event) {
    if (HandMouseToParent<CButtonUI>(*this, event)) return;
    const bool press = event.type == UIEventType::ButtonDown || event.type == UIEventType::DoubleClick;
    // A quick second press arrives as a double click, so both count and each one toggles. The
    // press ends here even when disabled or outside, so the button's press handling never sees it.
    if (autoCheck_ && press) {
        if (PtInRect(&GetPos(), event.mouse) && IsEnabled()) {
            // Unlike Activate, this ignores allowUncheck_, so a grouped check box can uncheck
            // itself. "selectchanged" goes out before "checkclick".
            Selected(!IsSelected(), true);
            if (GetManager() != nullptr) GetManager()->SendNotify(this, L"checkclick");
            Invalidate();
        }
        return;
    }
    CButtonUI::HandleEvent(event);
}

void CCheckBoxUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name != nullptr && IsName(name, L"EnableAutoCheck")) SetAutoCheck(IsTrueText(value));
    COptionUI::SetAttribute(name, value);
}

void CCheckBoxUI::Selected(bool select, bool notify) {
    if (!StoreSelected(select)) return;
    if (CPaintManagerUI* manager = GetManager()) {
        if (!GetGroup().IsEmpty()) {
            // Being unchecked in a group ends here, before any notification, so moving the check
            // from one box to another reports just the newly checked one.
            if (!IsSelected()) {
                Invalidate();
                return;
            }
            // Passes false, so group types give no exemption here: every other member is
            // unselected.
            UnselectGroupMembers(notify, false);
        }
        if (notify) manager->SendNotify(this, L"selectchanged", IsSelected() ? 1 : 0);
    }
    Invalidate();
}

}  // namespace Wui
