/*
 * Sizes, colours, records and paints a text box edited in place. A change of style, colour or font
 * size drops the cached halo and applies the new value to the text; a change of style also refits
 * the box, because the padding depends on it. Painting puts the background or halo down first, and
 * the base class then draws the text over it. Without a text host, placing, fitting and
 * recolouring do nothing, so OnTextServicesReady applies the stored size and colour later.
 */
#include "annotate/TextToolUI.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "annotate/ShapePainter.h"
#include "annotate/ShapeRecord.h"
#include "annotate/TextToolGeometry.h"
#include "annotate/TextToolHost.h"
#include "app/shell/SelectionDrawing.h"
#include "framework/core/UIPaintManager.h"

namespace WuiText {

namespace {

// The room a growing text leaves between the click and its first letter.
constexpr int kTextLeadIn = 10;
// The width of a new, empty box to the right of the click.
constexpr int kNewBoxReach = 100;
// Added around the text on every side, beyond padding, style and inset.
constexpr int kTextMargin = 2;

void TraceFit(const wchar_t* step, int a, int b, int c, int d) {
    wchar_t line[96];
    std::swprintf(line, sizeof(line) / sizeof(line[0]), L"[canvas view] %ls: {%d, %d, %d, %d}, \r\n", step, a, b, c,
                  d);
    OutputDebugStringW(line);
}

}  // namespace

CTextToolUI::CTextToolUI() : CTextControlUI(kToolText, 0, kCaretTimerId) {}

void CTextToolUI::OnTextServicesReady() {
    SetFontPixelSize(GetFontPixelSize());
    ApplyTextColor();
}

int CTextToolUI::GetExtraPadding() const { return TextStylePadding(textStyle_, GetFontPixelSize()); }

int CTextToolUI::GetOutlineRadius() const {
    return std::max(1, ScaledRounded(TextStylePadding(kTextOutline, GetFontPixelSize())));
}

// Placing and fitting.

void CTextToolUI::PlaceAtPoint(POINT point) {
    if (GetTextHost() == nullptr) return;
    // The padding lies outside the measured height, so it is the text that is centred on the
    // click, even with unequal paddings. A click at y 100 with a height of 20 and paddings of 3
    // gives a box from 87 to 113.
    const int height = MeasureText(0).cy;
    const RECT& padding = GetTextPadding();
    LayoutText(RECT{point.x - kTextLeadIn, point.y - height / 2 - padding.top, point.x + kNewBoxReach,
                    point.y + height / 2 + padding.bottom});
}

void CTextToolUI::FitToText() {
    if (GetTextHost() == nullptr) return;
    const RECT pos = GetPos();
    const RECT area = GetFitArea();
    // The text may be as wide as the room from the box's left edge to the right of the fit area,
    // less the lead-in: from 500 to 800 with a lead-in of 10, that is 290.
    const SIZE text = MeasureText(area.right - pos.left - ScaledRounded(kTextLeadIn));
    const RECT inset = GetInset();
    TraceFit(L"1111", pos.left, text.cx, inset.left, inset.right);
    const RECT insets = GetTextAreaInsets();
    const int margin = ScaledRounded(kTextMargin);
    // The left and top insets are doubled to stand for both sides, so this relies on symmetric
    // insets. A text of 120 by 20 with insets of 4 and a margin of 2 gives 132 by 32.
    const SIZE box{text.cx + 2 * (insets.left + margin), text.cy + 2 * (insets.top + margin)};
    const RECT fitted = GrowBoxFromCorner(pos, box, area.bottom);
    TraceFit(L"3333", pos.left, inset.top, fitted.right, pos.top + box.cy);
    LayoutText(fitted);
}

// Styles and colours.

void CTextToolUI::SetTextStyle(int style) {
    style = ClampTextStyle(style);
    if (style == textStyle_) return;
    // Stored before the calls below, since the effective colour and GetExtraPadding both read it.
    textStyle_ = style;
    DropOutlineBitmap();
    ApplyTextColor();
    if (GetTextHost() != nullptr && GetPos().left < GetPos().right) FitToText();
    Invalidate();
}

uint32_t CTextToolUI::GetEffectiveTextColor() const { return EffectiveTextColor(textStyle_, GetTextColor(), GetColor()); }

void CTextToolUI::ApplyTextColor() {
    CTxtWinHost* host = GetTextHost();
    if (host == nullptr) return;
    const COLORREF color = Wui::ToTextColor(GetEffectiveTextColor());
    host->SetTextColor(color);
    // The text already there takes it too.
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_COLOR;
    format.crTextColor = color;
    SendToServices(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
}

void CTextToolUI::RefreshTextColor() {
    CTxtWinHost* host = GetTextHost();
    if (host == nullptr || textStyle_ == kTextNormal) return;
    const CHARFORMATW* format = nullptr;
    host->TxGetCharFormat(&format);
    // This runs at each paint of a styled text, so the format message is sent only when the host's
    // colour differs. The effective colour is converted first, to compare like with like.
    if (format->crTextColor != Wui::ToTextColor(GetEffectiveTextColor())) ApplyTextColor();
}

void CTextToolUI::SetColor(uint32_t color) {
    StorePenColor(color);
    // A colour picked while the text is edited is the colour of that text.
    SetTextColorField(color);
    DropOutlineBitmap();
    ApplyTextColor();
    Invalidate();
}

void CTextToolUI::SetFontPixelSize(int pixels) {
    DropOutlineBitmap();
    ApplyFontPixelSize(pixels);
}

// Records.

void CTextToolUI::ToJson(Json::Value& record) {
    WriteTextRecord(record);
    record["text_style"] = textStyle_;
}

bool CTextToolUI::FromJson(const Json::Value& record) {
    RecordReader reader(record);
    const int style = reader.Integer("text_style");
    TextRecord read;
    // Everything is read into locals first, so a refused record leaves the tool unchanged.
    if (!ReadTextRecord(record, read) || !reader.IsValid()) return false;
    textStyle_ = ClampTextStyle(style);
    DropOutlineBitmap();
    ApplyTextRecord(read);
    return true;
}

// Painting.

void CTextToolUI::PaintText(HDC dc) {
    // PaintHalo relies on this check, as it draws through the host. The colour is refreshed first
    // because the halo is made from the text as the services draw it.
    if (GetTextHost() != nullptr) {
        RefreshTextColor();
        if (textStyle_ == kTextBackground) PaintBackgroundShape(dc);
        if (textStyle_ == kTextOutline) PaintHalo(dc);
    }
    CTextControlUI::PaintText(dc);
}

void CTextToolUI::PaintBackgroundShape(HDC dc) {
    if (GetColor() == 0) return;
    const PathPoints outline = TextBackgroundOutline(GetPos(), GetShownFontPixelSize());
    if (outline.empty()) return;
    ShapeRaster raster;
    raster.AddConvex(outline.data(), static_cast<int>(outline.size()));
    // The alpha is forced to full, so the shape is opaque whatever alpha the pen colour carries.
    ShapePainter(dc, GetPaintRect()).Fill(raster, GetColor() | 0xFF000000u);
}

void CTextToolUI::PaintHalo(HDC dc) {
    const RECT pos = GetPos();
    HaloKey key;
    key.width = pos.right - pos.left;
    key.height = pos.bottom - pos.top;
    if (key.width < 1 || key.height < 1) return;
    key.text = GetText().GetData();
    if (key.text.empty()) return;
    key.fontPixelSize = GetShownFontPixelSize();
    key.penColor = GetColor();
    const auto drawText = [this, &pos](HDC target) {
        // The halo's pixel (0, 0) is the box's top-left corner.
        POINT origin{};
        SetViewportOrgEx(target, -pos.left, -pos.top, &origin);
        const RECT& client = GetTextHost()->GetClientRect();
        RECTL bounds{client.left, client.top, client.right, client.bottom};
        RECT update = pos;
        // The bounds stay in the control's own coordinates and the shifted origin maps them: with
        // the box at (300, 200), the point (310, 205) lands on pixel (10, 5).
        GetTextHost()->GetTextServices()->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, target, nullptr, &bounds,
                                                 nullptr, &update, nullptr, 0, TXTVIEW_ACTIVE);
        SetViewportOrgEx(target, origin.x, origin.y, nullptr);
    };
    if (halo_.Get(dc, key, GetOutlineRadius(), drawText) != nullptr) DrawHalo(dc, halo_, pos.left, pos.top);
}

void CTextToolUI::PaintBorder(HDC dc) {
    if (GetState() != kShapeSelected) return;
    RECT frame = GetPos();
    const int inset = GetInset().left;
    InflateRect(&frame, -inset, -inset);
    DrawSelectionFrame(dc, frame, this);
}

}  // namespace WuiText

// The control is created with new and handed over as a bare pointer, so the caller must give it an
// owner.
Wui::CControlUI* CreateTextTool(uint32_t color, int sizeLevel) {
    auto* tool = new WuiText::CTextToolUI();
    tool->SetFloat(true);
    tool->SetBorderSize(1);
    tool->SetColor(color);
    tool->SetSizeLevel(sizeLevel);
    tool->SetFont(WuiText::kTextToolFontId);
    tool->SetRich(false);
    tool->SetInset(RECT{1, 1, 1, 1});
    tool->SetTextPadding(RECT{3, 3, 3, 3});
    tool->SetMouseEnabled(true);
    tool->SetLimitText(WuiText::kTextToolLimit);
    return tool;
}
