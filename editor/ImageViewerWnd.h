#pragma once
// The full-screen image viewer: one picture of a list over the dimmed
// monitor under the cursor, in a per-pixel-alpha layered window. The wheel,
// the toolbar and a double click zoom, dragging pans, the arrow and page
// keys walk the list, and Escape, a right click, the close button or a
// click beside the picture close it. One viewer at a time; it deletes
// itself when its window is destroyed.
#include <windows.h>
#include <gdiplus.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/ImageViewerView.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIWindow.h"

// Shows the list at `index`; true when a viewer is open afterwards (an open
// viewer stays as it is), false for an empty list or a picture that cannot
// be shown.
bool OpenImageViewer(const std::vector<std::wstring>& paths, int index);

class ImageViewerWnd : public Wui::CWindowWnd {
public:
    ImageViewerWnd(const std::vector<std::wstring>& paths, int index);
    ~ImageViewerWnd() override;

    // The viewer whose window exists, or null.
    static ImageViewerWnd* GetInstance();

    const wchar_t* GetWindowClassName() const override { return L"qelix_image_viewer"; }
    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnWindowDestroyed(HWND window) override;

    // Makes the window over the monitor under the cursor and shows the
    // picture fitted. On failure no window is left and the object is still
    // the caller's; on success the window owns it.
    bool Create();

    const ImageViewerView& GetView() const { return view_; }
    int GetIndex() const { return index_; }
    const RECT& GetMonitorRect() const { return monitor_; }
    // The surface as last handed to the window: premultiplied BGRA rows.
    const uint32_t* GetSurfacePixels() const { return surface_.bits; }

private:
    // The 32-bit top-down DIB and the memory DC it stays selected into: they
    // come and go together.
    struct Surface {
        Wui::UIBitmapHandle dib;
        std::unique_ptr<Wui::UIMemoryDc> dc;
        uint32_t* bits = nullptr;
        bool Make(HDC screen, int width, int height);
    };

    void LoadCurrent();
    void ShowNeighbour(int step);
    void Render();
    void PaintPicture(Gdiplus::Graphics& graphics);
    void PaintCloseButton(Gdiplus::Graphics& graphics);
    void PaintToolbar(Gdiplus::Graphics& graphics);
    void UpdateCursor(POINT point);
    void OnMouseMove(POINT point);
    void OnLeftButtonDown(POINT point);
    void OnLeftButtonUp(POINT point);
    void OnDoubleClick(POINT point);
    void OnWheel(WPARAM wParam, LPARAM lParam);
    void OnMouseLeave();
    void EndPress();

    std::vector<std::wstring> paths_;
    int index_ = 0;
    std::unique_ptr<Gdiplus::Bitmap> image_;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    RECT monitor_{};
    Wui::UIWindowDc screen_;
    Surface surface_;
    std::unique_ptr<Gdiplus::Bitmap> target_;  // over the surface's pixels; goes before them
    ImageViewerView view_;
    bool ownedByWindow_ = false;
    bool dragging_ = false;
    POINT pressPoint_{};
    double pressPanX_ = 0;
    double pressPanY_ = 0;
    bool moved_ = false;
    bool leftPressed_ = false;
    bool closeHover_ = false;
    bool closePressed_ = false;
    bool tracking_ = false;
    int hoverButton_ = kViewerNoButton;
    int pressedButton_ = kViewerNoButton;
};
