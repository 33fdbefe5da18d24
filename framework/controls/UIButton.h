/*
 * Holds one word of state bits beside a set of optional looks for each state, and the overridden
 * paint methods combine the two. A look that is unset (0 for a colour, -1 for a font, empty text
 * for an image) leaves the choice to another state or to the label. Derived controls can replace
 * the state bits through the protected members and reuse the painting.
 */
#pragma once
// The push button: a label that follows the mouse and the keyboard in its
// state bits, paints colours, border, images, text colour and font by
// state, and sends "click" when it is activated. A click can also select a
// page of a named tab layout.
#include <windows.h>

#include "framework/controls/UILabel.h"
#include "framework/controls/UIStateImages.h"

namespace Wui {

class CButtonUI : public CLabelUI {
public:
    CButtonUI();

    // Allocates the button with new and attaches it to no parent or manager.
    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    bool Activate() override;
    void SetEnabled(bool enabled = true) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintBackgroundColor(HDC dc) override;
    void PaintStateImage(HDC dc) override;
    void PaintForegroundImage(HDC dc) override;
    void PaintText(HDC dc) override;
    void PaintBorder(HDC dc) override;

    virtual const wchar_t* GetNormalImage() const;
    virtual void SetNormalImage(const wchar_t* image);
    virtual const wchar_t* GetHotImage() const;
    virtual void SetHotImage(const wchar_t* image);
    virtual const wchar_t* GetPushedImage() const;
    virtual void SetPushedImage(const wchar_t* image);
    virtual const wchar_t* GetFocusedImage() const;
    virtual void SetFocusedImage(const wchar_t* image);
    virtual const wchar_t* GetDisabledImage() const;
    virtual void SetDisabledImage(const wchar_t* image);
    virtual const wchar_t* GetHotForeImage() const;
    virtual void SetHotForeImage(const wchar_t* image);
    virtual const wchar_t* GetPushedForeImage() const;
    virtual void SetPushedForeImage(const wchar_t* image);
    virtual const wchar_t* GetStateImage() const;
    virtual void SetStateImage(const wchar_t* image);

    UINT GetButtonState() const { return state_; }
    void SetHotBkColor(DWORD color);
    DWORD GetHotBkColor() const { return hotBkColor_; }
    void SetPushedBkColor(DWORD color);
    void SetDisabledBkColor(DWORD color);
    // The text colour setters only store the value, which shows at the next paint; the background
    // and font setters ask for a repaint themselves.
    void SetHotTextColor(DWORD color) { hotTextColor_ = color; }
    DWORD GetHotTextColor() const { return hotTextColor_; }
    void SetPushedTextColor(DWORD color) { pushedTextColor_ = color; }
    DWORD GetPushedTextColor() const { return pushedTextColor_; }
    void SetFocusedTextColor(DWORD color) { focusedTextColor_ = color; }
    DWORD GetFocusedTextColor() const { return focusedTextColor_; }
    void SetHotFont(int id);
    int GetHotFont() const { return hotFont_; }
    void SetPushedFont(int id);
    int GetPushedFont() const { return pushedFont_; }
    void SetFocusedFont(int id);
    int GetFocusedFont() const { return focusedFont_; }
    int GetStateCount() const { return stateCount_; }
    void SetStateCount(int count);
    int GetBindTabIndex() const { return bindTabIndex_; }
    void BindTabIndex(int index);
    const CUIString& GetBindTabLayoutName() const { return bindTabLayoutName_; }
    void BindTabLayoutName(const wchar_t* name) { bindTabLayoutName_.Assign(name); }

protected:
    // The focused and disabled bits follow the control.
    void RefreshFocusAndEnabledBits();
    // Replaces the whole word without a repaint. To change one bit, start from GetButtonState(),
    // or a press under way loses its captured bit.
    void SetButtonState(UINT state) { state_ = state; }

private:
    void CutStateSprite();
    void SelectBoundTabPage();

    // A combination of kState bits; several can be set at once, such as hot, pushed and captured
    // during a press.
    UINT state_ = 0;
    int hotFont_ = -1;
    int pushedFont_ = -1;
    int focusedFont_ = -1;
    // In this and the other colours by state 0 means unset, so a colour value of 0 cannot be
    // chosen for a state.
    DWORD hotBkColor_ = 0;
    DWORD pushedBkColor_ = 0;
    DWORD disabledBkColor_ = 0;
    DWORD hotTextColor_ = 0;
    DWORD pushedTextColor_ = 0;
    DWORD focusedTextColor_ = 0;
    DWORD hotBorderColor_ = 0;
    DWORD pushedBorderColor_ = 0;
    DWORD disabledBorderColor_ = 0;
    // Either set directly or filled with column 0 of the sprite; the sprite is cut only while this
    // is empty.
    CUIString normalImage_;
    CUIString hotImage_;
    CUIString hotForeImage_;
    CUIString pushedImage_;
    CUIString pushedForeImage_;
    CUIString focusedImage_;
    CUIString disabledImage_;
    // The number of columns in stateImage_; with 0 or 1 the cut fills no hot, pushed or disabled
    // image.
    int stateCount_ = 0;
    CUIString stateImage_;
    // -1 means that no page is bound. BindTabIndex() takes no negative value, so once set it stays
    // 0 or more.
    int bindTabIndex_ = -1;
    CUIString bindTabLayoutName_;
};

}  // namespace Wui
