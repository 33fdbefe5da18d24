#pragma once
// A box that records a key combination. While it has the focus it places
// the system's hot-key control over itself (painted by the box) and takes
// every combination typed there, shown by the keyboard layout's key names,
// for example "Ctrl + Shift + A". Each change is reported with
// "textchanged"; Enter there sends "return".
#include <windows.h>

#include "framework/controls/UILabel.h"
#include "framework/core/UIString.h"
#include "framework/extra/UINativeField.h"

namespace Wui {

class CHotKeyWnd;

class CHotKeyUI : public CLabelUI {
public:
    CHotKeyUI();
    ~CHotKeyUI() override;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    // Also puts the text into the open native box.
    void SetText(const wchar_t* text) override;
    void SetVisible(bool visible = true) override;
    void SetParentVisible(bool visible) override;
    void SetEnabled(bool enabled = true) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE GetDesiredSize(SIZE available) override;
    void PaintStateImage(HDC dc) override;
    void PaintText(HDC dc) override;

    WORD GetVirtualKey() const { return virtualKey_; }
    // Hot-key control flags: 1 Shift, 2 Ctrl, 4 Alt, 8 extended key.
    WORD GetModifiers() const { return modifiers_; }
    UINT GetButtonState() const { return buttonState_; }
    DWORD GetNativeBkColor() const { return nativeBkColor_; }
    // The open native box, or null.
    HWND GetNativeWindow() const;
    void ForgetNativeWindow();

    // The combination held by a native hot-key control, as key names joined
    // by " + "; empty when it holds none.
    static CUIString GetHotKeyName(HWND native);

private:
    friend class CHotKeyWnd;

    // The text area less the padding, narrowed to the font's height.
    RECT GetNativeBoxRect() const;
    void OpenNativeBox();
    void SetImage(CUIString& field, const wchar_t* image);
    void DropFocusWhenHidden();

    CHotKeyWnd* window_ = nullptr;
    UINT buttonState_ = 0;
    CUIString normalImage_;
    CUIString hotImage_;
    CUIString focusedImage_;
    CUIString disabledImage_;
    DWORD nativeBkColor_ = 0xFFFFFFFF;
    WORD virtualKey_ = 0;
    WORD modifiers_ = 0;
};

// The native box: a superclass of "msctls_hotkey32" that paints itself, a
// child of the box's window. Losing the focus closes it.
class CHotKeyWnd : public CNativeFieldWnd<CHotKeyUI> {
public:
    void Init(CHotKeyUI* owner);

    const wchar_t* GetWindowClassName() const override;
    const wchar_t* GetSuperClassName() const override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnCombinationChanged();
    void Paint();
};

}  // namespace Wui
