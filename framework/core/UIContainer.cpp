// The container's children: item operations, settings and attributes, and
// the control base's operations carried over to the subtree (binding,
// visibility, enabling, search, events and painting).
#include "framework/core/UIContainer.h"

#include <algorithm>
#include <cwchar>
#include <optional>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace Wui {

namespace {

// A rectangle clip that is closed on every way out of a paint.
class ScopedClip {
public:
    // Suspend, Resume and the destructor all work from the record filled here, so the object has
    // to be gone before the device context is.
    ScopedClip(HDC dc, const RECT& rect) : dc_(dc) { CUIRenderer::BeginRectClip(dc, rect, record_); }
    ~ScopedClip() { CUIRenderer::EndClip(record_); }
    // A copy would end the same clip a second time.
    ScopedClip(const ScopedClip&) = delete;
    ScopedClip& operator=(const ScopedClip&) = delete;

    // The clip that was in force before this one, until Resume.
    void Suspend() { CUIRenderer::UseSavedClip(dc_, record_); }
    void Resume() {
        // The earlier clip is selected first and then narrowed by this object's own region, so the
        // result is the same whatever was selected in between, and never reaches beyond the clip
        // that was in force before.
        CUIRenderer::UseSavedClip(dc_, record_);
        ExtSelectClipRgn(dc_, record_.ownRegion, RGN_AND);
    }

private:
    HDC dc_;
    UIClipRecord record_;
};

// Rectangles that only touch do not meet, as the right and bottom edges lie outside: {0,0,10,10}
// and {10,0,20,10} give false. An empty rectangle meets nothing.
bool Meets(const RECT& a, const RECT& b) {
    RECT common;
    return IntersectRect(&common, &a, &b) != FALSE;
}

}  // namespace

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
    // With deferral off, DisposeChild deletes the children here instead of queueing them with the
    // manager. Children still outlive the container when deletesRemovedChildren_ is off; whoever
    // turned that off has to delete them.
    defersChildDeletion_ = false;
    CContainerUI::RemoveAll();
    // The bars are not in items_, so RemoveAll does not reach them and they are deleted
    // separately.
    delete verticalBar_;
    delete horizontalBar_;
}

CControlUI* CContainerUI::CreateInstance() { return new CContainerUI(); }

const wchar_t* CContainerUI::GetClassName() const { return L"ContainerUI"; }

void* CContainerUI::GetInterfaceByName(const wchar_t* name) {
    // The answer travels as void*, and the two bases lie at different addresses in the object. A
    // caller must therefore cast it back to exactly the type that belongs to the name it asked
    // for: IContainerUI for this one, CContainerUI for the next.
    if (name != nullptr && IsAttributeName(name, L"IContainer")) return static_cast<IContainerUI*>(this);
    if (name != nullptr && IsAttributeName(name, L"Container")) return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterfaceByName(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const { return static_cast<CControlUI*>(items_.GetAt(index)); }

int CContainerUI::GetItemIndex(CControlUI* control) const { return items_.Find(control); }

// The index counts in the list without the moved child, since that is taken out first. With
// children A, B, C, moving A to index 2 gives B, C, A. The child keeps its manager and parent, as
// only its place in the list changes.
bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
    const int from = items_.Find(control);
    if (from < 0) return false;
    RequestLayout();
    items_.RemoveAt(from);
    if (items_.InsertAt(index, control)) return true;
    items_.InsertAt(from, control);  // an index out of range leaves the child where it was
    return false;
}

int CContainerUI::GetCount() const { return items_.GetSize(); }

bool CContainerUI::Add(CControlUI* control) { return InsertChild(control, CContainerUI::GetCount()); }

bool CContainerUI::AddAt(CControlUI* control, int index) { return InsertChild(control, index); }

// A bad index is refused before the control is bound, so the caller keeps
// a control that nothing else refers to.
bool CContainerUI::InsertChild(CControlUI* control, int index) {
    // An index equal to the count is allowed and appends, which is how Add uses it.
    if (control == nullptr || index < 0 || index > CContainerUI::GetCount()) return false;
    // A container that has no manager yet leaves the child unbound; SetManager binds it later
    // along with the other children.
    if (CPaintManagerUI* manager = GetManager()) manager->BindControlTree(control, this);
    if (IsVisible()) {
        RequestLayout();
    } else {
        // While the container is hidden no layout is asked for. The child is told that its parent
        // is hidden, and SetVisible requests the layout once the container is shown.
        control->SetParentVisible(false);
    }
    return items_.InsertAt(index, control);
}

bool CContainerUI::Remove(CControlUI* control) { return RemoveChild(control); }

bool CContainerUI::RemoveAt(int index) { return RemoveChild(CContainerUI::GetItemAt(index)); }

bool CContainerUI::RemoveChild(CControlUI* control) {
    // The index is found before the child is disposed of, because afterwards the pointer may refer
    // to a deleted control. From then on the entry is removed by index alone. Null or a control
    // that is not a child gives -1 and changes nothing.
    const int index = control != nullptr ? items_.Find(control) : -1;
    if (index < 0) return false;
    RequestLayout();
    DisposeChild(control);
    return items_.RemoveAt(index);
}

void CContainerUI::RemoveAll() {
    // The list stays whole while the children are disposed of and is emptied in one go, so the
    // indexes do not shift under the loop. The scroll bars stay.
    for (int i = 0; i < CContainerUI::GetCount(); ++i) DisposeChild(CContainerUI::GetItemAt(i));
    items_.Empty();
    RequestLayout();
}

void CContainerUI::DisposeChild(CControlUI* control) {
    // A removed child has one of three fates: it is left to the caller, queued with the manager,
    // or deleted at once. Queueing matters when a child is removed from within its own event
    // handler, where deleting it here would destroy an object still in use. Without a manager
    // there is no queue, so deletion is immediate.
    if (!deletesRemovedChildren_) return;
    if (defersChildDeletion_ && GetManager() != nullptr) {
        GetManager()->QueueControlForDeletion(control);
    } else {
        delete control;
    }
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool initialize) {
    // Children and bars get this container as their parent; the `parent` argument is meant for the
    // container itself, which is bound last.
    for (int i = 0; i < CContainerUI::GetCount(); ++i) {
        CContainerUI::GetItemAt(i)->SetManager(manager, this, initialize);
    }
    if (verticalBar_ != nullptr) verticalBar_->SetManager(manager, this, initialize);
    if (horizontalBar_ != nullptr) horizontalBar_->SetManager(manager, this, initialize);
    CControlUI::SetManager(manager, parent, initialize);
}

void CContainerUI::Move(SIZE offset, bool invalidate) {
    CControlUI::Move(offset, invalidate);
    // Hidden bars and children are not shifted and keep their old coordinates, so they rely on a
    // layout to place them when they are shown again.
    for (CScrollBarUI* bar : {verticalBar_, horizontalBar_}) {
        if (IsBarShown(bar)) bar->Move(offset, invalidate);
    }
    for (int i = 0; i < CContainerUI::GetCount(); ++i) {
        CControlUI* child = CContainerUI::GetItemAt(i);
        if (child->IsVisible()) child->Move(offset, invalidate);
    }
}

void CContainerUI::SetVisible(bool visible) {
    // The container's own flag is compared, not IsVisible, which also takes the parent into
    // account. Under a hidden parent a change of the flag must still be recorded.
    if (GetVisibleFlag() == visible) return;
    CControlUI::SetVisible(visible);
    for (int i = 0; i < CContainerUI::GetCount(); ++i) CContainerUI::GetItemAt(i)->SetParentVisible(IsVisible());
    // Children are skipped while hidden: one placed meanwhile (a floating
    // message placed, then shown, by its owner) lays them out now.
    RequestLayout();
}

void CContainerUI::SetParentVisible(bool visible) {
    CControlUI::SetParentVisible(visible);
    // The children receive the combined result rather than `visible`: when the parent is shown but
    // this container is itself hidden, its subtree stays hidden.
    for (int i = 0; i < CContainerUI::GetCount(); ++i) CContainerUI::GetItemAt(i)->SetParentVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool enabled) {
    if (IsEnabled() == enabled) return;
    CControlUI::SetEnabled(enabled);
    // The state is written to each child, so enabling the container also enables a child that had
    // been disabled on its own. The test above keeps a repeated call from doing this.
    for (int i = 0; i < CContainerUI::GetCount(); ++i) CContainerUI::GetItemAt(i)->SetEnabled(enabled);
}

// Only the bars follow this setting. Children can still be hit while the container itself ignores
// the mouse; SetMouseChildEnabled is what shuts them out.
void CContainerUI::SetMouseEnabled(bool enabled) {
    if (verticalBar_ != nullptr) verticalBar_->SetMouseEnabled(enabled);
    if (horizontalBar_ != nullptr) horizontalBar_->SetMouseEnabled(enabled);
    CControlUI::SetMouseEnabled(enabled);
}

CUIRect CContainerUI::GetInset() const {
    // Scaling happens on reading, so the answer must not be passed back to SetInset: a stored 10
    // reads as 15 at 144 DPI, and storing that 15 would make the next read larger again.
    return CUIRect(Scale(inset_.left), Scale(inset_.top), Scale(inset_.right), Scale(inset_.bottom));
}

void CContainerUI::SetInset(const RECT& inset) {
    inset_ = inset;
    RequestLayout();
}

int CContainerUI::GetChildPadding() const { return Scale(childPadding_); }

void CContainerUI::SetChildPadding(int padding) {
    childPadding_ = padding;
    RequestLayout();
}

int CContainerUI::GetChildAlign() const { return childAlign_; }

void CContainerUI::SetChildAlign(int align) {
    childAlign_ = align;
    RequestLayout();
}

int CContainerUI::GetChildVAlign() const { return childVAlign_; }

void CContainerUI::SetChildVAlign(int align) {
    childVAlign_ = align;
    RequestLayout();
}

bool CContainerUI::DeletesRemovedChildren() const { return deletesRemovedChildren_; }
void CContainerUI::SetDeletesRemovedChildren(bool on) { deletesRemovedChildren_ = on; }
bool CContainerUI::DefersChildDeletion() const { return defersChildDeletion_; }
void CContainerUI::SetDefersChildDeletion(bool on) { defersChildDeletion_ = on; }
bool CContainerUI::IsMouseChildEnabled() const { return mouseChildEnabled_; }
void CContainerUI::SetMouseChildEnabled(bool on) { mouseChildEnabled_ = on; }

// An index out of range is clamped first. The search forward does not wrap, but the one backward
// falls back to a search from the start: among five children where only 4 qualifies, going back
// from 2 tries 2, 1, 0 and then finds 4. Where only 1 qualifies, going forward from 3 gives -1.
int CContainerUI::FindSelectable(int index, bool forward) const {
    const int count = CContainerUI::GetCount();
    if (count == 0) return -1;
    index = std::clamp(index, 0, count - 1);
    auto selectable = [this](int i) {
        CControlUI* child = CContainerUI::GetItemAt(i);
        return child->GetInterfaceByName(L"ListItem") != nullptr && child->IsVisible() && child->IsEnabled();
    };
    if (forward) {
        for (int i = index; i < count; ++i) {
            if (selectable(i)) return i;
        }
        return -1;
    }
    for (int i = index; i >= 0; --i) {
        if (selectable(i)) return i;
    }
    return FindSelectable(0, true);
}

void CContainerUI::SetShowScrollBar(bool show) {
    showScrollBar_ = show;
    if (verticalBar_ != nullptr) verticalBar_->SetShowScrollBar(show);
    if (horizontalBar_ != nullptr) horizontalBar_->SetShowScrollBar(show);
}

void CContainerUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    // The comparisons below need a real string, so null is read as empty text.
    if (value == nullptr) value = L"";
    if (IsAttributeName(name, L"inset")) {
        LONG inset[4] = {0, 0, 0, 0};
        ReadIntegers(value, inset, 4);
        SetInset(RECT{inset[0], inset[1], inset[2], inset[3]});
    } else if (IsAttributeName(name, L"mousechild")) {
        SetMouseChildEnabled(IsTrueText(value));
    } else if (IsAttributeName(name, L"vscrollbar")) {
        // EnableScrollBar sets both bars at once, so the present state of the other one is passed
        // along to keep it as it is.
        EnableScrollBar(IsTrueText(value), GetHorizontalScrollBar() != nullptr);
    } else if (IsAttributeName(name, L"vscrollbarstyle")) {
        verticalBarStyle_.Assign(value);
        // A style needs a bar to apply to, so giving one also turns the bar on, whatever the order
        // of the attributes in the layout.
        EnableScrollBar(true, GetHorizontalScrollBar() != nullptr);
        GetVerticalScrollBar()->ApplyAttributeString(value);  // a style's name, or the attributes themselves
    } else if (IsAttributeName(name, L"hscrollbar")) {
        EnableScrollBar(GetVerticalScrollBar() != nullptr, IsTrueText(value));
    } else if (IsAttributeName(name, L"hscrollbarstyle")) {
        horizontalBarStyle_.Assign(value);
        EnableScrollBar(GetVerticalScrollBar() != nullptr, true);
        GetHorizontalScrollBar()->ApplyAttributeString(value);
    } else if (IsAttributeName(name, L"childpadding")) {
        SetChildPadding(ReadInteger(value));
    } else if (std::wcscmp(name, L"childalign") == 0) {
        if (std::wcscmp(value, L"left") == 0) childAlign_ = kChildAlignLeft;
        if (std::wcscmp(value, L"center") == 0) childAlign_ = kChildAlignCenter;
        if (std::wcscmp(value, L"right") == 0) childAlign_ = kChildAlignRight;
    } else if (std::wcscmp(name, L"childvalign") == 0) {
        if (std::wcscmp(value, L"top") == 0) childVAlign_ = kChildVAlignTop;
        if (std::wcscmp(value, L"vcenter") == 0) childVAlign_ = kChildVAlignCenter;
        if (std::wcscmp(value, L"bottom") == 0) childVAlign_ = kChildVAlignBottom;
    } else if (IsAttributeName(name, L"scrollstepsize")) {
        SetScrollStepSize(ReadInteger(value));
    } else if (IsAttributeName(name, L"fixedscrollbar")) {
        fixedScrollBar_ = IsTrueText(value);
        Invalidate();
    } else if (IsAttributeName(name, L"showscrollbar")) {
        SetShowScrollBar(IsTrueText(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

CControlUI* CContainerUI::FindControl(FindControlCallback callback, void* data, UINT flags) {
    if ((flags & kFindVisible) != 0 && !IsVisible()) return nullptr;
    if ((flags & kFindEnabled) != 0 && !IsEnabled()) return nullptr;
    const bool hitTest = (flags & kFindHitTest) != 0;
    const POINT* point = static_cast<const POINT*>(data);
    // With the hit test flag `data` must point to a POINT; without it `data` belongs to the
    // callback and is not read here.
    if (hitTest && !PtInRect(&GetPos(), *point)) return nullptr;
    // In this mode an answer from the callback does not count as a find: it cuts the search off,
    // and neither the bars nor the children are visited.
    if ((flags & kFindUpdateTest) != 0 && callback(this, data) != nullptr) return nullptr;

    // In a hit test, a container that ignores the mouse offers neither itself nor its bars, yet
    // its children are still searched.
    const bool answersItself = !hitTest || IsMouseEnabled();
    if ((flags & kFindMeFirst) != 0 && answersItself) {
        if (CControlUI* found = callback(this, data)) return found;
    }
    if (answersItself) {
        for (CScrollBarUI* bar : {verticalBar_, horizontalBar_}) {
            if (bar == nullptr) continue;
            if (CControlUI* found = bar->FindControl(callback, data, flags)) return found;
        }
    }
    if (!hitTest || mouseChildEnabled_) {
        const bool topFirst = (flags & kFindTopFirst) != 0;
        // The list is read afresh at each step: a callback may change it. A
        // point can only be over the children in sight, and only they need
        // their pending layout now (the others get it as they come into sight).
        const bool inSightOnly = hitTest || (flags & kFindUpdateTest) != 0;
        // Later children are painted over earlier ones, so the topmost is the last. For a span
        // from 2 to 5, top first visits 4, 3, 2 and the other order 2, 3, 4.
        for (int step = 0;; ++step) {
            const UIChildSpan span = inSightOnly ? GetChildSpanInSight() : UIChildSpan{0, CContainerUI::GetCount()};
            if (step >= span.end - span.first) break;
            CControlUI* child = CContainerUI::GetItemAt(topFirst ? span.end - 1 - step : span.first + step);
            CControlUI* found = child->FindControl(callback, data, flags);
            if (found == nullptr) continue;
            // A control found under the point may be scrolled partly out of the client area, where
            // it is clipped away. Such a find is dropped and the search goes on with the next
            // child; floating controls are exempt, as they are painted outside that area too.
            if (!hitTest || found->IsFloat()) return found;
            const CUIRect client = GetVisibleClientRect();
            if (PtInRect(&client, *point)) return found;
        }
    }
    // Without kFindMeFirst the container is asked last, so a matching descendant wins over it.
    if ((flags & kFindMeFirst) == 0 && answersItself) return callback(this, data);
    return nullptr;
}

void CContainerUI::HandleEvent(UIEventRecord& event) {
    if (!IsMouseEnabled() && IsMouseEvent(event.type)) {
        // A container that ignores the mouse hands mouse events up; at the root, the control base
        // takes them.
        if (GetParent() != nullptr) {
            GetParent()->HandleEvent(event);
        } else {
            CControlUI::HandleEvent(event);
        }
        return;
    }
    if (event.type == UIEventType::SetFocus || event.type == UIEventType::KillFocus) {
        SetFocused(event.type == UIEventType::SetFocus);
        return;
    }
    // The vertical bar is asked first and takes every key that ScrollByKey knows. The horizontal
    // one therefore gets them only when the vertical one is hidden or disabled, and then up and
    // down scroll left and right.
    if (IsBarShown(verticalBar_) && verticalBar_->IsEnabled() && ScrollByKey(event, true)) return;
    if (IsBarShown(horizontalBar_) && horizontalBar_->IsEnabled() && ScrollByKey(event, false)) return;
    CControlUI::HandleEvent(event);
}

// Keys and wheel turns scroll along the given bar; false when the event
// means nothing to it.
bool CContainerUI::ScrollByKey(UIEventRecord& event, bool vertical) {
    if (event.type == UIEventType::KeyDown) {
        switch (event.key) {
            case VK_PRIOR: vertical ? PageUp() : PageLeft(); return true;
            case VK_NEXT: vertical ? PageDown() : PageRight(); return true;
            case VK_END: vertical ? ScrollToBottom() : ScrollToRight(); return true;
            case VK_HOME: vertical ? ScrollToTop() : ScrollToLeft(); return true;
            case VK_UP: vertical ? LineUp() : LineLeft(); return true;
            case VK_DOWN: vertical ? LineDown() : LineRight(); return true;
            default: return false;
        }
    }
    if (event.type == UIEventType::ScrollWheel) {
        // The low word is read as a scroll bar code giving the direction, so whoever raises the
        // event has to put SB_LINEUP or SB_LINEDOWN there.
        switch (LOWORD(event.wParam)) {
            case SB_LINEUP: vertical ? LineUp() : LineLeft(); return true;
            case SB_LINEDOWN: vertical ? LineDown() : LineRight(); return true;
            default: return false;
        }
    }
    return false;
}

bool CContainerUI::PaintContent(HDC dc, const RECT& paintRect, CControlUI* stop) {
    RECT own;
    // True means that painting may go on, so having nothing to paint counts as success; false is
    // kept for having reached `stop`.
    if (!IntersectRect(&own, &paintRect, &GetPos())) return true;
    ScopedClip outer(dc, own);
    // A child that paints all of it over leaves the container's own look
    // unseen (a picture filling its box). Painting that stops at a control
    // may leave such a child unpainted.
    const int cover = CoveringChild(paintRect, stop);
    // With no `stop` and child 2 covering the area, the base is skipped and painting begins at
    // child 2. A `cover` of -1 paints everything.
    if (stop != nullptr || cover < 0) CControlUI::PaintContent(dc, paintRect, stop);
    return PaintItemsFrom(dc, paintRect, stop, cover);
}

bool CContainerUI::IsOpaqueOver(const RECT& area) {
    // One child must cover the whole area by itself: two that cover half each do not make the
    // container opaque.
    return CUIRect(GetPos()).Encloses(area) && OpaqueChildOver(area, nullptr, GetChildSpanInSight()) >= 0;
}

bool CContainerUI::IsPaintedChild(const CControlUI*) const { return true; }

UIChildSpan CContainerUI::GetChildSpanInSight() const { return UIChildSpan{0, CContainerUI::GetCount()}; }

bool CContainerUI::PaintItems(HDC dc, const RECT& paintRect, CControlUI* stop) {
    return PaintItemsFrom(dc, paintRect, stop, CoveringChild(paintRect, stop));
}

bool CContainerUI::PaintItemsFrom(HDC dc, const RECT& paintRect, CControlUI* stop, int cover) {
    // The bars come after the children so that they lie on top of them. When a child reached
    // `stop`, the bars are not painted at all.
    if (CContainerUI::GetCount() > 0 && !PaintChildren(dc, paintRect, stop, cover)) return false;
    for (CScrollBarUI* bar : {verticalBar_, horizontalBar_}) {
        if (!IsBarShown(bar)) continue;
        // This comes before the test against the paint rectangle, so painting ends at the bar even
        // when the bar lies outside it.
        if (bar == stop) return false;
        if (Meets(paintRect, bar->GetPos()) && !bar->Paint(dc, paintRect, stop)) return false;
    }
    return true;
}

// Children are clipped to the client area; floating ones may draw anywhere
// on the container, so the container's own clip is in force for them. The
// client clip is lifted for a run of floating children at once (and put
// back for the next child that is not floating), as selecting clips costs
// more than painting many small children. Children wholly under a later
// sibling that is opaque there (`cover`) are left out (a picture under a
// layer that shows all of it dimmed, say).
bool CContainerUI::PaintChildren(HDC dc, const RECT& paintRect, CControlUI* stop, int cover) {
    const CUIRect client = GetVisibleClientRect();
    RECT inner;
    std::optional<ScopedClip> clientClip;
    // When no part of the client area needs painting the clip stays empty. The loop then passes
    // over the ordinary children and paints only floating ones.
    if (IntersectRect(&inner, &paintRect, &client)) clientClip.emplace(dc, inner);
    bool suspended = false;
    auto useClientClip = [&clientClip, &suspended](bool on) {
        // Nothing is done when the clip is already in the wanted state. For the children float,
        // float, ordinary, it is suspended once, left alone for the second, and resumed for the
        // third.
        if (!clientClip || suspended != on) return;
        on ? clientClip->Resume() : clientClip->Suspend();
        suspended = !on;
    };
    const UIChildSpan span = GetChildSpanInSight();
    // A `cover` of -1 starts at the span's first child; with a span from 3 and a `cover` of 5,
    // children 3 and 4 are left out. CoveringChild looks only before `stop`, so the jump cannot
    // skip past it.
    for (int i = std::max(span.first, cover); i < span.end; ++i) {
        CControlUI* child = CContainerUI::GetItemAt(i);
        // Checked before visibility, so that a hidden `stop` ends the painting too.
        if (child == stop) return false;
        if (!child->IsVisible() || !IsPaintedChild(child) || !Meets(paintRect, child->GetPos())) continue;
        if (child->IsFloat()) {
            if (!Meets(GetPos(), child->GetPos())) continue;
            useClientClip(false);
            if (!child->Paint(dc, paintRect, stop)) return false;
        } else if (clientClip && Meets(client, child->GetPos())) {
            useClientClip(true);
            if (!child->Paint(dc, paintRect, stop)) return false;
        }
    }
    return true;
}

// The last child painted before `stop` that is opaque over all of the
// container's part of `paintRect`, or -1.
int CContainerUI::CoveringChild(const RECT& paintRect, CControlUI* stop) {
    RECT area;
    // Only the part inside the container has to be covered, since the clip set in PaintContent
    // keeps painting within it.
    if (!IntersectRect(&area, &paintRect, &GetPos())) return -1;
    return OpaqueChildOver(area, stop, GetChildSpanInSight());
}

// The last child painted before `stop` that is opaque over all of `area`, or
// -1. A non-floating child covers no more than the client area.
int CContainerUI::OpaqueChildOver(const RECT& area, CControlUI* stop, const UIChildSpan& span) {
    const bool withinClient = GetVisibleClientRect().Encloses(area);
    // After the loop below, `end` is the index of `stop`, or the span's end when `stop` is null or
    // not among these children.
    int end = span.first;
    while (end < span.end && CContainerUI::GetItemAt(end) != stop) ++end;
    // Going from the top down finds the latest covering child, which lets the most siblings
    // beneath it be left out.
    for (int i = end - 1; i >= span.first; --i) {
        CControlUI* child = CContainerUI::GetItemAt(i);
        if (!child->IsVisible() || !IsPaintedChild(child) || (!child->IsFloat() && !withinClient)) continue;
        // A child that is a container answers through its own children, so the search goes down
        // the subtree.
        if (child->IsOpaqueOver(area)) return i;
    }
    return -1;
}

}  // namespace Wui
