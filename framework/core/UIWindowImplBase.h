#pragma once
// The base of skinned windows: a borderless window whose whole area is
// drawn by its paint manager from a layout. It builds the control tree when
// the window is created, hit-tests the caption band, the size-box borders
// and the maximise button itself, rounds the window's corners, keeps the
// "minbtn", "maxbtn" and "restorebtn" buttons in step with the window state,
// closes on "closebtn", and dispatches notifications through message maps.
//
// Derived windows name their class and layout:
//
//   class AboutWnd : public Wui::WindowImplBase {
//       const wchar_t* GetWindowClassName() const override { return L"AboutWnd"; }
//       Wui::CUIString GetSkinFile() override { return L"about.xml"; }
//   };
#include <windows.h>

#include <array>

#include "framework/core/UILayoutBuilder.h"
#include "framework/core/UIListeners.h"
#include "framework/core/UINotifyPump.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIResources.h"
#include "framework/core/UIWindow.h"

namespace Wui {

// Gives the window a region with rounded corners of `corner` (none: 0, 0)
// over its whole window rectangle.
void ApplyRoundCorners(HWND window, SIZE corner);

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback,
                       public IQueryControlText {
public:
    WindowImplBase() = default;
    ~WindowImplBase() override = default;

    const wchar_t* GetSuperClassName() const override;
    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnWindowDestroyed(HWND window) override;

    // Called once the control tree is attached.
    virtual void InitWindow();
    virtual void OnClick(UINotifyRecord& record);
    // True when the control and all its ancestors are plain, passive
    // classes (labels, containers, layouts): the caption band drags the
    // window there, while buttons, edits and the like stay clickable.
    virtual bool IsPassiveControlChain(CControlUI* control);
    // The resource type of the layout; empty: GetSkinFile names a file (or
    // holds the layout's text).
    virtual CUIString GetSkinType();
    // The layout file, or the decimal resource id when GetSkinType is set.
    virtual CUIString GetSkinFile() = 0;
    virtual const wchar_t* GetManagerName();
    // Enter and Esc reach the window through here first; false for Enter,
    // true for Esc.
    virtual bool HandleDefaultKey(WPARAM key);

    // Per-message handlers: `handled` is true on entry; the defaults clear
    // it so the message goes on to HandleCustomMessage, the paint manager
    // and the default procedure.
    virtual LRESULT OnClose(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcActivate(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcCalcSize(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcPaint(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcHitTest(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnGetMinMaxInfo(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnMouseWheel(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnMouseHover(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnChar(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnKillFocus(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnSetFocus(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnLButtonUp(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    // `handled` is false on entry here.
    virtual LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    // The window's style without WS_CAPTION.
    virtual LONG GetStyle();

    const UIMessageMap* GetMessageMap() const override { return &messageMap; }
    void Notify(UINotifyRecord& record) override;
    LRESULT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    CControlUI* CreateControl(const wchar_t* tag) override;
    const wchar_t* QueryControlText(const wchar_t* key, int type) override;

    CPaintManagerUI& GetManager() { return manager_; }

    static const UIMessageMap messageMap;

protected:
    CPaintManagerUI manager_;

private:
    // Non-client mouse messages over the maximise button, handed to it as
    // client messages; false for other hit codes.
    bool ForwardMaxButtonMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HitTestCaptionBand(POINT point, const RECT& client);
    bool IsOverVisibleButton(const wchar_t* name, POINT point);
    void ShowMaximizedButtons(bool maximized);
    void KeepRoundCorners(HWND window);

    // The window size and corner its region was made for.
    std::array<LONG, 4> roundedShape_{};
};

}  // namespace Wui
