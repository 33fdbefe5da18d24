/*
 * Paints a label's background as a filled ellipse with an optional ring. SetAttribute stores the
 * ring's colour and width and asks for a repaint; PaintBackgroundColor then reads them together
 * with the label's own background colour. Attributes it does not know go on to CLabelUI.
 */
#include "editor/color/CountdownUI.h"

#include <gdiplus.h>

#include <cstring>
#include <cwchar>

#include "framework/core/UIPaintManager.h"

const wchar_t* CCountdownUI::GetClassName() const { return L"Countdown"; }

void* CCountdownUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"Countdown") == 0) return this;
    return CLabelUI::GetInterfaceByName(name);
}

void CCountdownUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (std::wcscmp(name, L"ringcolor") == 0) {
        // Text that does not start with a hex number gives 0, and six digits leave the alpha byte
        // at zero; painting draws no ring in either case.
        ringColor_ = static_cast<uint32_t>(std::wcstoul(value, nullptr, 16));
    } else if (std::wcscmp(name, L"ringwidth") == 0) {
        ringWidth_ = static_cast<int>(std::wcstol(value, nullptr, 10));
        if (GetManager() != nullptr) ringWidth_ = GetManager()->GetDpiScaler()->Scale(ringWidth_);
    } else {
        CLabelUI::SetAttribute(name, value);
        return;
    }
    Invalidate();
}

void CCountdownUI::PaintBackgroundColor(HDC dc) {
    const RECT& place = GetPos();
    const auto width = static_cast<float>(place.right - place.left);
    const auto height = static_cast<float>(place.bottom - place.top);
    // A background with zero alpha suppresses the ring as well as the disc.
    if (GetBackgroundColor() < 0x1000000u || width < 1 || height < 1) return;
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    const auto left = static_cast<float>(place.left);
    const auto top = static_cast<float>(place.top);
    const auto ring = static_cast<float>(ringWidth_);
    if (ringColor_ > 0xFFFFFFu && ringWidth_ > 0 && 2 * ring < width && 2 * ring < height) {
        // A pen is centred on its path, hence the inset by half the ring: with width 100 and ring
        // 6 the path starts at 3 and is 94 wide, so the stroke covers 0 to 6.
        Gdiplus::Pen pen{Gdiplus::Color(ringColor_), ring};
        graphics.DrawEllipse(&pen, left + ring / 2, top + ring / 2, width - ring, height - ring);
    }
    Gdiplus::SolidBrush disc{Gdiplus::Color(AdjustColorByHsl(GetBackgroundColor()))};
    graphics.FillEllipse(&disc, left, top, width - 1, height - 1);
}
