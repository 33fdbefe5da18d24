#pragma once
// The list-ex list: a list whose header items (list-ex header items) say
// which columns are edited in place, chosen from a combo or ticked with
// check boxes. It keeps one in-place editor of each kind as a floating
// child ("ListEx_Edit", a single-line rich edit; "ListEx_Combo", a combo
// box) and listens to the window's notifications: header and row check
// boxes keep each other in step, the edit's text is written into its cell
// when it loses the focus, and a combo choice when the combo reports it.
#include <windows.h>

#include "framework/controls/UIList.h"
#include "framework/controls/UIRichEdit.h"
#include "framework/core/UIListeners.h"
#include "framework/extra/UIComboBox.h"

namespace Wui {

class CListContainerHeaderItemUI;
class CListTextExtElementUI;

// Fills the combo editor with the choices of a cell; the combo is empty
// when it is called, and not yet shown.
class IListComboFillCallback {
public:
    virtual void FillCombo(CComboBoxUI* combo, int row, int column) = 0;

protected:
    ~IListComboFillCallback() = default;
};

class CListExUI : public CListUI, public INotifyUI {
public:
    ~CListExUI() override;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void OnInitialize() override;
    void HandleEvent(UIEventRecord& event) override;

    bool IsColumnEditable(int column) override;
    // The edit, made on the first call; the combo is hidden.
    CRichEditUI* GetCellEditControl() override;
    bool IsColumnComboable(int column) override;
    // The combo, made on the first call; the edit is hidden.
    CComboBoxUI* GetCellComboControl() override;
    virtual bool IsColumnCheckable(int column);
    virtual IListComboFillCallback* GetComboFillCallback() const;
    virtual void SetComboFillCallback(IListComboFillCallback* callback);

    // Opens the editor of the column over a cell of the row: `cell` is the
    // cell inset by one pixel, relative to the list's top-left corner. A
    // column that is neither editable nor comboable (or -1) hides both.
    void ShowCellEditor(int row, int column, const RECT& cell, const wchar_t* text);
    void HideCellEditors();
    // The header's check box of the column follows the rows: ticked when
    // every row is ticked there, else cleared.
    void UpdateHeaderCheck(int column, bool checked);

    // The cell being edited, -1 when none.
    int GetEditingRow() const { return editingRow_; }
    int GetEditingColumn() const { return editingColumn_; }

    void Notify(UINotifyRecord& record) override;

private:
    CListContainerHeaderItemUI* HeaderItemAt(int column) const;
    CListTextExtElementUI* RowAt(int index) const;
    bool IsEditing() const { return editingRow_ >= 0 && editingColumn_ >= 0; }
    // Writes the text into the cell being edited and ends the editing.
    void Commit(CControlUI* editor, const CUIString& text);
    void CheckColumn(int column, bool checked);

    CRichEditUI* edit_ = nullptr;
    CComboBoxUI* combo_ = nullptr;
    int editingRow_ = -1;
    int editingColumn_ = -1;
    IListComboFillCallback* fillCallback_ = nullptr;
    // The window whose notifications the list hears.
    CPaintManagerUI* listeningTo_ = nullptr;
};

}  // namespace Wui
