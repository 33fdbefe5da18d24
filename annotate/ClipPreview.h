#pragma once
// The borderless topmost window that keeps a captured image pinned on the
// desktop. The left button drags it (half transparent meanwhile); Esc or
// the close button shown while the mouse is over it closes it. It owns its
// image and deletes itself, with the image, when its window is destroyed.
#include <windows.h>

#include "framework/core/UIRect.h"
#include "framework/core/UIWindowImplBase.h"

namespace Wui {
class CControlUI;
}

// The close button's rectangle in a client area `clientRight` wide: 8
// pixels inside the top-right corner, never left of x 0; lengths at 96 DPI
// scaled by `dpi`.
RECT PinCloseButtonRect(LONG clientRight, int dpi);

class ClipPreview : public Wui::WindowImplBase {
public:
    ClipPreview() = default;

    const wchar_t* GetWindowClassName() const override;
    void OnWindowDestroyed(HWND window) override;
    void InitWindow() override;
    Wui::CUIString GetSkinFile() override;
    LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void Notify(Wui::UINotifyRecord& record) override;

    // Takes the bitmap: the window's paint manager keeps it as the image
    // "clipboardimage" of the rectangle's size and deletes it with the
    // window; a bitmap it cannot keep is deleted at once.
    void SetImage(HBITMAP bitmap, const Wui::CUIRect& rect);
    bool IsDragging() const { return dragging_; }

private:
    void PlaceCloseButton();
    void OnMouseMoveMessage(WPARAM keys);
    void BeginDrag(POINT client);
    // Ends a drag however it ends: the capture goes and the window is opaque again.
    void EndDrag(bool releaseCapture);

    Wui::CControlUI* image_ = nullptr;
    Wui::CControlUI* closeButton_ = nullptr;
    bool leaveRequested_ = false;
    bool dragging_ = false;
    POINT dragCursor_{};
    POINT dragCorner_{};
    RECT client_{};
    int imageCount_ = 0;
    bool initialized_ = false;
};
