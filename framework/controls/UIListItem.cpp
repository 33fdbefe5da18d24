/*
 * Keeps the selected and hot flags of a list item, turns input events into selection and
 * notifications, and draws the item from its owner's look. A plain click goes through Select,
 * which sets the item's own flag and reports to the owner; a click with Ctrl or Shift leaves the
 * decision to the owner. Drawing fetches the look through the owner each time, so until SetOwner
 * has supplied an owner interface nothing is drawn. Flag changes made by selecting or by the mouse
 * end in InvalidateListItem, which repaints just the part of the item that its ancestors leave
 * visible.
 */
#include "framework/controls/UIListItem.h"

#include "framework/controls/UIControlText.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace Wui {

void InvalidateListItem(CControlUI* item) {
    if (item == nullptr || !item->IsVisible()) return;
    CControlUI* parent = item->GetParent();
    auto* container =
        parent != nullptr ? static_cast<CContainerUI*>(parent->GetInterfaceByName(L"Container")) : nullptr;
    CPaintManagerUI* manager = item->GetManager();
    // Without a container or a manager the clipped rectangle cannot be worked out or submitted, so
    // the control's own Invalidate takes over.
    if (container == nullptr || manager == nullptr) {
        item->Invalidate();
        return;
    }
    // The parent's client area: less its inset and its visible bars.
    RECT client = ShrinkRect(container->GetPos(), container->GetInset());
    const CScrollBarUI* vertical = container->GetVerticalScrollBar();
    const CScrollBarUI* horizontal = container->GetHorizontalScrollBar();
    // A visible bar covers part of the container: with a right edge at 200 and a bar 16 wide,
    // items show only up to 184.
    if (vertical != nullptr && vertical->IsVisible()) client.right -= vertical->GetFixedWidth();
    if (horizontal != nullptr && horizontal->IsVisible()) client.bottom -= horizontal->GetFixedHeight();
    RECT rect{};
    // IntersectRect returns zero for an empty overlap, so an item scrolled out of view asks for no
    // repaint.
    if (!IntersectRect(&rect, &item->GetPos(), &client)) return;
    // Starts above the parent, whose area is already in `client`.
    for (CControlUI* ancestor = parent->GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent()) {
        if (!IntersectRect(&rect, &rect, &ancestor->GetPos())) return;
    }
    manager->Invalidate(rect);
}

void UIListItemCore::SetOwner(CControlUI* owner) {
    ownerControl_ = owner;
    // The interface is looked up once and kept as a plain pointer that this class does not own;
    // passing null clears both pointers.
    owner_ = owner != nullptr ? static_cast<IListOwnerUI*>(owner->GetInterfaceByName(L"IListOwner")) : nullptr;
}

bool UIListItemCore::Select(bool select) {
    if (!item_->IsEnabled()) return false;
    // Runs before the comparison below, so that selecting an item that is already selected still
    // makes the owner unselect the others.
    if (owner_ != nullptr) owner_->UnselectItem(index_, true);
    if (select == selected_) return true;
    // The flag changes before the owner is told, so if the owner calls SetSelectedSilently with
    // the same value, that call finds nothing to do.
    selected_ = select;
    if (owner_ != nullptr) {
        if (select) {
            owner_->SelectItem(index_, false);
        } else {
            owner_->UnselectItem(index_, false);
        }
    }
    InvalidateListItem(item_);
    return true;
}

bool UIListItemCore::SetSelectedSilently(bool select) {
    // A disabled item keeps its flag whichever value is asked for, so it can't be cleared this way
    // either.
    if (!item_->IsEnabled()) return false;
    if (select != selected_) {
        selected_ = select;
        InvalidateListItem(item_);
    }
    return true;
}

void UIListItemCore::OnVisibilityChanged() {
    if (item_->IsVisible() || !selected_) return;
    // Written directly because Select and SetSelectedSilently refuse a disabled item, which can be
    // hidden while selected too.
    selected_ = false;
    if (owner_ != nullptr) owner_->SelectItem(-1, false);
}

void UIListItemCore::OnEnabledChanged() {
    // MouseEnter does not set the flag on a disabled item, so after enabling it again the item
    // turns hot only at the next MouseEnter.
    if (!item_->IsEnabled()) hot_ = false;
}

bool UIListItemCore::PassToOwner(UIEventRecord& event) {
    if (owner_ == nullptr) return false;
    owner_->HandleEvent(event);
    return true;
}

bool UIListItemCore::Activated(bool accepted) {
    if (accepted) Notify(L"itemactivate");
    return accepted;
}

void UIListItemCore::Notify(const wchar_t* type, WPARAM wParam, LPARAM lParam) {
    if (CPaintManagerUI* manager = item_->GetManager()) manager->SendNotify(item_, type, wParam, lParam);
}

void UIListItemCore::SelectByClick() {
    // GetKeyState returns a negative value while the key is down. With a modifier but no owner,
    // the click selects nothing.
    const bool modified = GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0;
    if (!modified) {
        Select(true);
    } else if (owner_ != nullptr) {
        owner_->SelectItemWithModifiers(index_, false);
    }
}

bool UIListItemCore::HandleEvent(UIEventRecord& event, bool container) {
    // Returning false lets the mouse event travel on to the owner. A disabled item differs: it
    // still takes most mouse events below, but does not act on them.
    if (IsMouseEvent(event.type) && !item_->IsMouseEnabled()) return false;
    const bool enabled = item_->IsEnabled();
    switch (event.type) {
        case UIEventType::DoubleClick:
            if (enabled) {
                // No "itemactivate" is sent here; that notification comes from Activated.
                item_->Activate();
                InvalidateListItem(item_);
            }
            return true;
        case UIEventType::KeyDown:
            if (event.key != VK_RETURN || !enabled) return false;
            item_->Activate();
            InvalidateListItem(item_);
            return true;
        case UIEventType::ButtonDown:
            if (enabled) {
                // "buttondown" goes out before the selection changes.
                if (item_->IsRichEvent()) Notify(L"buttondown");
                SelectByClick();
            }
            return true;
        case UIEventType::RightButtonDown: {
            const UIListInfo* info = GetInfo();
            if (info == nullptr || !info->rightClickSelects) return false;
            if (enabled) SelectByClick();
            return true;
        }
        case UIEventType::ButtonUp:
            if (enabled) Notify(L"itemclick");
            return true;
        case UIEventType::MouseEnter:
            if (enabled) {
                hot_ = true;
                InvalidateListItem(item_);
                if (item_->IsRichEvent()) Notify(L"mouseenter");
            }
            return true;
        case UIEventType::MouseLeave:
            // Tests the hot flag, not the enabled state, so "mouseleave" is sent only after an
            // accepted enter, and not for an item disabled in between.
            if (hot_) {
                hot_ = false;
                InvalidateListItem(item_);
                if (item_->IsRichEvent()) Notify(L"mouseleave");
            }
            return true;
        case UIEventType::ContextMenu:
            if (!container || !item_->IsMenuEnabled()) return false;
            Notify(L"menu", event.wParam, event.lParam);
            return true;
        case UIEventType::Timer:
            if (!container) return false;
            Notify(L"timer", event.wParam, event.lParam);
            return true;
        default:
            return false;
    }
}

DWORD UIListItemCore::TextColor(const UIListInfo& info) const {
    DWORD color = hot_ ? info.hotTextColor : info.textColor;
    if (selected_) color = info.selectedTextColor;
    if (!item_->IsEnabled()) color = info.disabledTextColor;
    return color;
}

void UIListItemCore::DrawBackground(HDC dc, const RECT& rect, bool container) {
    const UIListInfo* info = GetInfo();
    if (info == nullptr) return;
    // With alternateBack, odd rows start from 0, meaning no fill. Each later state with a nonzero
    // colour replaces the former: under the default look a hot, selected item goes from 0xFFE9F5FF
    // to 0xFFC1E3FF, and disabled wins over both.
    DWORD color = info->alternateBack && index_ % 2 == 1 ? 0 : info->backColor;
    if (hot_ && info->hotBackColor != 0) color = info->hotBackColor;
    if (selected_ && info->selectedBackColor != 0) color = info->selectedBackColor;
    if (!item_->IsEnabled() && info->disabledBackColor != 0) color = info->disabledBackColor;
    if (color != 0) {
        const SIZE round = item_->GetBorderRound();
        if (container && (round.cx > 0 || round.cy > 0)) {
            // The clip follows the item's whole position, not `rect`, so the corners stay those of
            // the item. EndClip must follow the fill, or later drawing would stay clipped.
            UIClipRecord clip;
            CUIRenderer::BeginRoundRectClip(dc, rect, item_->GetPos(), round.cx, round.cy, clip);
            CUIRenderer::FillRect(dc, rect, item_->AdjustColorByHsl(color));
            CUIRenderer::EndClip(clip);
        } else {
            CUIRenderer::FillRect(dc, rect, item_->AdjustColorByHsl(color));
        }
    }
    // An image that ends the background also suppresses the row and column lines.
    if (DrawImages(dc, *info, container)) return;
    if (info->lineColor == 0) return;
    const DWORD line = item_->AdjustColorByHsl(info->lineColor);
    if (info->showRowLine) {
        // The bottom edge of a RECT lies outside it: for a row from 0 to 20 the line runs at 19.
        // Column lines step back by one in the same way.
        CUIRenderer::DrawLine(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom - 1}, 1, line);
    }
    if (info->showColumnLine) {
        for (int i = 0; i < info->columnCount; ++i) {
            const LONG x = info->columns[i].right - 1;
            CUIRenderer::DrawLine(dc, RECT{x, rect.top, x, rect.bottom}, 1, line);
        }
    }
}

// True when a state image (or the look's background image) ends the
// background there.
bool UIListItemCore::DrawImages(HDC dc, const UIListInfo& info, bool container) {
    // False for an empty spec and also when DrawImageSpec returns false, so the caller falls
    // through to the next state's image.
    auto draw = [&](const CUIString& image) { return !image.IsEmpty() && item_->DrawImageSpec(dc, image.GetData()); };
    auto drawFore = [&](const CUIString& image) {
        if (!image.IsEmpty()) item_->DrawImageSpec(dc, image.GetData());
    };
    if (!item_->IsEnabled() && draw(info.disabledImage)) return true;
    // Checked before hot, so the selected image wins when both apply. The fore image is tied to
    // this one: with no selectedImage set, selectedForeImage is not drawn.
    if (selected_ && !info.selectedImage.IsEmpty()) {
        const bool drew = draw(info.selectedImage);
        if (container) drawFore(info.selectedForeImage);
        if (drew) return true;
    }
    if (hot_ && !info.hotImage.IsEmpty()) {
        const bool drew = draw(info.hotImage);
        if (container) drawFore(info.hotForeImage);
        if (drew) return true;
    }
    const CUIString own(item_->GetBackgroundImage());
    // The item's own image takes the place of the look's backImage. With alternateBack it is drawn
    // on even rows only; false is returned either way, so lines still go on top.
    if (!own.IsEmpty()) {
        if (!info.alternateBack || index_ % 2 == 0) draw(own);
        if (container) drawFore(info.foreImage);
        return false;
    }
    const bool drew = draw(info.backImage);
    // Containers get their lines over the background image, while for other items a drawn image
    // ends the background.
    if (container) {
        drawFore(info.foreImage);
        return false;
    }
    return drew;
}

void UIListItemCore::DrawText(HDC dc, const RECT& rect, UINT addedStyle) {
    const UIListInfo* info = GetInfo();
    const CUIString text = item_->GetText();
    CPaintManagerUI* manager = item_->GetManager();
    if (info == nullptr || text.IsEmpty() || manager == nullptr) return;
    // The look stores its padding unscaled, so it is scaled here at each paint. `addedStyle` can
    // only add bits to the owner's style, not remove them.
    RECT area = ShrinkRect(rect, manager->GetDpiScaler()->GetScaledRect(info->textPadding));
    DrawControlText(dc, manager, area, text.GetData(), TextColor(*info), info->font, info->textStyle | addedStyle,
                    info->showHtml);
}

}  // namespace Wui
