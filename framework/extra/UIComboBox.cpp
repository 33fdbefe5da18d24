/*
 * Paints a combo box whose arrow comes from an image strip of five cells side by side, one for
 * each button state. PaintStateImage picks the cell, has the image spec rewritten to cut it out
 * and place it at the right edge, and keeps the cell's width. PaintText leaves that much room
 * beside the selected item.
 */
#include "framework/extra/UIComboBox.h"

#include "framework/controls/UIListInterfaces.h"
#include "framework/controls/UIStateImages.h"
#include "framework/core/UIAttributeValues.h"

namespace Wui {

namespace {

constexpr int kArrowCells = 5;

// The positions of the quotes around the value of "source", or false.
bool FindSourceValue(const CUIString& image, int& key, int& open, int& close) {
    key = image.Find(L"source");
    if (key < 0) return false;
    // The search starts past the six letters of the name and the equals sign after it.
    open = image.FindChar(L'\'', key + 7);
    if (open < 0) return false;
    close = image.FindChar(L'\'', open + 1);
    return close >= 0;
}

}  // namespace

// With source='0,0,100,20', state 2, a 120 by 24 box and a border of 1, a cell is 20 wide: the
// source is 40,0,60,20 and the dest 99,1,119,23. The height is stretched to the box inside its
// border, the width is not. False when the spec has no quoted source of four integers.
bool PlaceArrowCell(const CUIString& image, int state, SIZE box, int border, UIArrowCell& cell) {
    int key = 0, open = 0, close = 0;
    if (!FindSourceValue(image, key, open, close)) return false;
    LONG strip[4] = {0, 0, 0, 0};
    if (ReadIntegers(image.Mid(open + 1, close - open - 1).GetData(), strip, 4) != 4) return false;
    cell.width = (strip[2] - strip[0]) / kArrowCells;
    const LONG left = strip[0] + state * cell.width;
    cell.source = RECT{left, strip[1], left + cell.width, strip[3]};
    const LONG right = box.cx - border;
    cell.dest = RECT{right - cell.width, border, right, box.cy - border};
    return true;
}

// Replaces the text from the source name to its closing quote and keeps what stands before and
// after it. A spec without a source comes back unchanged.
CUIString ArrowCellModifier(const CUIString& image, const UIArrowCell& cell) {
    int key = 0, open = 0, close = 0;
    if (!FindSourceValue(image, key, open, close)) return image;
    const RECT& s = cell.source;
    const RECT& d = cell.dest;
    CUIString placed;
    placed.Format(L"source='%d,%d,%d,%d' dest='%d,%d,%d,%d'", s.left, s.top, s.right, s.bottom, d.left, d.top,
                  d.right, d.bottom);
    CUIString modifier = image.Left(key);
    modifier.AppendString(placed);
    modifier.AppendString(image.Mid(close + 1));
    return modifier;
}

CControlUI* CComboBoxUI::CreateInstance() { return new CComboBoxUI(); }

const wchar_t* CComboBoxUI::GetClassName() const { return L"ComboBoxUI"; }

void CComboBoxUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name != nullptr && value != nullptr && IsAttributeName(name, L"arrowimage")) {
        arrowImage_.Assign(value);
        return;
    }
    CComboUI::SetAttribute(name, value);
}

// The result is the cell's index in the strip. The order of the tests ranks the states: disabled
// beats pushed, pushed beats hot, and hot beats focused.
int CComboBoxUI::GetArrowState() const {
    const UINT state = GetButtonState();
    if (!IsEnabled()) return 4;
    if ((state & kStatePushed) != 0) return 2;
    if ((state & kStateHot) != 0) return 1;
    if (IsFocused()) return 3;
    return 0;
}

void CComboBoxUI::PaintStateImage(HDC dc) {
    if (arrowImage_.IsEmpty()) {
        CComboUI::PaintStateImage(dc);
        return;
    }
    UIArrowCell cell{};
    // A spec that cannot be placed draws no arrow and leaves the last recorded width in force for
    // PaintText.
    if (!PlaceArrowCell(arrowImage_, GetArrowState(), SIZE{GetWidth(), GetHeight()}, GetBorderSize(), cell)) return;
    arrowWidth_ = cell.width;
    DrawImageSpec(dc, arrowImage_.GetData(), ArrowCellModifier(arrowImage_, cell).GetData());
}

// The item is placed for its drawing without asking for a repaint: that
// would paint the box again, endlessly.
void CComboBoxUI::PaintText(HDC dc) {
    const RECT padding = GetTextPadding();
    RECT rect = GetPos();
    rect.left += padding.left;
    rect.top += padding.top;
    rect.right -= padding.right + arrowWidth_;
    rect.bottom -= padding.bottom;
    const int selected = GetSelectedIndex();
    CControlUI* item = selected >= 0 ? GetItemAt(selected) : nullptr;
    if (item == nullptr) return;
    // A list item draws its own text in the rectangle and need not be moved; another control is
    // moved there, painted and put back.
    if (auto* listItem = static_cast<IListItemUI*>(item->GetInterfaceByName(L"ListItem"))) {
        listItem->DrawItemText(dc, rect);
        return;
    }
    const RECT old = item->GetPos();
    item->SetPos(rect, false);
    item->PaintContent(dc, rect, nullptr);
    item->SetPos(old, false);
}

}  // namespace Wui
