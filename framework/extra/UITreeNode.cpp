/*
 * Builds one row of a tree and keeps the node's place between its parent and its children. A child
 * comes in through CanAdopt and PrepareChildNode and, if this node is in a view, the view's list;
 * it goes out with its own branch emptied first, through the view's RemoveNode or a plain delete.
 * The parent pointer, the parent's childNodes_ and the view's list all describe the same tree, so
 * a change to one must be matched in the others. Selection and mouse events end as a text colour
 * on the item button.
 */
#include <algorithm>
#include <cwchar>

#include "framework/controls/UIListItem.h"
#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"
#include "framework/extra/UITreeView.h"

namespace Wui {

namespace {

constexpr int kNodeHeight = 18;
constexpr int kNodeWidth = 250;
constexpr int kDottedLineWidth = 2;
constexpr int kIndentStep = 16;

}  // namespace

// GetFixedWidth gives the width scaled for the manager's DPI, so it is scaled back before anyone
// does arithmetic with it: at 150% a stored 18 reads as 27 and comes back as 18. A control without
// a manager has no scaler to ask, and its width is taken as it is.
int StoredFixedWidth(const CControlUI& control) {
    CPaintManagerUI* manager = control.GetManager();
    const int width = control.GetFixedWidth();
    return manager != nullptr ? manager->GetDpiScaler()->Unscale(width) : width;
}

// Asks the control by interface name, so null or a control that is no node gives null. The cast
// from void* holds because CTreeNodeUI answers that name with its own this pointer.
CTreeNodeUI* AsTreeNode(CControlUI* control) {
    return control != nullptr ? static_cast<CTreeNodeUI*>(control->GetInterfaceByName(L"TreeNode")) : nullptr;
}

CTreeNodeUI::CTreeNodeUI()
    : rowLayout_(new CHorizontalLayoutUI()),
      folderButton_(new CCheckBoxUI()),
      dottedLine_(new CLabelUI()),
      checkBox_(new CCheckBoxUI()),
      itemButton_(new COptionUI()) {
    InstallTreeOperations();
    SetFixedHeight(kNodeHeight);
    SetFixedWidth(kNodeWidth);
    folderButton_->SetFixedWidth(kNodeHeight);
    checkBox_->SetFixedWidth(kNodeHeight);
    dottedLine_->SetFixedWidth(kDottedLineWidth);
    itemButton_->SetAttribute(L"align", L"left");
    // Stays hidden for a root node; PrepareChildNode shows it once the node has a parent.
    dottedLine_->SetVisible(false);
    checkBox_->SetVisible(false);
    itemButton_->SetMouseEnabled(false);
    rowLayout_->SetChildVAlign(kChildVAlignCenter);
    // The order here is the order of the parts in the row. The casts give the braced list one
    // element type.
    for (CControlUI* part : {static_cast<CControlUI*>(dottedLine_), static_cast<CControlUI*>(folderButton_),
                             static_cast<CControlUI*>(checkBox_), static_cast<CControlUI*>(itemButton_)}) {
        rowLayout_->Add(part);
    }
    CListContainerElementUI::Add(rowLayout_);
}

// A node in a view leaves its children to the view's list, which deletes
// them too; a node in no view takes its children with it.
CTreeNodeUI::~CTreeNodeUI() {
    // A node deleted while still linked must leave its parent's list, or the parent would keep a
    // dangling pointer. RemoveChildNode and RemoveNode have already cleared the link by then.
    if (parentNode_ != nullptr) parentNode_->Disown(this);
    for (CTreeNodeUI* child : childNodes_) {
        // Cleared before the delete: otherwise the child's destructor would call Disown on this
        // node and erase from childNodes_ while the loop walks it.
        child->parentNode_ = nullptr;
        if (treeView_ == nullptr) delete child;
    }
}

CControlUI* CTreeNodeUI::CreateInstance() { return new CTreeNodeUI(); }

const wchar_t* CTreeNodeUI::GetClassName() const { return L"TreeNodeUI"; }

void* CTreeNodeUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsAttributeName(name, L"TreeNode")) return this;
    return CListContainerElementUI::GetInterfaceByName(name);
}

CTreeNodeUI* CTreeNodeUI::GetChildNodeAt(int index) const {
    return index >= 0 && index < GetChildNodeCount() ? childNodes_[static_cast<size_t>(index)] : nullptr;
}

// Follows the last child down to a leaf, which holds the last row of the branch because the view
// lists depth first. For A with children B and C, and D under C, it returns D.
CTreeNodeUI* CTreeNodeUI::GetLastDescendant() {
    CTreeNodeUI* node = this;
    while (!node->childNodes_.empty()) node = node->childNodes_.back();
    return node;
}

int CTreeNodeUI::GetIndexInTreeView() const {
    return treeView_ != nullptr ? treeView_->GetItemIndex(const_cast<CTreeNodeUI*>(this)) : -1;
}

int CTreeNodeUI::GetDepth() const {
    int depth = 0;
    for (const CTreeNodeUI* node = parentNode_; node != nullptr; node = node->parentNode_) ++depth;
    return depth;
}

// The walk starts at this node and climbs to the root, so it refuses the node itself as well as
// any ancestor; either would close a loop that GetDepth and GetLastDescendant could never leave.
bool CTreeNodeUI::CanAdopt(const CTreeNodeUI* child) const {
    if (child == nullptr || child->parentNode_ != nullptr || child->treeView_ != nullptr) return false;
    for (const CTreeNodeUI* node = this; node != nullptr; node = node->parentNode_) {
        if (node == child) return false;
    }
    return true;
}

// Each level adds kIndentStep to the parent's connector: in a tree built from the top down a root
// has 2, its child 18 and a grandchild 34. The parent pointer must be set before the view lists
// the child, since IndentFolder reads the depth from it.
void CTreeNodeUI::PrepareChildNode(CTreeNodeUI* child) {
    child->dottedLine_->SetVisible(true);
    child->dottedLine_->SetFixedWidth(StoredFixedWidth(*dottedLine_) + kIndentStep);
    child->parentNode_ = this;
    child->itemButton_->SetGroup(itemButton_->GetGroup().GetData());
}

void CTreeNodeUI::Disown(CTreeNodeUI* child) {
    childNodes_.erase(std::remove(childNodes_.begin(), childNodes_.end(), child), childNodes_.end());
    child->parentNode_ = nullptr;
}

// With this node at index 3 and two descendants at 4 and 5, the answer is the node at 6. Past the
// end of the list GetNodeAt gives null, which InsertChildNodeAt takes as a cue to append.
CTreeNodeUI* CTreeNodeUI::NodeAfterSubtree() {
    const int last = GetLastDescendant()->GetIndexInTreeView();
    return last >= 0 ? treeView_->GetNodeAt(last + 1) : nullptr;
}

// In a view the child is listed right after this node's subtree.
bool CTreeNodeUI::AddChildNode(CTreeNodeUI* child) {
    if (!CanAdopt(child)) return false;
    PrepareChildNode(child);
    // The child is not in childNodes_ yet, so GetLastDescendant still finds the old end of the
    // branch. Pushed first, the unlisted child would be that end, its index -1, and the branch
    // would land at 0.
    if (treeView_ != nullptr && treeView_->InsertNodeAt(child, GetLastDescendant()->GetIndexInTreeView() + 1) < 0) {
        child->parentNode_ = nullptr;
        return false;
    }
    childNodes_.push_back(child);
    return true;
}

bool CTreeNodeUI::InsertChildNodeAt(CTreeNodeUI* child, int index) {
    if (!CanAdopt(child)) return false;
    // An index out of range, negative ones included, gives null here and means append.
    CTreeNodeUI* const atIndex = GetChildNodeAt(index);
    // Appended, the child goes before whatever follows this node's subtree.
    CTreeNodeUI* const before = atIndex != nullptr || treeView_ == nullptr ? atIndex : NodeAfterSubtree();
    // Both neighbours were looked up before this line, because the insertion shifts the children
    // and changes what the last descendant is.
    childNodes_.insert(atIndex != nullptr ? childNodes_.begin() + index : childNodes_.end(), child);
    PrepareChildNode(child);
    if (treeView_ == nullptr) return true;
    const bool listed = before != nullptr ? treeView_->InsertNodeBefore(child, before) : treeView_->AddNode(child);
    // The child is already in childNodes_, so a refusal by the view has to take it out again as
    // well as clear its parent.
    if (!listed) Disown(child);
    return listed;
}

bool CTreeNodeUI::RemoveChildNode(CTreeNodeUI* child) {
    if (child == nullptr || std::find(childNodes_.begin(), childNodes_.end(), child) == childNodes_.end()) {
        return false;
    }
    while (!child->childNodes_.empty()) child->RemoveChildNode(child->childNodes_.front());
    // Done before the child is deleted below, while its pointer is still valid. RemoveNode then
    // finds no parent and goes straight to the list.
    Disown(child);
    if (treeView_ != nullptr) {
        treeView_->RemoveNode(child);
    } else {
        delete child;
    }
    return true;
}

bool CTreeNodeUI::Add(CControlUI* control) {
    if (CTreeNodeUI* node = AsTreeNode(control)) return AddChildNode(node);
    return CListContainerElementUI::Add(control);
}

bool CTreeNodeUI::AddAt(CControlUI* control, int index) {
    CTreeNodeUI* node = AsTreeNode(control);
    return node != nullptr && InsertChildNodeAt(node, index);
}

// A control that is no node becomes null here, which RemoveChildNode refuses; the row layout
// therefore cannot be taken out this way.
bool CTreeNodeUI::Remove(CControlUI* control) { return RemoveChildNode(AsTreeNode(control)); }

bool CTreeNodeUI::RemoveAt(int index) { return RemoveChildNode(GetChildNodeAt(index)); }

void CTreeNodeUI::RemoveAll() {
    while (!childNodes_.empty()) RemoveChildNode(childNodes_.back());
}

bool CTreeNodeUI::Select(bool select) {
    const bool result = CListContainerElementUI::Select(select);
    // The colour follows the state the base call leaves behind, not the argument.
    itemButton_->SetTextColor(IsSelected() ? selectedItemTextColor_ : itemTextColor_);
    return result;
}

bool CTreeNodeUI::SetSelectedSilently(bool select) {
    const bool result = CListContainerElementUI::SetSelectedSilently(select);
    itemButton_->SetTextColor(IsSelected() ? selectedItemTextColor_ : itemTextColor_);
    return result;
}

void CTreeNodeUI::SetItemTextColor(DWORD color) {
    itemTextColor_ = color;
    itemButton_->SetTextColor(color);
}

void CTreeNodeUI::SetItemHotTextColor(DWORD color) {
    itemHotTextColor_ = color;
    InvalidateListItem(this);
}

void CTreeNodeUI::SetSelectedItemTextColor(DWORD color) {
    selectedItemTextColor_ = color;
    InvalidateListItem(this);
}

void CTreeNodeUI::SetSelectedItemHotTextColor(DWORD color) {
    selectedItemHotTextColor_ = color;
    InvalidateListItem(this);
}

// The item text takes the colour of the node's state under the mouse
// (`hot`) or away from it; a selected node without a colour of its own for
// that keeps the one it has.
void CTreeNodeUI::ShowTextColor(bool hot) {
    if (!IsEnabled()) {
        itemButton_->SetTextColor(itemButton_->GetDisabledTextColor());
    } else if (!IsSelected()) {
        itemButton_->SetTextColor(hot ? itemHotTextColor_ : itemTextColor_);
    } else if (hot) {
        // A colour of 0 counts as unset, so a selected node under the mouse borrows the plain hot
        // colour.
        itemButton_->SetTextColor(selectedItemHotTextColor_ != 0 ? selectedItemHotTextColor_ : itemHotTextColor_);
    } else if (selectedItemTextColor_ != 0) {
        itemButton_->SetTextColor(selectedItemTextColor_);
    }
}

void CTreeNodeUI::HandleEvent(UIEventRecord& event) {
    // With its mouse input off the node passes mouse events to its owner, or handles them as a
    // bare container when it has none, and skips the list element's handling and the notification
    // below.
    if (!IsMouseEnabled() && IsMouseEvent(event.type)) {
        if (GetOwner() != nullptr) {
            GetOwner()->HandleEvent(event);
        } else {
            CContainerUI::HandleEvent(event);
        }
        return;
    }
    CListContainerElementUI::HandleEvent(event);
    if (event.type == UIEventType::DoubleClick) {
        if (!IsEnabled()) return;
        if (CPaintManagerUI* manager = GetManager()) manager->SendNotify(this, L"treeitemdbclick");
        InvalidateListItem(this);
    } else if (event.type == UIEventType::MouseEnter || event.type == UIEventType::MouseLeave) {
        ShowTextColor(event.type == UIEventType::MouseEnter);
    }
}

void CTreeNodeUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    // A null name is ignored and a null value becomes empty text, so the branches below can pass
    // both on. Names are tried for the row's parts first, then for the colours, and the rest go to
    // the base class.
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (IsAttributeName(name, L"text")) {
        itemButton_->SetText(value);
    } else if (IsAttributeName(name, L"horizattr")) {
        rowLayout_->ApplyAttributeString(value);
    } else if (IsAttributeName(name, L"dotlineattr")) {
        dottedLine_->ApplyAttributeString(value);
    } else if (IsAttributeName(name, L"folderattr")) {
        folderButton_->ApplyAttributeString(value);
    } else if (IsAttributeName(name, L"checkboxattr")) {
        checkBox_->ApplyAttributeString(value);
    } else if (IsAttributeName(name, L"itemattr")) {
        itemButton_->ApplyAttributeString(value);
    } else if (!ApplyItemColorAttribute(*this, name, value)) {
        CListContainerElementUI::SetAttribute(name, value);
    }
}

}  // namespace Wui
