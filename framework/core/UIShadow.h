#pragma once
// The drop shadow of a borderless window: a click-through layered window
// that sits right behind its owner and follows it. Either computed from the
// owner's window region or drawn from a nine-grid image.
#include <windows.h>

#include <vector>

#include "framework/core/UIShadowRaster.h"
#include "framework/core/UIString.h"

namespace Wui {

class CPaintManagerUI;

class CShadowUI {
public:
    CShadowUI();
    virtual ~CShadowUI();
    CShadowUI(const CShadowUI&) = delete;
    CShadowUI& operator=(const CShadowUI&) = delete;

    static const wchar_t* WindowClassName();
    // Registers the shadow window class (once per process).
    static void RegisterWindowClass(HINSTANCE instance);

    void SetEnabled(bool on);
    bool IsEnabled() const { return enabled_; }
    bool SetSize(int size);
    bool SetSharpness(int sharpness);
    bool SetDarkness(int darkness);
    bool SetPosition(int x, int y);
    bool SetColor(DWORD color);
    bool SetImage(const wchar_t* image);
    bool SetShadowCorner(const RECT& corner);

    // Creates the shadow window for the manager's window and follows the
    // owner from then on. Does nothing when not enabled or already created.
    void Create(CPaintManagerUI* manager);
    // Redraws the shadow for the owner's current size and region.
    void Update(HWND owner);
    void CopySettingsTo(CShadowUI* other) const;

    HWND GetHandle() const { return window_; }
    const UIShadowShape& GetShape() const { return shape_; }

private:
    enum Status : BYTE { kCreated = 1, kShown = 2, kOwnerVisible = 4 };

    static LRESULT CALLBACK OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void HandleOwnerMessage(HWND owner, UINT message, WPARAM wParam, LPARAM lParam);
    void MoveBehind(HWND owner);
    void ShowBehind(HWND owner, POINT place, SIZE size);
    void ShowWithOwner();
    void Hide();
    void RefreshIfShown();
    POINT PlaceFor(const RECT& ownerRect) const;
    bool PaintImage(HDC dc, int width, int height);

    CPaintManagerUI* manager_ = nullptr;
    HWND window_ = nullptr;
    HWND owner_ = nullptr;
    WNDPROC ownerProcedure_ = nullptr;
    BYTE status_ = 0;
    bool imageMode_ = false;
    bool enabled_ = false;
    UIShadowShape shape_;
    WORD lastWidth_ = 0;
    WORD lastHeight_ = 0;
    bool updatePending_ = false;
    // What the layered window shows: its size and the owner's outline.
    SIZE drawnSize_{};
    std::vector<UIRowSpan> drawnSpans_;
    CUIString image_;
    RECT corner_{};
};

}  // namespace Wui
