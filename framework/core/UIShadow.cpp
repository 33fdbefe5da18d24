/*
 * Keeps a shadow picture in a layered window directly behind an owner window. Create makes that
 * window and puts OwnerProcedure in front of the owner's own procedure; the window class has to be
 * registered by then. OwnerProcedure finds the shadow in a registry, lets HandleOwnerMessage
 * follow the owner's moves, sizes and visibility, and passes the message on. Update draws the
 * picture, either computed from the owner's outline or taken from an image, and merely moves the
 * window when size and outline are unchanged. The settings feed Update, and changing one makes the
 * next picture a new one.
 */
#include "framework/core/UIShadow.h"

#include <map>
#include <vector>

#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace Wui {

namespace {

// Largest shadow size and offset in either direction, and largest sharpness.
constexpr int kLimit = 35;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// Owner window -> its shadow, for the owner's subclass procedure.
std::map<HWND, CShadowUI*>& Registry() {
    static std::map<HWND, CShadowUI*> registry;
    return registry;
}

// Posted to the owner by a shadow whose picture waits for the owner's paint.
UINT PendingUpdateMessage() {
    // Registering by name gives a number that does not clash with the owner's private messages.
    static const UINT message = RegisterWindowMessageW(L"WuiShadowPendingUpdate");
    return message;
}

// A shadow is only a picture behind its owner: it never takes the
// activation or the keyboard, not from a click and not from the window
// system looking for a window to activate when another one closes.
LRESULT CALLBACK ShadowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return DefWindowProcW(window, message, wParam, lParam);
}

HINSTANCE ClassInstance() {
    HINSTANCE instance = CPaintManagerUI::GetInstanceHandle();
    return instance != nullptr ? instance : GetModuleHandleW(nullptr);
}

std::vector<UIRowSpan> OwnerRowSpans(HWND owner, int width, int height) {
    // GetWindowRgn copies into an existing region, so one has to be created first.
    UIRegionHandle region(CreateRectRgn(0, 0, width, height));
    // ERROR is also the answer for a window without a region; its outline is then the full
    // rectangle.
    if (GetWindowRgn(owner, region.Get()) == ERROR) SetRectRgn(region.Get(), 0, 0, width, height);
    return RowSpansFromRects(CUIRenderer::GetRegionRects(region.Get()), width, height);
}

}  // namespace

CShadowUI::CShadowUI() {
    // At size 0 Update draws no computed shadow, so one appears only after SetSize.
    shape_.size = 0;
    shape_.sharpness = 5;
    shape_.darkness = 150;
}

CShadowUI::~CShadowUI() {
    // The owner may outlive this object: give it back its own procedure so
    // no message reaches a shadow that is gone.
    if (owner_ != nullptr && IsWindow(owner_)) {
        // Undone only while OwnerProcedure is still the owner's current procedure. If something
        // else has subclassed the owner since, writing the old procedure back would cut that one
        // off.
        if (GetWindowLongPtrW(owner_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&OwnerProcedure)) {
            SetWindowLongPtrW(owner_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ownerProcedure_));
        }
        auto entry = Registry().find(owner_);
        if (entry != Registry().end() && entry->second == this) Registry().erase(entry);
    }
    if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
}

const wchar_t* CShadowUI::WindowClassName() { return L"TamloShadowWnd"; }

void CShadowUI::RegisterWindowClass(HINSTANCE instance) {
    static bool registered = false;
    if (registered) return;
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = ShadowProcedure;
    windowClass.hInstance = instance != nullptr ? instance : GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = WindowClassName();
    // A failed registration leaves the flag false, so the next call tries again.
    registered = RegisterClassW(&windowClass) != 0;
}

// Just stores the flag: Create and Update read it, and a shadow already on the screen is not
// hidden here.
void CShadowUI::SetEnabled(bool on) { enabled_ = on; }

bool CShadowUI::SetSize(int size) {
    // A value out of range is refused and the old one kept. Negative sizes are allowed; PlaceFor
    // then moves the shadow's corner inside the owner's.
    if (!InRange(size, -kLimit, kLimit)) return false;
    shape_.size = size;
    RefreshIfShown();
    return true;
}

bool CShadowUI::SetSharpness(int sharpness) {
    if (!InRange(sharpness, 0, kLimit)) return false;
    shape_.sharpness = sharpness;
    RefreshIfShown();
    return true;
}

bool CShadowUI::SetDarkness(int darkness) {
    if (!InRange(darkness, 0, 255)) return false;
    shape_.darkness = darkness;
    RefreshIfShown();
    return true;
}

bool CShadowUI::SetPosition(int x, int y) {
    // Both offsets are checked before either is stored, so a refused call changes nothing.
    if (!InRange(x, -kLimit, kLimit) || !InRange(y, -kLimit, kLimit)) return false;
    shape_.offsetX = x;
    shape_.offsetY = y;
    RefreshIfShown();
    return true;
}

bool CShadowUI::SetColor(DWORD color) {
    shape_.color = color;
    RefreshIfShown();
    return true;
}

bool CShadowUI::SetImage(const wchar_t* image) {
    if (image == nullptr) return false;
    // From here on Update paints the image, and PlaceFor leaves the offsets out.
    imageMode_ = true;
    image_.Assign(image);
    RefreshIfShown();
    return true;
}

bool CShadowUI::SetShadowCorner(const RECT& corner) {
    if (corner.left < 0 || corner.top < 0 || corner.right < 0 || corner.bottom < 0) return false;
    corner_ = corner;
    RefreshIfShown();
    return true;
}

// Goes through the other shadow's setters, so one that is already shown redraws itself with the
// new settings.
void CShadowUI::CopySettingsTo(CShadowUI* other) const {
    if (other == nullptr) return;
    if (imageMode_) {
        other->SetImage(image_.GetData());
        other->SetShadowCorner(corner_);
        other->SetSize(shape_.size);
    } else {
        other->SetSize(shape_.size);
        other->SetSharpness(shape_.sharpness);
        other->SetDarkness(shape_.darkness);
        other->SetColor(shape_.color);
        other->SetPosition(shape_.offsetX, shape_.offsetY);
    }
    other->SetEnabled(enabled_);
}

void CShadowUI::RefreshIfShown() {
    // Update never draws a picture of size 0 by 0, so this value cannot match and forces a redraw.
    drawnSize_ = SIZE{};  // a changed setting is a new picture
    if ((status_ & kShown) != 0 && owner_ != nullptr) Update(owner_);
}

void CShadowUI::Create(CPaintManagerUI* manager) {
    // Created once: a second call must not subclass the owner again.
    if (!enabled_ || window_ != nullptr || manager == nullptr || manager->GetWindowHandle() == nullptr) return;
    manager_ = manager;
    HWND owner = manager->GetWindowHandle();
    const DWORD ownerStyle = static_cast<DWORD>(GetWindowLongW(owner, GWL_STYLE));
    // Disabled as well as never activated: the window system passes over a
    // disabled window when it looks for one to activate.
    window_ = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE, WindowClassName(), nullptr,
                              WS_POPUPWINDOW | WS_DISABLED | (ownerStyle & WS_DLGFRAME), CW_USEDEFAULT, 0, 0, 0,
                              owner, nullptr, ClassInstance(), nullptr);
    if (window_ == nullptr) return;
    owner_ = owner;
    // Entered before the owner is subclassed, because OwnerProcedure finds the shadow through this
    // entry.
    Registry()[owner] = this;
    if (!IsWindowVisible(owner)) {
        status_ = kCreated;
    } else if (IsIconic(owner) || IsZoomed(owner)) {
        // The owner counts as visible but the shadow stays off; the WM_SIZE of a later restore
        // shows it.
        status_ = kCreated | kOwnerVisible;
    } else {
        status_ = kCreated | kShown | kOwnerVisible;
        Update(owner);
    }
    // Comes last, when window, registry entry and status are ready for the first message that
    // arrives.
    ownerProcedure_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OwnerProcedure)));
}

LRESULT CALLBACK CShadowUI::OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto entry = Registry().find(window);
    if (entry == Registry().end()) return DefWindowProcW(window, message, wParam, lParam);
    CShadowUI* shadow = entry->second;
    // Read before the message is handled, so the call below needs nothing from the shadow
    // afterwards.
    const WNDPROC next = shadow->ownerProcedure_;
    shadow->HandleOwnerMessage(window, message, wParam, lParam);
    return CallWindowProcW(next, window, message, wParam, lParam);
}

// The shadow starts size pixels up and left of the owner, then shifts by the offsets. Owner at
// 100,100 with size 10 and offsets 2 and 3 gives 92,93.
POINT CShadowUI::PlaceFor(const RECT& ownerRect) const {
    const int shiftX = imageMode_ ? 0 : shape_.offsetX;
    const int shiftY = imageMode_ ? 0 : shape_.offsetY;
    return POINT{ownerRect.left + shiftX - shape_.size, ownerRect.top + shiftY - shape_.size};
}

void CShadowUI::MoveBehind(HWND owner) {
    // A shadow not on the screen yet is placed when it shows its picture.
    if (!IsWindowVisible(window_)) return;
    RECT rect{};
    GetWindowRect(owner, &rect);
    const POINT place = PlaceFor(rect);
    // Naming the owner as the window to insert after puts the shadow right below it in the
    // stacking order.
    SetWindowPos(window_, owner, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

// The window itself shows with its first picture, after the owner's first
// paint: showing it with the owner would cost the owner's first paint its
// time for a window that has nothing to show yet.
void CShadowUI::ShowWithOwner() {
    // One showing of the owner can arrive as both WM_SHOWWINDOW and WM_WINDOWPOSCHANGED; the
    // second is ignored.
    if ((status_ & kOwnerVisible) != 0) return;
    updatePending_ = true;
    // kShown says that the shadow ought to be seen, not that it is on the screen yet. Update does
    // nothing without it.
    status_ |= kShown | kOwnerVisible;
}

void CShadowUI::Hide() {
    ShowWindow(window_, SW_HIDE);
    // Both bits go, so the next showing gets past the test in ShowWithOwner.
    status_ &= static_cast<BYTE>(~(kShown | kOwnerVisible));
}

void CShadowUI::HandleOwnerMessage(HWND owner, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool created = (status_ & kCreated) != 0;
    // The number is known only at run time, so it cannot be a case label below.
    if (message == PendingUpdateMessage()) {
        if (updatePending_) {
            updatePending_ = false;
            Update(owner);
        }
        return;
    }
    switch (message) {
        case WM_MOVE:
            if ((status_ & kShown) != 0) MoveBehind(owner);
            break;
        case WM_SIZE:
            if (!created) break;
            if (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXIMIZED) {
                ShowWindow(window_, SW_HIDE);
                // kOwnerVisible stays set, which lets the branch below bring the shadow back when
                // the owner is restored.
                status_ &= static_cast<BYTE>(~kShown);
            } else if ((status_ & kOwnerVisible) != 0) {
                if ((status_ & kShown) == 0) {
                    ShowWindow(window_, SW_SHOWNOACTIVATE);
                    status_ |= kShown;
                }
                // A growing owner is redrawn at its next paint, not at every step.
                if (LOWORD(lParam) > lastWidth_ || HIWORD(lParam) > lastHeight_) {
                    updatePending_ = true;
                } else {
                    Update(owner);
                }
            }
            lastWidth_ = LOWORD(lParam);
            lastHeight_ = HIWORD(lParam);
            break;
        case WM_PAINT:
            // Posted, not sent: this code runs ahead of the owner's own procedure, and the picture
            // has to wait until that has painted.
            if (updatePending_) PostMessageW(owner, PendingUpdateMessage(), 0, 0);
            break;
        case WM_SHOWWINDOW:
            if (!created) break;
            if (wParam != 0) {
                ShowWithOwner();
            } else {
                Hide();
            }
            break;
        case WM_ACTIVATEAPP:
        case WM_NCACTIVATE:
            if (IsWindowEnabled(owner) && IsWindowVisible(window_)) {
                // Activation can change the stacking order, so the shadow is put back below its
                // owner without being moved or sized.
                SetWindowPos(window_, owner, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW | SWP_NOACTIVATE);
            }
            break;
        case WM_WINDOWPOSCHANGED: {
            MoveBehind(owner);
            const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (created && (position->flags & SWP_SHOWWINDOW) != 0) ShowWithOwner();
            if (created && (position->flags & SWP_HIDEWINDOW) != 0) Hide();
            break;
        }
        case WM_EXITSIZEMOVE:
            // Catches up with the final size once the user lets go; after a plain move the kept
            // picture is reused.
            if ((status_ & kShown) != 0) Update(owner);
            break;
        case WM_DESTROY:
            if (window_ != nullptr) DestroyWindow(window_);
            // The null makes later Update calls return early.
            window_ = nullptr;
            break;
        case WM_NCDESTROY:
            Registry().erase(owner);
            // Tells the destructor that there is no owner procedure left to restore.
            owner_ = nullptr;
            break;
        default:
            break;
    }
}

void CShadowUI::Update(HWND owner) {
    if (!enabled_ || (status_ & kShown) == 0 || window_ == nullptr) return;
    RECT ownerRect{};
    GetWindowRect(owner, &ownerRect);
    // Nothing to draw: no image text in image mode, or size 0 for a computed shadow.
    if (imageMode_ ? image_.IsEmpty() : shape_.size == 0) return;
    const int ownerWidth = ownerRect.right - ownerRect.left, ownerHeight = ownerRect.bottom - ownerRect.top;
    const SIZE size = ShadowBitmapSize(ownerWidth, ownerHeight, shape_);
    if (size.cx <= 0 || size.cy <= 0) return;
    std::vector<UIRowSpan> spans;
    // In image mode the spans stay empty, so the comparison below rests on the size alone; a
    // changed image is noticed because SetImage resets drawnSize_.
    if (!imageMode_) spans = OwnerRowSpans(owner, ownerWidth, ownerHeight);
    POINT place = PlaceFor(ownerRect);
    // The layered window keeps its picture: for the same size and outline
    // it is only moved (a pending update may ask for the picture it shows).
    if (size.cx == drawnSize_.cx && size.cy == drawnSize_.cy && spans == drawnSpans_) {
        ShowBehind(owner, place, size);
        return;
    }

    BYTE* bits = nullptr;
    UIBitmapHandle bitmap(CUIRenderer::CreateDib32(nullptr, size.cx, -size.cy, &bits));
    // Declared after the bitmap and so destroyed before it, which ends the selection while the
    // bitmap still exists.
    UIMemoryDc dc(nullptr);
    if (!bitmap || !dc) return;
    dc.SelectBitmap(bitmap.Get());
    const bool drawn = imageMode_ ? PaintImage(dc.Get(), size.cx, size.cy)
                                  : RenderComputedShadow(spans, ownerWidth, ownerHeight, shape_,
                                                         reinterpret_cast<uint32_t*>(bits));
    if (!drawn) return;
    // GDI may hold drawing calls back in a batch; flushing completes them before the bitmap is
    // handed over.
    GdiFlush();
    ShowBehind(owner, place, size);
    POINT origin{0, 0};
    SIZE extent = size;
    // Full constant alpha, so the transparency comes from the pixels, whose colours must be
    // premultiplied by their alpha.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(window_, nullptr, &place, &extent, dc.Get(), &origin, 0, &blend, ULW_ALPHA);
    // Noted only after a picture was drawn. A failed attempt returns earlier and leaves the old
    // values, so the next Update tries again.
    drawnSize_ = size;
    drawnSpans_ = std::move(spans);
}

void CShadowUI::ShowBehind(HWND owner, POINT place, SIZE size) {
    SetWindowPos(window_, owner, place.x, place.y, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

// Draws the image over the whole bitmap. False, when there is no manager, no parsed image text or
// no image, makes Update leave the window as it is.
bool CShadowUI::PaintImage(HDC dc, int width, int height) {
    if (manager_ == nullptr) return false;
    const UIDrawInfo* info = manager_->GetDrawInfo(image_.GetData(), L"");
    if (info == nullptr) return false;
    const wchar_t* type = info->resourceType.IsEmpty() ? nullptr : info->resourceType.GetData();
    UIImageRecord* image =
        manager_->FindOrLoadImage(info->imageName.GetData(), type, info->mask, info->hsl, info->gdiplus);
    if (image == nullptr) return false;
    const RECT whole{0, 0, width, height};
    CUIRenderer::DrawBitmap(dc, image->bitmap.Get(), whole, whole, RECT{0, 0, image->width, image->height}, corner_,
                            image->hasAlpha, 255, true);
    return true;
}

}  // namespace Wui
