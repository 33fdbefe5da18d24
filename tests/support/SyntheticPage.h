#pragma once
// Long pages that look like application UI, drawn in memory: text at several
// sizes, cards, list rows on alternating backgrounds, separators, flat gaps,
// a sticky header and footer and a floating button. A view is what a screen
// grab of the page's window shows when it is scrolled to an offset.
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
    };
    struct Layout {
        Content content = Content::kFeed;
        int width = 480;
        int viewRows = 360;  // header and footer included
        int contentRows = 3000;
        int headerRows = 0;  // 0: no sticky header
        int footerRows = 0;  // 0: no sticky footer
        bool floatingButton = false;
        uint32_t seed = 1;
    };

    explicit SyntheticPage(const Layout& layout);

    const Layout& GetLayout() const { return layout_; }
    int ContentViewRows() const { return layout_.viewRows - layout_.headerRows - layout_.footerRows; }
    int MaxOffset() const { return layout_.contentRows - ContentViewRows(); }
    size_t RowBytes() const { return static_cast<size_t>(layout_.width) * 4; }

    // The view `offset` content rows down: 32-bit pixels (blue, green, red,
    // alpha), rows top-down. The offset is clamped to 0 .. MaxOffset().
    std::vector<uint8_t> View(int offset) const;
    void View(int offset, std::vector<uint8_t>* pixels) const;  // into a buffer that may be reused

private:
    Layout layout_;
    std::vector<uint8_t> header_;
    std::vector<uint8_t> content_;
    std::vector<uint8_t> footer_;
};

}  // namespace QelixTest
