// The paint pass: pending layouts, the tree painted into a 32-bit
// off-screen bitmap, and that bitmap copied to the window or, for a layered
// window, handed with per-pixel alpha to UpdateLayeredWindow.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <tuple>
#include <utility>

#include "framework/core/UIControl.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIRendererInternal.h"
#include "framework/core/UIWindow.h"

namespace Wui {

namespace {

using UpdateLayeredWindowFunction = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*,
                                                  DWORD);
using SetLayeredWindowAttributesFunction = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);

UpdateLayeredWindowFunction ResolveUpdateLayeredWindow() {
    static const UpdateLayeredWindowFunction function =
        LookUpLoadedFunction<UpdateLayeredWindowFunction>(L"User32.dll", "UpdateLayeredWindow");
    return function;
}

// Whether the style was added (it was not there yet).
bool AddExtendedStyle(HWND window, LONG_PTR style) {
    const LONG_PTR current = GetWindowLongPtrW(window, GWL_EXSTYLE);
    if ((current & style) == style) return false;
    SetWindowLongPtrW(window, GWL_EXSTYLE, current | style);
    return true;
}

// A window turning layered or back may get a new native window from the
// window system (one with an alpha channel, or one without), and the
// keyboard focus stays with the old one: a window that holds the keyboard
// takes it again.
void KeepKeyboardFocus(HWND window) {
    if (GetFocus() == window) BringWindowToFront(window);
}

// The pixels of `rect` in a bottom-up 32-bit surface, row by row: visit
// gets the row's first pixel, its byte offset in the surface and the count.
template <typename Visit>
void ForEachRow(BYTE* bits, int width, int height, const RECT& rect, Visit visit) {
    RECT area{0, 0, width, height};
    if (bits == nullptr || !IntersectRect(&area, &area, &rect)) return;
    for (LONG y = area.top; y < area.bottom; ++y) {
        const size_t offset = (static_cast<size_t>(height - 1 - y) * width + area.left) * 4;
        visit(bits + offset, offset, static_cast<int>(area.right - area.left));
    }
}

void ClearPixels(BYTE* row, size_t, int count) { std::memset(row, 0, static_cast<size_t>(count) * 4); }

// The union of the rectangles as a region, or null when GDI cannot make
// one. Halves are united first and then joined: joining one rectangle at a
// time to an ever larger region would cost the square of their number.
HRGN UniteRects(const RECT* rects, size_t count) {
    if (count == 1) return CreateRectRgnIndirect(rects);
    UIRegionHandle first(UniteRects(rects, count / 2));
    UIRegionHandle second(UniteRects(rects + count / 2, count - count / 2));
    if (!first || !second || CombineRgn(first.Get(), first.Get(), second.Get(), RGN_OR) == ERROR) return nullptr;
    return first.Release();
}

// The rectangles painted one by one: the update region's own, when it has
// few. Its bounding box would paint under a picture that covers one of them
// (the controls beneath are left out where it covers a whole rectangle) and
// between rectangles far apart.
constexpr size_t kMostRectsPaintedApart = 4;

std::vector<RECT> PaintedRects(const std::vector<RECT>& regionRects, const RECT& update) {
    if (regionRects.empty() || regionRects.size() > kMostRectsPaintedApart) return {update};
    return regionRects;
}

CControlUI* CollectPendingLayout(CControlUI* control, void* data) {
    if (!control->IsLayoutPending()) return nullptr;
    static_cast<std::vector<CControlUI*>*>(data)->push_back(control);
    return control;
}

// The bitmap a window's surface let go of last. The pages of a new bitmap
// cost the system a fault each when first written, which for a window's
// picture is a good part of its first paint: the next window of that size
// paints into this one instead. One that comes soon, as a window closed and
// opened again: once none has come for a while, the spare goes, so that a
// program resting in the tray keeps no window-sized bitmap.
struct SpareBitmap {
    std::mutex lock;
    UIBitmapHandle bitmap;
    BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    UINT_PTR releaseTimer = 0;   // a timer of the thread that put it aside
};

constexpr UINT kSpareKeptMs = 2000;

SpareBitmap& Spare() {
    static SpareBitmap spare;
    return spare;
}

void CALLBACK ReleaseSpare(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    SpareBitmap& spare = Spare();
    std::lock_guard<std::mutex> hold(spare.lock);
    if (spare.releaseTimer != timer) return;   // put aside again since
    spare.releaseTimer = 0;
    spare.bitmap.Reset();
    spare.bits = nullptr;
}

}  // namespace

bool CPaintManagerUI::Surface::Make(HDC compatibleWith, int surfaceWidth, int surfaceHeight) {
    Reset();
    if (surfaceWidth <= 0 || surfaceHeight <= 0) return false;
    dc = std::make_unique<UIMemoryDc>(compatibleWith);
    if (!TakeSpare(surfaceWidth, surfaceHeight)) {
        bitmap.Reset(CUIRenderer::CreateDib32(compatibleWith, surfaceWidth, surfaceHeight, &bits));
    }
    if (!*dc || !bitmap) {
        Reset();
        return false;
    }
    dc->SelectBitmap(bitmap.Get());
    width = surfaceWidth;
    height = surfaceHeight;
    return true;
}

void CPaintManagerUI::Surface::Reset() {
    dc.reset();  // lets go of the bitmap first
    bitmap.Reset();
    bits = nullptr;
    width = height = 0;
    painted = false;
}

bool CPaintManagerUI::Surface::IsBlank(const RECT& client) const {
    return bits != nullptr && !painted && width == client.right && height == client.bottom;
}

void CPaintManagerUI::PrepareSurface(const std::function<bool()>& worthIt) {
    RECT client{};
    if (window_ == nullptr || !GetClientRect(window_, &client) || IsRectEmpty(&client)) return;
    if (offscreen_.width == client.right && offscreen_.height == client.bottom) return;
    if (offscreen_.Make(windowDc_, client.right, client.bottom)) {
        CUIRenderer::TouchPages(offscreen_.bits, static_cast<size_t>(client.right) * client.bottom * 4, worthIt);
    }
}

void CPaintManagerUI::Surface::Recycle() {
    if (!bitmap) return;
    dc.reset();
    SpareBitmap& spare = Spare();
    {
        std::lock_guard<std::mutex> hold(spare.lock);
        spare.bitmap = std::move(bitmap);
        spare.bits = bits;
        spare.width = width;
        spare.height = height;
        if (spare.releaseTimer != 0) ::KillTimer(nullptr, spare.releaseTimer);
        spare.releaseTimer = ::SetTimer(nullptr, 0, kSpareKeptMs, ReleaseSpare);
    }
    Reset();
}

// A spare bitmap of that size is cleared, so it shows what a new one would.
bool CPaintManagerUI::Surface::TakeSpare(int surfaceWidth, int surfaceHeight) {
    SpareBitmap& spare = Spare();
    std::lock_guard<std::mutex> hold(spare.lock);
    if (!spare.bitmap || spare.width != surfaceWidth || spare.height != surfaceHeight) return false;
    bitmap = std::move(spare.bitmap);
    bits = std::exchange(spare.bits, nullptr);
    std::memset(bits, 0, static_cast<size_t>(surfaceWidth) * surfaceHeight * 4);
    return true;
}

void CPaintManagerUI::Invalidate(const RECT& rect) {
    RECT area = rect;
    if (area.left < 0) area.left = 0;
    if (area.top < 0) area.top = 0;
    if (area.right < area.left) area.right = area.left;
    if (area.bottom < area.top) area.bottom = area.top;
    // Controls not yet placed (a layout being built) have empty rectangles:
    // they cost the system a call each and invalidate nothing.
    if (IsRectEmpty(&area)) return;
    UnionRect(&pendingUpdate_, &pendingUpdate_, &area);
    if (window_ == nullptr) return;
    if (invalidateBatches_ == 0) {
        InvalidateRect(window_, &area, FALSE);
    } else {
        batched_.push_back(area);
    }
}

CPaintManagerUI::InvalidateBatch::InvalidateBatch(CPaintManagerUI* manager) : manager_(manager) {
    if (manager_ != nullptr) ++manager_->invalidateBatches_;
}

CPaintManagerUI::InvalidateBatch::~InvalidateBatch() {
    if (manager_ != nullptr && --manager_->invalidateBatches_ == 0) manager_->InvalidateBatched();
}

// Every gathered rectangle reaches the window, as one region when GDI can
// make it, else one by one.
void CPaintManagerUI::InvalidateBatched() {
    std::vector<RECT> rects;
    rects.swap(batched_);
    if (window_ == nullptr || rects.empty()) return;
    // Controls invalidated twice by one operation give the same rectangle.
    auto order = [](const RECT& a, const RECT& b) {
        return std::tie(a.top, a.left, a.bottom, a.right) < std::tie(b.top, b.left, b.bottom, b.right);
    };
    std::sort(rects.begin(), rects.end(), order);
    rects.erase(std::unique(rects.begin(), rects.end(), [](const RECT& a, const RECT& b) { return EqualRect(&a, &b); }),
                rects.end());
    UIRegionHandle region(rects.size() > 1 ? UniteRects(rects.data(), rects.size()) : nullptr);
    if (region) {
        InvalidateRgn(window_, region.Get(), FALSE);
        return;
    }
    for (const RECT& rect : rects) InvalidateRect(window_, &rect, FALSE);
}

void CPaintManagerUI::InvalidateWindow() {
    if (window_ == nullptr) return;
    RECT client{};
    GetClientRect(window_, &client);
    UnionRect(&pendingUpdate_, &pendingUpdate_, &client);
    InvalidateRect(window_, nullptr, FALSE);
}

bool CPaintManagerUI::AddAfterPaintControl(CControlUI* control) { return AddUnique(afterPaint_, control); }
bool CPaintManagerUI::RemoveAfterPaintControl(CControlUI* control) { return RemoveFirst(afterPaint_, control); }

bool CPaintManagerUI::AddLayeredChildWindow(HWND window, CControlUI* control) {
    if (window == nullptr || std::find(layeredChildWindows_.begin(), layeredChildWindows_.end(), window) !=
                                 layeredChildWindows_.end()) {
        return false;
    }
    layeredChildWindows_.push_back(window);
    layeredChildControls_.push_back(control);
    return true;
}

bool CPaintManagerUI::RemoveLayeredChildWindow(HWND window) {
    const auto found = std::find(layeredChildWindows_.begin(), layeredChildWindows_.end(), window);
    if (found == layeredChildWindows_.end()) return false;
    layeredChildControls_.erase(layeredChildControls_.begin() + (found - layeredChildWindows_.begin()));
    layeredChildWindows_.erase(found);
    return true;
}

void CPaintManagerUI::SetLayered(bool on) {
    if (window_ == nullptr || on == layered_) return;
    if ((GetWindowLongPtrW(window_, GWL_STYLE) & WS_CHILD) != 0) return;
    if (ResolveUpdateLayeredWindow() == nullptr) return;
    layered_ = on;
    if (!on) {
        // A window once updated as layered shows nothing painted into its DC
        // until it stops being layered.
        SetWindowLongPtrW(window_, GWL_EXSTYLE, GetWindowLongPtrW(window_, GWL_EXSTYLE) & ~WS_EX_LAYERED);
        KeepKeyboardFocus(window_);
        if (opacity_ != 255) SetOpacity(opacity_);
    }
    if (root_ != nullptr) root_->RequestLayout();
    InvalidateWindow();
}

void CPaintManagerUI::SetSeeThroughRect(const RECT& rect) {
    if (EqualRect(&rect, &seeThrough_) || (IsRectEmpty(&rect) && IsRectEmpty(&seeThrough_))) return;
    Invalidate(seeThrough_);
    seeThrough_ = rect;
    Invalidate(seeThrough_);
}

void CPaintManagerUI::SetOpacity(BYTE alpha) {
    opacity_ = alpha;
    if (window_ == nullptr) return;
    static const auto setAttributes =
        LookUpLoadedFunction<SetLayeredWindowAttributesFunction>(L"User32.dll", "SetLayeredWindowAttributes");
    if (setAttributes == nullptr) return;
    AddExtendedStyle(window_, WS_EX_LAYERED);
    setAttributes(window_, 0, alpha, LWA_ALPHA);
}

void CPaintManagerUI::SetLayeredOpacity(BYTE alpha) {
    opacity_ = alpha;
    layeredRepaint_ = true;
    InvalidateWindow();
}

void CPaintManagerUI::SetLayeredImage(const wchar_t* image) {
    layeredImage_.drawText.Assign(image);
    layeredRepaint_ = true;
    InvalidateWindow();
}

// Lays out the outermost controls whose layout is pending. A pending control
// that is no container ends the tree search early, so the search runs again
// until it covers the whole tree.
void CPaintManagerUI::LayOutPendingControls() {
    for (;;) {
        found_.clear();
        CControlUI* stoppedAt =
            root_->FindControl(CollectPendingLayout, &found_, kFindVisible | kFindUpdateTest | kFindMeFirst);
        for (size_t i = 0; i < found_.size(); ++i) found_[i]->SetPos(found_[i]->GetPos(), true);
        if (stoppedAt == nullptr || stoppedAt->IsLayoutPending()) break;
    }
    found_.clear();
}

void CPaintManagerUI::OnPaint() {
    if (root_ == nullptr) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window_, &paint);
        CUIRenderer::FillRect(dc, paint.rcPaint, 0xFF000000);
        EndPaint(window_, &paint);
        return;
    }
    // The update region is read once, its box being the update rectangle:
    // each read is a round trip to the window system.
    UIRegionHandle region(CreateRectRgn(0, 0, 0, 0));
    if (region && GetUpdateRgn(window_, region.Get(), FALSE) == ERROR) region.Reset();
    RECT update{};
    if (region ? GetRgnBox(region.Get(), &update) == NULLREGION : !GetUpdateRect(window_, &update, FALSE)) return;

    // Pass 1: layout of what asked for it; the first one tells the window.
    RECT client{};
    GetClientRect(window_, &client);
    bool laidOut = false;
    if (layoutNeeded_) {
        layoutNeeded_ = false;
        if (!IsRectEmpty(&client) && !IsIconic(window_)) {
            if (root_->IsLayoutPending()) {
                // A surface made for this size that nothing has painted
                // into yet (PrepareSurface's) is what a recycled one would
                // be: it is painted into as it is.
                if (!offscreen_.IsBlank(client)) offscreen_.Recycle();
                background_.Recycle();
                root_->SetPos(client, true);
            }
            // Floating children that their owner places are left alone by
            // the root's layout: those that asked for one get it here.
            LayOutPendingControls();
            laidOut = true;
            if (firstLayout_) {
                firstLayout_ = false;
                SendNotify(root_, L"windowinit");
                if (layered_ && layeredRepaint_) {
                    InvalidateRect(window_, nullptr, FALSE);
                    SendNotify(root_, L"windowsize", 0, 0, true);
                    return;
                }
            }
        }
    } else if (layered_ && layeredRepaint_) {
        ForEachRow(offscreen_.bits, offscreen_.width, offscreen_.height, client,
                   ClearPixels);
        root_->SetPos(client, true);
    }

    // Pass 2: the update area of the off-screen picture is painted again.
    const bool turnedLayered = layered_ && AddExtendedStyle(window_, WS_EX_LAYERED);
    if (layered_) {
        UnionRect(&update, &update, &pendingUpdate_);
        IntersectRect(&update, &update, &client);
        pendingUpdate_ = RECT{};
    }
    if (offscreen_.bits == nullptr) offscreen_.Make(windowDc_, client.right, client.bottom);
    // A layout pass may have added to the region.
    if (laidOut && region && GetUpdateRgn(window_, region.Get(), FALSE) == ERROR) region.Reset();
    if (layered_) region.Reset();
    const std::vector<RECT> regionRects = region ? CUIRenderer::GetRegionRects(region.Get()) : std::vector<RECT>{};
    PAINTSTRUCT paint;
    BeginPaint(window_, &paint);
    if (offscreen_.bits != nullptr) {
        HDC dc = offscreen_.dc->Get();
        const int saved = SaveDC(dc);
        if (region) SelectClipRgn(dc, region.Get());
        // Most text is in the window's default font: held by the DC for the
        // whole pass, it needs no selecting for each text.
        if (HFONT font = GetDefaultFontInfo()->font.Get()) SelectObject(dc, font);
        if (layered_) {
            ForEachRow(offscreen_.bits, offscreen_.width, offscreen_.height, update,
                       ClearPixels);
        }
        for (const RECT& part : PaintedRects(regionRects, update)) root_->Paint(dc, part, nullptr);
        offscreen_.painted = true;
        if (layered_) ComposeLayeredChildren(update);
        for (size_t i = 0; i < afterPaint_.size(); ++i) afterPaint_[i]->PaintOverlay(dc, update);
        RestoreDC(dc, saved);
        RECT seeThrough{};
        if (layered_ && IntersectRect(&seeThrough, &seeThrough_, &update)) {
            ForEachRow(offscreen_.bits, offscreen_.width, offscreen_.height, seeThrough, ClearPixels);
        }

        // Pass 3: to the screen.
        if (layered_) {
            ApplyLayeredAlpha(update);
            UpdateLayered();
            if (turnedLayered) KeepKeyboardFocus(window_);
        } else {
            CopyToWindow(dc, update, regionRects);
            if (showDirty_) {
                UISelection pen(windowDc_, GetUpdatePen());
                UISelection brush(windowDc_, GetStockObject(NULL_BRUSH));
                Rectangle(windowDc_, update.left, update.top, update.right, update.bottom);
            }
        }
    }
    EndPaint(window_, &paint);
    layeredRepaint_ = false;
    if (layoutNeeded_) InvalidateRect(window_, nullptr, FALSE);
    // A pending focus move (the window's first) comes with the next flush,
    // once the picture is on the screen: its look repaints only the controls
    // it changes.
    if (focusNeeded_) PostFlush();
    if (laidOut) SendNotify(root_, L"windowsize", 0, 0, true);
}


// Only the update region's own rectangles go to the window: the bounding
// rectangle of a few thin bands far apart (a selection frame's) can be most
// of the screen.
void CPaintManagerUI::CopyToWindow(HDC picture, const RECT& update, const std::vector<RECT>& regionRects) {
    for (const RECT& part : regionRects.empty() ? std::vector<RECT>{update} : regionRects) {
        BitBlt(windowDc_, part.left, part.top, part.right - part.left, part.bottom - part.top, picture, part.left,
               part.top, SRCCOPY);
    }
}

void CPaintManagerUI::ComposeLayeredChildren(const RECT& update) {
    for (size_t i = 0; i < layeredChildWindows_.size();) {
        HWND child = layeredChildWindows_[i];
        if (!IsWindow(child)) {
            RemoveLayeredChildWindow(child);
            continue;
        }
        ++i;
        if (!IsWindowVisible(child)) continue;
        RECT place{};
        GetWindowRectInClient(place, child);
        RECT overlap{};
        if (!IntersectRect(&overlap, &place, &update)) continue;
        Surface picture;
        if (!picture.Make(windowDc_, place.right - place.left, place.bottom - place.top)) continue;
        ::SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(picture.dc->Get()),
                       PRF_CHECKVISIBLE | PRF_CLIENT | PRF_CHILDREN | PRF_OWNED);
        // GDI leaves alpha at 0: whatever the child drew becomes opaque.
        const RECT all{0, 0, picture.width, picture.height};
        ForEachRow(picture.bits, picture.width, picture.height, all, [](BYTE* row, size_t, int count) {
            for (int x = 0; x < count; ++x, row += 4) {
                if (row[0] != 0 || row[1] != 0 || row[2] != 0 || row[3] != 0) row[3] = 0xFF;
            }
        });
        BitBlt(offscreen_.dc->Get(), place.left, place.top, picture.width, picture.height, picture.dc->Get(), 0, 0,
               SRCCOPY);
    }
}

void CPaintManagerUI::ApplyLayeredAlpha(const RECT& update) {
    if (layeredImage_.drawText.IsEmpty()) {
        // GDI text and lines leave alpha 0: what is not black becomes opaque.
        ForEachRow(offscreen_.bits, offscreen_.width, offscreen_.height, update, [](BYTE* row, size_t, int count) {
            for (int x = 0; x < count; ++x, row += 4) {
                if (row[3] == 0 && (row[0] != 0 || row[1] != 0 || row[2] != 0)) row[3] = 0xFF;
            }
        });
        return;
    }
    const RECT client{0, 0, offscreen_.width, offscreen_.height};
    const bool fresh = background_.bits == nullptr;
    if (fresh && !background_.Make(windowDc_, offscreen_.width, offscreen_.height)) return;
    if (fresh || layeredRepaint_) {
        if (!fresh) {
            ForEachRow(background_.bits, background_.width, background_.height, client,
                       ClearPixels);
        }
        // The text is an image attribute string like any other.
        layeredImage_.Parse(CUIString(layeredImage_.drawText).GetData(), nullptr, this);
        CUIRenderer::DrawImageInfo(background_.dc->Get(), this, client, client, &layeredImage_);
    }
    const BYTE* background = background_.bits;
    ForEachRow(offscreen_.bits, offscreen_.width, offscreen_.height, update, [background](BYTE* row, size_t offset,
                                                                                          int count) {
        const BYTE* mask = background + offset;
        for (int x = 0; x < count; ++x, row += 4, mask += 4) {
            const BYTE alpha = mask[3];
            row[0] = static_cast<BYTE>(row[0] * alpha / 255);
            row[1] = static_cast<BYTE>(row[1] * alpha / 255);
            row[2] = static_cast<BYTE>(row[2] * alpha / 255);
            row[3] = alpha;
        }
    });
}

void CPaintManagerUI::UpdateLayered() {
    RECT frame{};
    GetWindowRect(window_, &frame);
    POINT position{frame.left, frame.top};
    SIZE size{offscreen_.width, offscreen_.height};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity_, AC_SRC_ALPHA};
    ResolveUpdateLayeredWindow()(window_, windowDc_, &position, &size, offscreen_.dc->Get(), &source, 0, &blend,
                                 ULW_ALPHA);
}

void CPaintManagerUI::OnPrintClient(HDC dc, LPARAM flags) {
    if (root_ == nullptr) return;
    const int saved = SaveDC(dc);
    RECT client{};
    GetClientRect(window_, &client);
    root_->Paint(dc, client, nullptr);
    if ((flags & PRF_CHILDREN) != 0) {
        for (HWND child = GetWindow(window_, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT place{};
            GetWindowRectInClient(place, child);
            SetWindowOrgEx(dc, -place.left, -place.top, nullptr);
            ::SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags | PRF_NONCLIENT);
        }
    }
    RestoreDC(dc, saved);
}

void CPaintManagerUI::SetDpi(int dpi) {
    CUIDpi* scaler = GetDpiScaler();
    const int oldPercent = scaler->GetScale();
    scaler->SetScaleFromDpi(dpi);
    const int newPercent = scaler->GetScale();
    // The fonts, images and window already have this scale: rebuilding the
    // fonts would cost a window's start for nothing.
    if (newPercent == oldPercent) return;
    ResetDpiAssets();
    if (window_ != nullptr && !IsZoomed(window_) && oldPercent > 0) {
        RECT frame{};
        GetWindowRect(window_, &frame);
        const int width = (frame.right - frame.left) * newPercent / oldPercent;
        const int height = (frame.bottom - frame.top) * newPercent / oldPercent;
        SetWindowPos(window_, nullptr, frame.left, frame.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (root_ != nullptr) root_->RequestLayout();
    if (window_ != nullptr) PostMessageW(window_, WM_USER + 2, 0, 0);
}

}  // namespace Wui
