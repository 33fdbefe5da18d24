#pragma once
// Long pages that look like application UI, drawn in memory: text at several
// sizes, cards, list rows on alternating backgrounds, separators, flat gaps,
// a sticky header and footer, a floating button and a scroll bar whose thumb
// follows the offset. A view is what a screen grab of the page's window shows
// when it is scrolled to an offset.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace QelixTest {

class SyntheticPage {
public:
    enum class Content {
        kFeed,           // cards, section titles, short lists, images and gaps; no two rows alike
        kTable,          // alike rows on alternating backgrounds, every seventh row a subtotal
        kLabelledList,   // alike list rows, some of which carry a label
        // Rows alike but for a narrow column: each line or row is told from
        // the others only there.
        kNumberedLines,  // a text editor: a gutter of line numbers, words that repeat every dozen lines
        kItemTable,      // "Item NNNN status: OK" rows under a sticky row of column titles (the header)
        kTaggedList,     // alike list rows, each with a short label of its own
        kText,           // paragraphs of text lines on white
        kBanners,        // tall gradient banners with big bold titles, short paragraphs between them
        kConsole,        // light text on pure black: lines alike but for a number, a few of their own
        kBlankGaps,      // short blocks of text between white gaps taller than many lines
        // Alike lines of 20 pixels with a label "== Marker N ==" every 50th
        // line: labels more than a view apart, alike but for their number.
        kMarkedLines,
        // Alike table rows of 32 pixels (text, a company name, an amount, a
        // status badge); only every tenth row carries a number, in its first
        // column.
        kSparseNumbers,
        // Paragraphs, two cards with a badge, a block of large text, a blank
        // gap of 70 rows, a paragraph, gradient banners with titles and a
        // list of rows with icons and badges, over and over.
        kArticle,
    };
    enum class ScrollBar {
        kNone,
        kClassic,  // arrows at both ends, a checked track and a raised thumb, along the right edge
        kOverlay,  // a thin thumb laid half see-through over the page's right edge, no track
    };
    // A counter that changes in place over the content ("T=" and six
    // digits showing the tick View is given), as a window draws over its
    // scrolled area.
    enum class Badge { kNone, kCorner, kMiddle };
    struct Layout {
        Content content = Content::kFeed;
        int width = 480;
        int viewRows = 360;  // header and footer included
        int contentRows = 3000;
        int headerRows = 0;  // 0: no sticky header
        int footerRows = 0;  // 0: no sticky footer
        bool floatingButton = false;
        int buttonDiameter = 44;
        bool clock = false;  // a clock in the header, its digits showing the tick View is given
        Badge badge = Badge::kNone;
        // Down the whole view, header and footer included, as a browser's.
        ScrollBar scrollBar = ScrollBar::kNone;
        int scrollBarScale = 100;  // percent: a classic bar is 17 pixels wide at 100 %, an overlay one 8
        uint32_t seed = 1;
    };

    explicit SyntheticPage(const Layout& layout);

    const Layout& GetLayout() const { return layout_; }
    int ContentViewRows() const { return layout_.viewRows - layout_.headerRows - layout_.footerRows; }
    int MaxOffset() const { return layout_.contentRows - ContentViewRows(); }
    // Columns 0 .. ContentColumns() - 1 show the page with nothing over it
    // (no scroll bar).
    int ContentColumns() const { return layout_.width - ScrollBarWidth(); }
    int ScrollBarWidth() const;
    size_t RowBytes() const { return static_cast<size_t>(layout_.width) * 4; }
    // The pixel columns first .. end - 1 that the floating button covers.
    int ButtonLeft() const;
    int ButtonRight() const { return ButtonLeft() + layout_.buttonDiameter + 1; }
    // The view's pixels the badge covers: columns left .. right - 1, rows
    // top .. bottom - 1.
    struct Box {
        int left, top, right, bottom;
    };
    Box BadgeBox() const;

    // The view `offset` content rows down: 32-bit pixels (blue, green, red,
    // alpha), rows top-down. The offset is clamped to 0 .. MaxOffset().
    std::vector<uint8_t> View(int offset) const;
    void View(int offset, std::vector<uint8_t>* pixels, int tick = 0) const;  // into a buffer that may be reused
    // Row `row` (0 .. contentRows - 1) of the page below the header, as no
    // scroll bar or button covers it.
    const uint8_t* ContentRow(int row) const { return content_.data() + static_cast<size_t>(row) * RowBytes(); }

private:
    Layout layout_;
    std::vector<uint8_t> header_;
    std::vector<uint8_t> content_;
    std::vector<uint8_t> footer_;
};

}  // namespace QelixTest
