#pragma once
// Containers that stack their children along one axis: the vertical layout
// from top to bottom, the horizontal one from left to right. Children with
// a size of their own get it, the others share what is left; the content
// size goes to the scroll bars. Either layout can carry a separator, a band
// along one edge that the user drags to resize the layout itself.
#include <windows.h>

#include "framework/core/UIAxis.h"
#include "framework/core/UIContainer.h"

namespace Wui {

// Where the two stacking layouts differ beyond the exchange of the axes.
struct UIStackRule {
    UIAxis axis;
    // The bar along the axis adds its range to the length children share.
    bool sharesScrollRange;
    // A child's size across the axis is its desired size (else its maximum).
    bool crossSizeFromDesired;
    // The separator band never leaves the layout's rectangle.
    bool bandStaysInside;
    const wchar_t* separatorKey;
};

class CStackLayoutUI : public CContainerUI {
public:
    UINT GetInputFlags() const override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintOverlay(HDC dc, const RECT& dirty) override;

    // The separator's band: of the rectangle being dragged when `tracking`
    // and a drag is on, else of the position.
    CUIRect GetSeparatorBand(bool tracking) const;
    bool IsDragging() const { return (dragState_ & kDragging) != 0; }

protected:
    explicit CStackLayoutUI(const UIStackRule& rule) : rule_(rule) {}

private:
    static constexpr UINT kDragging = 0x40;

    void OnSeparatorMove(POINT pointer);
    void StoreLength(int length);

    UIStackRule rule_;
    int separatorSize_ = 0;
    UINT dragState_ = 0;
    POINT lastPointer_{};
    CUIRect tracked_;
    bool immediate_ = false;
};

class CVerticalLayoutUI : public CStackLayoutUI {
public:
    CVerticalLayoutUI();
    static CControlUI* CreateInstance();
    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
};

class CHorizontalLayoutUI : public CStackLayoutUI {
public:
    CHorizontalLayoutUI();
    static CControlUI* CreateInstance();
    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
};

}  // namespace Wui
