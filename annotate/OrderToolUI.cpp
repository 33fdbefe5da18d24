#include "annotate/OrderToolUI.h"

#include <string>

#include "annotate/ShapePainter.h"
#include "annotate/TextToolGeometry.h"
#include "annotate/TextToolHost.h"
#include "framework/core/UIDrawInfo.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace WuiText {

namespace {

// The room a growing text leaves on the right.
constexpr int kTextLeadIn = 10;
// The width of a new, empty tag to the right of the click.
constexpr int kNewTagReach = 100;
// A text area large enough that measuring a new tag is not limited by it.
constexpr RECT kMeasuringArea{0, 0, 4000, 400};

}  // namespace

COrderToolUI::COrderToolUI() : CTextControlUI(kToolTag, 0, kCaretTimerId) {}

void COrderToolUI::OnTextServicesReady() {
    SetFontPixelSize(GetFontPixelSize());
    UpdatePadding();
}

// Placing and fitting.

void COrderToolUI::PlaceAtPoint(POINT point) {
    CTxtWinHost* host = GetTextHost();
    if (host == nullptr) return;
    host->SetClientRect(kMeasuringArea);
    textHeight_ = MeasureText(0).cy;
    const RECT& padding = GetTextPadding();
    const int diameter = TagDotDiameter(GetFontPixelSize());
    LayoutText(RECT{point.x - diameter, point.y - textHeight_ / 2 - padding.top, point.x + kNewTagReach,
                    point.y + textHeight_ / 2 + padding.bottom});
}

void COrderToolUI::FitToText() {
    if (GetTextHost() == nullptr) return;
    const RECT pos = GetPos();
    const RECT area = GetFitArea();
    const RECT padding = GetTextPadding();
    const SIZE text = MeasureText(area.right - padding.left - pos.left - ScaledRounded(kTextLeadIn));
    textHeight_ = text.cy;
    const SIZE box{padding.left + padding.right + text.cx, padding.top + padding.bottom + text.cy};
    RECT fitted = GrowBoxFromCorner(pos, box, area.bottom);
    // A letter wider than the room right of the dot would pass the host's
    // side and be cut there: the tag moves back across instead, as it moves
    // up at the bottom.
    RECT host{};
    if (GetToolHostRect(this, &host)) fitted = ShiftBoxBetween(fitted, host.left, host.right);
    LayoutText(fitted);
}

void COrderToolUI::UpdatePadding() {
    const RECT padding = TagTextPadding(GetFontPixelSize());
    if (EqualRect(&padding, &GetTextPaddingSetting())) return;
    // Repaints: the bubble starts where the new dot ends.
    SetTextPadding(padding);
    if (GetTextHost() != nullptr && GetPos().left < GetPos().right && !GetText().IsEmpty()) FitToText();
}

// Font and colours.

void COrderToolUI::SetFontPixelSize(int pixels) {
    TEXTMETRICW metrics{};
    ApplyFontPixelSize(pixels, &metrics);
    if (metrics.tmHeight > 0) lineHeight_ = metrics.tmHeight;
}

void COrderToolUI::SetTextColor(uint32_t color) {
    SetTextColorField(color);
    ApplyTextColor();
}

void COrderToolUI::ApplyTextColor() {
    if (CTxtWinHost* host = GetTextHost()) host->SetTextColor(Wui::ToTextColor(GetTextColor()));
}

void COrderToolUI::SetColor(uint32_t color) {
    StorePenColor(color);
    // The dot shows the new colour at once.
    Invalidate();
}

RECT COrderToolUI::GetDotRect() const {
    return TagDotRect(GetPos(), GetFontPixelSize(), lineHeight_, textHeight_, GetScale());
}

// Records.

void COrderToolUI::ToJson(Json::Value& record) { WriteTextRecord(record); }

bool COrderToolUI::FromJson(const Json::Value& record) {
    TextRecord read;
    if (!ReadTextRecord(record, read)) return false;
    ApplyTextRecord(read);
    return true;
}

// Painting.

// Drawn from a record of its own: an image string carrying the tag's size
// would stay in the paint manager's record cache for the window's life,
// one for every size the tag ever had.
void COrderToolUI::PaintStateImage(HDC dc) {
    Wui::CPaintManagerUI* manager = GetManager();
    if (manager == nullptr) return;
    const std::wstring image = std::wstring(L"file='") + kBubbleImage + L"' corner='10,10,10,10'";
    Wui::UIDrawInfo bubble;
    bubble.Parse(image.c_str(), nullptr, manager);
    const RECT& pos = GetPos();
    bubble.dest = RECT{ScaledRounded(3 * TagDotDiameter(GetFontPixelSize())), 0, pos.right - pos.left,
                       pos.bottom - pos.top};
    Wui::CUIRenderer::DrawImageInfo(dc, manager, pos, GetPaintRect(), &bubble);
}

void COrderToolUI::PaintBorder(HDC dc) {
    const RECT dot = GetDotRect();
    const float radius = static_cast<float>(dot.right - dot.left) / 2;
    const RasterPoint centre{static_cast<float>(dot.left) + radius, static_cast<float>(dot.top) + radius};
    ShapeRaster raster;
    raster.AddDisc(centre, radius);
    ShapePainter(dc, GetPaintRect()).Fill(raster, GetColor());
    if (GetState() == kShapeSelected || !GetText().IsEmpty()) return;
    HideOwnCaret();
    // Laid out again in place, without asking for another paint.
    SetPos(GetPos(), false);
}

}  // namespace WuiText

Wui::CControlUI* CreateOrderTool(uint32_t color, int sizeLevel) {
    auto* tool = new WuiText::COrderToolUI();
    tool->SetFloat(true);
    tool->SetBorderSize(1);
    tool->SetColor(color);
    tool->SetTextColor(0xFFFFFFFFu);
    tool->SetSizeLevel(sizeLevel);
    tool->SetFont(WuiText::kTextToolFontId);
    tool->SetRich(false);
    tool->SetMouseEnabled(true);
    tool->SetLimitText(WuiText::kTextToolLimit);
    return tool;
}
