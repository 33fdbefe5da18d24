/*
 * Keeps a whole tree as one flat list in display order. Nodes come in through InsertNodeAt, which
 * lists a branch and hooks three notification handlers to each of its nodes, and go out through
 * RemoveNode. A change of a folder or check box, or a double click on a node, then reaches one of
 * those handlers, which reads the button's state and passes it down the branch with ExpandNodes or
 * CheckNodes. A small table of functions lets the layout builder find a node's view and row and
 * add nodes.
 */
#include "framework/extra/UITreeView.h"

#include <cwchar>

#include "framework/controls/UIListHeader.h"
#include "framework/controls/UIListItem.h"
#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIDelegate.h"
#include "framework/core/UILayoutBuilder.h"
#include "framework/core/UIPaintManager.h"

namespace Wui {

namespace {

constexpr int kDefaultIndent = 16;

using ViewDelegate = CDelegate<CTreeViewUI, CTreeViewUI>;

// A folder or check box sits in the row layout, and that sits in the node, so the node is two
// parents up from the sender. Moving a button deeper into the row would break this lookup.
CTreeNodeUI* NodeOfRowPart(const UINotifyRecord& record) {
    CControlUI* row = record.sender != nullptr ? record.sender->GetParent() : nullptr;
    return row != nullptr ? AsTreeNode(row->GetParent()) : nullptr;
}

// How the layout builder puts nodes into trees.
CControlUI* TreeViewOfNode(CControlUI* control) {
    CTreeNodeUI* node = AsTreeNode(control);
    return node != nullptr ? node->GetTreeView() : nullptr;
}

IContainerUI* RowOfNode(CControlUI* control) {
    CTreeNodeUI* node = AsTreeNode(control);
    return node != nullptr ? node->GetRowLayout() : nullptr;
}

// Null arguments and controls of the wrong kind all end in false: AsTreeNode turns them into null,
// which InsertNodeAt refuses.
bool AddNodeToView(CControlUI* view, CControlUI* node) {
    auto* tree = view != nullptr ? static_cast<CTreeViewUI*>(view->GetInterfaceByName(L"TreeView")) : nullptr;
    return tree != nullptr && tree->AddNode(AsTreeNode(node));
}

const UITreeOperations kTreeOperations{&TreeViewOfNode, &RowOfNode, &AddNodeToView};

}  // namespace

// The builder meets tree nodes and views only once one of them exists.
void InstallTreeOperations() { CUILayoutBuilder::SetTreeOperations(&kTreeOperations); }

CTreeViewUI::CTreeViewUI() {
    // Each node's constructor makes this call too. Repeating it does no harm, since it sets the
    // same pointer to a constant table that lives as long as the program.
    InstallTreeOperations();
    if (CListHeaderUI* header = GetHeader()) header->SetVisible(false);
}

CControlUI* CTreeViewUI::CreateInstance() { return new CTreeViewUI(); }

const wchar_t* CTreeViewUI::GetClassName() const { return L"TreeViewUI"; }

void* CTreeViewUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsAttributeName(name, L"TreeView")) return this;
    return CListUI::GetInterfaceByName(name);
}

int CTreeViewUI::GetListKind() const { return kListKindTreeView; }

// The view hears its nodes through the delegates that InsertNodeAt adds, so nothing is done here.
void CTreeViewUI::Notify(UINotifyRecord&) {}

CTreeNodeUI* CTreeViewUI::GetNodeAt(int index) const { return AsTreeNode(GetItemAt(index)); }

// The count is read again at each step, and items of the list that are no tree nodes are passed
// over. The action gets a reference, so it must not remove the node it is given and go on using
// it.
template <typename Action>
void CTreeViewUI::ForEachNode(Action action) {
    for (int i = 0; i < GetCount(); ++i) {
        if (CTreeNodeUI* node = GetNodeAt(i)) action(*node);
    }
}

bool CTreeViewUI::Add(CControlUI* control) {
    if (CTreeNodeUI* node = AsTreeNode(control)) return AddNode(node);
    return CListUI::Add(control);
}

bool CTreeViewUI::AddAt(CControlUI* control, int index) {
    if (CTreeNodeUI* node = AsTreeNode(control)) return InsertNodeAt(node, index) >= 0;
    return CListUI::AddAt(control, index);
}

bool CTreeViewUI::Remove(CControlUI* control) {
    if (CTreeNodeUI* node = AsTreeNode(control)) return RemoveNode(node);
    return CListUI::Remove(control);
}

bool CTreeViewUI::RemoveAt(int index) {
    if (CTreeNodeUI* node = GetNodeAt(index)) return RemoveNode(node);
    return CListUI::RemoveAt(index);
}

bool CTreeViewUI::AddNode(CTreeNodeUI* node) { return InsertNodeAt(node, GetCount()) >= 0; }

// The node and its descendants join the list in display order, each
// taking the view's look and listening to its notifications. A node the
// list refuses is not wired to the view: it may outlive it.
int CTreeViewUI::InsertNodeAt(CTreeNodeUI* node, int index) {
    // A node already in a view is refused, so no node is listed or wired twice.
    if (node == nullptr || AsTreeNode(node) == nullptr || node->treeView_ != nullptr) return -1;
    node->folderButton_->SetVisible(folderButtonsVisible_);
    node->checkBox_->SetVisible(checkBoxesVisible_);
    if (itemMinWidth_ != 0) node->SetMinWidth(static_cast<int>(itemMinWidth_));
    // The base class is named on purpose: this class's own AddAt would send the node straight back
    // here.
    if (!CListUI::AddAt(node, index)) return -1;
    node->notifySource.Add(ViewDelegate(this, &CTreeViewUI::OnNodeNotify));
    node->folderButton_->notifySource.Add(ViewDelegate(this, &CTreeViewUI::OnFolderNotify));
    node->checkBox_->notifySource.Add(ViewDelegate(this, &CTreeViewUI::OnCheckBoxNotify));
    node->treeView_ = this;
    // Needs the parent link for the depth, which is why AddChildNode and InsertChildNodeAt set it
    // before they call the view.
    IndentFolder(node);
    // Each child goes in where the branch before it ended. A node with two leaf children inserted
    // at 3 puts them at 4 and 5 and returns 6; a refused child leaves the position as it was.
    int next = index + 1;
    for (CTreeNodeUI* child : node->childNodes_) {
        const int after = InsertNodeAt(child, next);
        if (after >= 0) next = after;
    }
    return next;
}

bool CTreeViewUI::InsertNodeBefore(CTreeNodeUI* node, CTreeNodeUI* before) {
    // An index below 0 means that the second node is not in this list, so there is no place to
    // insert before.
    const int index = GetItemIndex(before);
    if (node == nullptr || GetCount() == 0 || index < 0) return false;
    return InsertNodeAt(node, index) >= 0;
}

// Children go first, from the last; the node leaves its parent's list
// before it leaves the view's.
bool CTreeViewUI::RemoveNode(CTreeNodeUI* node) {
    if (node == nullptr || node->treeView_ != this) return false;
    while (!node->childNodes_.empty()) node->RemoveChildNode(node->childNodes_.back());
    if (node->parentNode_ != nullptr) node->parentNode_->Disown(node);
    // The list deletes the node in the next call, so every link to it is cut by now. Its
    // destructor then finds no parent to leave and no children to delete.
    node->treeView_ = nullptr;
    return CListUI::Remove(node);
}

// Pads the folder on the left by one step per level. With a stored width of 18 a node at depth 2
// gets 36; a width below 1 falls back to kDefaultIndent, giving 32, and a hidden folder gets no
// padding.
void CTreeViewUI::IndentFolder(CTreeNodeUI* node) {
    CCheckBoxUI* folder = node->folderButton_;
    int step = StoredFixedWidth(*folder);
    if (step < 1) step = kDefaultIndent;
    if (!folder->IsVisible()) step = 0;
    folder->SetPadding(RECT{node->GetDepth() * step, 0, 0, 0});
}

bool CTreeViewUI::OnNodeNotify(void* argument) {
    auto* record = static_cast<UINotifyRecord*>(argument);
    if (record->type.CompareNoCase(L"treeitemdbclick") != 0) return false;
    CTreeNodeUI* node = AsTreeNode(record->sender);
    if (node == nullptr) return true;
    CCheckBoxUI* folder = node->GetFolderButton();
    // Selected means collapsed. A double click on an open node selects its folder, and the next
    // line, reading the new state, calls ExpandNodes with false to hide the branch.
    folder->Selected(!folder->IsSelected(), true);
    ExpandNodes(!folder->IsSelected(), node);
    return true;
}

bool CTreeViewUI::OnFolderNotify(void* argument) {
    auto* record = static_cast<UINotifyRecord*>(argument);
    if (!record->type.Equals(L"selectchanged")) return true;
    // The folder has already changed when its notification arrives, so its state is only read
    // here, not toggled.
    if (CTreeNodeUI* node = NodeOfRowPart(*record)) ExpandNodes(!node->GetFolderButton()->IsSelected(), node);
    return true;
}

bool CTreeViewUI::OnCheckBoxNotify(void* argument) {
    auto* record = static_cast<UINotifyRecord*>(argument);
    if (!record->type.Equals(L"selectchanged")) return true;
    if (CTreeNodeUI* node = NodeOfRowPart(*record)) CheckNodes(node->GetCheckBox()->IsSelected(), node);
    return true;
}

// Sets the descendants of the node but not the node itself, whose box the caller has already read.
// The state travels downwards only: unchecking one child leaves its parent's box alone.
bool CTreeViewUI::CheckNodes(bool check, CTreeNodeUI* node) {
    const auto checkOne = [this, check](CTreeNodeUI& each) {
        each.GetCheckBox()->Selected(check, true);
        if (each.GetChildNodeCount() > 0) CheckNodes(check, &each);
    };
    if (node == nullptr) {
        ForEachNode(checkOne);
        return true;
    }
    // The list is read afresh at each step: a notification handler may change it.
    for (int i = 0; i < node->GetChildNodeCount(); ++i) checkOne(*node->GetChildNodeAt(i));
    return true;
}

// A collapsed sub-branch keeps its own state: its rows stay hidden.
void CTreeViewUI::ExpandNodes(bool expand, CTreeNodeUI* node) {
    if (node == nullptr) {
        ForEachNode([this, expand](CTreeNodeUI& each) {
            each.GetFolderButton()->Selected(!expand, true);
            if (each.GetChildNodeCount() > 0 && !each.GetFolderButton()->IsSelected()) ExpandNodes(expand, &each);
        });
        return;
    }
    // Say A holds B, and B, collapsed, holds C: expanding A shows B and stops there, so C stays
    // hidden. When A collapses, C needs no visit because B's collapse hid it before.
    for (int i = 0; i < node->GetChildNodeCount(); ++i) {
        CTreeNodeUI* child = node->GetChildNodeAt(i);
        child->SetVisible(expand);
        if (child->GetChildNodeCount() > 0 && !child->GetFolderButton()->IsSelected()) ExpandNodes(expand, child);
    }
}

// The setting is kept for nodes that join later, which InsertNodeAt gives the same visibility, and
// applied at once to those already listed.
void CTreeViewUI::SetFolderButtonsVisible(bool visible) {
    folderButtonsVisible_ = visible;
    ForEachNode([visible](CTreeNodeUI& node) { node.GetFolderButton()->SetVisible(visible); });
}

bool CTreeViewUI::AreFolderButtonsVisible() const { return folderButtonsVisible_; }

void CTreeViewUI::SetCheckBoxesVisible(bool visible) {
    checkBoxesVisible_ = visible;
    ForEachNode([visible](CTreeNodeUI& node) { node.GetCheckBox()->SetVisible(visible); });
}

bool CTreeViewUI::AreCheckBoxesVisible() const { return checkBoxesVisible_; }

// A width of 0 is applied to the nodes listed now, but InsertNodeAt skips it, so a node that joins
// later keeps its own minimum.
void CTreeViewUI::SetItemMinWidth(UINT width) {
    itemMinWidth_ = width;
    ForEachNode([width](CTreeNodeUI& node) { node.SetMinWidth(static_cast<int>(width)); });
    Invalidate();
}

UINT CTreeViewUI::GetItemMinWidth() const { return itemMinWidth_; }

// This and the three setters after it reach the nodes listed at the time of the call; the view
// stores no colours itself.
void CTreeViewUI::SetItemTextColor(DWORD color) {
    ForEachNode([color](CTreeNodeUI& node) { node.SetItemTextColor(color); });
}

void CTreeViewUI::SetItemHotTextColor(DWORD color) {
    ForEachNode([color](CTreeNodeUI& node) { node.SetItemHotTextColor(color); });
}

void CTreeViewUI::SetSelectedItemTextColor(DWORD color) {
    ForEachNode([color](CTreeNodeUI& node) { node.SetSelectedItemTextColor(color); });
}

void CTreeViewUI::SetSelectedItemHotTextColor(DWORD color) {
    ForEachNode([color](CTreeNodeUI& node) { node.SetSelectedItemHotTextColor(color); });
}

void CTreeViewUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (IsAttributeName(name, L"visiblefolderbtn")) {
        SetFolderButtonsVisible(IsTrueText(value));
    } else if (IsAttributeName(name, L"visiblecheckbtn")) {
        SetCheckBoxesVisible(IsTrueText(value));
    } else if (IsAttributeName(name, L"itemminwidth")) {
        // wcstoul stops at the first character that is no digit, so "120px" gives 120 and text
        // without a leading number gives 0.
        SetItemMinWidth(static_cast<UINT>(std::wcstoul(value, nullptr, 10)));
    } else if (!ApplyItemColorAttribute(*this, name, value)) {
        CListUI::SetAttribute(name, value);
    }
}

}  // namespace Wui
