/*
 * Keeps a set of pages of which one, at current_, is shown and laid out. Adding or removing a
 * single page goes to the container first and, once that succeeds, adjusts current_ so it follows
 * the selected page as positions shift. SelectItem switches visibility, lays out again and then
 * notifies, while SetPos gives only the page at current_ a rectangle.
 */
#include "framework/core/UITabLayout.h"

#include <algorithm>
#include <cwchar>

#include "framework/core/UIPaintManager.h"

namespace Wui {

CControlUI* CTabLayoutUI::CreateInstance() { return new CTabLayoutUI(); }

const wchar_t* CTabLayoutUI::GetClassName() const { return L"TabLayoutUI"; }

void* CTabLayoutUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsAttributeName(name, L"TabLayout")) return this;
    return CContainerUI::GetInterfaceByName(name);
}

bool CTabLayoutUI::Add(CControlUI* control) {
    if (!CContainerUI::Add(control)) return false;
    OnAdded(control, GetCount() - 1);
    return true;
}

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
    if (!CContainerUI::AddAt(control, index)) return false;
    OnAdded(control, index);
    return true;
}

// A new page becomes the selected one while none is; otherwise it is
// hidden, and the selection stays on the same page.
void CTabLayoutUI::OnAdded(CControlUI* control, int index) {
    // A control that arrives hidden is not selected, so current_ can stay -1 with pages present.
    if (current_ == -1 && control->IsVisible()) {
        current_ = index;
        return;
    }
    control->SetVisible(false);
    // A page inserted at or before the selected one pushes it up: with current_ 2, inserting at 1
    // makes it 3.
    if (index <= current_) ++current_;
}

bool CTabLayoutUI::Remove(CControlUI* control) {
    // Looked up before the removal, while the control still has an index.
    const int index = GetItemIndex(control);
    if (!CContainerUI::Remove(control)) return false;
    if (index == current_) {
        if (GetCount() > 0) {
            // The first page takes over whichever page was selected; no tabselect is sent here.
            current_ = 0;
            GetItemAt(0)->SetVisible(true);
        } else {
            current_ = -1;
        }
        RequestParentLayout();
    } else if (index < current_) {
        --current_;
    }
    return true;
}

// By index as by control, so the selection stays on a page that exists.
bool CTabLayoutUI::RemoveAt(int index) { return CTabLayoutUI::Remove(GetItemAt(index)); }

void CTabLayoutUI::RemoveAll() {
    current_ = -1;
    CContainerUI::RemoveAll();
    RequestParentLayout();
}

bool CTabLayoutUI::SelectItemByControl(CControlUI* control) {
    const int index = GetItemIndex(control);
    return index >= 0 && SelectItem(index);
}

bool CTabLayoutUI::SelectItem(int index) {
    if (index < 0 || index >= GetCount()) return false;
    if (index == current_) return true;
    const int old = current_;
    // Set before the loop, as SetPos, called inside it, places only the page at current_.
    current_ = index;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* page = GetItemAt(i);
        if (i != index) {
            page->SetVisible(false);
            continue;
        }
        page->SetVisible(true);
        page->SetFocus();
        SetPos(GetPos(), true);
    }
    RequestParentLayout();
    if (CPaintManagerUI* manager = GetManager()) {
        manager->MoveFocusToNextTabStop(true);
        // Carries the new index and the one before, which is -1 when no page was selected.
        manager->SendNotify(this, L"tabselect", static_cast<WPARAM>(index), static_cast<LPARAM>(old));
    }
    return true;
}

void CTabLayoutUI::SetPos(const RECT& rect, bool invalidate) {
    CControlUI::SetPos(rect, invalidate);
    const CUIRect area = GetInsetRect();
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = GetChildToPlace(i);
        if (child == nullptr || i != current_) continue;
        const CUIRect padding = child->GetPadding();
        const SIZE room{area.GetWidth() - padding.left - padding.right,
                        area.GetHeight() - padding.top - padding.bottom};
        const SIZE desired = child->GetDesiredSize(room);
        // A desired size of 0 fills the room: an area 300 wide with paddings of 10 and 20 gives
        // 270, subject to the child's limits.
        const int width = LimitLength(desired.cx == 0 ? std::max<int>(room.cx, 0) : desired.cx, child->GetMinWidth(),
                                child->GetMaxWidth());
        const int height = LimitLength(desired.cy == 0 ? std::max<int>(room.cy, 0) : desired.cy, child->GetMinHeight(),
                                 child->GetMaxHeight());
        const LONG left = area.left + padding.left;
        const LONG top = area.top + padding.top;
        child->SetPos(RECT{left, top, left + width, top + height}, true);
    }
}

void CTabLayoutUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name != nullptr && value != nullptr && IsAttributeName(name, L"selectedid")) {
        // Text that is no number reads as 0 and selects the first page; an index that has no page
        // yet is refused, so the pages must be added first.
        SelectItem(static_cast<int>(std::wcstol(value, nullptr, 10)));
    }
    CContainerUI::SetAttribute(name, value);
}

}  // namespace Wui
