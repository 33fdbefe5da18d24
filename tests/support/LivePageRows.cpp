/*
 * Works out the text, sizes and places of each kind of page and paints them with GDI. The same
 * drawing methods serve a window's DC and the in-memory pictures that ContentRows, Header and
 * Footer return, so the two can be compared pixel by pixel. The kind and width are fixed at
 * construction, and the scroll position, line count and tick come in as arguments, so drawing
 * changes nothing in the object.
 */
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
// The footer is filled with this too, and kHeaderInk also serves the footer, the label and the
// button's cross.
constexpr COLORREF kHeaderFill = RGB(0x1F, 0x29, 0x37);
constexpr COLORREF kHeaderInk = RGB(0xF9, 0xFA, 0xFB);
constexpr COLORREF kButtonFill = RGB(0x25, 0x63, 0xEB);
constexpr COLORREF kConsolePaper = RGB(0x0C, 0x0C, 0x0C);
constexpr COLORREF kConsoleInk = RGB(0xCC, 0xCC, 0xCC);
constexpr COLORREF kLabelFill = RGB(0x16, 0xA3, 0x4A);

// Needs no brush: ExtTextOutW with ETO_OPAQUE and no text paints the rectangle in the background
// colour, which stays set on the DC.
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

std::wstring ConsoleText(int line) {
    wchar_t text[96];
    std::swprintf(text, 96, L"%5d  [build] compiling unit %d of %d", line + 1, line + 1, LivePageRows::kConsoleLines);
    return text;
}

const wchar_t* const kAlikeText = L"Invoice INV-20260 paid by customer ACME, total 1250.00 EUR, status OK";

bool IsUniqueKind(LivePageKind kind) {
    return kind == LivePageKind::kUniqueRows || kind == LivePageKind::kClockHeader ||
           kind == LivePageKind::kFloatingButton || kind == LivePageKind::kGrowing ||
           kind == LivePageKind::kTickingLabel;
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
        case LivePageKind::kFramedPixels: return "header, footer and markers, scrolled in pixels";
        case LivePageKind::kTickingLabel: return "ticking label over the view";
        case LivePageKind::kConsole: return "console of 2,000 numbered lines";
    }
    return "?";
}

LivePageRows::LivePageRows(LivePageKind kind, int width) : kind_(kind), width_(width) {
    // Negative heights give the character height without the internal leading, and
    // ANTIALIASED_QUALITY asks for grey smoothing rather than ClearType.
    font_ = CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, L"Tahoma");
    boldFont_ = CreateFontW(-15, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, L"Tahoma");
    clockFont_ = CreateFontW(-28, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, L"Tahoma");
}

LivePageRows::~LivePageRows() {
    DeleteObject(font_);
    DeleteObject(boldFont_);
    DeleteObject(clockFont_);
}

int LivePageRows::LineRowsOf(LivePageKind kind) { return kind == LivePageKind::kConsole ? kConsoleLineRows : kLineRows; }

int LivePageRows::HeaderRows() const {
    return kind_ == LivePageKind::kClockHeader || kind_ == LivePageKind::kFramedPixels ? kHeaderRows : 0;
}

int LivePageRows::FirstLines() const {
    switch (kind_) {
        case LivePageKind::kGrowing: return 120;
        case LivePageKind::kIdenticalHead: return kIdenticalHeadLines + 61;
        case LivePageKind::kConsole: return kConsoleLines;
        default: return 600;
    }
}

std::wstring LivePageRows::LineText(int line) const {
    if (IsUniqueKind(kind_)) return UniqueText(line);
    if (kind_ == LivePageKind::kIdenticalHead) return line < kIdenticalHeadLines ? kAlikeText : UniqueText(line);
    if (kind_ == LivePageKind::kConsole) return ConsoleText(line);
    const int every = MarkerEvery();
    if (line % every != 0) return kAlikeText;
    return L"== Marker " + std::to_wstring(line / every) + L" ==";
}

int LivePageRows::MarkerEvery() const {
    return kind_ == LivePageKind::kFramedPixels ? kPixelMarkerEvery : kMarkerEvery;
}

// The whole strip is filled first, so a line past the end wipes what stood there and leaves blank
// paper without a rule. The rule takes the strip's last row and goes down before the text, so it
// cannot cut through letters.
void LivePageRows::DrawLine(HDC dc, int line, int top, int lines) const {
    const int rows = LineRows();
    if (kind_ == LivePageKind::kConsole) {
        FillRect(dc, RECT{0, top, width_, top + rows}, kConsolePaper);
        if (line >= 0 && line < lines) Write(dc, font_, 8, top + 1, kConsoleInk, LineText(line));
        return;
    }
    FillRect(dc, RECT{0, top, width_, top + rows}, kPaper);
    if (line < 0 || line >= lines) return;
    FillRect(dc, RECT{0, top + rows - 1, width_, top + rows}, kRule);
    const bool markers = kind_ == LivePageKind::kMarkers || kind_ == LivePageKind::kFramedPixels;
    const bool marker = markers && line % MarkerEvery() == 0;
    Write(dc, font_, 24, top + 3, marker ? kMarkerInk : kInk, LineText(line));
}

void LivePageRows::DrawHeader(HDC dc, int tick) const {
    if (HeaderRows() == 0) return;
    FillRect(dc, RECT{0, 0, width_, kHeaderRows}, kHeaderFill);
    Write(dc, boldFont_, 24, 13, kHeaderInk, L"Orders - live");
    const RECT clock = ClockRect();
    if (IsRectEmpty(&clock)) return;
    FillRect(dc, clock, kHeaderFill);
    wchar_t text[48];
    // Tick 754 is 75.4 seconds: 754 / 600 = 1 minute, 75 % 60 = 15 seconds and 4 tenths, so
    // 12:01:15.4. The hour is fixed, so after 36000 ticks the clock starts over.
    std::swprintf(text, 48, L"12:%02d:%02d.%d", tick / 600 % 60, tick / 10 % 60, tick % 10);
    Write(dc, clockFont_, clock.left + 8, 6, kHeaderInk, text);
}

void LivePageRows::DrawFooter(HDC dc, int viewHeight) const {
    if (FooterRows() == 0) return;
    const int top = viewHeight - kFooterRows;
    FillRect(dc, RECT{0, top, width_, viewHeight}, kHeaderFill);
    Write(dc, boldFont_, 24, top + 9, kHeaderInk, L"Total: 1250.00 EUR - page footer");
}

// LivePage invalidates just this part of the header on a tick, so whatever the tick changes there
// must lie inside it.
RECT LivePageRows::ClockRect() const {
    if (kind_ != LivePageKind::kClockHeader) return RECT{};
    return RECT{200, 2, 440, kHeaderRows - 2};
}

// In a client area 1000 wide and 900 high the label spans 834 to 984 across and 8 to 36 down. The
// button gets 920, 820, 977, 877: with a null pen Ellipse draws one pixel less each way, so 57
// gives the 56 wanted.
RECT LivePageRows::FloatingRect(int viewHeight) const {
    if (kind_ == LivePageKind::kTickingLabel) {
        const int top = HeaderRows() + 8, right = width_ - kLabelMargin;
        return RECT{right - kLabelWidth, top, right, top + kLabelHeight};
    }
    if (kind_ != LivePageKind::kFloatingButton) return RECT{};
    const int right = width_ - kButtonMargin, bottom = viewHeight - kButtonMargin;
    return RECT{right - kButtonDiameter, bottom - kButtonDiameter, right + 1, bottom + 1};  // Ellipse's last pixels
}

void LivePageRows::DrawButton(HDC dc, int viewHeight) const {
    if (kind_ != LivePageKind::kFloatingButton) return;
    const RECT button = FloatingRect(viewHeight);
    // The inner scope ends the selections before the brush is deleted, as GDI does not delete a
    // brush still selected into a DC.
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

void LivePageRows::DrawLabel(HDC dc, int tick) const {
    // Starts at (0, 0) because the label is a window with its own client area.
    FillRect(dc, RECT{0, 0, kLabelWidth, kLabelHeight}, kLabelFill);
    wchar_t text[48];
    std::swprintf(text, 48, L"Live 12:%02d:%02d.%d", tick / 600 % 60, tick / 10 % 60, tick % 10);
    Write(dc, boldFont_, 10, 5, kHeaderInk, text);
}

namespace {

// A picture `width` x `height` drawn by `draw` on a DC of its own.
template <typename Draw>
Picture Drawn(int width, int height, const Draw& draw) {
    Picture picture;
    Wui::UIMemoryDc dc(nullptr);
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(dc.Get(), width, -height, &bits));
    // A failed bitmap gives an empty picture, which ContentRows checks for before cropping.
    if (!bitmap || bits == nullptr) return picture;
    {
        Wui::UISelection select(dc.Get(), bitmap.Get());
        draw(dc.Get());
        // GDI may still hold drawing calls in its batch, so they are flushed before the pixels are
        // read directly.
        GdiFlush();
    }
    picture.width = width;
    picture.height = height;
    const auto* pixels = reinterpret_cast<const uint32_t*>(bits);
    // Copied out while bitmap still owns the memory. Rows of 32-bit pixels have no padding, so
    // width times height covers them.
    picture.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
    return picture;
}

}  // namespace

// Draws whole lines, then crops. For first 50, count 30 and 20-pixel lines, firstLine is 2 and (50
// + 30 + 19) / 20 - 2 = 2 lines are drawn, rows 40 to 79. Skipping 10 and keeping 30 leaves rows
// 50 to 79. first must not be negative.
Picture LivePageRows::ContentRows(int first, int count, int lines) const {
    const int rows = LineRows();
    const int firstLine = first / rows;
    const int drawnLines = (first + count + rows - 1) / rows - firstLine;
    Picture drawn = Drawn(width_, drawnLines * rows, [&](HDC dc) {
        for (int i = 0; i < drawnLines; ++i) DrawLine(dc, firstLine + i, i * rows, lines);
    });
    if (drawn.IsEmpty()) return drawn;
    const int skip = first - firstLine * rows;
    drawn.pixels.erase(drawn.pixels.begin(), drawn.pixels.begin() + static_cast<ptrdiff_t>(skip) * width_);
    drawn.pixels.resize(static_cast<size_t>(count) * width_);
    drawn.height = count;
    return drawn;
}

Picture LivePageRows::Header() const {
    if (HeaderRows() == 0) return Picture{};
    return Drawn(width_, kHeaderRows, [&](HDC dc) { DrawHeader(dc, 0); });
}

Picture LivePageRows::Footer() const {
    if (FooterRows() == 0) return Picture{};
    // A view just as high as the footer puts the footer's top at row 0.
    return Drawn(width_, kFooterRows, [&](HDC dc) { DrawFooter(dc, kFooterRows); });
}

}  // namespace QelixTest
