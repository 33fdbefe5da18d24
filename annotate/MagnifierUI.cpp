/*
 * Paints an enlarged square of a frozen screen bitmap around the cursor and writes the cursor's
 * position and pixel colour into three labels. Placing and painting both read the cursor afresh
 * and end in ShowPixel, which skips the work when the labels already show that point.
 * PlanLoupeCopy does the clipping and scaling as pure arithmetic, and PaintLoupe carries out the
 * copy. Both the copy and the pixel read select the bitmap into one shared memory DC, made on
 * first use. A new layout or a new bitmap clears shown_, so the next placement or paint fills the
 * labels again.
 */
#include "annotate/MagnifierUI.h"

#include <gdiplus.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <cwchar>

#include "annotate/BarLayout.h"
#include "app/shell/ControlLookup.h"
#include "framework/controls/UILabel.h"
#include "framework/core/UIPaintManager.h"

namespace {

constexpr int kSampleSide = 30;
constexpr COLORREF kOutside = RGB(0, 0, 0);

std::wstring LabelText(const Wui::CLabelUI* label) { return label != nullptr ? label->GetText().GetData() : L""; }

void SetLabel(Wui::CLabelUI* label, const wchar_t* format, ...) {
    if (label == nullptr) return;
    // The longest text, a position with two eleven-character numbers, takes 30 characters with its
    // terminator.
    wchar_t text[64];
    va_list values;
    va_start(values, format);
    std::vswprintf(text, 64, format, values);
    va_end(values);
    label->SetText(text);
}

}  // namespace

// Cuts the sampled square to the bitmap, then maps the cut edges into the target by their offset
// from the uncut square, so the cursor's pixel stays in the middle near a screen edge. For centre
// (5,50), sample 30, a 100 by 100 bitmap and a target of 0 to 120, the square spans -10 to 20
// across; the source is 0 to 20 and lands at 40 to 120.
LoupeCopy PlanLoupeCopy(POINT centre, int sample, SIZE bitmap, const RECT& target) {
    const RECT square{centre.x - sample / 2, centre.y - sample / 2, centre.x - sample / 2 + sample,
                      centre.y - sample / 2 + sample};
    const RECT inside{0, 0, bitmap.cx, bitmap.cy};
    LoupeCopy copy;
    // The test of the sample comes first because the mapping below divides by it.
    if (sample <= 0 || !IntersectRect(&copy.source, &square, &inside)) return LoupeCopy{};
    // The width serves as the scale for both directions, so the target has to be square.
    const int side = target.right - target.left;
    const auto map = [&](LONG offset) { return MulDiv(offset, side, sample); };
    copy.target = RECT{target.left + map(copy.source.left - square.left), target.top + map(copy.source.top - square.top),
                       target.left + map(copy.source.right - square.left),
                       target.top + map(copy.source.bottom - square.top)};
    return copy;
}

CMagnifierUI::~CMagnifierUI() {
    // Leaves the manager's notifier list, so that no notification reaches a destroyed object.
    if (GetManager() != nullptr) GetManager()->RemoveNotifier(this);
}

const wchar_t* CMagnifierUI::GetClassName() const { return L"Magnifer"; }

void* CMagnifierUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"Magnifer") == 0) return this;
    return CContainerUI::GetInterfaceByName(name);
}

UINT CMagnifierUI::GetInputFlags() const { return 0; }

void CMagnifierUI::HandleEvent(Wui::UIEventRecord& event) {
    if (event.type == Wui::UIEventType::SetCursor && IsEnabled()) ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

void CMagnifierUI::Notify(Wui::UINotifyRecord&) {}

void CMagnifierUI::OnBuildLayout() {
    BuildBarLayout(*this, L"magnifier.xml", nullptr, this);
    positionLabel_ = FindNamedControlAs<Wui::CLabelUI>(*this, L"pos_label", L"Label");
    rgbLabel_ = FindNamedControlAs<Wui::CLabelUI>(*this, L"rgb_label", L"Label");
    hexLabel_ = FindNamedControlAs<Wui::CLabelUI>(*this, L"hex_label", L"Label");
    shown_ = false;  // the new labels show nothing yet
}

std::wstring CMagnifierUI::GetRgbText() const { return LabelText(rgbLabel_); }
std::wstring CMagnifierUI::GetHexText() const { return LabelText(hexLabel_); }
std::wstring CMagnifierUI::GetPositionText() const { return LabelText(positionLabel_); }

POINT CMagnifierUI::CursorInClient() const {
    // Needs a manager for the window handle; SetPos and PaintBorder check for one before they call
    // this.
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(GetManager()->GetWindowHandle(), &cursor);
    return cursor;
}

HDC CMagnifierUI::SourceDc() {
    if (!memoryDc_) memoryDc_ = std::make_unique<Wui::UIMemoryDc>(nullptr);
    return memoryDc_->Get();
}

void CMagnifierUI::SetPos(const RECT& rect, bool invalidate) {
    CContainerUI::SetPos(rect, invalidate);
    if (GetManager() != nullptr) ShowPixel(CursorInClient());
}

void CMagnifierUI::PaintBorder(HDC dc) {
    if (GetManager() == nullptr) return;
    const POINT cursor = CursorInClient();
    PaintLoupe(dc, cursor);
    ShowPixel(cursor);
}

// The part of the square beyond the frozen screen stays black.
void CMagnifierUI::PaintLoupe(HDC dc, POINT cursor) {
    const RECT& place = GetPos();
    // The width alone sets the size of the loupe; whatever height is left below the square is for
    // the labels.
    const int side = place.right - place.left;
    const RECT loupe{place.left, place.top, place.left + side, place.top + side};
    Wui::UIBrushHandle outside(CreateSolidBrush(kOutside));
    FillRect(dc, &loupe, outside.Get());
    BITMAP info{};
    // If the handle is null or GDI cannot describe it, the square stays black under the
    // cross-hair.
    if (source_ != nullptr && GetObjectW(source_, sizeof info, &info) != 0) {
        const int sample = std::max(1, Scale(kSampleSide));
        const LoupeCopy copy = PlanLoupeCopy(cursor, sample, SIZE{info.bmWidth, info.bmHeight}, loupe);
        Wui::UISelection selected(SourceDc(), source_);
        if (!IsRectEmpty(&copy.source)) {
            // This mode enlarges by repeating pixels without blending, so each screen pixel stays
            // a block of its own colour.
            SetStretchBltMode(dc, COLORONCOLOR);
            StretchBlt(dc, copy.target.left, copy.target.top, copy.target.right - copy.target.left,
                       copy.target.bottom - copy.target.top, SourceDc(), copy.source.left, copy.source.top,
                       copy.source.right - copy.source.left, copy.source.bottom - copy.source.top, SRCCOPY);
        }
    }
    Gdiplus::Graphics graphics(dc);
    Gdiplus::Pen pen{Gdiplus::Color(penColor_), 1.0f};
    const INT left = place.left, top = place.top, middle = side / 2;
    graphics.DrawLine(&pen, left, top + middle, static_cast<INT>(place.right), top + middle);
    graphics.DrawLine(&pen, left + middle, top, left + middle, top + side);
    // GDI+ draws the far lines at left plus width, so side - 2 keeps them inside the square.
    graphics.DrawRectangle(&pen, left, top, side - 2, side - 2);
}

void CMagnifierUI::ShowPixel(POINT cursor) {
    // A paint after the placement finds the labels showing the point already.
    if (shown_ && cursor.x == shownAt_.x && cursor.y == shownAt_.y) return;
    shown_ = true;
    // Remembered before the source is checked: without a bitmap only the position is shown, and
    // SetSourceBitmap clears the mark so that the colour is read later.
    shownAt_ = cursor;
    SetLabel(positionLabel_, L"POS (%d,%d)", static_cast<int>(cursor.x), static_cast<int>(cursor.y));
    if (source_ == nullptr) return;
    COLORREF pixel = CLR_INVALID;
    {
        Wui::UISelection selected(SourceDc(), source_);
        pixel = GetPixel(SourceDc(), cursor.x, cursor.y);
    }
    // GetPixel gives CLR_INVALID for a point outside the bitmap; the two colour labels then keep
    // their text.
    if (pixel == CLR_INVALID) return;
    SetLabel(rgbLabel_, L"RGB (%d,%d,%d)", GetRValue(pixel), GetGValue(pixel), GetBValue(pixel));
    // Red, green, blue, two digits each: the order colour codes are written and pasted in.
    SetLabel(hexLabel_, L"HEX (%02X%02X%02X)", GetRValue(pixel), GetGValue(pixel), GetBValue(pixel));
}
