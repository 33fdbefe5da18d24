#pragma once
// A label for running, word-wrapped text whose markup ("showhtml") may hold
// links: it remembers where the last paint drew them, shows the hand cursor
// over them, repaints as the mouse moves between them and reports a click
// on one with "link" (wParam: the link's index in drawing order).
#include <windows.h>

#include "framework/controls/UILabel.h"
#include "framework/core/UIRect.h"
#include "framework/core/UIString.h"

namespace Wui {

class CTextUI : public CLabelUI {
public:
    static constexpr int kMaxLinks = 8;

    CTextUI();

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    void HandleEvent(UIEventRecord& event) override;
    SIZE GetDesiredSize(SIZE available) override;
    void PaintText(HDC dc) override;

    int GetLinkCount() const { return linkCount_; }
    const CUIRect& GetLinkRect(int index) const { return linkRects_[index]; }
    const CUIString& GetLinkTarget(int index) const { return linkTargets_[index]; }
    int GetHoverLink() const { return hoverLink_; }

private:
    // The first link drawn at the point, -1 for none.
    int FindLink(POINT point) const;

    int linkCount_ = 0;
    CUIRect linkRects_[kMaxLinks];
    CUIString linkTargets_[kMaxLinks];
    int hoverLink_ = -1;
};

}  // namespace Wui
