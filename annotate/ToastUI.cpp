/*
 * Sizes and paints a message capsule around one label. OnBuildLayout finds the label, SetText then
 * fills it and stores the size the capsule needs, and the owner reads that size to place it;
 * SetText itself does not move the control. Padding and corner are kept unscaled and scaled at
 * each use, so a change of padding counts from the next SetText.
 */
#include "annotate/ToastUI.h"

#include <gdiplus.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "annotate/BarLayout.h"
#include "app/shell/ControlLookup.h"
#include "framework/controls/UILabel.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

// With the default metrics a text of 200 by 0 gives 232 by 36: 200 + 32 lies between 96 and 460,
// and 14 + 18 = 32 is raised to 36. The minimum width must not exceed the maximum, as std::clamp
// requires.
SIZE ToastSizeForText(SIZE text, const ToastMetrics& metrics) {
    const LONG textHeight = text.cy > 0 ? text.cy : 14;
    const LONG width = std::clamp<LONG>(text.cx + 2 * metrics.padX, metrics.minWidth, metrics.maxWidth);
    const LONG height = std::max<LONG>(textHeight + 2 * metrics.padY, metrics.minHeight);
    return SIZE{width, height};
}

int ToastCornerRadius(int width, int height, int corner) { return std::min(std::min(width, height) / 2, corner); }

// The top byte is the alpha: 0xCC, 204 of 255, makes the black 80 percent opaque.
CToastUI::CToastUI() { SetBackgroundColor(0xCC000000); }

CToastUI::~CToastUI() {
    // A manager that still listed the toast would call into a destroyed object.
    if (GetManager() != nullptr) GetManager()->RemoveNotifier(this);
}

const wchar_t* CToastUI::GetClassName() const { return L"Toast"; }

void* CToastUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"Toast") == 0) return this;
    return CContainerUI::GetInterfaceByName(name);
}

UINT CToastUI::GetInputFlags() const { return 0; }

void CToastUI::Notify(Wui::UINotifyRecord&) {}

void CToastUI::HandleEvent(Wui::UIEventRecord& event) {
    if (event.type == Wui::UIEventType::SetCursor && IsEnabled()) {
        ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return;
    }
    CContainerUI::HandleEvent(event);
}

void CToastUI::OnBuildLayout() {
    BuildBarLayout(*this, L"toast.xml", nullptr, this);
    label_ = FindNamedControlAs<Wui::CLabelUI>(*this, L"tip_text", L"Label");
}

void CToastUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    int* field = std::wcscmp(name, L"corner") == 0 ? &corner_
                 : std::wcscmp(name, L"padx") == 0 ? &padX_
                 : std::wcscmp(name, L"pady") == 0 ? &padY_
                                                   : nullptr;
    if (field == nullptr) {
        CContainerUI::SetAttribute(name, value);
        return;
    }
    *field = static_cast<int>(std::wcstol(value, nullptr, 10));
    Invalidate();
}

Wui::CUIString CToastUI::GetText() const { return label_ != nullptr ? label_->GetText() : Wui::CUIString(); }

void CToastUI::SetText(const wchar_t* text) {
    if (label_ == nullptr) return;
    label_->SetText(text);
    const auto scale = [this](int value) { return Scale(value); };
    const ToastMetrics metrics{scale(padX_), scale(padY_), scale(96), scale(460), scale(36)};
    Wui::CPaintManagerUI* manager = GetManager();
    SIZE textSize{};
    // Without a paint context the text size stays 0 by 0, which gives the smallest capsule.
    HDC dc = manager != nullptr ? manager->GetPaintContext() : nullptr;
    if (dc != nullptr) textSize = Wui::CUIRenderer::MeasureText(dc, manager, text, label_->GetFont());
    // A text longer than the widest capsule holds breaks into lines, so
    // that every word of it shows.
    const int lineRoom = metrics.maxWidth - 2 * metrics.padX;
    const bool breaks = dc != nullptr && textSize.cx > lineRoom;
    label_->SetAttribute(L"wordbreak", breaks ? L"true" : L"false");
    // With the default padding at 96 DPI the room is 460 - 32 = 428. DT_CALCRECT only measures the
    // lines; the width is then set to the full room, so the capsule comes out at exactly its
    // maximum of 460.
    if (breaks) {
        RECT lines{0, 0, lineRoom, 0x7FFF};
        Wui::CUIRenderer::DrawTextGdiPlus(dc, manager, lines, text, 0, label_->GetFont(),
                                          DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
        textSize = SIZE{lineRoom, lines.bottom - lines.top};
    }
    measured_ = ToastSizeForText(textSize, metrics);
}

void CToastUI::PaintBackgroundColor(HDC dc) {
    const DWORD color = GetBackgroundColor();
    const RECT& place = GetPos();
    const int width = place.right - place.left, height = place.bottom - place.top;
    // A colour below 0x1000000 has an alpha of 0, so there is nothing to paint.
    if (color < 0x1000000u || width <= 0 || height <= 0) return;
    const auto r = static_cast<float>(ToastCornerRadius(width, height, Scale(corner_)));
    const float d = 2 * r;
    const auto left = static_cast<float>(place.left), top = static_cast<float>(place.top);
    const auto right = static_cast<float>(place.right), bottom = static_cast<float>(place.bottom);
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    Gdiplus::GraphicsPath capsule;
    if (r > 0) {
        // The arcs run clockwise from the top left, and the path joins them with straight edges.
        // The far ones end one pixel inside: with right at 100 and a radius of 10 they span 79 to
        // 99.
        capsule.AddArc(left, top, d, d, 180, 90);
        capsule.AddArc(right - d - 1, top, d, d, 270, 90);
        capsule.AddArc(right - d - 1, bottom - d - 1, d, d, 0, 90);
        capsule.AddArc(left, bottom - d - 1, d, d, 90, 90);
    } else {
        capsule.AddRectangle(Gdiplus::RectF(left, top, right - left, bottom - top));
    }
    capsule.CloseFigure();
    Gdiplus::SolidBrush fill{Gdiplus::Color(AdjustColorByHsl(color))};
    graphics.FillPath(&fill, &capsule);
}
