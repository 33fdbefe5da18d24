/*
 * Keeps the state bits of a column header's check box in checkState_, which mouse handling,
 * painting and the setters share. HandleEvent runs an event through ReactAsCheckBox first and
 * announces a completed toggle as "listheaditemchecked" with the new state; the base header item
 * then gets the same event. SetChecked flips the same bit without notifying, so the list can write
 * a result back here without setting off another round.
 */
#include "framework/extra/UIListContainerHeaderItem.h"

#include "framework/controls/UIMouseForwarding.h"
#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UIPaintManager.h"

namespace Wui {

CListContainerHeaderItemUI::CListContainerHeaderItemUI() : CListHeaderItemUI(L"listheaderclick") {}

CControlUI* CListContainerHeaderItemUI::CreateInstance() { return new CListContainerHeaderItemUI(); }

const wchar_t* CListContainerHeaderItemUI::GetClassName() const { return L"ListContainerHeaderItemUI"; }

void* CListContainerHeaderItemUI::GetInterfaceByName(const wchar_t* name) {
    // The pointer travels as void*, so a caller must cast it back to exactly this class, as
    // CListExUI::HeaderItemAt does.
    if (name != nullptr && IsAttributeName(name, L"ListContainerHeaderItem")) return this;
    return CListHeaderItemUI::GetInterfaceByName(name);
}

void CListContainerHeaderItemUI::SetCheckable(bool on) {
    checkable_ = on;
    Invalidate();
}

void CListContainerHeaderItemUI::SetChecked(bool checked) {
    if (IsChecked() == checked) return;
    // The test above proved that the bit differs, so the XOR sets or clears it as asked and leaves
    // the other state bits alone.
    checkState_ ^= kStateSelected;
    Invalidate();
}

RECT CListContainerHeaderItemUI::GetCheckBoxRect() const { return checkBox_.Place(*this, GetPos()); }

void CListContainerHeaderItemUI::HandleEvent(UIEventRecord& event) {
    if (HandMouseToParent<CContainerUI>(*this, event)) return;
    if (checkable_ && IsEnabled()) {
        const UICheckBoxChange change = ReactAsCheckBox(checkState_, event, GetCheckBoxRect());
        if (change != UICheckBoxChange::kNone) Invalidate();
        CPaintManagerUI* manager = GetManager();
        CControlUI* header = GetParent();
        if (change == UICheckBoxChange::kToggled && manager != nullptr && header != nullptr) {
            auto* items = static_cast<IContainerUI*>(header->GetInterfaceByName(L"IContainer"));
            // The index is the column number, or -1 when the parent offers no container interface.
            // CListExUI ignores it and looks the sender up itself.
            const int index = items != nullptr ? items->GetItemIndex(this) : -1;
            manager->SendNotify(this, L"listheaditemchecked", static_cast<WPARAM>(index), IsChecked() ? 1 : 0);
        }
    }
    CListHeaderItemUI::HandleEvent(event);
}

void CListContainerHeaderItemUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (IsAttributeName(name, L"editable")) {
        SetEditable(IsTrueText(value));
    } else if (IsAttributeName(name, L"comboable")) {
        SetComboable(IsTrueText(value));
    } else if (IsAttributeName(name, L"checkable")) {
        SetCheckable(IsTrueText(value));
    } else if (!checkBox_.SetAttribute(name, value)) {
        CListHeaderItemUI::SetAttribute(name, value);
    }
}

void CListContainerHeaderItemUI::PaintStateImage(HDC dc) {
    // The base images go first so that the box is drawn over them.
    CListHeaderItemUI::PaintStateImage(dc);
    if (checkable_) checkBox_.Paint(*this, dc, checkState_, GetCheckBoxRect());
}

void CListContainerHeaderItemUI::PaintText(HDC dc) {
    PaintCaption(dc, checkable_ ? checkBox_.GetSize(*this).cx : 0);
}

}  // namespace Wui
