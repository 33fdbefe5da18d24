/*
 * Shows a list of pictures one at a time in a topmost layered popup that covers the monitor
 * nearest the cursor. OpenImageViewer makes the object, the constructor loads the picture, and
 * Create builds the pixel surface and then the window, which owns the object from then on. Mouse
 * and key messages change zoom and pan in view_ or the hover and press fields, and Render redraws
 * the whole surface and passes it to UpdateLayeredWindow. WM_PAINT is not handled here, so a
 * change becomes visible only through Render. The button down, move and up handlers share the
 * press fields, which EndPress resets.
 */
#include "editor/ImageViewerWnd.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "editor/ProjectRendering.h"
#include "editor/color/ColorDrawing.h"
#include "framework/core/UIDpi.h"
#include "framework/core/UIRenderer.h"

namespace {

// Does not own the viewer: the constructor sets it and the destructor clears it.
ImageViewerWnd* g_viewer = nullptr;

constexpr double kWheelZoomStep = 1.15;
// 0.8 and 1.25 are reciprocals, so one step out and one step in return to the same zoom unless a
// limit cuts in.
constexpr double kToolbarZoomOut = 0.8;
constexpr double kToolbarZoomIn = 1.25;
// Compared with a squared distance, which saves the root: up to 3 pixels of movement still count
// as a click.
constexpr int kDragSlopSquared = 9;

// The casts to short keep the sign: a low word of 0xFFF6 is -10, not 65526. Negative values occur
// while the mouse is captured and on monitors left of or above the main one.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

Gdiplus::RectF ToRectF(const RECT& rect) {
    return Gdiplus::RectF(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                          static_cast<Gdiplus::REAL>(rect.right - rect.left),
                          static_cast<Gdiplus::REAL>(rect.bottom - rect.top));
}

Gdiplus::PointF MiddleOf(const RECT& rect) {
    return Gdiplus::PointF((rect.left + rect.right) / 2.0f, (rect.top + rect.bottom) / 2.0f);
}

// A rounded rectangle whose corners have the given diameter (at most the
// rectangle's width and height).
void AddRoundRect(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& rect, float diameter) {
    AddRoundRectPath(path, rect.X, rect.Y, rect.Width, rect.Height, diameter / 2);
}

void RoundCaps(Gdiplus::Pen& pen) { pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound); }

// 0.7071 is the cosine of 45 degrees, so the handle starts on the rim of the lens and runs 4.8 * s
// further along the diagonal. Both icons get the horizontal bar; `plus` adds the vertical one.
void DrawMagnifier(Gdiplus::Graphics& graphics, const RECT& button, float s, bool plus) {
    Gdiplus::Pen pen(Gdiplus::Color(0xECFFFFFF), 1.5f * s);
    RoundCaps(pen);
    const Gdiplus::PointF middle = MiddleOf(button);
    const float r = 7.4f * s;
    const float cx = middle.X - 1.2f * s;
    const float cy = middle.Y - 1.2f * s;
    graphics.DrawEllipse(&pen, cx - r, cy - r, 2 * r, 2 * r);
    const float inner = 0.7071f * r;
    const float outer = 0.7071f * (4.8f * s + r);
    graphics.DrawLine(&pen, cx + inner, cy + inner, cx + outer, cy + outer);
    const float bar = 0.52f * r;
    graphics.DrawLine(&pen, cx - bar, cy, cx + bar, cy);
    if (plus) graphics.DrawLine(&pen, cx, cy - bar, cx, cy + bar);
}

void DrawFitIcon(Gdiplus::Graphics& graphics, const RECT& button, float s) {
    Gdiplus::Pen pen(Gdiplus::Color(0xECFFFFFF), 1.5f * s);
    RoundCaps(pen);
    const Gdiplus::PointF middle = MiddleOf(button);
    const float half = 9.4f * s;
    const float arm = 5 * s;
    // Corners run top left, top right, bottom left, bottom right. dx and dy point outwards, so
    // subtracting the arm draws it towards the middle.
    for (int corner = 0; corner < 4; ++corner) {
        const float dx = corner % 2 == 0 ? -1.0f : 1.0f;
        const float dy = corner < 2 ? -1.0f : 1.0f;
        const float x = middle.X + dx * half;
        const float y = middle.Y + dy * half;
        graphics.DrawLine(&pen, x, y, x - dx * arm, y);
        graphics.DrawLine(&pen, x, y, x, y - dy * arm);
    }
    Gdiplus::Pen frame(Gdiplus::Color(0xD2FFFFFF), 1.2f * s);
    graphics.DrawRectangle(&frame, middle.X - 3.8f * s, middle.Y - 2.9f * s, 7.6f * s, 5.8f * s);
}

}  // namespace

bool OpenImageViewer(const std::vector<std::wstring>& paths, int index) {
    if (paths.empty()) return false;
    // A viewer already open stays on its own list; the new paths and index are not handed to it.
    if (ImageViewerWnd::GetInstance() != nullptr) return true;
    auto viewer = std::make_unique<ImageViewerWnd>(paths, index);
    // Until Create succeeds the unique_ptr is the owner, so a failed viewer is deleted on this
    // return.
    if (!viewer->Create()) return false;
    // The window owns the object by now and deletes it in OnWindowDestroyed; without the release
    // it would be deleted twice.
    Wui::BringWindowToFront(viewer.release()->GetHWND());
    return true;
}

bool ImageViewerWnd::Surface::Make(HDC screen, int width, int height) {
    BYTE* pixels = nullptr;
    // The negative height asks for top-down rows, matching the positive stride with which Create
    // wraps these pixels.
    dib.Reset(Wui::CUIRenderer::CreateDib32(screen, width, -height, &pixels));
    if (!dib || pixels == nullptr) return false;
    dc = std::make_unique<Wui::UIMemoryDc>(screen);
    // The bitmap has to be selected into the memory DC because Render passes that DC to
    // UpdateLayeredWindow as the source.
    if (!*dc || !dc->SelectBitmap(dib.Get())) return false;
    bits = reinterpret_cast<uint32_t*>(pixels);
    return true;
}

// Loads the picture before there is a window; a failure shows up as an empty image_, which Create
// refuses.
ImageViewerWnd::ImageViewerWnd(const std::vector<std::wstring>& paths, int index) : paths_(paths), index_(index) {
    g_viewer = this;
    LoadCurrent();
}

ImageViewerWnd::~ImageViewerWnd() {
    // A newer viewer may have taken the pointer over, and its entry must survive this destructor.
    if (g_viewer == this) g_viewer = nullptr;
}

ImageViewerWnd* ImageViewerWnd::GetInstance() {
    // An object whose window is not created yet, or is already gone, does not count as an open
    // viewer.
    return g_viewer != nullptr && IsWindow(g_viewer->GetHWND()) ? g_viewer : nullptr;
}

void ImageViewerWnd::LoadCurrent() {
    if (paths_.empty()) return;
    // An index outside the list moves to its nearest end: 7 with three paths becomes 2.
    index_ = std::clamp(index_, 0, static_cast<int>(paths_.size()) - 1);
    image_ = LoadFullSizeImage(paths_[static_cast<size_t>(index_)]);
    // A picture that failed to load counts as 0 by 0, so the view has no sizes and Fit does
    // nothing.
    imageWidth_ = image_ ? static_cast<int>(image_->GetWidth()) : 0;
    imageHeight_ = image_ ? static_cast<int>(image_->GetHeight()) : 0;
    view_.SetPicture(imageWidth_, imageHeight_);
}

bool ImageViewerWnd::Create() {
    if (!image_ || imageWidth_ <= 0 || imageHeight_ <= 0) return false;
    POINT cursor{};
    GetCursorPos(&cursor);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    HMONITOR monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST);
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info)) {
        monitor_ = info.rcMonitor;
    } else {
        // Without monitor details the main screen is used, whose top-left corner is at 0, 0.
        monitor_ = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    const int width = monitor_.right - monitor_.left;
    const int height = monitor_.bottom - monitor_.top;
    if (width <= 0 || height <= 0 || screen_.Get() == nullptr || !surface_.Make(screen_.Get(), width, height)) {
        return false;
    }
    // Wraps the surface's pixels without copying them, so what GDI+ draws is at once in the bitmap
    // behind surface_.dc. The surface must therefore outlive target_. The format is premultiplied,
    // as UpdateLayeredWindow requires for per-pixel alpha.
    target_ = std::make_unique<Gdiplus::Bitmap>(width, height, width * 4, PixelFormat32bppPARGB,
                                                reinterpret_cast<BYTE*>(surface_.bits));
    if (target_->GetLastStatus() != Gdiplus::Ok) return false;
    view_.SetSurface(width, height, Wui::CUIDpi::GetMainMonitorDpi() / 96.0);
    // Everything that can fail is done: from here on only the window can,
    // and a window that failed to appear never deletes its object.
    if (CWindowWnd::Create(nullptr, L"", WS_POPUP, WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, monitor_.left,
                           monitor_.top, width, height) == nullptr) {
        return false;
    }
    // Set only once the window exists: if creation fails, OpenImageViewer's unique_ptr remains the
    // sole owner and OnWindowDestroyed deletes nothing.
    ownedByWindow_ = true;
    // Needs the picture size from LoadCurrent and the surface size set above.
    view_.Fit();
    // A layered window of this kind stays invisible until its first UpdateLayeredWindow.
    Render();
    return true;
}

void ImageViewerWnd::OnWindowDestroyed(HWND) {
    // No member may be touched after this line.
    if (ownedByWindow_) delete this;
}

// Steps over files that do not load and stops at the ends of the list without wrapping. From index
// 2 of 5 with a broken file at 3, a step of 1 shows 4. The current picture is replaced only after
// another has loaded, so with none left it stays as it is.
void ImageViewerWnd::ShowNeighbour(int step) {
    const int count = static_cast<int>(paths_.size());
    if (count <= 1) return;
    for (int next = index_ + step; next >= 0 && next < count; next += step) {
        std::unique_ptr<Gdiplus::Bitmap> picture = LoadFullSizeImage(paths_[static_cast<size_t>(next)]);
        if (!picture || picture->GetWidth() == 0 || picture->GetHeight() == 0) continue;
        image_ = std::move(picture);
        index_ = next;
        imageWidth_ = static_cast<int>(image_->GetWidth());
        imageHeight_ = static_cast<int>(image_->GetHeight());
        view_.SetPicture(imageWidth_, imageHeight_);
        view_.Fit();
        Render();
        return;
    }
}

void ImageViewerWnd::Render() {
    if (GetHWND() == nullptr || !image_ || !target_ || surface_.bits == nullptr) return;
    {
        // The enclosing block destroys the Graphics before UpdateLayeredWindow reads the same
        // pixels, so the drawing is finished by then.
        Gdiplus::Graphics graphics(target_.get());
        // The backdrop replaces the previous frame, alpha included; blended instead, its partial
        // black would darken with every Render. The parts painted afterwards blend over it.
        graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        graphics.Clear(Gdiplus::Color(0x96000000));
        graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
        PaintPicture(graphics);
        PaintCloseButton(graphics);
        PaintToolbar(graphics);
    }
    POINT position{monitor_.left, monitor_.top};
    SIZE size{view_.GetSurfaceWidth(), view_.GetSurfaceHeight()};
    POINT source{0, 0};
    // A constant alpha of 255 leaves the transparency entirely to the alpha of each pixel.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(GetHWND(), screen_.Get(), &position, &size, surface_.dc->Get(), &source, 0, &blend, ULW_ALPHA);
}

void ImageViewerWnd::PaintPicture(Gdiplus::Graphics& graphics) {
    const RECT picture = view_.GetPictureRect();
    // Drawing is cut to the surface, so at a high zoom only the visible piece of the picture is
    // scaled.
    const RECT visible{std::max<LONG>(picture.left, 0), std::max<LONG>(picture.top, 0),
                       std::min<LONG>(picture.right, view_.GetSurfaceWidth()),
                       std::min<LONG>(picture.bottom, view_.GetSurfaceHeight())};
    if (visible.right <= visible.left || visible.bottom <= visible.top) return;
    const double zoom = view_.GetZoom();
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    // At 100 % the pixels map one to one, and nearest neighbour with the half-pixel offset keeps
    // them sharp. Other zooms are smoothed. The tolerance absorbs what repeated zoom steps leave
    // over.
    if (std::fabs(zoom - 1) < 0.001) {
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    } else {
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
    }
    // Maps the visible piece back into picture pixels: with picture.left at -300 and zoom 2,
    // drawing starts at picture column 150.
    const auto sourceX = static_cast<Gdiplus::REAL>((visible.left - picture.left) / zoom);
    const auto sourceY = static_cast<Gdiplus::REAL>((visible.top - picture.top) / zoom);
    const auto sourceWidth = static_cast<Gdiplus::REAL>((visible.right - visible.left) / zoom);
    const auto sourceHeight = static_cast<Gdiplus::REAL>((visible.bottom - visible.top) / zoom);
    graphics.DrawImage(image_.get(), ToRectF(visible), sourceX, sourceY, sourceWidth, sourceHeight, Gdiplus::UnitPixel);
}

void ImageViewerWnd::PaintCloseButton(Gdiplus::Graphics& graphics) {
    const float diameter = static_cast<float>(view_.GetCloseSize());
    if (diameter / 2 < 1) return;
    const float s = static_cast<float>(view_.GetScale());
    const RECT close = view_.GetCloseRect();
    const float cx = close.right - diameter / 2;
    const float cy = close.top + diameter / 2;
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::SolidBrush fill{Gdiplus::Color(closeHover_ ? 0xB9000000 : 0x78000000)};
    graphics.FillEllipse(&fill, cx - diameter / 2, cy - diameter / 2, diameter, diameter);
    Gdiplus::Pen ring{Gdiplus::Color(closeHover_ ? 0x96FFFFFF : 0x50FFFFFF), s};
    graphics.DrawEllipse(&ring, cx - diameter / 2, cy - diameter / 2, diameter, diameter);
    Gdiplus::Pen cross(Gdiplus::Color(0xF0FFFFFF), 1.8f * s);
    RoundCaps(cross);
    // The arms reach 0.34 of the radius from the centre: 5.44 pixels for a diameter of 32.
    const float k = 0.34f * diameter / 2;
    graphics.DrawLine(&cross, cx - k, cy - k, cx + k, cy + k);
    graphics.DrawLine(&cross, cx + k, cy - k, cx - k, cy + k);
}

void ImageViewerWnd::PaintToolbar(Gdiplus::Graphics& graphics) {
    const ViewerToolbar toolbar = view_.GetToolbarLayout();
    if (toolbar.bar.right <= toolbar.bar.left) return;
    const float s = static_cast<float>(view_.GetScale());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::GraphicsPath capsule;
    // A corner diameter equal to the bar's height makes both ends half circles.
    AddRoundRect(capsule, ToRectF(toolbar.bar), static_cast<float>(toolbar.bar.bottom - toolbar.bar.top));
    Gdiplus::SolidBrush body{Gdiplus::Color(0xF81C1C1E)};
    graphics.FillPath(&body, &capsule);
    Gdiplus::Pen outline{Gdiplus::Color(0x22FFFFFF), s};
    graphics.DrawPath(&outline, &capsule);

    // A held button takes precedence over the hovered one. The highlight is painted before the
    // icons so that they stay on top of it.
    const int lit = pressedButton_ != kViewerNoButton ? pressedButton_ : hoverButton_;
    Gdiplus::SolidBrush highlight{Gdiplus::Color(0x28FFFFFF)};
    if (lit == kViewerZoomOut || lit == kViewerZoomIn) {
        const RECT& button = lit == kViewerZoomOut ? toolbar.zoomOut : toolbar.zoomIn;
        const auto side = static_cast<Gdiplus::REAL>(button.right - button.left);
        graphics.FillEllipse(&highlight, static_cast<Gdiplus::REAL>(button.left), static_cast<Gdiplus::REAL>(button.top),
                             side, side);
    } else if (lit == kViewerFit) {
        Gdiplus::GraphicsPath shape;
        AddRoundRect(shape, ToRectF(toolbar.fit), 18 * s);
        graphics.FillPath(&highlight, &shape);
    }
    DrawMagnifier(graphics, toolbar.zoomOut, s, false);
    DrawMagnifier(graphics, toolbar.zoomIn, s, true);
    DrawFitIcon(graphics, toolbar.fit, s);

    wchar_t percent[32];
    std::swprintf(percent, 32, L"%d%%", std::max(1, RoundHalfUp(view_.GetZoom() * 100)));
    Gdiplus::FontFamily face(L"Segoe UI");
    std::unique_ptr<Gdiplus::FontFamily> fallback;
    const Gdiplus::FontFamily* family = &face;
    if (face.GetLastStatus() != Gdiplus::Ok) {
        // GenericSansSerif returns an object that belongs to GDI+, so a clone is taken for the
        // unique_ptr to delete.
        fallback.reset(Gdiplus::FontFamily::GenericSansSerif()->Clone());
        family = fallback.get();
    }
    // The size is in pixels and already scaled by `s`, so the DPI of the Graphics does not scale
    // it again.
    Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(RoundHalfUp(15 * s)), Gdiplus::FontStyleRegular,
                       Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::SolidBrush ink{Gdiplus::Color(0xF2FFFFFF)};
    graphics.DrawString(percent, -1, &font, ToRectF(toolbar.label), &format, &ink);
}

void ImageViewerWnd::UpdateCursor(POINT point) {
    // The picture may lie behind the toolbar, where it cannot be dragged; there the hand appears
    // over the buttons alone.
    const bool hand = view_.IsOnClose(point) || view_.HitToolbarButton(point) != kViewerNoButton ||
                      (view_.IsOnPicture(point) && !view_.IsInToolbar(point));
    SetCursor(LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
}

// Abandons a press without carrying out its action. Capture is released only when this window
// holds it, so that another window's capture is left alone.
void ImageViewerWnd::EndPress() {
    if (GetCapture() == GetHWND()) ReleaseCapture();
    dragging_ = false;
    leftPressed_ = false;
    closePressed_ = false;
    pressedButton_ = kViewerNoButton;
}

void ImageViewerWnd::OnMouseMove(POINT point) {
    // Windows reports a leave once per request, so OnMouseLeave clears tracking_ and the next move
    // asks again.
    if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, GetHWND(), 0};
        tracking_ = TrackMouseEvent(&track) != FALSE;
    }
    if (dragging_) {
        const int dx = point.x - pressPoint_.x;
        const int dy = point.y - pressPoint_.y;
        // Stays set until the next press, so dragging away and back is not taken for a click. An
        // offset of (2, 2) gives 8 and is still a click; (3, 1) gives 10 and is a drag.
        if (dx * dx + dy * dy > kDragSlopSquared) moved_ = true;
        // Counted from the press, not from the last move, so clamping does not add up and the
        // picture returns when the mouse does.
        view_.SetPan(pressPanX_ + dx, pressPanY_ + dy);
        view_.ClampPan();
        Render();
        return;
    }
    const bool closeHover = view_.IsOnClose(point);
    const int hoverButton = view_.HitToolbarButton(point);
    // Render repaints the whole surface, so plain moves skip it unless something lit has changed.
    bool changed = closeHover != closeHover_ || hoverButton != hoverButton_;
    closeHover_ = closeHover;
    hoverButton_ = hoverButton;
    // Sliding off a held button cancels the press for good; coming back merely hovers.
    if (pressedButton_ != kViewerNoButton && hoverButton_ != pressedButton_) {
        pressedButton_ = kViewerNoButton;
        changed = true;
    }
    if (closePressed_ && !closeHover_) {
        closePressed_ = false;
        changed = true;
    }
    if (changed) Render();
    UpdateCursor(point);
}

void ImageViewerWnd::OnLeftButtonDown(POINT point) {
    leftPressed_ = true;
    if (view_.IsOnClose(point)) {
        closePressed_ = true;
        SetCapture(GetHWND());
    } else if (view_.IsInToolbar(point)) {
        // A press on the label or the padding yields no button but still captures the mouse, so it
        // neither starts a drag nor closes the viewer.
        pressedButton_ = hoverButton_ = view_.HitToolbarButton(point);
        SetCapture(GetHWND());
        if (pressedButton_ != kViewerNoButton) Render();
    } else {
        // Brings the keyboard here, so that Escape and the arrow keys reach this window.
        SetForegroundWindow(GetHWND());
        SetFocus(GetHWND());
        dragging_ = true;
        // OnMouseMove measures the drag from this pan and point, so both must be taken together at
        // the press.
        pressPanX_ = view_.GetPanX();
        pressPanY_ = view_.GetPanY();
        pressPoint_ = point;
        moved_ = false;
        SetCapture(GetHWND());
    }
}

void ImageViewerWnd::OnLeftButtonUp(POINT point) {
    // Ignores a release whose press was cancelled by EndPress or never arrived as a button down.
    if (!leftPressed_) return;
    leftPressed_ = false;
    if (GetCapture() == GetHWND()) ReleaseCapture();
    if (closePressed_) {
        closePressed_ = false;
        if (view_.IsOnClose(point)) Close(1);
        return;
    }
    if (pressedButton_ != kViewerNoButton) {
        // Kept in a local because the field is cleared before Render, which then shows the button
        // as hovered or plain.
        const int pressed = pressedButton_;
        pressedButton_ = kViewerNoButton;
        hoverButton_ = view_.HitToolbarButton(point);
        // The action needs press and release on the same button.
        if (hoverButton_ == pressed) {
            if (pressed == kViewerZoomOut) view_.ZoomBy(kToolbarZoomOut);
            if (pressed == kViewerZoomIn) view_.ZoomBy(kToolbarZoomIn);
            if (pressed == kViewerFit) view_.Fit();
        }
        Render();
        return;
    }
    const bool wasDragging = dragging_;
    dragging_ = false;
    // A click beside the picture closes the viewer; a drag, or a click on the picture, does not.
    if (wasDragging && !moved_ && !view_.IsOnPicture(point) && !view_.IsInToolbar(point)) Close(1);
}

// Switches between fitted and 100 %: with a fit of 0.5, a zoom of 0.6 goes back to the fit, while
// 0.505 is within the tolerance and goes to 100 % around the point. The second press arrives as
// this message instead of a button down, so leftPressed_ stays false and the release after it does
// nothing.
void ImageViewerWnd::OnDoubleClick(POINT point) {
    if (view_.IsOnClose(point) || view_.IsInToolbar(point)) return;
    if (view_.GetZoom() > view_.GetFitZoom() + 0.01) {
        view_.Fit();
        Render();
    } else if (view_.SetZoomAt(point, 1.0)) {
        Render();
    }
}

void ImageViewerWnd::OnWheel(WPARAM wParam, LPARAM lParam) {
    const auto delta = static_cast<short>(HIWORD(wParam));
    if (delta == 0) return;
    // Wheel messages carry screen coordinates, unlike the other mouse messages here; the window
    // starts at the monitor's corner, so subtracting that gives surface coordinates.
    const POINT screen = PointOf(lParam);
    const POINT centre{screen.x - monitor_.left, screen.y - monitor_.top};
    // 120 is one notch. The power makes partial turns add up: two deltas of 60 zoom by about 1.072
    // each, together 1.15, and -120 undoes 120.
    if (view_.SetZoomAt(centre, view_.GetZoom() * std::pow(kWheelZoomStep, delta / 120.0))) Render();
}

void ImageViewerWnd::OnMouseLeave() {
    tracking_ = false;
    // With nothing lit there is nothing to repaint.
    if (!closeHover_ && hoverButton_ == kViewerNoButton) return;
    closeHover_ = false;
    hoverButton_ = kViewerNoButton;
    Render();
}

LRESULT ImageViewerWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_SETCURSOR: {
        // The message holds no position, so the cursor is asked for. Returning TRUE stops the
        // default handling from putting the class cursor back.
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(GetHWND(), &cursor);
        UpdateCursor(cursor);
        return TRUE;
    }
    case WM_CANCELMODE:
        // Windows sends this when, for example, a dialog takes over, and the button release may
        // then never come. The break lets the base class see the message too.
        EndPress();
        break;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            Close(1);
            return 0;
        }
        if (wParam == VK_LEFT || wParam == VK_PRIOR || wParam == VK_RIGHT || wParam == VK_NEXT) {
            // Left and Page Up go back, Right and Page Down go forward.
            ShowNeighbour(wParam == VK_LEFT || wParam == VK_PRIOR ? -1 : 1);
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(PointOf(lParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButtonDown(PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnLeftButtonUp(PointOf(lParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(PointOf(lParam));
        return 0;
    case WM_RBUTTONUP:
        // Closing on the release, not the press, keeps that release from landing on the window
        // underneath.
        Close(1);
        return 0;
    case WM_MOUSEWHEEL:
        OnWheel(wParam, lParam);
        return 0;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return 0;
    default:
        break;
    }
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}
