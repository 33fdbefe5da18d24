#pragma once
// A tree of nodes shown as a list: every node at every depth is an item of
// the tree view's list, in display order (a node is followed by its
// descendants), and each node also keeps the list of its own child nodes.
// A node's row holds a dotted connector, a folder check box (selected =
// collapsed), a check box and an option showing the node's text.
// Collapsing a node hides its descendants' rows; checking a node's check
// box checks its descendants.
//
// Ownership: the view's list owns every node in it; a node that is in no
// view owns its child nodes (deleting it deletes them).
#include <windows.h>

#include <vector>

#include "framework/controls/UIList.h"
#include "framework/controls/UIListContainerElement.h"
#include "framework/controls/UIOption.h"
#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIListeners.h"
#include "framework/core/UIStackLayout.h"

namespace Wui {

class CTreeViewUI;

class CTreeNodeUI : public CListContainerElementUI {
public:
    CTreeNodeUI();
    ~CTreeNodeUI() override;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    // A node goes in as a child node; any other control joins the node's
    // own container.
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    // These act on child nodes only, never on the node's row.
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    bool Select(bool select = true) override;
    bool SetSelectedSilently(bool select) override;

    CHorizontalLayoutUI* GetRowLayout() const { return rowLayout_; }
    CCheckBoxUI* GetFolderButton() const { return folderButton_; }
    CLabelUI* GetDottedLine() const { return dottedLine_; }
    CCheckBoxUI* GetCheckBox() const { return checkBox_; }
    COptionUI* GetItemButton() const { return itemButton_; }
    CTreeNodeUI* GetParentNode() const { return parentNode_; }
    // The view the node is listed in; null while it is in none.
    CTreeViewUI* GetTreeView() const { return treeView_; }
    int GetChildNodeCount() const { return static_cast<int>(childNodes_.size()); }
    // Null out of range.
    CTreeNodeUI* GetChildNodeAt(int index) const;
    // The node itself without children, else the last descendant of its
    // last child.
    CTreeNodeUI* GetLastDescendant();
    // -1 while the node is in no view.
    int GetIndexInTreeView() const;
    // The number of parent nodes above the node.
    int GetDepth() const;

    bool AddChildNode(CTreeNodeUI* child);
    bool InsertChildNodeAt(CTreeNodeUI* child, int index);
    bool RemoveChildNode(CTreeNodeUI* child);

    DWORD GetItemTextColor() const { return itemTextColor_; }
    DWORD GetItemHotTextColor() const { return itemHotTextColor_; }
    DWORD GetSelectedItemTextColor() const { return selectedItemTextColor_; }
    DWORD GetSelectedItemHotTextColor() const { return selectedItemHotTextColor_; }
    void SetItemTextColor(DWORD color);
    void SetItemHotTextColor(DWORD color);
    void SetSelectedItemTextColor(DWORD color);
    void SetSelectedItemHotTextColor(DWORD color);

private:
    friend class CTreeViewUI;

    // A node can take a child that is in no tree yet and is neither the
    // node nor one of its ancestors.
    bool CanAdopt(const CTreeNodeUI* child) const;
    void PrepareChildNode(CTreeNodeUI* child);
    // Forgets a child that was not taken after all.
    void Disown(CTreeNodeUI* child);
    // The item after this node's subtree in the view; null at the end.
    CTreeNodeUI* NodeAfterSubtree();
    void ShowTextColor(bool hot);

    DWORD itemTextColor_ = 0;
    DWORD itemHotTextColor_ = 0;
    DWORD selectedItemTextColor_ = 0;
    DWORD selectedItemHotTextColor_ = 0;
    CTreeViewUI* treeView_ = nullptr;
    CHorizontalLayoutUI* rowLayout_;
    CCheckBoxUI* folderButton_;
    CLabelUI* dottedLine_;
    CCheckBoxUI* checkBox_;
    COptionUI* itemButton_;
    CTreeNodeUI* parentNode_ = nullptr;
    std::vector<CTreeNodeUI*> childNodes_;  // the list owns them while they are in a view
};

class CTreeViewUI : public CListUI, public INotifyUI {
public:
    CTreeViewUI();

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    int GetListKind() const override;
    void Notify(UINotifyRecord& record) override;

    // Nodes join through AddNode and InsertNodeAt, and leave through
    // RemoveNode, whichever container operation is used.
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;

    // Appends the node and its descendants; false unless it is a node that
    // is in no view.
    virtual bool AddNode(CTreeNodeUI* node);
    // -1 when the node is refused, else the list index after the node and
    // its descendants.
    virtual int InsertNodeAt(CTreeNodeUI* node, int index);
    virtual bool InsertNodeBefore(CTreeNodeUI* node, CTreeNodeUI* before);
    // Removes the node's subtree from the list (which deletes them) and the
    // node from its parent node.
    virtual bool RemoveNode(CTreeNodeUI* node);
    virtual bool OnCheckBoxNotify(void* record);
    virtual bool OnFolderNotify(void* record);
    virtual bool OnNodeNotify(void* record);
    // Null: every item of the list.
    virtual bool CheckNodes(bool check, CTreeNodeUI* node);
    virtual void ExpandNodes(bool expand, CTreeNodeUI* node);
    virtual void SetFolderButtonsVisible(bool visible);
    virtual bool AreFolderButtonsVisible() const;
    virtual void SetCheckBoxesVisible(bool visible);
    virtual bool AreCheckBoxesVisible() const;
    virtual void SetItemMinWidth(UINT width);
    virtual UINT GetItemMinWidth() const;
    virtual void SetItemTextColor(DWORD color);
    virtual void SetItemHotTextColor(DWORD color);
    virtual void SetSelectedItemTextColor(DWORD color);
    virtual void SetSelectedItemHotTextColor(DWORD color);

    // The node at a list index; null for anything else.
    CTreeNodeUI* GetNodeAt(int index) const;

private:
    // The folder button's indentation by the node's depth.
    void IndentFolder(CTreeNodeUI* node);
    template <typename Action>
    void ForEachNode(Action action);

    UINT itemMinWidth_ = 0;
    bool folderButtonsVisible_ = true;
    bool checkBoxesVisible_ = false;
};

// The node a control is, or null.
CTreeNodeUI* AsTreeNode(CControlUI* control);

// A control's fixed width as stored, at 96 DPI.
int StoredFixedWidth(const CControlUI& control);

// Tells the layout builder how nodes join trees.
void InstallTreeOperations();

// The item text colour attributes of nodes and views ("itemtextcolor",
// "itemhottextcolor", "selitemtextcolor", "selitemhottextcolor", names
// without case); false for any other name.
template <typename Target>
bool ApplyItemColorAttribute(Target& target, const wchar_t* name, const wchar_t* value) {
    const struct {
        const wchar_t* name;
        void (Target::*set)(DWORD);
    } colors[] = {
        {L"itemtextcolor", &Target::SetItemTextColor},
        {L"itemhottextcolor", &Target::SetItemHotTextColor},
        {L"selitemtextcolor", &Target::SetSelectedItemTextColor},
        {L"selitemhottextcolor", &Target::SetSelectedItemHotTextColor},
    };
    for (const auto& color : colors) {
        if (!IsAttributeName(name, color.name)) continue;
        (target.*color.set)(ParseColorText(value));
        return true;
    }
    return false;
}

}  // namespace Wui
