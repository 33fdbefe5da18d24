#pragma once
// The scrolling area of a list that holds its items: items get the full
// content width (or the header's, when that is wider), the header scrolls
// sideways with them, and fixed-width items of a plain list form a grid.
#include <windows.h>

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

    // While the list places its header and body, the body keeps its items
    // where they are: they are laid out once the columns are known.
    void SetItemsDeferred(bool on) { itemsDeferred_ = on; }

private:
    // Moves the header's items sideways and takes their rectangles as the
    // list's columns.
    void ShiftColumns(int dx);

    CListUI* owner_;
    bool itemsDeferred_ = false;
};

}  // namespace Wui
