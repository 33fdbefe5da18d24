#pragma once
// What the tests' own page program shows, drawn the same way on its window
// and in memory, so a test knows every row of it: lines of text 20 pixels
// high (an invoice list), in kinds that trouble a scrolling capture (lines
// all alike but for markers far apart, a fixed header with a ticking clock,
// a header and a footer around a view whose scroll bar counts pixels, a
// floating button, a ticking label over the view, a page that grows as it
// is scrolled, a console's 2,000 numbered lines).
#include <windows.h>

#include <string>

#include "tests/support/ScreenCapture.h"

namespace QelixTest {

enum class LivePageKind {
    kUniqueRows,      // every line unlike the others
    kMarkers,         // lines all alike but for "== Marker N ==" every kMarkerEvery lines
    kClockHeader,     // unique lines under a fixed header whose clock ticks
    kFloatingButton,  // unique lines under a round button fixed at the lower right
    kGrowing,         // unique lines; more are loaded as the view nears the end
    kIdenticalHead,   // kIdenticalHeadLines alike lines, then unique ones
    // Lines all alike but for a marker every kPixelMarkerEvery lines (1,000
    // pixels), between a header and a footer inside the client area; the
    // scroll bar counts pixels.
    kFramedPixels,
    kTickingLabel,  // unique lines under a label (a window of its own) ticking at the view's top right
    kConsole,       // kConsoleLines numbered lines of kConsoleLineRows pixels, light on black
};

const char* KindName(LivePageKind kind);

class LivePageRows {
public:
    static constexpr int kLineRows = 20;
    static constexpr int kMarkerEvery = 60;  // 1200 pixels: more than the screen apart
    static constexpr int kIdenticalHeadLines = 119;
    static constexpr int kHeaderRows = 44;
    static constexpr int kButtonDiameter = 56;
    static constexpr int kButtonMargin = 24;
    static constexpr int kMostLines = 3000;
    static constexpr int kPixelMarkerEvery = 50;
    static constexpr int kFooterRows = 36;
    static constexpr int kConsoleLines = 2000;
    static constexpr int kConsoleLineRows = 16;
    static constexpr int kLabelWidth = 150;
    static constexpr int kLabelMargin = 16;  // from the view's right edge
    static constexpr int kLabelHeight = 28;

    LivePageRows(LivePageKind kind, int width);
    ~LivePageRows();
    LivePageRows(const LivePageRows&) = delete;
    LivePageRows& operator=(const LivePageRows&) = delete;

    LivePageKind Kind() const { return kind_; }
    int Width() const { return width_; }
    // Pixel rows a line takes.
    static int LineRowsOf(LivePageKind kind);
    int LineRows() const { return LineRowsOf(kind_); }
    // Whether the page's scroll bar counts pixels rather than lines.
    static bool ScrollsInPixels(LivePageKind kind) { return kind == LivePageKind::kFramedPixels; }
    // Rows of the fixed header above the scrolled lines and of the footer
    // below them (0 without one).
    int HeaderRows() const;
    int FooterRows() const { return kind_ == LivePageKind::kFramedPixels ? kFooterRows : 0; }
    // The lines the page has when it opens (a growing page gets more).
    int FirstLines() const;
    std::wstring LineText(int line) const;

    // Line `line` on rows top .. top + LineRows() - 1 of a 32-bit DC
    // Width() wide; a line past `lines` is the page's blank end.
    void DrawLine(HDC dc, int line, int top, int lines) const;
    // The header with the clock at `tick` (tenths of a second).
    void DrawHeader(HDC dc, int tick) const;
    // The footer at the bottom of a client area of that height.
    void DrawFooter(HDC dc, int viewHeight) const;
    // Where the clock is in the header, and what floats over the lines (the
    // button, the ticking label) in a client area of that height (empty
    // rectangles for kinds without them).
    RECT ClockRect() const;
    RECT FloatingRect(int viewHeight) const;
    void DrawButton(HDC dc, int viewHeight) const;
    // The ticking label's face at `tick` (tenths of a second), on a DC of
    // the label's own.
    void DrawLabel(HDC dc, int tick) const;

    // Pixel rows first .. first + count - 1 of the scrolled lines (row 0 is
    // the first line's top), as the page draws them.
    Picture ContentRows(int first, int count, int lines) const;
    // The header as the page draws it (its clock at tick 0), and the footer.
    Picture Header() const;
    Picture Footer() const;

private:
    int MarkerEvery() const;

    LivePageKind kind_;
    int width_;
    HFONT font_ = nullptr;
    HFONT boldFont_ = nullptr;
    HFONT clockFont_ = nullptr;
};

}  // namespace QelixTest
