#pragma once
// A windowless scroll bar: two arrow buttons, a track and a draggable thumb,
// vertical or horizontal. A bar owned by a container scrolls it through the
// container's line, page and position operations; a bar on its own keeps
// its own position. It paints with an image for every part and state, or
// in a flat "plain" mode with colours only.
#include <windows.h>

#include "framework/core/UIAxis.h"
#include "framework/core/UIControl.h"

namespace Wui {

class CContainerUI;

class CScrollBarUI : public CControlUI {
public:
    CScrollBarUI();

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void SetVisible(bool visible = true) override;
    void SetEnabled(bool enabled = true) override;
    void SetFocus() override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    bool PaintContent(HDC dc, const RECT& paintRect, CControlUI* stop) override;

    void SetOwner(CContainerUI* owner) { owner_ = owner; }
    bool IsHorizontal() const { return !axis_.vertical; }
    void SetHorizontal(bool horizontal);
    int GetScrollRange() const { return range_; }
    void SetScrollRange(int range);
    int GetScrollPos() const { return scrollPosition_; }
    void SetScrollPos(int position);
    // Never below 1: the owner divides by it.
    int GetLineSize() const { return lineSize_; }
    void SetLineSize(int size) { lineSize_ = size > 0 ? size : 1; }
    void SetShowScrollBar(bool show);

    // The parts as the last SetPos placed them (device pixels).
    const CUIRect& GetButton1Rect() const { return button1_.rect; }
    const CUIRect& GetButton2Rect() const { return button2_.rect; }
    const CUIRect& GetThumbRect() const { return thumb_.rect; }
    UINT GetThumbState() const { return thumb_.state; }
    UINT GetButton1State() const { return button1_.state; }

private:
    // Images of one part, by state: normal, hot, pushed, disabled.
    struct PartImages {
        CUIString normal, hot, pushed, disabled;
    };
    struct Part {
        CUIRect rect;
        UINT state = 0;
        PartImages images;
    };

    int Thickness() const;
    void PlaceParts();
    bool IsPointIn(const Part& part, POINT point) const;
    void StepBack(bool page);
    void StepForward(bool page);
    void PageTowards(POINT point);
    void ApplyThumbDrag();
    void NotifyScroll();
    void OnButtonDown(const UIEventRecord& event);
    void OnButtonUp();
    void OnTimer();
    void OnMouseMove(POINT point);
    void PassOn(UIEventRecord& event);
    // The image text an attribute name such as "thumbhotimage" sets.
    CUIString* FindImageSlot(const wchar_t* name);
    void PaintPlain(HDC dc);
    void PaintImages(HDC dc);
    bool PaintPart(HDC dc, const PartImages& images, UINT& state, const RECT* dest);
    CUIString DestinationOf(const RECT& rect) const;
    RECT RailRect() const;

    bool show_ = true;
    bool plain_ = false;
    DWORD thumbColor_ = 0xFFC9CDD4;
    DWORD thumbHotColor_ = 0xFFA8AEB8;
    DWORD trackColor_ = 0;
    UIAxis axis_{true};
    int range_ = 0;
    int scrollPosition_ = 0;
    int lineSize_ = 8;
    CContainerUI* owner_ = nullptr;
    POINT pressPoint_{};
    int pressPosition_ = 0;
    int dragOffset_ = 0;
    int repeatTicks_ = 0;
    PartImages background_;
    bool showButton1_ = true;
    Part button1_;
    bool showButton2_ = true;
    Part button2_;
    Part thumb_;
    PartImages rail_;
};

}  // namespace Wui
