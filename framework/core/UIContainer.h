#pragma once
// A control that owns an ordered list of children, keeps an inset between
// its edges and them, and can scroll them with a vertical and a horizontal
// scroll bar when its content is larger than its client area. By itself it
// gives every child the whole content rectangle; the layouts built on it
// distribute the space instead.
#include <windows.h>

#include <algorithm>

#include "framework/core/UIControl.h"
#include "framework/core/UIPtrArray.h"
#include "framework/core/UIScrollBar.h"

namespace Wui {

// The item operations of a container, answered by
// GetInterfaceByName("IContainer").
class IContainerUI {
public:
    virtual CControlUI* GetItemAt(int index) const = 0;
    virtual int GetItemIndex(CControlUI* control) const = 0;
    virtual bool SetItemIndex(CControlUI* control, int index) = 0;
    virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* control) = 0;
    virtual bool AddAt(CControlUI* control, int index) = 0;
    virtual bool Remove(CControlUI* control) = 0;
    virtual bool RemoveAt(int index) = 0;
    virtual void RemoveAll() = 0;

protected:
    ~IContainerUI() = default;
};

// Values of the child align (across a vertical layout) and child vertical
// align (across a horizontal one, and along a vertical one).
enum : int {
    kChildAlignLeft = 0,
    kChildAlignCenter = 1,
    kChildAlignRight = 2,
    kChildVAlignTop = 0,
    kChildVAlignCenter = 4,
    kChildVAlignBottom = 8,
};

// A run of children by index, from `first` up to but not including `end`.
struct UIChildSpan {
    int first;
    int end;
};

class CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI();
    ~CContainerUI() override;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;

    // Item operations. The container's own passes (layout, painting,
    // search, binding) call its own versions by name: a list answers the
    // virtual ones for the body that holds its items.
    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetCount() const override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    // The control base's operations, extended to the children and bars.
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool initialize = true) override;
    CUIRect GetClientPos() const override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void Move(SIZE offset, bool invalidate = true) override;
    void SetVisible(bool visible = true) override;
    void SetParentVisible(bool visible) override;
    void SetEnabled(bool enabled = true) override;
    void SetMouseEnabled(bool enabled = true) override;
    CControlUI* FindControl(FindControlCallback callback, void* data, UINT flags) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    bool PaintContent(HDC dc, const RECT& paintRect, CControlUI* stop) override;
    // Opaque where a child it paints is.
    bool IsOpaqueOver(const RECT& area) override;

    // Settings; lengths are stored at 96 DPI and answered scaled.
    virtual CUIRect GetInset() const;
    virtual void SetInset(const RECT& inset);
    virtual int GetChildPadding() const;
    virtual void SetChildPadding(int padding);
    virtual int GetChildAlign() const;
    virtual void SetChildAlign(int align);
    virtual int GetChildVAlign() const;
    virtual void SetChildVAlign(int align);
    virtual bool DeletesRemovedChildren() const;
    virtual void SetDeletesRemovedChildren(bool on);
    virtual bool DefersChildDeletion() const;
    virtual void SetDefersChildDeletion(bool on);
    virtual bool IsMouseChildEnabled() const;
    virtual void SetMouseChildEnabled(bool on);
    // The index of the nearest visible, enabled list item from `index` on
    // (forward) or down from it; -1 when there is none.
    virtual int FindSelectable(int index, bool forward) const;

    // Scrolling: positions and ranges are pairs (cx horizontal, cy vertical).
    virtual SIZE GetScrollPos() const;
    virtual SIZE GetScrollRange() const;
    virtual void SetScrollPos(SIZE position, bool notify = true);
    virtual void SetScrollStepSize(int size);
    virtual int GetScrollStepSize() const;
    virtual void LineUp();
    virtual void LineDown();
    virtual void PageUp();
    virtual void PageDown();
    virtual void ScrollToTop();
    virtual void ScrollToBottom();
    virtual void LineLeft();
    virtual void LineRight();
    virtual void PageLeft();
    virtual void PageRight();
    virtual void ScrollToLeft();
    virtual void ScrollToRight();
    virtual void EnableScrollBar(bool vertical = true, bool horizontal = false);
    virtual CScrollBarUI* GetVerticalScrollBar() const;
    virtual CScrollBarUI* GetHorizontalScrollBar() const;
    // Places a floating child by its float alignment inside the position.
    virtual void SetFloatPos(int index);
    // Shows, sizes or hides the bars for content of the required size laid
    // out in `content`; the layouts call it at the end of their SetPos.
    virtual void UpdateScrollBars(const RECT& content, int requiredWidth, int requiredHeight);

    bool IsFixedScrollBar() const { return fixedScrollBar_; }
    void SetShowScrollBar(bool show);

protected:
    // Raised to the minimum, then lowered to the maximum.
    static int LimitLength(int value, int minimum, int maximum) {
        return std::min(std::max(value, minimum), maximum);
    }
    // The position minus the scaled inset.
    CUIRect GetInsetRect() const;
    // The position minus the inset and the visible bars: children are
    // clipped to it and hit-tested against it.
    CUIRect GetVisibleClientRect() const;
    // The child at the index when the layout is to place it: visible and
    // not floating. A floating child is placed here, by its alignment.
    CControlUI* GetChildToPlace(int index);
    // The children, then the visible bars, as PaintContent paints them after
    // the container's own look; false when `stop` was reached.
    bool PaintItems(HDC dc, const RECT& paintRect, CControlUI* stop);
    // Whether a visible child is painted with the container (all are here).
    virtual bool IsPaintedChild(const CControlUI* child) const;
    // The children that can show in the client area: painting and hit tests
    // look at no others (all of them here).
    virtual UIChildSpan GetChildSpanInSight() const;
    // The container's own removal, whatever a derived class makes of Remove.
    bool RemoveChild(CControlUI* control);
    bool IsBarShown(const CScrollBarUI* bar) const { return bar != nullptr && bar->IsVisible(); }
    // The child padding as stored, not scaled.
    int GetStoredChildPadding() const { return childPadding_; }

private:
    void DisposeChild(CControlUI* control);
    CScrollBarUI* MakeScrollBar(bool horizontal);
    bool InsertChild(CControlUI* control, int index);
    bool ScrollByKey(UIEventRecord& event, bool vertical);
    bool PaintItemsFrom(HDC dc, const RECT& paintRect, CControlUI* stop, int cover);
    bool PaintChildren(HDC dc, const RECT& paintRect, CControlUI* stop, int cover);
    int CoveringChild(const RECT& paintRect, CControlUI* stop);
    int OpaqueChildOver(const RECT& area, CControlUI* stop, const UIChildSpan& span);
    void ScrollBy(int dx, int dy);
    void FinishPendingLayout();
    int GetLineStep() const;
    int GetSideStep() const;
    int GetPageHeight() const;
    int GetPageWidth() const;
    void UpdateScrollBar(CScrollBarUI* bar, const RECT& content, int required);

    CUIPtrArray items_;
    CUIRect inset_;
    int childPadding_ = 0;
    int childAlign_ = kChildAlignLeft;
    int childVAlign_ = kChildVAlignTop;
    bool deletesRemovedChildren_ = true;
    bool defersChildDeletion_ = true;
    bool mouseChildEnabled_ = true;
    int scrollStepSize_ = 0;
    bool fixedScrollBar_ = false;
    bool showScrollBar_ = true;
    CScrollBarUI* verticalBar_ = nullptr;
    CScrollBarUI* horizontalBar_ = nullptr;
    CUIString verticalBarStyle_;
    CUIString horizontalBarStyle_;
};

}  // namespace Wui
