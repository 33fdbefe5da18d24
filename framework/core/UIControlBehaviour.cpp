// What a control does: events, positioning, repaint and layout requests,
// the painting chain, tree search, visibility and focus.
#include <windows.h>

#include "framework/core/UIControl.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace Wui {

// OnInitialize runs before the initSource delegates, so they find whatever it has set up already
// in place.
void CControlUI::Initialize() {
    OnInitialize();
    if (initSource.IsNotEmpty()) initSource.Fire(this);
}

void CControlUI::OnInitialize() {}

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

void CControlUI::DispatchEvent(UIEventRecord& event) {
    // A delegate that answers false swallows the event: HandleEvent is not run, so the event does
    // not climb to the parent either.
    if (eventSource.IsNotEmpty() && !eventSource.Fire(&event)) return;
    HandleEvent(event);
}

void CControlUI::HandleEvent(UIEventRecord& event) {
    switch (event.type) {
        case UIEventType::ContextMenu:
            // Leaving by break rather than return hands the request to the parent, so a control
            // with its menu disabled lets an ancestor answer for it.
            if (!menuEnabled_ || manager_ == nullptr) break;
            manager_->SendNotify(this, L"menu", event.wParam, event.lParam);
            return;
        case UIEventType::KillFocus:
            focused_ = false;
            Invalidate();
            return;
        case UIEventType::SetFocus:
            focused_ = true;
            Invalidate();
            return;
        case UIEventType::SetCursor:
            ::SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(cursor_ != 0 ? cursor_ : 32512)));
            return;
        case UIEventType::Timer:
            // A timer belongs to the control it was sent to: it ends here even without a manager
            // and never climbs to the parent.
            if (manager_ != nullptr) manager_->SendNotify(this, L"timer", event.wParam, event.lParam);
            return;
        default:
            break;
    }
    // Events left over climb the parent chain until a control handles them or the root is passed.
    // The climb calls HandleEvent, not DispatchEvent, so the ancestors' eventSource delegates are
    // not asked.
    if (parent_ != nullptr) parent_->HandleEvent(event);
}

void CControlUI::SetPos(const RECT& rect, bool invalidate) {
    CUIRect normalized = rect;
    // A reversed rectangle collapses onto its left or top edge: left 50 and right 30 become left
    // 50 and right 50, a width of zero rather than a negative one.
    if (normalized.right < normalized.left) normalized.right = normalized.left;
    if (normalized.bottom < normalized.top) normalized.bottom = normalized.top;
    // A control that had no area leaves nothing to erase, so the new rectangle stands in for the
    // old one and the union below adds nothing to it.
    const CUIRect old = IsRectEmpty(&position_) ? normalized : position_;
    position_ = normalized;
    if (manager_ == nullptr) return;

    // A sizeSource delegate may call SetPos on this same control. The nested call still stores its
    // rectangle, but the flag keeps it from firing again and recursing without end.
    if (!firingSize_) {
        firingSize_ = true;
        if (sizeSource.IsNotEmpty()) sizeSource.Fire(this);
        firingSize_ = false;
    }
    layoutPending_ = false;

    if (invalidate && IsVisible()) {
        RECT both;
        // The old area must be repainted as well, or the control would leave its image behind: a
        // move from x 0..10 to 20..30 repaints 0..30. position_ is read after the delegates ran,
        // so a rectangle set by a nested SetPos counts here.
        UnionRect(&both, &old, &position_);
        InvalidateClipped(both);
    }
}

void CControlUI::Move(SIZE offset, bool) {
    // Shifts the wished position and leaves position_ alone; the control moves on screen once a
    // layout pass calls SetPos.
    fixedPosition_.x += offset.cx;
    fixedPosition_.y += offset.cy;
    RequestParentLayout();
}

// Cuts the rectangle to every ancestor in turn; a hidden ancestor or an
// empty cut leaves nothing to repaint.
void CControlUI::InvalidateClipped(RECT rect) {
    if (manager_ == nullptr) return;
    // The walk starts at the parent, so this control's own visibility is for the callers to test,
    // as SetPos and Invalidate do.
    for (const CControlUI* ancestor = parent_; ancestor != nullptr; ancestor = ancestor->GetParent()) {
        if (!ancestor->IsVisible()) return;
        if (!IntersectRect(&rect, &rect, &ancestor->GetPos())) return;
    }
    manager_->Invalidate(rect);
}

void CControlUI::Invalidate() {
    if (IsVisible()) InvalidateClipped(position_);
}

void CControlUI::RequestLayout() {
    if (!IsVisible()) return;
    layoutPending_ = true;
    Invalidate();
    if (manager_ != nullptr) manager_->RequestLayout();
}

// Marks the parent, because a change in this control can shift its siblings. With a parent
// present, this control's own visibility is not tested: SetVisible(false) relies on that to have
// the freed space laid out again. A control without a parent is the root and marks itself.
void CControlUI::RequestParentLayout() {
    if (parent_ != nullptr) {
        if (parent_->IsVisible()) {
            parent_->layoutPending_ = true;
            parent_->Invalidate();
            if (CPaintManagerUI* manager = parent_->GetManager()) manager->RequestLayout();
        }
        parent_->Invalidate();
    } else if (IsVisible()) {
        layoutPending_ = true;
        Invalidate();
        if (manager_ != nullptr) manager_->RequestLayout();
    }
    if (manager_ != nullptr) manager_->RequestLayout();
}

bool CControlUI::Paint(HDC dc, const RECT& dirty, CControlUI* stop) {
    if (stop == this) return false;
    // paintRect_ keeps the part being repainted for the painting steps, since PaintBackgroundColor
    // and DrawImageSpec read it from the field. Nothing to draw still answers true; false marks
    // the stop control, which is left undrawn.
    if (!IntersectRect(&paintRect_, &dirty, &position_)) return true;
    return PaintContent(dc, paintRect_, stop);
}

bool CControlUI::PaintContent(HDC dc, const RECT& paintRect, CControlUI*) {
    const SIZE round = GetBorderRound();
    UIClipRecord clip;
    const bool rounded = round.cx > 0 || round.cy > 0;
    if (rounded) CUIRenderer::BeginRoundRectClip(dc, paintRect, position_, round.cx, round.cy, clip);
    // The steps run from back to front, each drawing over the ones before, so their order decides
    // what stays visible. The rounded clip has to enclose them all and be ended before returning.
    PaintBackgroundColor(dc);
    PaintBackgroundImage(dc);
    PaintStateImage(dc);
    PaintForegroundColor(dc);
    PaintForegroundImage(dc);
    PaintText(dc);
    PaintBorder(dc);
    if (rounded) CUIRenderer::EndClip(clip);
    return true;
}

void CControlUI::PaintBackgroundColor(HDC dc) {
    if (backColor_ == 0) return;
    const DWORD color1 = AdjustColorByHsl(backColor_);
    const DWORD color2 = AdjustColorByHsl(backColor2_);
    // Any value but "hor", in whatever case, gives a vertical gradient, an empty string included.
    const bool vertical = gradient_.CompareNoCase(L"hor") != 0;
    if (backColor2_ != 0 && backColor3_ != 0) {
        // Three colours make two gradients that meet in the second colour: a control from top 10
        // to bottom 50 is split at 30. The split is between top and bottom even when the gradient
        // is horizontal.
        const LONG middle = (position_.top + position_.bottom) / 2;
        CUIRenderer::GradientFill(dc, RECT{position_.left, position_.top, position_.right, middle}, color1, color2,
                                  vertical, 8);
        CUIRenderer::GradientFill(dc, RECT{position_.left, middle, position_.right, position_.bottom}, color2,
                                  AdjustColorByHsl(backColor3_), vertical, 8);
    } else if (backColor2_ != 0) {
        CUIRenderer::GradientFill(dc, position_, color1, color2, vertical, 16);
    } else {
        // A translucent colour must cover the whole control, or a partial
        // repaint would blend it twice where it had been painted before.
        CUIRenderer::FillRect(dc, color1 >= 0xFF000000 ? paintRect_ : position_, color1);
    }
}

bool CControlUI::DrawImageSpec(HDC dc, const wchar_t* image, const wchar_t* modify) {
    return CUIRenderer::DrawImageSpec(dc, manager_, position_, paintRect_, image, modify);
}

void CControlUI::PaintBackgroundImage(HDC dc) {
    if (!backImage_.IsEmpty()) DrawImageSpec(dc, backImage_.GetData());
}

void CControlUI::PaintStateImage(HDC) {}

void CControlUI::PaintForegroundColor(HDC dc) { CUIRenderer::FillRect(dc, position_, AdjustColorByHsl(foreColor_)); }

void CControlUI::PaintForegroundImage(HDC dc) {
    if (!foreImage_.IsEmpty()) DrawImageSpec(dc, foreImage_.GetData());
}

void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC dc) {
    if (borderColor_ == 0 && focusBorderColor_ == 0) return;
    const int size = GetBorderSize();
    const SIZE round = GetBorderRound();
    // The focus border replaces the ordinary one and takes no notice of borderSides_. Without a
    // focus colour or a border size, a focused control falls through to its ordinary border.
    if (focused_ && focusBorderColor_ != 0 && size >= 1) {
        const DWORD focusBorder = AdjustColorByHsl(focusBorderColor_);
        if (round.cx >= 1 || round.cy >= 1) {
            CUIRenderer::DrawRoundRect(dc, position_, size, round.cx, round.cy, focusBorder, borderStyle_);
        } else {
            CUIRenderer::DrawRect(dc, position_, size, focusBorder, borderStyle_);
        }
        return;
    }
    PaintBorderInColor(dc, borderColor_);
}

void CControlUI::PaintBorderInColor(HDC dc, DWORD color) {
    const int size = GetBorderSize();
    const SIZE round = GetBorderRound();
    const DWORD border = AdjustColorByHsl(color);
    // A rounded outline goes first, then the widths of single sides, then the uniform rectangle;
    // the first that applies is the one drawn.
    if (size >= 1 && (round.cx >= 1 || round.cy >= 1)) {
        CUIRenderer::DrawRoundRect(dc, position_, size, round.cx, round.cy, border, borderStyle_);
        return;
    }
    const CUIRect sides(Scale(borderSides_.left), Scale(borderSides_.top), Scale(borderSides_.right),
                        Scale(borderSides_.bottom));
    // One positive side is enough to set the uniform size aside: widths 0, 0, 0, 2 draw a bottom
    // line and nothing else.
    if (sides.left <= 0 && sides.top <= 0 && sides.right <= 0 && sides.bottom <= 0) {
        if (size >= 1) CUIRenderer::DrawRect(dc, position_, size, border, borderStyle_);
        return;
    }
    const CUIRect& p = position_;
    if (sides.left > 0) CUIRenderer::DrawLine(dc, RECT{p.left, p.top, p.left, p.bottom}, sides.left, border, borderStyle_);
    if (sides.top > 0) CUIRenderer::DrawLine(dc, RECT{p.left, p.top, p.right, p.top}, sides.top, border, borderStyle_);
    if (sides.right > 0) {
        // The right and bottom edges lie just outside the control, so the line is put one pixel
        // inside: right 100 draws at x 99.
        CUIRenderer::DrawLine(dc, RECT{p.right - 1, p.top, p.right - 1, p.bottom}, sides.right, border, borderStyle_);
    }
    if (sides.bottom > 0) {
        CUIRenderer::DrawLine(dc, RECT{p.left, p.bottom - 1, p.right, p.bottom - 1}, sides.bottom, border,
                              borderStyle_);
    }
}

void CControlUI::PaintOverlay(HDC, const RECT&) {}

bool CControlUI::IsOpaqueOver(const RECT&) { return false; }

CControlUI* CControlUI::FindControl(FindControlCallback callback, void* data, UINT flags) {
    if ((flags & kFindVisible) != 0 && !IsVisible()) return nullptr;
    if ((flags & kFindEnabled) != 0 && !IsEnabled()) return nullptr;
    // With kFindHitTest the untyped data is read as a POINT, so a caller that sets this flag must
    // pass one, in the same coordinates as position_. PtInRect leaves out the right and bottom
    // edges.
    if ((flags & kFindHitTest) != 0 &&
        (!IsMouseEnabled() || !PtInRect(&position_, *static_cast<const POINT*>(data)))) {
        return nullptr;
    }
    return callback(this, data);
}

void CControlUI::SetVisible(bool visible) {
    if (visible_ == visible) return;
    // IsVisible is compared before and after the change, so a layout is requested just when the
    // result really differs.
    const bool wasVisible = IsVisible();
    visible_ = visible;
    focused_ = false;
    // The focus is given up after visible_ has changed, so code run by SetFocus already sees the
    // new state.
    if (!visible && manager_ != nullptr && manager_->GetFocusControl() == this) manager_->SetFocus(nullptr);
    if (IsVisible() != wasVisible) RequestParentLayout();
}

void CControlUI::SetParentVisible(bool visible) {
    // Records the state and gives up the focus, but requests no layout.
    parentVisible_ = visible;
    if (!visible && manager_ != nullptr && manager_->GetFocusControl() == this) manager_->SetFocus(nullptr);
}

// A control that takes no keyboard (a bar's button) never takes the focus,
// by a click or otherwise: text being typed elsewhere keeps it.
void CControlUI::SetFocus() {
    if (manager_ != nullptr && IsKeyboardEnabled()) manager_->SetFocus(this);
}

}  // namespace Wui
