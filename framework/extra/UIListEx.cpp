/*
 * Ties the header's column flags, the rows' check boxes and two floating editors, made on demand,
 * into one list. A row calls ShowCellEditor, which picks the editor from the header flags and
 * records the cell in editingRow_ and editingColumn_; the text comes back through Notify and is
 * written by Commit. Check box toggles also arrive in Notify: a header toggle is spread over the
 * rows, and a row toggle is folded back into the header. Both directions use setters that send no
 * notification, so they do not set each other off.
 */
#include "framework/extra/UIListEx.h"

#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"
#include "framework/extra/UIListContainerHeaderItem.h"
#include "framework/extra/UIListTextExtElement.h"

namespace Wui {

namespace {

// An editor out of the way: no rectangle, hidden (a focused edit loses the
// focus, which commits its text).
void Collapse(CControlUI* editor) {
    if (editor == nullptr) return;
    editor->SetPos(RECT{});
    editor->SetVisible(false);
}

// A new editor takes its name and the window's defaults for its tag.
void NameEditor(CControlUI* editor, const wchar_t* name, CPaintManagerUI* manager, const wchar_t* tag) {
    editor->SetName(name);
    if (const wchar_t* defaults = manager != nullptr ? manager->GetTagDefaults(tag) : nullptr) {
        editor->ApplyAttributeString(defaults);
    }
}

bool IsType(const UINotifyRecord& record, const wchar_t* type) { return record.type.CompareNoCase(type) == 0; }

}  // namespace

CListExUI::~CListExUI() {
    // The manager holds a bare pointer to this list as a notifier, so it has to be withdrawn
    // before the list is gone.
    if (listeningTo_ != nullptr) listeningTo_->RemoveNotifier(this);
}

CControlUI* CListExUI::CreateInstance() { return new CListExUI(); }

const wchar_t* CListExUI::GetClassName() const { return L"XListUI"; }

void* CListExUI::GetInterfaceByName(const wchar_t* name) {
    // The void* must hold an IListUI pointer: the class has several bases, and the row casts back
    // to IListUI first and from there down to CListExUI.
    if (name != nullptr && IsAttributeName(name, L"ListEx")) return static_cast<IListUI*>(this);
    return CListUI::GetInterfaceByName(name);
}

void CListExUI::OnInitialize() {
    CListUI::OnInitialize();
    CPaintManagerUI* manager = GetManager();
    // A second run with the same manager must not register the list twice; a run with another
    // manager moves the registration there.
    if (manager == listeningTo_) return;
    if (listeningTo_ != nullptr) listeningTo_->RemoveNotifier(this);
    listeningTo_ = manager;
    if (manager != nullptr) manager->AddNotifier(this);
}

void CListExUI::HandleEvent(UIEventRecord& event) {
    if (event.type == UIEventType::ButtonDown || event.type == UIEventType::ScrollWheel) HideCellEditors();
    CListUI::HandleEvent(event);
}

CListContainerHeaderItemUI* CListExUI::HeaderItemAt(int column) const {
    CListHeaderUI* header = GetHeader();
    CControlUI* item = header != nullptr ? header->GetItemAt(column) : nullptr;
    // A header item of another type yields null here, and its column then counts as neither
    // editable, comboable nor checkable.
    return item != nullptr
               ? static_cast<CListContainerHeaderItemUI*>(item->GetInterfaceByName(L"ListContainerHeaderItem"))
               : nullptr;
}

CListTextExtElementUI* CListExUI::RowAt(int index) const {
    CControlUI* item = GetItemAt(index);
    return item != nullptr ? static_cast<CListTextExtElementUI*>(item->GetInterfaceByName(L"ListTextExElement"))
                           : nullptr;
}

bool CListExUI::IsColumnEditable(int column) {
    const CListContainerHeaderItemUI* item = HeaderItemAt(column);
    return item != nullptr && item->IsEditable();
}

bool CListExUI::IsColumnComboable(int column) {
    const CListContainerHeaderItemUI* item = HeaderItemAt(column);
    return item != nullptr && item->IsComboable();
}

bool CListExUI::IsColumnCheckable(int column) {
    const CListContainerHeaderItemUI* item = HeaderItemAt(column);
    return item != nullptr && item->IsCheckable();
}

IListComboFillCallback* CListExUI::GetComboFillCallback() const { return fillCallback_; }
// The list stores the bare pointer and never deletes it, so the callback must stay alive until it
// is replaced or set to null.
void CListExUI::SetComboFillCallback(IListComboFillCallback* callback) { fillCallback_ = callback; }

CRichEditUI* CListExUI::GetCellEditControl() {
    Collapse(combo_);
    if (edit_ != nullptr) return edit_;
    edit_ = new CRichEditUI();
    NameEditor(edit_, L"ListEx_Edit", GetManager(), L"RichEdit");
    // These settings follow NameEditor so that they win over the window's RichEdit defaults.
    edit_->SetBackgroundColor(0xFFFFFFFF);
    edit_->SetRich(false);
    edit_->SetMultiLine(false);
    edit_->SetWantReturn(true);
    edit_->SetFloat(true);
    edit_->SetAttribute(L"autohscroll", L"true");
    Add(edit_);
    return edit_;
}

CComboBoxUI* CListExUI::GetCellComboControl() {
    Collapse(edit_);
    if (combo_ != nullptr) return combo_;
    combo_ = new CComboBoxUI();
    NameEditor(combo_, L"ListEx_Combo", GetManager(), L"Combo");
    combo_->SetFloat(true);
    Add(combo_);
    return combo_;
}

void CListExUI::ShowCellEditor(int row, int column, const RECT& cell, const wchar_t* text) {
    CPaintManagerUI* manager = GetManager();
    const CUIRect& own = GetPos();
    RECT placed = cell;
    // The cell comes relative to the list; adding the list's corner turns it back into the
    // coordinates that SetPos takes.
    OffsetRect(&placed, own.left, own.top);
    if (column >= 0 && manager != nullptr && IsColumnEditable(column)) {
        CRichEditUI* edit = GetCellEditControl();
        // What was typed for the cell before goes there first.
        Collapse(edit);
        // Set only after the collapse: a commit caused by the lost focus still has to find the
        // earlier cell's row and column here.
        editingRow_ = row;
        editingColumn_ = column;
        edit->SetVisible(true);
        edit->SetPos(placed);
        // Centres one line of the item font.
        const int lineHeight = manager->GetFontInfoById(GetListInfo()->font)->metrics.tmHeight;
        const CUIDpi* dpi = manager->GetDpiScaler();
        // With a cell 30 pixels high and a line of 18, 6 pixels remain above; at 150% scaling that
        // is handed over as 4, since the padding is a 96-DPI length.
        edit->SetTextPadding(RECT{2, dpi->Unscale((cell.bottom - cell.top - lineHeight) / 2), 2, 0});
        edit->SetText(text);
        edit->SetFocus();
        return;
    }
    // Tested after the editable flag, so a column that carries both flags gets the edit.
    if (column >= 0 && IsColumnComboable(column)) {
        CComboBoxUI* combo = GetCellComboControl();
        // The earlier cell's list goes before its items do; a choice made
        // while filling is not a choice of the user's.
        if (CComboWnd* drop = combo->GetDropWindow()) drop->DetachAndDestroy();
        Collapse(combo);
        combo->RemoveAll();
        editingRow_ = row;
        editingColumn_ = column;
        combo->SetText(text);
        if (fillCallback_ != nullptr) fillCallback_->FillCombo(combo, row, column);
        // Shown only after the filling, because Notify drops an "itemselect" from a combo that is
        // not visible.
        combo->SetVisible(true);
        combo->SetPos(placed);
        return;
    }
    HideCellEditors();
}

void CListExUI::HideCellEditors() {
    Collapse(edit_);
    Collapse(combo_);
}

void CListExUI::Commit(CControlUI* editor, const CUIString& text) {
    const int row = editingRow_;
    const int column = editingColumn_;
    // Cleared before the write and the collapse: hiding the edit can send another "killfocus", and
    // IsEditing() must be false by then or the text would be committed twice.
    editingRow_ = editingColumn_ = -1;
    // If the row no longer exists or is of another type, RowAt gives null and the text is dropped.
    if (CListTextExtElementUI* item = RowAt(row)) item->SetColumnText(column, text.GetData());
    Collapse(editor);
}

void CListExUI::CheckColumn(int column, bool checked) {
    for (int i = 0; i < GetCount(); ++i) {
        if (CListTextExtElementUI* row = RowAt(i)) row->SetChecked(column, checked);
    }
}

void CListExUI::UpdateHeaderCheck(int column, bool checked) {
    CListContainerHeaderItemUI* item = HeaderItemAt(column);
    if (item == nullptr) return;
    // Clearing one row's box settles the answer without a scan. After a tick the rows are read
    // until one is found clear: with ticked, ticked, clear the loop ends at the third and the
    // header is cleared. Items of another row type do not stand in the way.
    bool all = checked;
    for (int i = 0; all && i < GetCount(); ++i) {
        const CListTextExtElementUI* row = RowAt(i);
        all = row == nullptr || row->IsChecked(column);
    }
    item->SetChecked(all);
}

void CListExUI::Notify(UINotifyRecord& record) {
    CControlUI* sender = record.sender;
    if (IsType(record, L"listheaditemchecked")) {
        // Notifications come from the whole window, so the sender is looked up in this list's own
        // header; an item of another header gives -1 and is ignored.
        const int column = sender != nullptr && GetHeader() != nullptr ? GetHeader()->GetItemIndex(sender) : -1;
        if (column >= 0) CheckColumn(column, record.lParam != 0);
    } else if (IsType(record, L"listitemchecked")) {
        if (sender != nullptr && GetItemIndex(sender) >= 0) {
            // The row packs its index into the low word and the column into the high word, so row
            // 5, column 2 arrives here as column 2.
            UpdateHeaderCheck(HIWORD(record.wParam), record.lParam != 0);
        }
    } else if (sender != nullptr && sender == edit_) {
        // The IsEditing() test skips a focus loss that follows a finished commit.
        if (IsType(record, L"killfocus") && IsEditing()) Commit(edit_, edit_->GetText());
    } else if (sender != nullptr && sender == combo_) {
        // Only a choice in the shown combo counts.
        const bool chosen = IsType(record, L"itemselect") && static_cast<int>(record.wParam) >= 0;
        if (chosen && combo_->IsVisible() && IsEditing()) Commit(combo_, combo_->GetText());
    } else if (IsType(record, L"scroll") && IsEditing()) {
        // An open editor does not move with the rows, so it is closed when something scrolls.
        HideCellEditors();
    }
}

}  // namespace Wui
