#pragma once
// A row of the list-ex list: a text row (one text per column, markup links)
// with a check box in every column its list reports checkable, each box
// ticked on its own and reported by "listitemchecked" with the row index in
// the low word and the column in the high word of wParam. A click on a
// cell while the list has the focus asks the list to open its in-place
// editor there.
#include <windows.h>

#include "framework/controls/UIListElements.h"
#include "framework/controls/UIListInterfaces.h"
#include "framework/extra/UIListCheckBox.h"

namespace Wui {

class CListExUI;

class CListTextExtElementUI : public CListTextElementUI {
public:
    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void SetOwner(CControlUI* owner) override;
    bool PaintContent(HDC dc, const RECT& paintRect, CControlUI* stop) override;
    void PaintStateImage(HDC dc) override;

    // Writes a cell; nothing without an owner or for a column the list does
    // not have.
    void SetColumnText(int column, const wchar_t* text);
    // The column whose cell (less the list's item text padding) holds the
    // point, else -1.
    int HitTestColumn(POINT point) const;

    bool IsChecked(int column) const;
    // Changes the column's box without a notification.
    void SetChecked(int column, bool checked);
    UINT GetCheckBoxState(int column) const;
    RECT GetCheckBoxRect(int column) const;

protected:
    int GetCellIndent(int column) const override;

private:
    const UIListInfo* GetInfo() const;
    bool IsCheckable(int column) const;
    void OpenCellEditor(POINT point);

    CListExUI* list_ = nullptr;
    UINT checkStates_[kMaxListColumns] = {};
    UIListCheckBoxLook checkBox_;
};

}  // namespace Wui
