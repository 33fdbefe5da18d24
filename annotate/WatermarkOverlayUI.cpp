/*
 * Holds the settings of one watermark and draws them through DrawWatermark, as a live preview or
 * onto another picture's DC. SetWatermark only stores the values; PaintOverlay and DrawOnto both
 * end in Draw. Draw takes the DPI scale from the paint manager, so even DrawOnto draws nothing
 * while the control has no manager.
 */
#include "annotate/WatermarkOverlayUI.h"

#include <gdiplus.h>

#include <cstring>
#include <utility>

#include "annotate/WatermarkDrawing.h"
#include "framework/core/UIPaintManager.h"

namespace {

constexpr int kFontSize = 16;

}  // namespace

const wchar_t* CWatermarkOverlayUI::GetClassName() const { return L"WatermarkOverlay"; }

void* CWatermarkOverlayUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"WatermarkOverlay") == 0) return this;
    return CControlUI::GetInterfaceByName(name);
}

bool CWatermarkOverlayUI::PaintContent(HDC, const RECT&, Wui::CControlUI*) { return true; }

void CWatermarkOverlayUI::SetWatermark(bool enabled, std::wstring text, int opacity, int colorIndex, int position) {
    enabled_ = enabled;
    text_ = std::move(text);
    opacity_ = opacity;
    colorIndex_ = colorIndex;
    position_ = position;
}

void CWatermarkOverlayUI::PaintOverlay(HDC dc, const RECT& dirty) {
    RECT clip{};
    // Only the clip shrinks to the dirty part. The area stays the whole control, so a partial
    // repaint puts the text in the same place as a full one.
    if (IntersectRect(&clip, &GetPos(), &dirty)) Draw(dc, GetPos(), clip);
}

void CWatermarkOverlayUI::DrawOnto(HDC dc, const RECT& area) { Draw(dc, area, area); }

void CWatermarkOverlayUI::Draw(HDC dc, const RECT& area, const RECT& clip) {
    Wui::CPaintManagerUI* manager = GetManager();
    if (!enabled_ || text_.empty() || manager == nullptr) return;
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    DrawWatermark(graphics, area, clip, text_, colorIndex_, opacity_, manager->GetDpiScaler()->Scale(kFontSize),
                  position_);
}
