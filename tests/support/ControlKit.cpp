/*
 * Supplies a small control tree for tests: a container that owns, places, searches and paints its
 * children, and a probe that logs events before the base class handles them. Managers and
 * positions flow from the container down to the children, while searches and painting walk the
 * child list and stop early on a result. Place sets the float position and fixed size that the
 * container's SetPos later reads. PixelAt reads back what was rendered.
 */
#include "tests/support/ControlKit.h"

#include <algorithm>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace QelixTest {

TestContainer::~TestContainer() {
    for (Wui::CControlUI* child : children_) delete child;
}

void TestContainer::Add(Wui::CControlUI* child) {
    children_.push_back(child);
    // The child is initialized now only if a manager is already known; otherwise that happens when
    // SetManager passes one down.
    child->SetManager(GetManager(), this, GetManager() != nullptr);
    RequestLayout();
}

// Ownership goes back to the caller, because the destructor deletes only children still in the
// list. A control that is not a child leaves everything unchanged and gives false.
bool TestContainer::Remove(Wui::CControlUI* child) {
    const auto found = std::find(children_.begin(), children_.end(), child);
    if (found == children_.end()) return false;
    children_.erase(found);
    RequestLayout();
    return true;
}

Wui::CControlUI* TestContainer::GetItemAt(int index) const {
    return index >= 0 && index < GetCount() ? children_[index] : nullptr;
}

void TestContainer::SetManager(Wui::CPaintManagerUI* manager, Wui::CControlUI* parent, bool initialize) {
    for (Wui::CControlUI* child : children_) child->SetManager(manager, this, initialize);
    CControlUI::SetManager(manager, parent, initialize);
}

// Child positions are relative to this container. In a container at 10, 20, a child with float
// position 5, 5 and fixed size 100 x 30 gets the rectangle 15, 25, 115, 55.
void TestContainer::SetPos(const RECT& rect, bool invalidate) {
    CControlUI::SetPos(rect, invalidate);
    const Wui::CUIRect& own = GetPos();
    for (Wui::CControlUI* child : children_) {
        const POINT at = child->GetFloatPosition();
        const SIZE size = child->GetFixedSize();
        child->SetPos(RECT{own.left + at.x, own.top + at.y, own.left + at.x + size.cx, own.top + at.y + size.cy},
                      false);
    }
}

Wui::CControlUI* TestContainer::FindControl(Wui::FindControlCallback callback, void* data, UINT flags) {
    // A failed visibility, enabled or hit test ends the search for the whole subtree, so the
    // children of a hidden container are not asked either.
    if ((flags & Wui::kFindVisible) != 0 && !IsVisible()) return nullptr;
    if ((flags & Wui::kFindEnabled) != 0 && !IsEnabled()) return nullptr;
    const bool hitTest = (flags & Wui::kFindHitTest) != 0;
    if (hitTest && !PtInRect(&GetPos(), *static_cast<const POINT*>(data))) return nullptr;
    // Here a non-null callback result means skip this subtree: null goes back to the caller, whose
    // search can then go on with the siblings.
    if ((flags & Wui::kFindUpdateTest) != 0 && callback(this, data) != nullptr) return nullptr;
    // A container with the mouse disabled does not answer a hit test itself, but its children
    // still can.
    const bool answersItself = !hitTest || IsMouseEnabled();
    if ((flags & Wui::kFindMeFirst) != 0 && answersItself) {
        if (Wui::CControlUI* found = callback(this, data)) return found;
    }
    const bool topFirst = (flags & Wui::kFindTopFirst) != 0;
    for (int i = 0; i < GetCount(); ++i) {
        // Later children are painted over earlier ones, so walking backwards finds the topmost
        // first. With three children the order is 2, 1, 0.
        Wui::CControlUI* child = children_[topFirst ? GetCount() - 1 - i : i];
        if (Wui::CControlUI* found = child->FindControl(callback, data, flags)) return found;
    }
    if ((flags & Wui::kFindMeFirst) == 0 && answersItself) return callback(this, data);
    return nullptr;
}

// False means painting has to stop, and it is handed up at once so that nothing after the stop
// control is drawn.
bool TestContainer::PaintContent(HDC dc, const RECT& paintRect, Wui::CControlUI* stop) {
    if (!CControlUI::PaintContent(dc, paintRect, stop)) return false;
    for (Wui::CControlUI* child : children_) {
        if (child->IsVisible() && !child->Paint(dc, paintRect, stop)) return false;
    }
    return true;
}

ProbeControl::ProbeControl(const wchar_t* name, EventLog* log, UINT inputFlags)
    : log_(log), inputFlags_(inputFlags) {
    SetName(name);
}

void ProbeControl::HandleEvent(Wui::UIEventRecord& event) {
    // The event is copied before the base handles it, so the log shows it as it arrived. A null
    // log turns logging off.
    if (log_ != nullptr) log_->push_back(LoggedEvent{GetName().GetData(), event});
    CControlUI::HandleEvent(event);
}

void ProbeControl::PaintText(HDC dc) {
    const Wui::CUIString text = GetText();
    if (text.IsEmpty() || GetManager() == nullptr) return;
    RECT area = GetPos();
    Wui::CUIRenderer::DrawPlainText(dc, GetManager(), area, text.GetData(), 0xFF202020, -1,
                                    DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

const wchar_t* EventTypeName(Wui::UIEventType type) {
    using Wui::UIEventType;
    switch (type) {
        case UIEventType::KeyDown: return L"KeyDown";
        case UIEventType::KeyUp: return L"KeyUp";
        case UIEventType::Char: return L"Char";
        case UIEventType::SysKey: return L"SysKey";
        case UIEventType::MouseMove: return L"MouseMove";
        case UIEventType::MouseLeave: return L"MouseLeave";
        case UIEventType::MouseEnter: return L"MouseEnter";
        case UIEventType::MouseHover: return L"MouseHover";
        case UIEventType::ButtonDown: return L"ButtonDown";
        case UIEventType::ButtonUp: return L"ButtonUp";
        case UIEventType::RightButtonDown: return L"RightButtonDown";
        case UIEventType::RightButtonUp: return L"RightButtonUp";
        case UIEventType::MiddleButtonDown: return L"MiddleButtonDown";
        case UIEventType::MiddleButtonUp: return L"MiddleButtonUp";
        case UIEventType::DoubleClick: return L"DoubleClick";
        case UIEventType::ContextMenu: return L"ContextMenu";
        case UIEventType::ScrollWheel: return L"ScrollWheel";
        case UIEventType::KillFocus: return L"KillFocus";
        case UIEventType::SetFocus: return L"SetFocus";
        case UIEventType::WindowSize: return L"WindowSize";
        case UIEventType::SetCursor: return L"SetCursor";
        case UIEventType::Timer: return L"Timer";
    }
    return L"?";
}

std::vector<std::wstring> Describe(const EventLog& log) {
    std::vector<std::wstring> lines;
    for (const LoggedEvent& entry : log) lines.push_back(entry.control + L":" + EventTypeName(entry.event.type));
    return lines;
}

uint32_t PixelAt(HBITMAP dib, int x, int y) {
    GdiFlush();
    DIBSECTION section{};
    // Only a DIB section fills the whole structure; for other bitmaps, or another depth than 32
    // bits, the answer is 0.
    if (GetObjectW(dib, sizeof section, &section) != sizeof section || section.dsBm.bmBitsPixel != 32) return 0;
    const int height = section.dsBm.bmHeight;
    // A positive height means the bottom row is stored first: in a bitmap 10 rows high, y = 0 is
    // then row 9.
    const int row = section.dsBmih.biHeight > 0 ? height - 1 - y : y;
    const auto* bits = static_cast<const uint32_t*>(section.dsBm.bmBits);
    return bits[static_cast<size_t>(row) * section.dsBm.bmWidth + x];
}

Wui::CControlUI* Place(Wui::CControlUI* control, int x, int y, int width, int height) {
    control->SetFloatPosition(x, y);
    control->SetFixedWidth(width);
    control->SetFixedHeight(height);
    return control;
}

}  // namespace QelixTest
