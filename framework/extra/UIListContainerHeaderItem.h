#pragma once
// A column header of the list-ex list: the list header item (caption, state
// images, separator drag, click) that also says whether its column's cells
// are edited in place ("editable"), chosen from a combo ("comboable") or
// carry check boxes ("checkable"). A checkable header shows a check box of
// its own whose toggle ticks or clears that column in every row; a press
// outside the drag strip sends "listheaderclick".
#include <windows.h>

#include "framework/controls/UIListHeader.h"
#include "framework/extra/UIListCheckBox.h"

namespace Wui {

class CListContainerHeaderItemUI : public CListHeaderItemUI {
public:
    CListContainerHeaderItemUI();

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintStateImage(HDC dc) override;
    void PaintText(HDC dc) override;

    bool IsEditable() const { return editable_; }
    void SetEditable(bool on) { editable_ = on; }
    bool IsComboable() const { return comboable_; }
    void SetComboable(bool on) { comboable_ = on; }
    bool IsCheckable() const { return checkable_; }
    void SetCheckable(bool on);

    bool IsChecked() const { return (checkState_ & kStateSelected) != 0; }
    // Changes the box without a notification.
    void SetChecked(bool checked);
    UINT GetCheckBoxState() const { return checkState_; }
    RECT GetCheckBoxRect() const;

private:
    bool editable_ = false;
    bool comboable_ = false;
    bool checkable_ = false;
    UINT checkState_ = 0;
    UIListCheckBoxLook checkBox_;
};

}  // namespace Wui
