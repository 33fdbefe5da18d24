// Drags of a control's picture out of the window, and pictures dropped on it.
#include <windows.h>
#include <shellapi.h>

#include "framework/core/UIControl.h"
#include "framework/core/UIDibBits.h"
#include "framework/core/UIDragSource.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace Wui {

namespace {

// Gives a bitmap of its own, owned by the caller, or null when the block can't be locked or its
// header yields no pixel offset. CreateDIBitmap copies the pixels, so nothing refers to the block
// once it is unlocked.
HBITMAP BitmapFromDib(HGLOBAL block) {
    const SIZE_T size = GlobalSize(block);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(block));
    if (header == nullptr) return nullptr;
    HBITMAP bitmap = nullptr;
    const size_t bitsOffset = DibBitsOffset(header, size);
    if (bitsOffset != 0) {
        HDC screen = GetDC(nullptr);
        bitmap = CreateDIBitmap(screen, header, CBM_INIT, reinterpret_cast<const BYTE*>(header) + bitsOffset,
                                reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
    }
    GlobalUnlock(block);
    return bitmap;
}

// The metafile played into a bitmap of its frame's size on the screen.
HBITMAP BitmapFromMetafile(HENHMETAFILE metafile) {
    ENHMETAHEADER header{};
    if (GetEnhMetaFileHeader(metafile, sizeof header, &header) == 0) return nullptr;
    HDC screen = GetDC(nullptr);
    // The frame is in hundredths of a millimetre.
    const int width = MulDiv(header.rclFrame.right - header.rclFrame.left, GetDeviceCaps(screen, HORZRES),
                             GetDeviceCaps(screen, HORZSIZE) * 100);
    // MulDiv rounds to nearest: a frame 2540 high (25.4 mm) on a screen of 1080 rows over 270 mm
    // gives 2540 * 1080 / 27000 = 101.6, so 102 pixels.
    const int height = MulDiv(header.rclFrame.bottom - header.rclFrame.top, GetDeviceCaps(screen, VERTRES),
                              GetDeviceCaps(screen, VERTSIZE) * 100);
    // Made for the screen DC, because a fresh memory DC would yield a monochrome bitmap. An empty
    // or inverted frame leaves it null.
    HBITMAP bitmap = width > 0 && height > 0 ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    if (bitmap != nullptr) {
        // Locals go in reverse order, so the selection ends before its DC, and both before the
        // bitmap is handed on.
        UIMemoryDc canvas(screen);
        UISelection selected(canvas.Get(), bitmap);
        const RECT area{0, 0, width, height};
        PlayEnhMetaFile(canvas.Get(), metafile, &area);
    }
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// Takes just the first dropped file. Anything LoadImageW can't read as a bitmap file gives null;
// zero sizes keep the picture's own dimensions.
HBITMAP BitmapFromFirstFile(HDROP files) {
    wchar_t path[MAX_PATH] = {};
    if (DragQueryFileW(files, 0, path, MAX_PATH) == 0) return nullptr;
    return static_cast<HBITMAP>(LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

}  // namespace

void CPaintManagerUI::ArmDrag(CControlUI* control) {
    if (!dragEnabled_ || !control->IsDragEnabled()) return;
    dragging_ = true;
    // Rendered at the press, before the control gets its ButtonDown event; the first real move
    // with only the left button held then calls StartDrag.
    dragImage_.Reset(CUIRenderer::RenderRootToBitmap(this, control, control->GetPos()));
}

void CPaintManagerUI::StartDrag() {
    // Also clears dragging_, so the early return below leaves no drag armed.
    ReleaseCapture();
    if (dragHandler_ != nullptr && dragHandler_(click_)) return;
    DWORD effect = DROPEFFECT_NONE;
    if (dragImage_) DragBitmapOut(dragImage_.Get(), windowDc_, &effect);
    dragging_ = false;
}

bool CPaintManagerUI::OnDrop(FORMATETC* format, STGMEDIUM& medium, DWORD*) {
    // Ends the press before the picture is delivered: OnButtonUp drops the capture and clears
    // click_. It expects client coordinates.
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(window_, &cursor);
    ::SendMessageW(window_, WM_LBUTTONUP, 0, MAKELPARAM(cursor.x, cursor.y));

    HBITMAP bitmap = nullptr;
    bool finished = true;
    // The medium holds a union, so each case checks tymed before reading its member.
    switch (format->cfFormat) {
        case CF_DIB:
            if (medium.tymed == TYMED_HGLOBAL) bitmap = BitmapFromDib(medium.hGlobal);
            break;
        case CF_BITMAP:
            // Handed over as it is: the window keeps the very bitmap.
            if (medium.tymed == TYMED_GDI) bitmap = medium.hBitmap;
            // False here alone: releasing the medium would delete the bitmap the window now holds.
            finished = bitmap == nullptr;
            break;
        case CF_ENHMETAFILE:
            if (medium.tymed == TYMED_ENHMF) bitmap = BitmapFromMetafile(medium.hEnhMetaFile);
            break;
        case CF_HDROP:
            if (medium.tymed == TYMED_HGLOBAL) bitmap = BitmapFromFirstFile(static_cast<HDROP>(medium.hGlobal));
            break;
        default:
            break;
    }
    if (bitmap != nullptr) {
        // STM_SETIMAGE answers with the picture it replaced, which is deleted here.
        auto previous = reinterpret_cast<HBITMAP>(
            ::SendMessageW(window_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
        if (previous != nullptr) DeleteObject(previous);
    }
    return finished;
}

}  // namespace Wui
