#include "tests/support/LivePageRows.h"

#include <cwchar>

#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIRenderer.h"

namespace QelixTest {

namespace {

constexpr COLORREF kPaper = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kRule = RGB(0xE3, 0xE6, 0xEA);
constexpr COLORREF kInk = RGB(0x20, 0x21, 0x24);
constexpr COLORREF kMarkerInk = RGB(0xB4, 0x23, 0x18);
constexpr COLORREF kHeaderFill = RGB(0x1F, 0x29, 0x37);
constexpr COLORREF kHeaderInk = RGB(0xF9, 0xFA, 0xFB);
constexpr COLORREF kButtonFill = RGB(0x25, 0x63, 0xEB);

void FillRect(HDC dc, const RECT& rect, COLORREF colour) {
    SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

void Write(HDC dc, HFONT font, int x, int y, COLORREF colour, const std::wstring& text) {
    Wui::UISelection select(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    TextOutW(dc, x, y, text.data(), static_cast<int>(text.size()));
}

std::wstring UniqueText(int line) {
    wchar_t text[128];
    std::swprintf(text, 128, L"%04d   Invoice INV-%05d paid by customer %d, total %d.%02d EUR", line + 1,
                  20000 + line * 7, 100 + line * 13 % 877, 40 + line * 37 % 2900, line * 11 % 100);
    return text;
}

const wchar_t* const kAlikeText = L"Invoice INV-20260 paid by customer ACME, total 1250.00 EUR, status OK";

bool IsUniqueKind(LivePageKind kind) {
    return kind == LivePageKind::kUniqueRows || kind == LivePageKind::kClockHeader ||
           kind == LivePageKind::kFloatingButton || kind == LivePageKind::kGrowing;
}

}  // namespace

const char* KindName(LivePageKind kind) {
    switch (kind) {
        case LivePageKind::kUniqueRows: return "unique rows";
        case LivePageKind::kMarkers: return "alike rows with markers";
        case LivePageKind::kClockHeader: return "clock in a fixed header";
        case LivePageKind::kFloatingButton: return "floating button";
        case LivePageKind::kGrowing: return "growing page";
        case LivePageKind::kIdenticalHead: return "alike head, unique tail";
    }
    return "?";
}

LivePageRows::LivePageRows(LivePageKind kind, int width) : kind_(kind), width_(width) {
    font_ = CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, L"Tahoma");
    boldFont_ = CreateFontW(-15, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, L"Tahoma");
    clockFont_ = CreateFontW(-28, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, L"Tahoma");
}

LivePageRows::~LivePageRows() {
    DeleteObject(font_);
    DeleteObject(boldFont_);
    DeleteObject(clockFont_);
}

int LivePageRows::HeaderRows() const { return kind_ == LivePageKind::kClockHeader ? kHeaderRows : 0; }

int LivePageRows::FirstLines() const {
    switch (kind_) {
        case LivePageKind::kGrowing: return 120;
        case LivePageKind::kIdenticalHead: return kIdenticalHeadLines + 61;
        default: return 600;
    }
}

std::wstring LivePageRows::LineText(int line) const {
    if (IsUniqueKind(kind_)) return UniqueText(line);
    if (kind_ == LivePageKind::kIdenticalHead) return line < kIdenticalHeadLines ? kAlikeText : UniqueText(line);
    if (line % kMarkerEvery != 0) return kAlikeText;
    return L"== Marker " + std::to_wstring(line / kMarkerEvery) + L" ==";
}

void LivePageRows::DrawLine(HDC dc, int line, int top, int lines) const {
    FillRect(dc, RECT{0, top, width_, top + kLineRows}, kPaper);
    if (line < 0 || line >= lines) return;
    FillRect(dc, RECT{0, top + kLineRows - 1, width_, top + kLineRows}, kRule);
    const bool marker = kind_ == LivePageKind::kMarkers && line % kMarkerEvery == 0;
    Write(dc, font_, 24, top + 3, marker ? kMarkerInk : kInk, LineText(line));
}

void LivePageRows::DrawHeader(HDC dc, int tick) const {
    if (HeaderRows() == 0) return;
    FillRect(dc, RECT{0, 0, width_, kHeaderRows}, kHeaderFill);
    Write(dc, boldFont_, 24, 13, kHeaderInk, L"Orders - live");
    const RECT clock = ClockRect();
    FillRect(dc, clock, kHeaderFill);
    wchar_t text[48];
    std::swprintf(text, 48, L"12:%02d:%02d.%d", tick / 600 % 60, tick / 10 % 60, tick % 10);
    Write(dc, clockFont_, clock.left + 8, 6, kHeaderInk, text);
}

RECT LivePageRows::ClockRect() const {
    if (HeaderRows() == 0) return RECT{};
    return RECT{200, 2, 440, kHeaderRows - 2};
}

RECT LivePageRows::ButtonRect(int viewHeight) const {
    if (kind_ != LivePageKind::kFloatingButton) return RECT{};
    const int right = width_ - kButtonMargin, bottom = viewHeight - kButtonMargin;
    return RECT{right - kButtonDiameter, bottom - kButtonDiameter, right + 1, bottom + 1};  // Ellipse's last pixels
}

void LivePageRows::DrawButton(HDC dc, int viewHeight) const {
    const RECT button = ButtonRect(viewHeight);
    if (IsRectEmpty(&button)) return;
    HBRUSH fill = CreateSolidBrush(kButtonFill);
    {
        Wui::UISelection brush(dc, fill);
        Wui::UISelection pen(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, button.left, button.top, button.right, button.bottom);
    }
    DeleteObject(fill);
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    FillRect(dc, RECT{cx - 12, cy - 2, cx + 12, cy + 2}, kHeaderInk);
    FillRect(dc, RECT{cx - 2, cy - 12, cx + 2, cy + 12}, kHeaderInk);
}

namespace {

// A picture `width` x `height` drawn by `draw` on a DC of its own.
template <typename Draw>
Picture Drawn(int width, int height, const Draw& draw) {
    Picture picture;
    Wui::UIMemoryDc dc(nullptr);
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(dc.Get(), width, -height, &bits));
    if (!bitmap || bits == nullptr) return picture;
    {
        Wui::UISelection select(dc.Get(), bitmap.Get());
        draw(dc.Get());
        GdiFlush();
    }
    picture.width = width;
    picture.height = height;
    const auto* pixels = reinterpret_cast<const uint32_t*>(bits);
    picture.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
    return picture;
}

}  // namespace

Picture LivePageRows::ContentRows(int first, int count, int lines) const {
    const int firstLine = first / kLineRows;
    const int drawnLines = (first + count + kLineRows - 1) / kLineRows - firstLine;
    Picture drawn = Drawn(width_, drawnLines * kLineRows, [&](HDC dc) {
        for (int i = 0; i < drawnLines; ++i) DrawLine(dc, firstLine + i, i * kLineRows, lines);
    });
    if (drawn.IsEmpty()) return drawn;
    const int skip = first - firstLine * kLineRows;
    drawn.pixels.erase(drawn.pixels.begin(), drawn.pixels.begin() + static_cast<ptrdiff_t>(skip) * width_);
    drawn.pixels.resize(static_cast<size_t>(count) * width_);
    drawn.height = count;
    return drawn;
}

Picture LivePageRows::Header() const {
    if (HeaderRows() == 0) return Picture{};
    return Drawn(width_, kHeaderRows, [&](HDC dc) { DrawHeader(dc, 0); });
}

}  // namespace QelixTest
