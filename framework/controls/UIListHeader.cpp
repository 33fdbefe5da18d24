/*
 * Lays out a list's column headers side by side and lets the user resize them by dragging a
 * separator. The header gathers a wanted width for each visible item, has the widths shared out
 * over its area and then places the items from left to right. A drag stores a new fixed width in
 * the item and asks for the list's layout, so that the header and the rows that follow its columns
 * are placed again. A press away from the separator sends the click notification instead.
 */
#include "framework/controls/UIListHeader.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "framework/controls/UIControlText.h"
#include "framework/controls/UIListStacking.h"
#include "framework/controls/UIMouseForwarding.h"
#include "framework/controls/UIStateImages.h"
#include "framework/controls/UITextStyleWords.h"
#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"

namespace Wui {

namespace {

bool IsName(const wchar_t* name, const wchar_t* key) { return _wcsicmp(name, key) == 0; }

// The maximum is applied last, so it wins when the minimum is larger: Clamp(5, 20, 10) gives 10.
int Clamp(int value, int minimum, int maximum) { return std::min(std::max(value, minimum), maximum); }

}  // namespace

CControlUI* CListHeaderUI::CreateInstance() { return new CListHeaderUI(); }

const wchar_t* CListHeaderUI::GetClassName() const { return L"ListHeaderUI"; }

void* CListHeaderUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsName(name, L"ListHeader")) return this;
    return CHorizontalLayoutUI::GetInterfaceByName(name);
}

void CListHeaderUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name != nullptr && IsName(name, L"scaleheader")) {
        SetScaleHeader(IsTrueText(value));
        return;
    }
    CHorizontalLayoutUI::SetAttribute(name, value);
}

// Works by scope: the items of a hidden header are told that their parent is visible until the
// object is destroyed. SetPos leaves out items that are not visible, so a hidden header could not
// provide columns otherwise. The header's visibility is read once, so that the destructor undoes
// exactly what the constructor did, and the header must outlive the object.
CListHeaderUI::ItemsShownWhileHidden::ItemsShownWhileHidden(CListHeaderUI& header)
    : header_(header), hidden_(!header.IsVisible()) {
    if (hidden_) SetItemsParentVisible(true);
}

CListHeaderUI::ItemsShownWhileHidden::~ItemsShownWhileHidden() {
    if (hidden_) SetItemsParentVisible(false);
}

void CListHeaderUI::ItemsShownWhileHidden::SetItemsParentVisible(bool visible) {
    for (int i = 0; i < header_.GetCount(); ++i) header_.GetItemAt(i)->SetParentVisible(visible);
}

SIZE CListHeaderUI::GetDesiredSize(SIZE available) {
    SIZE size{0, GetFixedHeight()};
    // A fixed height wins. Otherwise the height is that of the tallest item, but at least the
    // default font's height plus 6; without a manager it stays 0.
    if (size.cy == 0 && GetManager() != nullptr) {
        size.cy = GetManager()->GetDefaultFontInfo()->metrics.tmHeight + 6;
        for (int i = 0; i < GetCount(); ++i) size.cy = std::max(size.cy, GetItemAt(i)->GetDesiredSize(available).cy);
    }
    for (int i = 0; i < GetCount(); ++i) size.cx += GetItemAt(i)->GetDesiredSize(available).cx;
    // The header is never narrower than the room it is given, but may be wider: items of 120 and
    // 80 ask for 200 in a room of 150 and for 300 in a room of 300.
    size.cx = std::max(size.cx, available.cx);
    return size;
}

// Items side by side, by their own widths or as shares of the list's width
// (less its vertical bar); items without a width share what is left.
void CListHeaderUI::SetPos(const RECT& rect, bool invalidate) {
    // Calls the plain control and not the layout base, because the items are placed here by the
    // header's own rules.
    CControlUI::SetPos(rect, invalidate);
    const CUIRect area = ShrinkRect(rect, GetInset());
    if (GetCount() == 0) return;

    int scaledWidth = area.GetWidth();
    if (CControlUI* parent = GetParent()) {
        auto* list = static_cast<CContainerUI*>(parent->GetInterfaceByName(L"Container"));
        if (list != nullptr && list->GetVerticalScrollBar() != nullptr) {
            // Shares are taken from the width without the bar, so that columns adding up to 100
            // leave room for it.
            scaledWidth -= list->GetVerticalScrollBar()->GetWidth();
        }
    }
    std::vector<CControlUI*> placed;
    std::vector<UIStackSlot> slots;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* item = GetItemAt(i);
        if (!item->IsVisible()) continue;
        if (item->IsFloat()) {
            // A floating item is placed on its own and takes no room in the row.
            SetFloatPos(i);
            continue;
        }
        int width = item->GetDesiredSize(SIZE{area.GetWidth(), area.GetHeight()}).cx;
        if (scaleHeader_) {
            auto* headerItem = static_cast<CListHeaderItemUI*>(item->GetInterfaceByName(L"ListHeaderItem"));
            const int scale = headerItem != nullptr ? headerItem->GetScale() : 0;
            // The share replaces the item's own width and is cut to whole pixels: a scale of 25 in
            // a width of 383 gives 95.75, so 95. A scale of 0, also used for items that are not
            // header items, leaves the width unset.
            width = static_cast<int>(static_cast<float>(scale) * static_cast<float>(scaledWidth) / 100.0f);
        }
        const CUIRect padding = item->GetPadding();
        // Both vectors grow together, so that the index of a width below is also that of its item;
        // skipped items are in neither.
        placed.push_back(item);
        slots.push_back(UIStackSlot{width, padding.left, padding.right, item->GetMinWidth(), item->GetMaxWidth()});
    }
    const std::vector<int> widths = ShareLengths(slots, area.GetWidth(), GetChildPadding());
    int x = area.left;
    for (size_t i = 0; i < placed.size(); ++i) {
        CControlUI* item = placed[i];
        const CUIRect padding = item->GetPadding();
        int height = item->GetFixedHeight();
        // An unset height fills the area less the item's paddings. In a very low header this can
        // fall below 0, which is cut off before the item's own limits apply.
        if (height == 0) height = area.GetHeight() - padding.top - padding.bottom;
        height = Clamp(std::max(height, 0), item->GetMinHeight(), item->GetMaxHeight());
        const LONG left = x + padding.left;
        const LONG top = area.top + padding.top;
        // The item spans its right padding.
        item->SetPos(RECT{left, top, left + widths[i] + padding.right, top + height}, true);
        // Follows the same sum as the rectangle plus the gap. From x = 0 with paddings of 2 and 3,
        // a width of 100 and a gap of 1, the item spans 2 to 105 and the next one starts at 106.
        x += padding.left + widths[i] + padding.right + GetChildPadding();
    }
}

CListHeaderItemUI::CListHeaderItemUI(const wchar_t* clickNotification) : clickNotification_(clickNotification) {
    // Keeps a column from being dragged shut: OnDrag refuses any width that is not above the
    // minimum.
    SetMinWidth(16);
}

CControlUI* CListHeaderItemUI::CreateInstance() { return new CListHeaderItemUI(); }

const wchar_t* CListHeaderItemUI::GetClassName() const { return L"ListHeaderItemUI"; }

void* CListHeaderItemUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsName(name, L"ListHeaderItem")) return this;
    return CContainerUI::GetInterfaceByName(name);
}

UINT CListHeaderItemUI::GetInputFlags() const {
    // Without a separator there is no resize cursor to show, so cursor events are not asked for.
    return IsEnabled() && separatorWidth_ != 0 ? UINT{kInputSetCursor} : 0u;
}

void CListHeaderItemUI::SetEnabled(bool enabled) {
    CHorizontalLayoutUI::SetEnabled(enabled);
    // Drops all states at once, so that a drag or a press under way does not go on when the item
    // is enabled again.
    if (!IsEnabled()) state_ = 0;
}

void CListHeaderItemUI::SetDragable(bool on) {
    draggable_ = on;
    // Ends a drag under way; otherwise further mouse moves would still resize the column.
    if (!on) state_ &= ~kDragging;
}

void CListHeaderItemUI::SetTextPadding(const RECT& padding) {
    textPadding_ = padding;
    Invalidate();
}

RECT CListHeaderItemUI::GetTextPadding() const {
    // The padding is stored unscaled and scaled on each read. Passing this result back to
    // SetTextPadding would scale it twice.
    return RECT{Scale(textPadding_.left), Scale(textPadding_.top), Scale(textPadding_.right),
                Scale(textPadding_.bottom)};
}

void CListHeaderItemUI::SetShowHtml(bool on) {
    if (showHtml_ == on) return;
    showHtml_ = on;
    Invalidate();
}

void CListHeaderItemUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    // The number parsing below needs a real string; an empty one reads as 0.
    if (value == nullptr) value = L"";
    if (IsName(name, L"dragable")) {
        SetDragable(IsTrueText(value));
    } else if (IsName(name, L"sepwidth")) {
        SetSepWidth(static_cast<int>(std::wcstol(value, nullptr, 10)));
    } else if (IsName(name, L"align")) {
        textStyle_ = ApplyStyleWords(value, textStyle_, kHorizontalAlignWords);
    } else if (IsName(name, L"endellipsis")) {
        textStyle_ = SetStyleBits(textStyle_, DT_END_ELLIPSIS, IsTrueText(value));
    } else if (IsName(name, L"font")) {
        SetFont(static_cast<int>(std::wcstol(value, nullptr, 10)));
    } else if (IsName(name, L"textcolor")) {
        SetTextColor(ParseColorText(value));
    } else if (IsName(name, L"textpadding")) {
        LONG padding[4] = {0, 0, 0, 0};
        ReadIntegers(value, padding, 4);
        SetTextPadding(RECT{padding[0], padding[1], padding[2], padding[3]});
    } else if (IsName(name, L"showhtml")) {
        SetShowHtml(IsTrueText(value));
    } else if (IsName(name, L"normalimage")) {
        SetImageText(*this, normalImage_, value);
    } else if (IsName(name, L"hotimage")) {
        SetImageText(*this, hotImage_, value);
    } else if (IsName(name, L"pushedimage")) {
        SetImageText(*this, pushedImage_, value);
    } else if (IsName(name, L"focusedimage")) {
        SetImageText(*this, focusedImage_, value);
    } else if (IsName(name, L"sepimage")) {
        SetImageText(*this, separatorImage_, value);
    } else if (IsName(name, L"scale")) {
        SetScale(static_cast<int>(std::wcstol(value, nullptr, 10)));
    } else {
        CHorizontalLayoutUI::SetAttribute(name, value);
    }
}

SIZE CListHeaderItemUI::GetDesiredSize(SIZE available) {
    // With a fixed height the plain control's size applies. Otherwise the height is the font's
    // plus 14, and a width that was never set stays 0, which the header's SetPos takes as a
    // request for a share of the remaining room.
    if (GetFixedHeight() != 0) return CControlUI::GetDesiredSize(available);
    const int fontHeight = GetManager() != nullptr ? GetManager()->GetDefaultFontInfo()->metrics.tmHeight : 0;
    return SIZE{GetFixedWidth(), fontHeight + 14};
}

RECT CListHeaderItemUI::GetSeparatorRect() const {
    const CUIRect& pos = GetPos();
    // The sign of the separator width picks the side. For an item from 100 to 200, a width of 4
    // gives the strip 196 to 200 at the right edge, and -4 gives 100 to 104 at the left.
    if (separatorWidth_ >= 0) return RECT{pos.right - separatorWidth_, pos.top, pos.right, pos.bottom};
    return RECT{pos.left, pos.top, pos.left - separatorWidth_, pos.bottom};
}

RECT CListHeaderItemUI::GetGripRect() const {
    RECT grip = GetSeparatorRect();
    // The area that can be gripped reaches 4 pixels further into the item than the drawn strip, so
    // a strip from 196 to 200 is gripped from 192.
    if (separatorWidth_ >= 0) {
        grip.left -= 4;
    } else {
        grip.right += 4;
    }
    return grip;
}

void CListHeaderItemUI::RelayOutList() {
    // The request goes past the header to its parent, because the rows have to follow the new
    // column too.
    if (CControlUI* header = GetParent()) header->RequestParentLayout();
}

// The drag measures device pixels; the width is kept as a 96-DPI length
// like every fixed size.
void CListHeaderItemUI::OnDrag(POINT point) {
    const int dx = point.x - lastMouse_.x;
    const CUIRect& pos = GetPos();
    const int padding = GetPadding().right;
    // A right separator moves the right edge, a left one the left edge: for an item from 100 to
    // 200 without padding, a move of 10 to the right gives 110 or 90. The right padding is taken
    // off because the item's rectangle includes it and the header's SetPos adds it again.
    const int width =
        separatorWidth_ >= 0 ? pos.right + dx - pos.left - padding : pos.right - (pos.left + dx) - padding;
    // A refused move does not update lastMouse_, so the distance keeps counting from the last
    // accepted point. The column grows again only when the pointer has come back far enough, and
    // does not drift away from it.
    if (width <= GetMinWidth()) return;
    lastMouse_ = point;
    CPaintManagerUI* manager = GetManager();
    SetFixedWidth(manager != nullptr ? manager->GetDpiScaler()->Unscale(width) : width);
    RelayOutList();
}

void CListHeaderItemUI::HandleEvent(UIEventRecord& event) {
    // Mouse events that go to the parent end here, before any state of the item changes.
    if (HandMouseToParent<CContainerUI>(*this, event)) return;
    const RECT grip = GetGripRect();
    const bool onGrip = PtInRect(&grip, event.mouse) != FALSE;
    switch (event.type) {
        case UIEventType::SetFocus:
        case UIEventType::KillFocus:
            Invalidate();
            break;
        case UIEventType::ButtonDown:
        // The second press of a fast pair arrives as a double click; treated like a press, it
        // notifies again.
        case UIEventType::DoubleClick:
            if (!IsEnabled()) return;
            // A press either starts a drag or pushes the item. On the grip of an item that cannot
            // be dragged it does nothing, but still ends here.
            if (onGrip) {
                if (draggable_) {
                    state_ |= kDragging;
                    lastMouse_ = event.mouse;
                }
            } else {
                state_ |= kStatePushed;
                // The notification is sent on the press, not on the release.
                if (GetManager() != nullptr) GetManager()->SendNotify(this, clickNotification_);
                Invalidate();
            }
            return;
        case UIEventType::ButtonUp:
            if ((state_ & kDragging) != 0) {
                state_ &= ~kDragging;
                RelayOutList();
            } else if ((state_ & kStatePushed) != 0) {
                state_ &= ~kStatePushed;
                Invalidate();
            }
            return;
        case UIEventType::MouseMove:
            if ((state_ & kDragging) != 0) OnDrag(event.mouse);
            return;
        case UIEventType::SetCursor:
            if (IsEnabled() && draggable_ && onGrip) {
                ::SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
                return;
            }
            break;
        case UIEventType::MouseEnter:
        case UIEventType::MouseLeave:
            if (IsEnabled()) {
                state_ = WithStateBits(state_, kStateHot, event.type == UIEventType::MouseEnter);
                Invalidate();
            }
            return;
        default:
            break;
    }
    CHorizontalLayoutUI::HandleEvent(event);
}

void CListHeaderItemUI::PaintStateImage(HDC dc) {
    // Focus is read afresh at each painting, so the focus events above only need to ask for a
    // repaint.
    state_ = WithStateBits(state_, kStateFocused, IsFocused());
    DrawStateImage(*this, dc,
                   {{(state_ & kStatePushed) != 0, pushedImage_},
                    {(state_ & kStateHot) != 0, hotImage_},
                    {(state_ & kStateFocused) != 0, focusedImage_}},
                   normalImage_);
    if (separatorImage_.IsEmpty()) return;
    RECT strip = GetSeparatorRect();
    // The image's target is given relative to the item. For an item at 100, 10 to 200, 30 with a
    // separator of 4, the strip 196 to 200 becomes 96, 0, 100, 20.
    OffsetRect(&strip, -GetX(), -GetY());
    separatorDest_.Format(L"dest='%d,%d,%d,%d'", strip.left, strip.top, strip.right, strip.bottom);
    DrawImageSpec(dc, separatorImage_.GetData(), separatorDest_.GetData());
}

void CListHeaderItemUI::PaintText(HDC dc) { PaintCaption(dc, 0); }

void CListHeaderItemUI::PaintCaption(HDC dc, int indent) {
    CPaintManagerUI* manager = GetManager();
    if (manager == nullptr) return;
    // Colour 0 stands for not set: the first painting replaces it with the manager's default,
    // which the item then keeps.
    if (textColor_ == 0) textColor_ = manager->GetDefaultFontColor();
    const CUIString text = GetText();
    if (text.IsEmpty()) return;
    RECT area = ShrinkRect(GetPos(), GetTextPadding());
    // The indent moves only the left edge, so the text loses that much room instead of running
    // past the right padding.
    area.left += indent;
    DrawControlText(dc, manager, area, text.GetData(), textColor_, font_, textStyle_, showHtml_);
}

}  // namespace Wui
