/*
 * Keeps one list of items that is shown in two places. The closed combo paints only the text of
 * the item at current_; Activate makes a CComboWnd, which takes the items into a layout of its own
 * manager and hands them back when it closes. Keys, and the wheel if it may select, go from the
 * pop-up to the combo's HandleEvent, so both states change the selection through SelectItem. The
 * two objects point at each other through window_ and owner_, and each link must be cleared before
 * its target goes away.
 */
#include "framework/controls/UICombo.h"

#include <algorithm>
#include <cwchar>

#include "framework/controls/UIControlText.h"
#include "framework/controls/UIMouseForwarding.h"
#include "framework/controls/UIStateImages.h"
#include "framework/controls/UITextStyleWords.h"
#include "framework/core/UIAttributeValues.h"

namespace Wui {

namespace {

// Above the ids the paint manager gives its controls' timers.
constexpr UINT_PTR kKeepAboveOwnerTimer = 0x0C0B;
// The list checks its place 20 times a second while it is open.
constexpr UINT kKeepAboveOwnerMs = 50;
// Posted with WM_KILLFOCUS by the list itself when it closes on purpose.
constexpr LPARAM kClosingOnPurpose = 1;
// Posted after the focus went to no window: it may be passing through.
constexpr UINT kCloseUnlessFocused = WM_USER + 0x0C0B;

// Ignores case. Neither argument may be null, so callers test the name first.
bool IsName(const wchar_t* name, const wchar_t* key) { return _wcsicmp(name, key) == 0; }

// Gives null for a null control and for one that is not a list element; such children are kept in
// the combo but never get an owner or an index and cannot be selected.
IListItemUI* AsListItem(CControlUI* control) {
    return control != nullptr ? static_cast<IListItemUI*>(control->GetInterfaceByName(L"ListItem")) : nullptr;
}

// The order is left, top, right, bottom. An edge that ReadIntegers does not fill stays 0.
RECT ReadRect(const wchar_t* value) {
    LONG edges[4] = {0, 0, 0, 0};
    ReadIntegers(value, edges, 4);
    return RECT{edges[0], edges[1], edges[2], edges[3]};
}

}  // namespace

// Items of a closed combo show only their vertical text centring.
CComboUI::CComboUI() { info_.textStyle = DT_VCENTER; }

// An open drop-down window must not outlive the combo whose items it shows.
CComboUI::~CComboUI() {
    // This runs while the container part of the combo still exists, because base classes are
    // destroyed later; giving the items back needs that list of items.
    if (window_ != nullptr) window_->DetachAndDestroy();
}

CControlUI* CComboUI::CreateInstance() { return new CComboUI(); }

const wchar_t* CComboUI::GetClassName() const { return L"ComboUI"; }

void* CComboUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr) {
        if (IsName(name, L"Combo")) return this;
        // The cast matters: IListOwnerUI is the second base, so its address differs from that of
        // the combo, and a plain `this` turned into void* would be read as the wrong object.
        if (IsName(name, L"IListOwner")) return static_cast<IListOwnerUI*>(this);
    }
    return CContainerUI::GetInterfaceByName(name);
}

UINT CComboUI::GetInputFlags() const { return kInputTabStop | kInputSetCursor; }

CUIString CComboUI::GetText() const {
    // With nothing selected the combo shows its own text.
    const CControlUI* selected = current_ >= 0 ? GetItemAt(current_) : nullptr;
    return selected != nullptr ? selected->GetText() : CContainerUI::GetText();
}

SIZE CComboUI::GetDropBoxSize() const { return SIZE{Scale(dropBoxSize_.cx), Scale(dropBoxSize_.cy)}; }

RECT CComboUI::GetTextPadding() const {
    return RECT{Scale(textPadding_.left), Scale(textPadding_.top), Scale(textPadding_.right),
                Scale(textPadding_.bottom)};
}

void CComboUI::SetTextColor(DWORD color) {
    textColor_ = color;
    Invalidate();
}

void CComboUI::SetEnabled(bool enabled) {
    CContainerUI::SetEnabled(enabled);
    // Drops the hot, pushed and captured bits together, so a combo disabled in the middle of a
    // press does not come back looking pressed.
    if (!IsEnabled()) state_ = 0;
}

SIZE CComboUI::GetDesiredSize(SIZE available) {
    if (GetFixedHeight() != 0) return CControlUI::GetDesiredSize(available);
    // Without a fixed height the box is the default font's height plus 12: a font of height 16
    // gives 28, and a combo that has no manager yet gives 12.
    const int fontHeight = GetManager() != nullptr ? GetManager()->GetDefaultFontInfo()->metrics.tmHeight : 0;
    return SIZE{GetFixedWidth(), fontHeight + 12};
}

// The items have no place in the closed box.
void CComboUI::SetPos(const RECT& rect, bool invalidate) {
    if (EqualRect(&rect, &GetPos())) return;
    // The pop-up was placed from the old rectangle, so it closes when the combo moves or changes
    // size. An unchanged rectangle returns above and leaves it open.
    if (window_ != nullptr) window_->Close(1);
    for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetPos(RECT{}, false);
    // Calls CControlUI and not CContainerUI, as Move and PaintContent do, so that the container's
    // handling of children is passed over for items that have no place in the box.
    CControlUI::SetPos(rect, invalidate);
}

void CComboUI::Move(SIZE offset, bool invalidate) { CControlUI::Move(offset, invalidate); }

bool CComboUI::PaintContent(HDC dc, const RECT& paintRect, CControlUI* stop) {
    return CControlUI::PaintContent(dc, paintRect, stop);
}

// The items' focus in the drop list also reached the combo; it ends with
// the combo focused again.
void CComboUI::RegainFocus() {
    SetFocus();
    // The focused flag is set by hand only if the manager really gave the combo the focus.
    if (GetManager() != nullptr && GetManager()->GetFocusControl() == this) {
        SetFocused(true);
        Invalidate();
    }
}

void CComboUI::Reindex(int first, int last) {
    for (int i = std::max(first, 0); i <= last; ++i) {
        if (IListItemUI* item = AsListItem(GetItemAt(i))) item->SetIndex(i);
    }
}

bool CComboUI::Add(CControlUI* control) {
    if (IListItemUI* item = AsListItem(control)) {
        item->SetOwner(this);
        // The count before adding is the index the item is about to get.
        item->SetIndex(GetCount());
    }
    return CContainerUI::Add(control);
}

bool CComboUI::AddAt(CControlUI* control, int index) {
    if (!CContainerUI::AddAt(control, index)) return false;
    if (IListItemUI* item = AsListItem(control)) item->SetOwner(this);
    Reindex(index, GetCount() - 1);
    // An item put at or before the selected one pushes it down: with 2 selected, adding at 1 makes
    // the selection 3. The same item stays selected, so no "itemselect" is sent.
    if (current_ >= index) ++current_;
    return true;
}

bool CComboUI::Remove(CControlUI* control) {
    const int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index);
}

bool CComboUI::RemoveAt(int index) {
    if (!CContainerUI::RemoveAt(index)) return false;
    Reindex(index, GetCount() - 1);
    if (index == current_) {
        // Cleared first because the selected item is gone. Otherwise SelectItem would take the
        // item that moved into this index for the one already selected and return at once, or
        // deselect the wrong item.
        current_ = -1;
        SelectItem(FindSelectable(index, false), false);
    } else if (index < current_) {
        // Only the number changes: with 4 selected, removing 1 leaves the same item selected as 3.
        --current_;
    }
    return true;
}

void CComboUI::RemoveAll() {
    current_ = -1;
    CContainerUI::RemoveAll();
}

bool CComboUI::SetItemIndex(CControlUI* control, int index) {
    const int old = GetItemIndex(control);
    if (!CContainerUI::SetItemIndex(control, index)) return false;
    // Items outside the span between the old and the new index keep their numbers.
    Reindex(std::min(old, index), std::max(old, index));
    if (current_ == old) {
        // The selection follows its item. With 3 selected, moving item 1 to 5 makes it 2, moving
        // item 5 to 1 makes it 4, and moving item 3 itself to 5 makes it 5.
        current_ = index;
    } else if (old < current_ && current_ <= index) {
        --current_;
    } else if (index <= current_ && current_ < old) {
        ++current_;
    }
    return true;
}

int CComboUI::GetListKind() const { return kListKindCombo; }
UIListInfo* CComboUI::GetListInfo() { return &info_; }
int CComboUI::GetSelectedIndex() const { return current_; }
bool CComboUI::SelectItemWithModifiers(int index, bool takeFocus) { return SelectItem(index, takeFocus); }
bool CComboUI::UnselectItem(int, bool) { return false; }

// Deselects the old item, then selects the new one and reports it. A negative index or an empty
// combo ends with nothing selected, returns false and sends no notification. An index past the end
// is cut to the last item: 7 among three items becomes 2.
bool CComboUI::SelectItem(int index, bool takeFocus) {
    if (index == current_) return true;
    const int old = current_;
    if (current_ >= 0) {
        IListItemUI* selected = AsListItem(GetItemAt(current_));
        if (selected == nullptr) return false;
        selected->Select(false);
        current_ = -1;
    }
    if (index < 0 || GetCount() == 0) return false;
    index = std::min(index, GetCount() - 1);
    CControlUI* control = GetItemAt(index);
    IListItemUI* item = AsListItem(control);
    if (item == nullptr || !control->IsEnabled()) return false;
    current_ = index;
    // While the list is open the selected item takes the focus whatever the caller asked for; in a
    // closed combo it does so only on request.
    if (window_ != nullptr || takeFocus) control->SetFocus();
    item->Select(true);
    if (CPaintManagerUI* manager = GetManager()) {
        // The new index travels in wParam and the previous one, or -1, in lParam.
        manager->SendNotify(this, L"itemselect", static_cast<WPARAM>(current_), old);
    }
    Invalidate();
    return true;
}

bool CComboUI::Activate() {
    if (!CControlUI::Activate()) return false;
    CPaintManagerUI* manager = GetManager();
    if (manager == nullptr) return false;
    // Sent before the pop-up exists and before the items are measured, and also when the list is
    // already open, in which case nothing else happens.
    manager->SendNotify(this, L"predropdown");
    if (window_ != nullptr) return true;
    // window_ is set before Init, so code that runs while the window is being created already sees
    // the combo as open. The window deletes itself, so the combo never deletes it.
    window_ = new CComboWnd();
    window_->Init(this);
    manager->SendNotify(this, L"dropdown");
    Invalidate();
    return true;
}

void CComboUI::HandleEvent(UIEventRecord& event) {
    if (HandMouseToParent<CContainerUI>(*this, event)) return;
    switch (event.type) {
        case UIEventType::SetFocus:
        case UIEventType::KillFocus:
            Invalidate();
            break;
        case UIEventType::ButtonDown:
            if (IsEnabled()) {
                Activate();
                // The pushed bit outlasts the button: ButtonUp clears only the captured bit, and
                // the pushed look ends when the drop-down window is destroyed.
                state_ |= kStateCaptured | kStatePushed;
            }
            return;
        case UIEventType::ButtonUp:
            if ((state_ & kStateCaptured) != 0) {
                state_ &= ~kStateCaptured;
                Invalidate();
            }
            return;
        case UIEventType::MouseMove:
        case UIEventType::ContextMenu:
            return;
        case UIEventType::KeyDown: {
            // The open list has the keyboard, also for a combo that never
            // takes the focus (a bar's, beside text being typed).
            if (!IsKeyboardEnabled() && window_ == nullptr) return;
            // -2 marks a key that selects nothing and goes on to CControlUI. It differs from -1,
            // which stands for no item in this class.
            int target = -2;
            switch (event.key) {
                case VK_PRIOR:
                case VK_UP:
                    target = FindSelectable(current_ - 1, false);
                    break;
                case VK_NEXT:
                case VK_DOWN:
                    target = FindSelectable(current_ + 1, true);
                    break;
                case VK_HOME:
                    target = FindSelectable(0, false);
                    break;
                case VK_END:
                    target = FindSelectable(GetCount() - 1, true);
                    break;
                case VK_F4:
                    Activate();
                    return;
                default:
                    break;
            }
            if (target == -2) break;
            SelectItem(target, false);
            return;
        }
        case UIEventType::ScrollWheel:
            if (!scrollSelect_) break;
            if (LOWORD(event.wParam) == SB_LINEDOWN) {
                SelectItem(FindSelectable(current_ + 1, true), false);
            } else {
                SelectItem(FindSelectable(current_ - 1, false), false);
            }
            return;
        case UIEventType::MouseEnter:
            if (PtInRect(&GetPos(), event.mouse)) {
                state_ |= kStateHot;
                Invalidate();
            }
            return;
        case UIEventType::MouseLeave:
            if ((state_ & kStateHot) != 0) {
                state_ &= ~kStateHot;
                Invalidate();
            }
            return;
        default:
            break;
    }
    CControlUI::HandleEvent(event);
}

void CComboUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    // An absent value is read as empty text, so the branches below need no null test.
    if (value == nullptr) value = L"";
    struct Image {
        const wchar_t* name;
        CUIString CComboUI::*field;
    };
    static const Image kImages[] = {
        {L"normalimage", &CComboUI::normalImage_},   {L"hotimage", &CComboUI::hotImage_},
        {L"pushedimage", &CComboUI::pushedImage_},   {L"focusedimage", &CComboUI::focusedImage_},
        {L"disabledimage", &CComboUI::disabledImage_},
    };
    if (IsName(name, L"align")) {
        textStyle_ = ApplyStyleWords(value, textStyle_, kComboHorizontalAlignWords);
    } else if (IsName(name, L"valign")) {
        textStyle_ = ApplyStyleWords(value, textStyle_, kComboVerticalAlignWords);
    } else if (IsName(name, L"endellipsis")) {
        textStyle_ = SetStyleBits(textStyle_, DT_END_ELLIPSIS, IsTrueText(value));
    } else if (IsName(name, L"wordbreak")) {
        textStyle_ = ApplyWordBreak(textStyle_, IsTrueText(value));
    } else if (IsName(name, L"font")) {
        font_ = static_cast<int>(std::wcstol(value, nullptr, 10));
        Invalidate();
    } else if (IsName(name, L"textcolor")) {
        SetTextColor(ParseColorText(value));
    } else if (IsName(name, L"disabledtextcolor")) {
        disabledTextColor_ = ParseColorText(value);
        Invalidate();
    } else if (IsName(name, L"textpadding")) {
        textPadding_ = ReadRect(value);
        Invalidate();
    } else if (IsName(name, L"showhtml") || IsName(name, L"showshadow")) {
        bool& flag = IsName(name, L"showhtml") ? showHtml_ : showShadow_;
        if (flag != IsTrueText(value)) {
            flag = !flag;
            Invalidate();
        }
    } else if (IsName(name, L"scrollselect")) {
        SetScrollSelect(IsTrueText(value));
    } else if (IsName(name, L"dropbox")) {
        SetDropBoxAttributes(value);
    } else if (IsName(name, L"dropboxsize")) {
        // The array starts with the present size, so a number that ReadIntegers does not fill
        // keeps its old value.
        LONG size[2] = {dropBoxSize_.cx, dropBoxSize_.cy};
        ReadIntegers(value, size, 2);
        SetDropBoxSize(SIZE{size[0], size[1]});
    } else if (IsName(name, L"dropboxinset")) {
        dropBoxInset_ = ReadRect(value);
    } else if (ApplyListInfoAttribute(info_, name, value)) {
        Invalidate();
    } else {
        for (const Image& image : kImages) {
            if (!IsName(name, image.name)) continue;
            SetImageText(*this, this->*image.field, value);
            return;
        }
        CContainerUI::SetAttribute(name, value);
    }
}

void CComboUI::PaintStateImage(HDC dc) {
    // Focus and enabled state are read afresh at each paint, while the hot and pushed bits are
    // kept up by HandleEvent.
    state_ = WithStateBits(state_, kStateFocused, IsFocused());
    state_ = WithStateBits(state_, kStateDisabled, !IsEnabled());
    DrawStateImage(*this, dc,
                   {{(state_ & kStateDisabled) != 0, disabledImage_},
                    {(state_ & kStatePushed) != 0, pushedImage_},
                    {(state_ & kStateHot) != 0, hotImage_},
                    {(state_ & kStateFocused) != 0, focusedImage_}},
                   normalImage_);
}

void CComboUI::PaintText(HDC dc) {
    CPaintManagerUI* manager = GetManager();
    if (manager == nullptr) return;
    // Colour 0 means not set. The manager's default is stored at the first paint, so a later
    // change of that default does not reach this combo.
    if (textColor_ == 0) textColor_ = manager->GetDefaultFontColor();
    if (disabledTextColor_ == 0) disabledTextColor_ = manager->GetDefaultDisabledColor();
    const CUIString text = GetText();
    if (text.IsEmpty()) return;
    RECT area = ShrinkRect(GetPos(), GetTextPadding());
    DrawControlText(dc, manager, area, text.GetData(), IsEnabled() ? textColor_ : disabledTextColor_, font_, textStyle_,
                    showHtml_);
}

const wchar_t* CComboWnd::GetWindowClassName() const { return L"ComboWnd"; }

// Below the combo, or above it when the monitor's work area ends first.
void CComboWnd::Init(CComboUI* owner) {
    owner_ = owner;
    openingSelection_ = owner->current_;
    pressedOnItem_ = false;
    CPaintManagerUI* comboManager = owner->GetManager();
    HWND host = comboManager->GetWindowHandle();
    const SIZE box = owner->GetDropBoxSize();
    const RECT& combo = owner->GetPos();
    // A width of 0 takes the combo's own right edge.
    const LONG right = box.cx > 0 ? combo.left + box.cx : combo.right;
    int height = comboManager->GetDpiScaler()->Scale(owner->dropBoxInset_.top);
    for (int i = 0; i < owner->GetCount(); ++i) {
        CControlUI* item = owner->GetItemAt(i);
        if (item->IsVisible()) height += item->GetDesiredSize(SIZE{right - combo.left, box.cy}).cy;
    }
    // The greatest height wins over the content. At 100% scale with the default limit of 150 and
    // no inset, ten visible items of 20 ask for 204 and get 150, while three ask for 64 and get
    // it.
    height = std::min<int>(height + 4, box.cy);
    RECT place{combo.left, combo.bottom, right, combo.bottom + height};
    // The rectangle is mapped from the host window to the screen as two points, since both the
    // monitor's work area and the pop-up are in screen coordinates.
    MapWindowPoints(host, nullptr, reinterpret_cast<POINT*>(&place), 2);
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromWindow(host, MONITOR_DEFAULTTOPRIMARY), &monitor);
    if (place.bottom > monitor.rcWork.bottom) {
        // Built again from the combo's client coordinates, as the first rectangle has already been
        // mapped.
        place = RECT{combo.left, combo.top - height, right, combo.top};
        MapWindowPoints(host, nullptr, reinterpret_cast<POINT*>(&place), 2);
    }
    // WM_CREATE arrives during this call and runs OnCreate, so owner_ must be set by now. The
    // items are measured above, while they still belong to the combo's window.
    CreateInRect(host, nullptr, WS_POPUP, WS_EX_TOOLWINDOW, place);
    ::ShowWindow(GetHWND(), SW_SHOW);
    // Under Wine a list window that turns layered after it shows can fall
    // behind its owner in the order the pointer is matched against (it still
    // shows on top): the pointer would then reach the owner, however high
    // the list's place. While open, the list checks its place.
    ::SetTimer(GetHWND(), kKeepAboveOwnerTimer, kKeepAboveOwnerMs, nullptr);
    // The window the combo is in keeps its active look.
    HWND topLevel = host;
    while (GetParent(topLevel) != nullptr) topLevel = GetParent(topLevel);
    ::SendMessageW(topLevel, WM_NCACTIVATE, TRUE, 0);
}

void CComboWnd::OnCreate() {
    CPaintManagerUI* comboManager = owner_->GetManager();
    manager_.SetShareResources(true);
    manager_.Init(GetHWND(), L"combo");
    // The list has a paint manager of its own, so scale, default font and shadow settings are
    // carried over from the combo's manager below.
    manager_.SetLayered(true);
    // The list's window was made at its final size: only the scale follows.
    manager_.GetDpiScaler()->SetScaleFromDpi(comboManager->GetDpiScaler()->GetScale() * 96 / 100);
    const UIFontRecord* font = comboManager->GetDefaultFontInfo();
    if (!font->faceName.IsEmpty()) {
        manager_.SetDefaultFont(font->faceName.GetData(), font->size, font->bold, font->underline, font->italic);
    }
    layout_ = new CVerticalLayoutUI();
    manager_.AttachRoot(layout_);
    if (const wchar_t* defaults = comboManager->GetTagDefaults(L"VerticalLayout")) {
        layout_->ApplyAttributeString(defaults);
    }
    layout_->SetInset(RECT{1, 1, 1, 1});
    layout_->SetBackgroundColor(0xFFFFFFFF);
    layout_->SetBorderColor(0xFFC6C7D2);
    layout_->SetBorderSize(1);
    // The combo still owns the items. Without this, RemoveAll in GiveItemsBack would delete them.
    layout_->SetDeletesRemovedChildren(false);
    layout_->EnableScrollBar(true, false);
    // Applied after the tag defaults and the fixed colours and border, so the combo's own
    // attributes have the last word.
    layout_->ApplyAttributeString(owner_->dropBoxAttributes_.GetData());
    for (int i = 0; i < owner_->GetCount(); ++i) layout_->Add(owner_->GetItemAt(i));
    comboManager->GetShadow()->CopySettingsTo(manager_.GetShadow());
    manager_.GetShadow()->SetEnabled(owner_->showShadow_);
    manager_.GetShadow()->Create(&manager_);
    manager_.AddNotifier(this);
}

// May run twice for one closing, from WM_CLOSE and again when the window is destroyed. The manager
// of the first item tells whether the items are still here; once they are back with the combo, the
// call does nothing.
void CComboWnd::GiveItemsBack() {
    if (owner_ == nullptr || owner_->GetCount() == 0 || owner_->GetItemAt(0)->GetManager() != &manager_) return;
    layout_->RemoveAll();
    owner_->SetManager(owner_->GetManager(), owner_->GetParent(), false);
    for (int i = 0; i < owner_->GetCount(); ++i) owner_->GetItemAt(i)->SetPos(RECT{}, false);
}

void CComboWnd::DetachAndDestroy() {
    GiveItemsBack();
    owner_->window_ = nullptr;
    // Cleared before the window is destroyed, so the messages sent meanwhile go straight to the
    // base class and OnWindowDestroyed does not touch a combo that is going away.
    owner_ = nullptr;
    DestroyWindow(GetHWND());
}

void CComboWnd::OnWindowDestroyed(HWND) {
    if (owner_ != nullptr) {
        GiveItemsBack();
        owner_->window_ = nullptr;
        owner_->state_ &= ~kStatePushed;
        owner_->Invalidate();
    }
    // No member may be used after this.
    delete this;
}

void CComboWnd::KeepAboveOwner() {
    HWND owner = GetWindow(GetHWND(), GW_OWNER);
    // Walks upwards from the list through the window order. Only if the owner turns up above it is
    // the list raised, without taking the activation; otherwise the order is left alone.
    for (HWND above = GetWindow(GetHWND(), GW_HWNDPREV); above != nullptr; above = GetWindow(above, GW_HWNDPREV)) {
        if (above != owner) continue;
        SetWindowPos(GetHWND(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
}

bool CComboWnd::IsPointOnItem(POINT point) {
    CControlUI* control = manager_.FindControlAtPoint(point);
    if (control == nullptr || control->GetInterfaceByName(L"ScrollBar") != nullptr) return false;
    // The point may hit a control nested inside an item, so the parents are searched too. Scroll
    // bars were ruled out above, so using them does not close the list.
    for (; control != nullptr; control = control->GetParent()) {
        if (control->GetInterfaceByName(L"ListItem") != nullptr) return true;
    }
    return false;
}

void CComboWnd::EnsureVisible(int index) {
    if (owner_ == nullptr || owner_->current_ < 0 || layout_ == nullptr) return;
    CControlUI* item = layout_->GetItemAt(index);
    if (item == nullptr) return;
    RECT view = layout_->GetPos();
    const CScrollBarUI* horizontal = layout_->GetHorizontalScrollBar();
    if (horizontal != nullptr && horizontal->IsVisible()) view.bottom -= horizontal->GetFixedHeight();
    const RECT& place = item->GetPos();
    const SIZE position = layout_->GetScrollPos();
    if (place.top < view.top) {
        // Scrolls by just the hidden part: an item starting 20 above the view lowers the position
        // by 20, and one ending 20 below it raises the position by 20.
        layout_->SetScrollPos(SIZE{position.cx, position.cy - (view.top - place.top)});
    } else if (place.bottom > view.bottom) {
        layout_->SetScrollPos(SIZE{position.cx, position.cy + (place.bottom - view.bottom)});
    }
}

void CComboWnd::Notify(UINotifyRecord& record) {
    if (owner_ == nullptr) return;
    if (record.type.Equals(L"windowinit")) {
        EnsureVisible(openingSelection_);
    } else if (record.type.Equals(L"click") && owner_->GetManager() != nullptr) {
        // The items now belong to the list's manager, so their clicks are passed on to the
        // listeners of the combo's window.
        owner_->GetManager()->SendNotify(record.sender, L"click");
    }
}

LRESULT CComboWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (owner_ == nullptr) return CWindowWnd::HandleMessage(message, wParam, lParam);
    switch (message) {
        case WM_CREATE:
            OnCreate();
            return 0;
        case WM_KILLFOCUS:
            if (reinterpret_cast<HWND>(wParam) == GetHWND()) break;
            // Taking the focus away and giving it back renews the window
            // system's own keyboard focus: a focus that went to no window
            // may come back before the list looks again.
            PostMessage(wParam == 0 && lParam != kClosingOnPurpose ? kCloseUnlessFocused : WM_CLOSE);
            break;
        case kCloseUnlessFocused:
            if (::GetFocus() != GetHWND()) PostMessage(WM_CLOSE);
            return 0;
        case WM_CLOSE: {
            // The drop list's own hover and focus end first; then the items
            // and the focus go back to the combo.
            LRESULT ignored = 0;
            // Must come before GiveItemsBack, while the items still belong to this manager.
            manager_.HandleWindowMessage(message, wParam, lParam, ignored);
            GiveItemsBack();
            owner_->RegainFocus();
            return CWindowWnd::HandleMessage(message, wParam, lParam);
        }
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) {
                PostMessage(WM_KILLFOCUS, 0, kClosingOnPurpose);
                return 0;
            }
            if (wParam == VK_ESCAPE) {
                // Escape undoes the choices made since opening, whereas Return keeps the current
                // one.
                owner_->SelectItem(openingSelection_, true);
                EnsureVisible(openingSelection_);
                PostMessage(WM_KILLFOCUS, 0, kClosingOnPurpose);
                return 0;
            }
            {
                UIEventRecord event;
                event.type = UIEventType::KeyDown;
                event.key = static_cast<WORD>(wParam);
                event.timestamp = GetTickCount();
                // The combo's own key handling moves the selection, and the list then scrolls to
                // show it. The list's manager does not see these keys.
                owner_->HandleEvent(event);
                EnsureVisible(owner_->current_);
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP: {
            const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (message == WM_LBUTTONDOWN) {
                pressedOnItem_ = IsPointOnItem(point);
            } else {
                // Closes only if both press and release were on an item. The message is posted, so
                // the manager handles this release before the list closes.
                if (pressedOnItem_ && IsPointOnItem(point)) PostMessage(WM_KILLFOCUS, 0, kClosingOnPurpose);
                pressedOnItem_ = false;
            }
            break;
        }
        case WM_TIMER:
            if (wParam != kKeepAboveOwnerTimer) break;
            KeepAboveOwner();
            return 0;
        case WM_MOUSEWHEEL: {
            UIEventRecord event;
            event.type = UIEventType::ScrollWheel;
            // The high word is signed: a wheel turn of -120 means down.
            event.wParam = static_cast<short>(HIWORD(wParam)) < 0 ? SB_LINEDOWN : SB_LINEUP;
            event.lParam = lParam;
            event.timestamp = GetTickCount();
            if (owner_->IsScrollSelect()) {
                owner_->HandleEvent(event);
                EnsureVisible(owner_->current_);
            } else {
                layout_->HandleEvent(event);
            }
            return 0;
        }
        default:
            break;
    }
    LRESULT result = 0;
    if (manager_.HandleWindowMessage(message, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

}  // namespace Wui
