#pragma once
// What the tests' own page program shows, drawn the same way on its window
// and in memory, so a test knows every row of it: lines of text 20 pixels
// high (an invoice list), in kinds that trouble a scrolling capture (lines
// all alike but for markers far apart, a fixed header with a ticking clock,
// a floating button, a page that grows as it is scrolled).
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

    LivePageRows(LivePageKind kind, int width);
    ~LivePageRows();
    LivePageRows(const LivePageRows&) = delete;
    LivePageRows& operator=(const LivePageRows&) = delete;

    LivePageKind Kind() const { return kind_; }
    int Width() const { return width_; }
    // Rows of the fixed header above the scrolled lines (0 without one).
    int HeaderRows() const;
    // The lines the page has when it opens (a growing page gets more).
    int FirstLines() const;
    std::wstring LineText(int line) const;

    // Line `line` on rows top .. top + kLineRows - 1 of a 32-bit DC
    // Width() wide; a line past `lines` is the page's blank end.
    void DrawLine(HDC dc, int line, int top, int lines) const;
    // The header with the clock at `tick` (tenths of a second).
    void DrawHeader(HDC dc, int tick) const;
    // Where the clock is in the header, and the button in a view of that
    // height (empty rectangles for kinds without them).
    RECT ClockRect() const;
    RECT ButtonRect(int viewHeight) const;
    void DrawButton(HDC dc, int viewHeight) const;

    // Pixel rows first .. first + count - 1 of the scrolled lines (row 0 is
    // the first line's top), as the page draws them.
    Picture ContentRows(int first, int count, int lines) const;
    // The header as the page draws it (its clock at tick 0).
    Picture Header() const;

private:
    LivePageKind kind_;
    int width_;
    HFONT font_ = nullptr;
    HFONT boldFont_ = nullptr;
    HFONT clockFont_ = nullptr;
};

}  // namespace QelixTest
