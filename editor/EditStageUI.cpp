/*
 * Paints the editor's picture as the background of a container, at its own size or scaled to the
 * stage's rectangle. SetImage sets up a pixel view, on the given bitmap or on a copy, and painting
 * either copies straight from a bitmap or goes through a buffer holding the visible part of the
 * scaled picture. That buffer is reused until the stage or its visible part changes. Worker
 * threads can fill it ahead of the first paint, so code that changes the picture or reads the
 * buffer first waits for them in FinishPreparedCopy. Pictures with clear parts are blended over a
 * plain colour or a checkerboard.
 */
#include "editor/EditStageUI.h"

#include <algorithm>
#include <cwchar>

#include "app/shell/AlphaPixels.h"
#include "app/shell/BitmapUtils.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "libs/threads/WorkerThreads.h"

namespace {

// The pixels of a 32-bit top-down DIB section this control made or was
// given as one. The row order of any other bitmap cannot be told (the system
// reports a positive height for top-down sections too), so those are copied.
void ViewTopDownDib(HBITMAP bitmap, PixelView* view) {
    DIBSECTION section{};
    // GetObject returns the full DIBSECTION size only for a DIB section. For any other bitmap the
    // view stays as it was, which callers see as null pixels.
    if (GetObjectW(bitmap, sizeof section, &section) != sizeof section) return;
    view->width = section.dsBm.bmWidth;
    view->height = section.dsBm.bmHeight;
    // The stride counts pixels, not bytes: four bytes to a pixel.
    view->stride = section.dsBm.bmWidthBytes / 4;
    view->pixels = static_cast<const uint32_t*>(section.dsBm.bmBits);
}

// `sourceOrigin` is the window point at which the source's top left pixel lies. With area.left 120
// and an origin of 100, copying starts at source column 20.
void CopyArea(HDC target, const RECT& area, HDC source, POINT sourceOrigin) {
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, source,
           area.left - sourceOrigin.x, area.top - sourceOrigin.y, SRCCOPY);
}

// Same coordinates as CopyArea, but AC_SRC_ALPHA uses the alpha of each pixel and needs the
// colours premultiplied by it.
void BlendArea(HDC target, const RECT& area, HDC source, POINT sourceOrigin) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(target, area.left, area.top, width, height, source, area.left - sourceOrigin.x,
                  area.top - sourceOrigin.y, width, height, blend);
}

// Cells of the checkerboard, in pixels, and their two colours.
constexpr int kCheckerCell = 8;
constexpr COLORREF kCheckerLight = RGB(255, 255, 255);
constexpr COLORREF kCheckerDark = RGB(0xD6, 0xD6, 0xD6);

// A COLORREF keeps red in its lowest byte, a DIB pixel keeps blue there, so the channels change
// places. The alpha byte stays 0.
uint32_t ToRgb(COLORREF color) { return GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color); }

// The checkerboard's colour at a point from its top left corner.
uint32_t CheckerAt(int x, int y) {
    // Point (9, 3) lies in cell 1 + 0, which is odd and so dark; (9, 9) gives 1 + 1, light again.
    return ToRgb((x / kCheckerCell + y / kCheckerCell) % 2 == 0 ? kCheckerLight : kCheckerDark);
}

// A brush of two by two cells.
HBRUSH MakeCheckerBrush() {
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle tile(Wui::CUIRenderer::CreateDib32(nullptr, 2 * kCheckerCell, -2 * kCheckerCell, &bits));
    if (!tile) return nullptr;
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    for (int y = 0; y < 2 * kCheckerCell; ++y) {
        for (int x = 0; x < 2 * kCheckerCell; ++x) pixels[y * 2 * kCheckerCell + x] = 0xFF000000u | CheckerAt(x, y);
    }
    // The system copies the pattern into the brush, so the tile may be freed on return.
    return CreatePatternBrush(tile.Get());
}

}  // namespace

const wchar_t* CEditStageUI::GetClassName() const { return L"EditStageUI"; }

void* CEditStageUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"EditStage") == 0) return this;
    // The cast matters: a void pointer carries no type, so the caller must get the address of the
    // IToolHost part itself.
    if (name != nullptr && std::wcscmp(name, L"ToolHost") == 0) return static_cast<IToolHost*>(this);
    return Wui::CContainerUI::GetInterfaceByName(name);
}

// Calls the plain control's version, past the container's. The shapes on the stage are placed
// separately, by EditImageWnd::PlaceShapes.
void CEditStageUI::SetPos(const RECT& rect, bool invalidate) { Wui::CControlUI::SetPos(rect, invalidate); }

void CEditStageUI::GetToolRect(RECT* rect) {
    *rect = GetPos();
    const RECT inset = GetInset();
    rect->left += inset.left;
    rect->top += inset.top;
    rect->right -= inset.right;
    rect->bottom -= inset.bottom;
    // An empty limit means no limit; a limit that misses the stage leaves an empty rectangle.
    if (!IsRectEmpty(&limit_) && !IntersectRect(rect, rect, &limit_)) *rect = RECT{};
}

CEditStageUI::~CEditStageUI() { FinishPreparedCopy(); }

void CEditStageUI::SetImage(HBITMAP bitmap, bool topDownDib, bool translucent) {
    // Must come first: running bands still read the old picture's pixels, which may belong to the
    // copy released below.
    FinishPreparedCopy();
    image_ = bitmap;
    translucent_ = bitmap != nullptr && translucent;
    pixels_ = PixelView{};
    ownCopy_.Reset();
    // The buffer stays for the new picture's copy.
    scaledArea_ = RECT{};
    scaledStage_ = RECT{};
    if (bitmap != nullptr && topDownDib) {
        // The view points into the caller's bitmap, which must therefore outlive its use here.
        ViewTopDownDib(bitmap, &pixels_);
    } else if (bitmap != nullptr) {
        ownCopy_.Reset(CopyToTopDownDib(bitmap));
        if (ownCopy_) ViewTopDownDib(ownCopy_.Get(), &pixels_);
    }
    Invalidate();
}

RECT CEditStageUI::GetVisibleRect() const {
    RECT visible = GetPos();
    if (!IsRectEmpty(&limit_)) IntersectRect(&visible, &visible, &limit_);
    if (GetManager() != nullptr && GetManager()->GetWindowHandle() != nullptr) {
        RECT client{};
        GetClientRect(GetManager()->GetWindowHandle(), &client);
        IntersectRect(&visible, &visible, &client);
    }
    return visible;
}

bool CEditStageUI::ShowsImageAtItsSize() const {
    const RECT& pos = GetPos();
    return pos.right - pos.left == pixels_.width && pos.bottom - pos.top == pixels_.height;
}

void CEditStageUI::PaintBackgroundImage(HDC dc) {
    RECT area{};
    if (pixels_.pixels == nullptr || !IntersectRect(&area, &GetPaintRect(), &GetPos())) {
        Wui::CContainerUI::PaintBackgroundImage(dc);
        return;
    }
    if (ShowsImageAtItsSize()) {
        PaintImageAtItsSize(dc, area);
    } else {
        PaintScaledImage(dc, area);
    }
}

void CEditStageUI::PaintImageAtItsSize(HDC dc, const RECT& area) {
    Wui::UIMemoryDc source(dc);
    if (source.SelectBitmap(ShownBitmap())) ShowArea(dc, area, source.Get(), POINT{GetPos().left, GetPos().top});
}

void CEditStageUI::PaintScaledImage(HDC dc, const RECT& area) {
    const RECT visible = GetVisibleRect();
    RECT shown{};
    // The whole visible stage is scaled, not just the area being painted, so later partial paints
    // can reuse it.
    if (!IntersectRect(&shown, &area, &visible) || !UpdateScaledCopy(dc, visible)) return;
    Wui::UIMemoryDc source(dc);
    if (source.SelectBitmap(scaled_.Get())) ShowArea(dc, shown, source.Get(), POINT{scaledArea_.left, scaledArea_.top});
}

void CEditStageUI::ShowArea(HDC dc, const RECT& area, HDC source, POINT sourceOrigin) {
    // Premultiplied pixels over black are the pixels themselves.
    if (!translucent_ || plainBackdrop_ == RGB(0, 0, 0)) {
        CopyArea(dc, area, source, sourceOrigin);
        return;
    }
    PaintBackdrop(dc, area);
    BlendArea(dc, area, source, sourceOrigin);
}

void CEditStageUI::PaintBackdrop(HDC dc, const RECT& area) {
    if (plainBackdrop_) {
        Wui::UIBrushHandle plain(CreateSolidBrush(*plainBackdrop_));
        FillRect(dc, &area, plain.Get());
        return;
    }
    if (!checkerBrush_) checkerBrush_.Reset(MakeCheckerBrush());
    // The cells stay on the picture as it moves.
    POINT previous{};
    // Aligns the brush with the stage's corner, the same origin BackdropAt counts from, so both
    // give the same cells.
    SetBrushOrgEx(dc, GetPos().left, GetPos().top, &previous);
    FillRect(dc, &area, checkerBrush_ ? checkerBrush_.Get() : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBrushOrgEx(dc, previous.x, previous.y, nullptr);
}

uint32_t CEditStageUI::BackdropAt(int x, int y) const {
    return plainBackdrop_ ? ToRgb(*plainBackdrop_) : CheckerAt(x - GetPos().left, y - GetPos().top);
}

// `pixels` points at the pixel for the area's top left corner, and `stride` counts pixels. The
// area is in window coordinates, as BackdropAt expects.
void CEditStageUI::LayOverBackdrop(uint32_t* pixels, const RECT& area, ptrdiff_t stride) const {
    if (!translucent_) return;
    for (int y = area.top; y < area.bottom; ++y, pixels += stride) {
        for (int x = area.left; x < area.right; ++x) {
            uint32_t& pixel = pixels[x - area.left];
            pixel = AlphaPixels::LayOver(pixel, BackdropAt(x, y));
        }
    }
}

bool CEditStageUI::UpdateScaledCopy(HDC dc, const RECT& visible) {
    // A prepared copy has already recorded its area and stage, so once its bands end the test
    // below can accept it without scaling again.
    FinishPreparedCopy();
    if (scaled_ && EqualRect(&scaledArea_, &visible) && EqualRect(&scaledStage_, &GetPos())) return true;
    if (!MakeScaledBuffer(dc, visible.right - visible.left, visible.bottom - visible.top)) return false;
    DrawImageScaled(pixels_, GetPos(), visible, scaledBits_, scaledSize_.cx);
    scaledArea_ = visible;
    scaledStage_ = GetPos();
    return true;
}

// One buffer serves every zoom step: its top left part holds the visible
// stage, and it is made again only when that outgrows it.
bool CEditStageUI::MakeScaledBuffer(HDC dc, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (scaled_ && width <= scaledSize_.cx && height <= scaledSize_.cy) return true;
    scaled_.Reset();
    scaledBits_ = nullptr;
    // Neither side shrinks: an 800 by 600 buffer asked for 1000 by 500 becomes 1000 by 600. After
    // a failure the size is zero, so the next try asks only for what it needs.
    const SIZE size{std::max<LONG>(width, scaledSize_.cx), std::max<LONG>(height, scaledSize_.cy)};
    BYTE* bits = nullptr;
    scaled_.Reset(Wui::CUIRenderer::CreateDib32(dc, size.cx, -size.cy, &bits));
    scaledSize_ = scaled_ ? size : SIZE{};
    if (!scaled_) return false;
    scaledBits_ = reinterpret_cast<uint32_t*>(bits);
    return true;
}

void CEditStageUI::PrepareScaledCopy() {
    FinishPreparedCopy();
    const RECT visible = GetVisibleRect();
    if (pixels_.pixels == nullptr || ShowsImageAtItsSize() ||
        !MakeScaledBuffer(nullptr, visible.right - visible.left, visible.bottom - visible.top)) {
        return;
    }
    scaledArea_ = visible;
    scaledStage_ = GetPos();
    // The bands capture copies of these values, so they don't read the control's members while the
    // window's thread goes on.
    const PixelView image = pixels_;
    const RECT stage = GetPos();
    const ptrdiff_t stride = scaledSize_.cx;
    // Bands of rows side by side: each row is scaled on its own, and the
    // first paint waits for the slowest band.
    const int height = visible.bottom - visible.top;
    Threads::WorkerThreads* workers = Threads::WorkerThreads::Shared();
    if (workers == nullptr) {
        scaledArea_ = RECT{};  // the paint computes it
        return;
    }
    for (int band = 0; band < kPreparedCopyBands; ++band) {
        RECT rows = visible;
        // Each band ends where the next begins, so no row is missed or written twice. Ten rows in
        // four bands would split at 0, 2, 5, 7 and 10.
        rows.top = visible.top + height * band / kPreparedCopyBands;
        rows.bottom = visible.top + height * (band + 1) / kPreparedCopyBands;
        if (rows.top == rows.bottom) continue;
        uint32_t* target = scaledBits_ + static_cast<ptrdiff_t>(rows.top - visible.top) * stride;
        preparedCopy_.push_back(workers->Start([image, stage, rows, target, stride](int) {
            DrawImageScaled(image, stage, rows, target, stride);
        }));
    }
}

void CEditStageUI::PrepareScaledBuffer(SIZE imageSize, const std::function<bool()>& worthIt) {
    // The threads that scale the picture start while it is decoded.
    if (Threads::WorkerThreads* workers = Threads::WorkerThreads::Shared()) workers->Wake();
    // The size is passed in because `pixels_` need not hold the picture yet. A stage of exactly
    // that size is painted without the buffer.
    const RECT& stage = GetPos();
    if (stage.right - stage.left == imageSize.cx && stage.bottom - stage.top == imageSize.cy) return;
    const RECT visible = GetVisibleRect();
    if (MakeScaledBuffer(nullptr, visible.right - visible.left, visible.bottom - visible.top)) {
        Wui::CUIRenderer::TouchPages(scaledBits_, static_cast<size_t>(scaledSize_.cx) * scaledSize_.cy * 4, worthIt);
    }
}

void CEditStageUI::FinishPreparedCopy() {
    // Bands are listed only when the shared workers exist, so with an empty list the pointer is
    // never used.
    for (uint64_t band : preparedCopy_) Threads::WorkerThreads::Shared()->Wait(band);
    preparedCopy_.clear();
}
