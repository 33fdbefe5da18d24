/*
 * Menu lists, their items and the delivery of a clicked item's command. Events reach
 * CMenuElementUI::HandleEvent, which opens a submenu window for an item with nested items; for a
 * leaf it toggles the check state, posts a command and broadcasts the closing of the menus, in
 * that order. Check states and the receiving window are held by the shared MenuObserverImpl, not
 * by the items. A command travels as a key in a window message, while its record waits in a map
 * until TakeMenuCommand collects it.
 */
#include "framework/controls/UIMenu.h"

#include <algorithm>
#include <cwchar>
#include <map>

#include "framework/controls/UIControlText.h"
#include "framework/controls/UIMenuWnd.h"
#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace Wui {

namespace {

bool IsName(const wchar_t* name, const wchar_t* key) { return name != nullptr && _wcsicmp(name, key) == 0; }

// The cast is needed because GetInterfaceByName is not const. Null counts as no menu item, so the
// list methods can pass on whatever they are given.
bool IsMenuElement(const CControlUI* control) {
    return control != nullptr && const_cast<CControlUI*>(control)->GetInterfaceByName(L"MenuElement") != nullptr;
}

// Copies as much of the text as the field holds, always terminated.
template <size_t Units>
void CopyField(wchar_t (&field)[Units], const CUIString& text) {
    // wcsncpy writes no terminator when the text fills the count, so the last unit is set by hand.
    // A name of 300 characters keeps its first 255 in a field of 256.
    wcsncpy(field, text.GetData(), Units - 1);
    field[Units - 1] = 0;
}

// Null means either that no check info is set or that the name has no record; SetChecked tells the
// two apart by testing the check info itself.
MenuCheckRecord* FindCheckRecord(const wchar_t* name) {
    MenuCheckInfo* info = MenuObserverImpl::GetInstance().GetMenuCheckInfo();
    return info != nullptr ? static_cast<MenuCheckRecord*>(info->Find(name, false)) : nullptr;
}

// Whether the check info holds a record whose name matches without case.
bool HasCheckRecordNamed(const CUIString& name) {
    // The keys are gone through one by one because the comparison ignores case. Without check info
    // the loop never starts and the answer is false.
    MenuCheckInfo* info = MenuObserverImpl::GetInstance().GetMenuCheckInfo();
    for (int i = 0; info != nullptr && i < info->GetSize(); ++i) {
        if (name.CompareNoCase(info->GetKeyAt(i)) == 0) return true;
    }
    return false;
}

// An item's own submenu items stay hidden in the menu that shows the item.
bool HideSubItems(CControlUI* item) {
    // IsMenuElement must have passed before, as the interface is used without a null test. The
    // result is true in every case, so that the call can stand in the && chains of Add and AddAt.
    for (CMenuElementUI* sub : static_cast<CMenuElementUI*>(item->GetInterfaceByName(L"MenuElement"))->GetSubItems()) {
        sub->SetParentVisible(false);
    }
    return true;
}

// The window matters only for kCloseOwnedBy, which closes the menus that have it among their
// ancestors; kCloseAll closes them whatever it is.
void Broadcast(int64_t kind, HWND window) { MenuObserverImpl::GetInstance().Broadcast(MenuBroadcastParam{kind, window}); }

struct PostedMenuCommand {
    HWND window;
    MenuCommandRecord record;
};

// The commands posted and not yet taken, by key. Used on the UI thread only.
std::map<WPARAM, PostedMenuCommand>& PostedMenuCommands() {
    static std::map<WPARAM, PostedMenuCommand> commands;
    return commands;
}

}  // namespace

// The record is stored before the post, so it is there however soon the message is handled. Keys
// count up from 1 and a failed post uses its key up as well: if the post for key 5 fails, entry 5
// is erased and the next command gets 6.
bool PostMenuCommand(HWND window, const MenuCommandRecord& record) {
    static WPARAM lastKey = 0;
    const WPARAM key = ++lastKey;
    PostedMenuCommands()[key] = PostedMenuCommand{window, record};
    if (PostMessageW(window, kMenuCommandMessage, key, 0)) return true;
    PostedMenuCommands().erase(key);
    return false;
}

// On false the caller's record is left untouched. A key asked for by the wrong window stays in the
// map for the window it was posted to; a key already taken is no longer found.
bool TakeMenuCommand(HWND window, WPARAM key, MenuCommandRecord& record) {
    auto& commands = PostedMenuCommands();
    const auto posted = commands.find(key);
    if (posted == commands.end() || posted->second.window != window) return false;
    record = posted->second.record;
    commands.erase(posted);
    return true;
}

// The list.

CMenuUI::CMenuUI() { GetHeader()->SetVisible(false); }

CControlUI* CMenuUI::CreateInstance() { return new CMenuUI(); }

const wchar_t* CMenuUI::GetClassName() const { return L"MenuUI"; }

// The pointer leaves as void*, so it has to be a CMenuUI*: GetMenu and CMenuWnd::CreateRootMenu
// cast it straight back to that type.
void* CMenuUI::GetInterfaceByName(const wchar_t* name) {
    if (IsName(name, L"Menu")) return this;
    return CListUI::GetInterfaceByName(name);
}

int CMenuUI::GetListKind() const { return kListKindMenu; }

// Measuring also changes the items: a first pass finds the widest visible item, a second gives
// that width to each visible one. Hidden items take no room and keep their width.
SIZE CMenuUI::GetDesiredSize(SIZE available) {
    int widest = 0;
    int total = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* item = GetItemAt(i);
        if (!item->IsVisible()) continue;
        const SIZE size = item->GetDesiredSize(available);
        widest = std::max<int>(widest, size.cx);
        total += size.cy;
    }
    // The measured width includes the display scale, which is taken out again before
    // SetFixedWidth. At 150 percent a widest item of 300 is passed on as 200. Without a manager
    // the scale counts as 100 and the width stays as measured.
    const int percent = GetManager() != nullptr ? GetManager()->GetDpiScaler()->GetScale() : 100;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* item = GetItemAt(i);
        if (item->IsVisible()) item->SetFixedWidth(MulDiv(widest, 100, percent));
    }
    const RECT inset = GetInset();
    return SIZE{inset.left + inset.right + widest, total};
}

// The order of the tests matters: HideSubItems relies on the type check before it, and the nested
// items are hidden before the list takes the item.
bool CMenuUI::Add(CControlUI* control) { return IsMenuElement(control) && HideSubItems(control) && CListUI::Add(control); }

bool CMenuUI::AddAt(CControlUI* control, int index) {
    return IsMenuElement(control) && HideSubItems(control) && CListUI::AddAt(control, index);
}

bool CMenuUI::Remove(CControlUI* control) { return IsMenuElement(control) && CListUI::Remove(control); }

bool CMenuUI::SetItemIndex(CControlUI* control, int index) {
    return IsMenuElement(control) && CListUI::SetItemIndex(control, index);
}

int CMenuUI::GetItemIndex(CControlUI* control) const {
    return IsMenuElement(control) ? CListUI::GetItemIndex(control) : -1;
}

// The items.

CMenuElementUI::CMenuElementUI() {
    // SetAttribute recognizes this height of 30 as "not chosen" when the item becomes a line, so
    // the two places must change together.
    SetFixedWidth(150);
    SetFixedHeight(30);
}

CControlUI* CMenuElementUI::CreateInstance() { return new CMenuElementUI(); }

const wchar_t* CMenuElementUI::GetClassName() const { return L"MenuElementUI"; }

// As with the menu list, the void* must hold a CMenuElementUI*, since callers cast it back without
// a further check.
void* CMenuElementUI::GetInterfaceByName(const wchar_t* name) {
    if (IsName(name, L"MenuElement")) return this;
    return CListContainerElementUI::GetInterfaceByName(name);
}

// Looks at direct children only and names the CContainerUI methods outright, so overrides in
// between have no say. The vector is a fresh copy of the pointers in child order; the items remain
// the element's.
std::vector<CMenuElementUI*> CMenuElementUI::GetSubItems() const {
    std::vector<CMenuElementUI*> items;
    for (int i = 0; i < CContainerUI::GetCount(); ++i) {
        CControlUI* child = CContainerUI::GetItemAt(i);
        if (auto* item = static_cast<CMenuElementUI*>(child->GetInterfaceByName(L"MenuElement"))) {
            items.push_back(item);
        }
    }
    return items;
}

// Nested menu items are drawn in the submenu's window, so they must not be painted inside the item
// that holds them.
bool CMenuElementUI::IsPaintedChild(const CControlUI* child) const { return !IsMenuElement(child); }

// Finds the nearest menu list going up the parents, or null when the item stands in none;
// PostCommand copes with null.
CMenuUI* CMenuElementUI::GetMenu() const {
    for (CControlUI* parent = GetParent(); parent != nullptr; parent = parent->GetParent()) {
        if (auto* menu = static_cast<CMenuUI*>(parent->GetInterfaceByName(L"Menu"))) return menu;
    }
    return nullptr;
}

// The state hangs on the name alone, so two items with the same name are checked and unchecked
// together.
bool CMenuElementUI::GetChecked() const {
    const CUIString name = GetName();
    if (name.IsEmpty()) return false;
    const MenuCheckRecord* record = FindCheckRecord(name.GetData());
    return record != nullptr && record->checked;
}

void CMenuElementUI::SetChecked(bool checked) {
    const CUIString name = GetName();
    MenuCheckInfo* info = MenuObserverImpl::GetInstance().GetMenuCheckInfo();
    if (name.IsEmpty() || info == nullptr) return;
    if (MenuCheckRecord* record = FindCheckRecord(name.GetData())) {
        record->checked = checked;
        return;
    }
    // Reached only for a name without a record. The map holds the record once Insert succeeds; if
    // it refuses, the record is still ours and is deleted here.
    auto* record = new MenuCheckRecord{};
    CopyField(record->name, name);
    record->checked = checked;
    if (!info->Insert(name.GetData(), record)) delete record;
}

// Undoes the hiding by HideSubItems and by a submenu window that has closed, since both flags are
// cleared when that window is destroyed.
void CMenuElementUI::ShowSubItems() {
    for (CMenuElementUI* item : GetSubItems()) {
        item->SetVisible(true);
        item->SetParentVisible(true);
    }
}

void CMenuElementUI::CreateMenuWnd() {
    if (subWindow_ != nullptr) return;
    subWindow_ = new CMenuWnd();
    // The broadcast has to come before Init, which registers the new window as a receiver. Sent
    // later, it would close the new submenu too, as that window is owned by the one named here.
    // The point passed to Init has no effect, because a submenu is placed beside its element. The
    // window object deletes itself when destroyed and clears subWindow_ then.
    Broadcast(MenuBroadcastParam::kCloseOwnedBy, GetManager()->GetWindowHandle());
    subWindow_->Init(this, L"", POINT{0, 0}, nullptr, nullptr, 6);
}

// Moving onto an item whose submenu is open changes nothing, so the submenu does not flicker. A
// leaf closes the submenus opened from its menu, including those nested deeper, and takes the
// selection.
void CMenuElementUI::Enter() {
    if (subWindow_ != nullptr) return;
    ShowSubItems();
    IListOwnerUI* owner = GetOwner();
    if (!GetSubItems().empty()) {
        if (owner != nullptr) owner->SelectItem(GetIndex(), true);
        CreateMenuWnd();
        return;
    }
    Broadcast(MenuBroadcastParam::kCloseOwnedBy, GetManager()->GetWindowHandle());
    if (owner != nullptr) owner->SelectItem(GetIndex(), true);
}

void CMenuElementUI::PostCommand() {
    CPaintManagerUI* receiver = MenuObserverImpl::GetInstance().GetManager();
    const CMenuUI* menu = GetMenu();
    const CMenuWnd* window = menu != nullptr ? menu->GetMenuWindow() : nullptr;
    // A menu already marked as closing posts nothing, so a second click before the window is gone
    // sends no second command. An item outside any menu list has no window to ask and may still
    // post.
    if (GetManager() == nullptr || !IsWindow(GetManager()->GetWindowHandle()) || receiver == nullptr ||
        (window != nullptr && window->IsClosing())) {
        return;
    }
    MenuCommandRecord record{};
    CopyField(record.itemName, GetName());
    CopyField(record.userData, GetUserData());
    CopyField(record.text, GetText());
    // HandleEvent has toggled the state by now, so this is the value after the click: a named item
    // that was unchecked sends 1.
    record.checked = GetChecked() ? 1 : 0;
    PostMenuCommand(receiver->GetWindowHandle(), record);
}

void CMenuElementUI::HandleEvent(UIEventRecord& event) {
    switch (event.type) {
        case UIEventType::MouseEnter:
            CListContainerElementUI::HandleEvent(event);
            Enter();
            return;
        case UIEventType::MouseLeave:
            // Only a leaf gives up the selection. An item with nested items keeps it, so it stays
            // marked while the pointer moves into its submenu.
            if (GetSubItems().empty() && GetOwner() != nullptr) GetOwner()->SelectItem(-1, true);
            CListContainerElementUI::HandleEvent(event);
            return;
        case UIEventType::ButtonUp: {
            // A disabled item, which includes separator lines, swallows the release: no command,
            // and the menu stays open.
            if (!IsEnabled()) return;
            CListContainerElementUI::HandleEvent(event);
            if (subWindow_ != nullptr) return;
            ShowSubItems();
            if (!GetSubItems().empty()) {
                CreateMenuWnd();
                return;
            }
            SetChecked(!GetChecked());
            // The menu closes with the broadcast: keep what is needed of it.
            HWND window = GetManager() != nullptr ? GetManager()->GetWindowHandle() : nullptr;
            // The command must go out before the broadcast, because the broadcast marks the menu
            // as closing and PostCommand then returns without posting.
            PostCommand();
            Broadcast(MenuBroadcastParam::kCloseAll, window);
            return;
        }
        case UIEventType::KeyDown:
            // The right arrow acts like the pointer entering the item, and the base class does not
            // see the key.
            if (event.key == VK_RIGHT) {
                Enter();
                return;
            }
            break;
        default:
            break;
    }
    CListContainerElementUI::HandleEvent(event);
}

void CMenuElementUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (IsName(name, L"icon")) {
        icon_.Assign(value);
    } else if (IsName(name, L"iconsize")) {
        LONG size[2] = {iconSize_.cx, iconSize_.cy};
        ReadIntegers(value, size, 2);
        iconSize_ = SIZE{size[0], size[1]};
    } else if (IsName(name, L"checkitem")) {
        checkItem_ = IsTrueText(value);
    } else if (IsName(name, L"ischeck")) {
        const CUIString own = GetName();
        // The attribute gives only a starting state: a record already there wins, so a menu opened
        // again keeps what was clicked. The name must be set before this attribute, since
        // SetChecked does nothing without one.
        if (MenuObserverImpl::GetInstance().GetMenuCheckInfo() != nullptr && !HasCheckRecordNamed(own)) {
            SetChecked(IsTrueText(value));
        }
    } else if (IsName(name, L"linetype")) {
        // A false text is ignored, so an item once made a line stays one.
        if (!IsTrueText(value)) return;
        line_ = true;
        // The height shrinks only if it is unset or still the default. The stored height is
        // compared in scaled form, so at 150 percent the default is recognized as 45; a height of
        // 20 given earlier is kept.
        if (GetFixedHeight() == 0 || GetFixedHeight() == Scale(30)) SetFixedHeight(6);
        SetMouseChildEnabled(false);
        SetMouseEnabled(false);
        SetEnabled(false);
    } else if (IsName(name, L"expland")) {
        expand_ = IsTrueText(value);
    } else if (IsName(name, L"linecolor")) {
        lineColor_ = ParseColorText(value);
    } else if (IsName(name, L"linepadding")) {
        LONG edges[4] = {0, 0, 0, 0};
        ReadIntegers(value, edges, 4);
        linePadding_ = RECT{edges[0], edges[1], edges[2], edges[3]};
    } else if (IsName(name, L"height")) {
        // Text without digits gives 0, which GetDesiredSize treats as no fixed height.
        SetFixedHeight(static_cast<int>(std::wcstol(value, nullptr, 10)));
    } else {
        CListContainerElementUI::SetAttribute(name, value);
    }
}

// Visible children are stacked: heights add up and the largest width counts. If they give no
// height, the item's text is measured instead. A fixed height replaces the result, while the fixed
// width is only a lower bound: with 150 set, 120 becomes 150 and 200 stays 200.
SIZE CMenuElementUI::GetDesiredSize(SIZE available) {
    SIZE size{0, 0};
    for (int i = 0; i < CContainerUI::GetCount(); ++i) {
        CControlUI* child = CContainerUI::GetItemAt(i);
        if (!child->IsVisible()) continue;
        const SIZE childSize = child->GetDesiredSize(available);
        size.cy += childSize.cy;
        size.cx = std::max(size.cx, childSize.cx);
    }
    const UIListInfo* info = GetItemCore().GetInfo();
    CPaintManagerUI* manager = GetManager();
    if (size.cy == 0 && info != nullptr && manager != nullptr) {
        const RECT padding = manager->GetDpiScaler()->GetScaledRect(info->textPadding);
        // The height of 9999 leaves the text free to grow downwards. The paddings come off before
        // measuring, so that wrapping sees the real room, and go back on afterwards: a text 80
        // wide with paddings of 30 and 10 needs 120.
        RECT text{0, 0, std::max<LONG>(GetFixedWidth(), available.cx), 9999};
        text.left += padding.left;
        text.right -= padding.right;
        DrawControlText(manager->GetPaintContext(), manager, text, GetText().GetData(), 0, info->font,
                        info->textStyle | DT_CALCRECT, info->showHtml);
        size.cx = text.right - text.left + padding.left + padding.right;
        size.cy = text.bottom - text.top + padding.top + padding.bottom;
    }
    if (GetFixedHeight() != 0) size.cy = GetFixedHeight();
    size.cx = std::max<LONG>(size.cx, GetFixedWidth());
    return size;
}

void CMenuElementUI::DrawItemText(HDC dc, const RECT& rect) { GetItemCore().DrawText(dc, rect, DT_SINGLELINE); }

bool CMenuElementUI::PaintContent(HDC dc, const RECT& paintRect, CControlUI* stop) {
    const CUIRect& pos = GetPos();
    RECT visible;
    if (!IntersectRect(&visible, &paintRect, &pos)) return true;
    if (line_) {
        const RECT padding = GetManager()->GetDpiScaler()->GetScaledRect(linePadding_);
        // The line runs through the middle of the item: with the top at 100 and a height of 6 it
        // is drawn at 103.
        const LONG middle = pos.top + GetFixedHeight() / 2;
        CUIRenderer::DrawLine(dc, RECT{pos.left + padding.left, middle, pos.right - padding.right, middle}, 1,
                              lineColor_);
        return true;
    }
    UIClipRecord clip;
    CUIRenderer::BeginRectClip(dc, visible, clip);
    DrawItemBackground(dc, pos);
    DrawItemText(dc, pos);
    DrawIcon(dc);
    DrawExpandArrow(dc);
    // Painted last, so the children lie over background, text, icon and arrow. The result is kept
    // in a variable because the clip has to end before returning.
    const bool painted = PaintItems(dc, paintRect, stop);
    CUIRenderer::EndClip(clip);
    return painted;
}

void CMenuElementUI::DrawIcon(HDC dc) {
    // With checkItem_ set the icon serves as the check mark and shows only while the item is
    // checked; otherwise it always shows.
    if (icon_.IsEmpty() || (checkItem_ && !GetChecked())) return;
    const UIListInfo* info = GetItemCore().GetInfo();
    const CUIDpi* dpi = GetManager()->GetDpiScaler();
    const SIZE icon = dpi->GetScaledSize(iconSize_);
    const int paddingLeft = info != nullptr ? dpi->Scale(info->textPadding.left) : 0;
    // Centres the icon in the left text padding: a padding of 30 and an icon 16 wide give x from 7
    // to 23. The item's position is not part of these numbers.
    const int x = (paddingLeft - icon.cx) / 2;
    const int y = (GetFixedHeight() - icon.cy) / 2;
    CUIString dest;
    dest.Format(L"dest='%d,%d,%d,%d'", x, y, x + icon.cx, y + icon.cy);
    DrawImageSpec(dc, icon_.GetData(), dest.GetData());
}

void CMenuElementUI::DrawExpandArrow(HDC dc) {
    if (!expand_) return;
    CPaintManagerUI* manager = GetManager();
    const wchar_t* image = manager->GetTagDefaults(L"ExplandIcon");
    if (image == nullptr || image[0] == 0) return;
    const UIDrawInfo* info = manager->GetDrawInfo(image, nullptr);
    // The image is looked up here only for its width and height; the drawing goes through the
    // image text again. If it cannot be loaded, no arrow appears.
    const UIImageRecord* record =
        info != nullptr ? manager->FindOrLoadImage(info->imageName.GetData(), info->resourceType.GetData(),
                                                   info->mask, info->hsl, info->gdiplus)
                        : nullptr;
    if (record == nullptr) return;
    // At 100 percent the gap is 20 / 3, so 6. In an item 150 wide an arrow 10 wide then spans 134
    // to 144.
    const int gap = manager->GetDpiScaler()->Scale(20) / 3;
    const int width = GetFixedWidth();
    const int top = (GetFixedHeight() - record->height) / 2;
    CUIString dest;
    dest.Format(L"dest='%d,%d,%d,%d'", width - record->width - gap, top, width - gap, top + record->height);
    DrawImageSpec(dc, image, dest.GetData());
}

}  // namespace Wui
