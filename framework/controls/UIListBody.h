#pragma once
// The scrolling area of a list that holds its items: items get the full
// content width (or the header's, when that is wider), the header scrolls
// sideways with them, and fixed-width items of a plain list form a grid.
// The items' heights are measured once and kept until an item, the body or
// the items' look changes; a layout or a scroll then places only the items
// in sight, so that a page costs the same however many items the list has.
#include <windows.h>

#include <vector>

#include "framework/core/UIStackLayout.h"

namespace Wui {

class CListUI;

class CListBodyUI : public CVerticalLayoutUI {
public:
    explicit CListBodyUI(CListUI* owner) : owner_(owner) {}

    void SetPos(const RECT& rect, bool invalidate = true) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetScrollPos(SIZE position, bool notify = true) override;
    int GetScrollStepSize() const override;
    void SetVisible(bool visible = true) override;
    void SetParentVisible(bool visible) override;

    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;
    bool SetItemIndex(CControlUI* control, int index) override;

    // While the list places its header and body, the body keeps its items
    // where they are: they are laid out once the columns are known.
    void SetItemsDeferred(bool on) { itemsDeferred_ = on; }
    // The items' look changed: their heights are measured again at the
    // next layout.
    void ForgetItemSizes() { measured_ = false; }
    // Where the item at the index lies at the present scroll position,
    // whether it is in sight or not.
    CUIRect GetItemPlace(int index) const;

protected:
    UIChildSpan GetChildSpanInSight() const override;

private:
    // A visible, non-floating item as measured.
    struct StackedItem {
        int index;
        int offset;  // from the top of the content to the item's top padding
        int height;
        CUIRect padding;
        int minWidth;
        int maxWidth;
    };
    // What the measured heights depend on besides the items themselves.
    struct MeasureInputs {
        SIZE available;
        int gap;
        int scale;
        int fontHeight;
        bool operator==(const MeasureInputs& other) const;
    };

    // Measures every item again when an item, the body or the inputs
    // changed since the last time.
    void MeasureItems(SIZE available);
    // Gives the items in sight (every stacked item where items place
    // themselves in a grid, or some float) their rectangles.
    void PlaceItems(bool invalidate);
    CUIRect PlaceOf(const StackedItem& item) const;
    // The stacked items, by their order in the stack, that meet the view.
    UIChildSpan StackSpanInSight() const;
    // The span in sight keeps naming the same items until the next layout.
    void FollowItems(int from, int to);
    // Runs a change of the body's own or its parent's visibility.
    template <typename Change>
    void ChangeVisibility(Change change);
    // Moves the header's items sideways and takes their rectangles as the
    // list's columns.
    void ShiftColumns(int dx);

    CListUI* owner_;
    bool itemsDeferred_ = false;

    bool measured_ = false;
    MeasureInputs inputs_{};
    std::vector<StackedItem> stack_;
    std::vector<int> stackSlots_;  // by item index; -1 for an item not stacked
    std::vector<int> floating_;    // indexes of the visible floating items
    bool placesAll_ = true;        // floating items, or grid cells, are placed all
    int itemsWidth_ = 0;
    int stackHeight_ = 0;

    // The content area of the last layout, before scrolling.
    POINT origin_{};
    int viewHeight_ = 0;
    int availableWidth_ = 0;
    int neededWidth_ = 0;
    // Items placed in sight by index; every item until the first layout.
    bool hasSight_ = false;
    UIChildSpan sight_{0, 0};
};

}  // namespace Wui
