#pragma once
// The single-line text box. Without the focus it draws its text (or a grey
// tip, or password characters) as a label does; with the focus it opens a
// native edit window over its text area, into which the user types. Every
// change there is copied back into the control's text and reported as
// "textchanged"; Return sends "return"; losing the focus closes the native
// window.
#include <windows.h>

#include "framework/controls/UILabel.h"
#include "framework/controls/UIPatternBrush.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIWindow.h"

namespace Wui {

class CEditWnd;

class CEditUI : public CLabelUI {
public:
    CEditUI();
    ~CEditUI() override;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    // Also puts the text into an open native window.
    void SetText(const wchar_t* text) override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void Move(SIZE offset, bool invalidate = true) override;
    void SetVisible(bool visible = true) override;
    void SetParentVisible(bool visible) override;
    void SetEnabled(bool enabled = true) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE GetDesiredSize(SIZE available) override;
    void PaintStateImage(HDC dc) override;
    void PaintText(HDC dc) override;

    UINT GetMaxChar() const { return maxChar_; }
    void SetMaxChar(UINT count);
    bool IsReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on);
    bool IsPassword() const { return password_; }
    void SetPassword(bool on);
    wchar_t GetPasswordChar() const { return passwordChar_; }
    void SetPasswordChar(wchar_t character);
    bool IsNumberOnly() const { return (extraStyle_ & ES_NUMBER) != 0; }
    void SetNumberOnly(bool on);
    bool IsNoIme() const { return noIme_; }
    void SetNoIme(bool on);
    bool IsAutoSelectAll() const { return autoSelectAll_; }
    void SetAutoSelectAll(bool on) { autoSelectAll_ = on; }
    CUIString GetTipValue() const;
    void SetTipValue(const wchar_t* tip) { tipValue_.Assign(tip); }
    DWORD GetTipValueColor() const { return tipValueColor_; }
    void SetTipValueColor(DWORD color) { tipValueColor_ = color; }
    DWORD GetNativeBkColor() const { return nativeBkColor_; }
    void SetNativeBkColor(DWORD color) { nativeBkColor_ = color; }
    DWORD GetNativeTextColor() const { return nativeTextColor_; }
    void SetNativeTextColor(DWORD color) { nativeTextColor_ = color; }
    DWORD GetExtraWindowStyle() const { return extraStyle_; }
    // The open native window, or null.
    HWND GetNativeWindow() const;

protected:
    // The text is what the user typed, "{\n}" included.
    bool ConvertsLineBreakMarks() const override { return false; }

private:
    friend class CEditWnd;

    void OpenNativeWindow();
    // Where the native window goes: the text area, cut to every ancestor;
    // in screen coordinates over a layered window.
    RECT GetNativeWindowRect() const;
    // The text area less the padding, narrowed to the font's height.
    RECT CalcPos() const;
    void SelectAllInNativeWindow();

    CEditWnd* window_ = nullptr;
    UINT maxChar_ = 255;
    bool readOnly_ = false;
    bool password_ = false;
    bool autoSelectAll_ = false;
    bool noIme_ = false;
    wchar_t passwordChar_ = L'*';
    UINT state_ = 0;
    CUIString normalImage_;
    CUIString hotImage_;
    CUIString focusedImage_;
    CUIString disabledImage_;
    CUIString tipValue_;
    DWORD tipValueColor_ = 0xFFBAC0C5;
    DWORD nativeBkColor_ = 0xFFFFFFFF;
    DWORD nativeTextColor_ = 0;
    DWORD extraStyle_ = 0;
};

// The native edit window of a focused CEditUI: a superclass of the system
// "Edit" class. It deletes itself when its window is destroyed.
class CEditWnd : public CWindowWnd {
public:
    void Init(CEditUI* owner);
    // The owner is going away: forget it and destroy the window.
    void DetachAndDestroy();

    const wchar_t* GetWindowClassName() const override;
    const wchar_t* GetSuperClassName() const override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnWindowDestroyed(HWND window) override;

private:
    void OnEditChanged();
    HBRUSH GetBackgroundBrush();
    void ForgetOwner();

    CEditUI* owner_ = nullptr;
    UIPatternBrush pattern_;  // a translucent background
    UIBrushHandle brush_;     // an opaque one
    bool initialized_ = false;
};

}  // namespace Wui
