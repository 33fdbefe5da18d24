// The tree view: nodes listed in display order with their indentation,
// expanding, collapsing and checking branches, the tables of adding,
// inserting and removing nodes (watched to the end of every node), the
// view's flags and colours, and the mouse on a node's row.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIStackLayout.h"
#include "framework/extra/UITreeView.h"
#include "tests/framework/extra/ExtraKit.h"

namespace {

using ExtraTest::ExtraWindow;
using Wui::CTreeNodeUI;
using Wui::CTreeViewUI;
using Strings = std::vector<std::wstring>;

// Puts a tree view into a real window and checks what it lists, how its nodes are indented and
// coloured, which of them show, and when they are deleted. Load fills the window from a layout and
// starts the name map and the life counter afresh; Node makes further nodes and enters them in
// both. A test changes the tree through the view, through a node or by mouse messages, then reads
// the result back with Listed, Children and Shown. Inside the window a removed node is deleted
// later, so a test drains the window before it counts survivors. Mouse tests start from
// BuildBottomUp, whose repaint gives the rows their places.
class Trees : public ::testing::Test {
public:
    void SetUp() override { Load(L"tree.xml"); }

    // The window's tree from the layout; what the earlier one held is gone.
    void Load(const wchar_t* layout) {
        ASSERT_TRUE(window.Load(layout)) << window.error;
        // Lets the window carry out its pending deletions, so that nodes of the previous layout
        // are gone before the map and the counter start over.
        window.Drain();
        view = window.Get<CTreeViewUI>(L"tree");
        ASSERT_NE(view->GetInterfaceByName(L"TreeView"), nullptr);
        // The old pointers lead to deleted nodes. Names are the keys, so two nodes of one layout
        // must not share a name.
        nodes.clear();
        lives = ExtraTest::LifeCounter();
        // The view's count covers nodes of every depth, not just the top ones, so this single loop
        // also registers grandchildren.
        for (int i = 0; i < view->GetCount(); ++i) {
            CTreeNodeUI* node = view->GetNodeAt(i);
            nodes[node->GetName().GetData()] = node;
            lives.Watch(node);
        }
    }
    // The new node belongs to the caller until a tree or a parent accepts it; after a refusal the
    // test still has to place or delete it. It is watched from birth, so a node that is dropped on
    // the way shows up in the count. A second node of the same name takes over the map entry.
    CTreeNodeUI* Node(const wchar_t* name) {
        auto* node = new CTreeNodeUI();
        node->SetName(name);
        node->SetAttribute(L"text", name);
        nodes[name] = node;
        lives.Watch(node);
        return node;
    }
    // A with A1 (holding A11) and A2: the builder puts the nodes together
    // from the bottom up.
    void BuildBottomUp() {
        Load(L"tree-a.xml");
        // Painting lays the rows out; until then Centre would read positions that do not yet
        // belong to the new tree.
        window.Repaint();
    }
    Strings Listed() const {
        Strings names;
        for (int i = 0; i < view->GetCount(); ++i) names.push_back(view->GetItemAt(i)->GetName().GetData());
        return names;
    }
    Strings Children(const wchar_t* name) {
        Strings names;
        // The subscript adds a null entry for an unknown name, which the loop would then follow,
        // so callers pass registered names only. It is also why this method cannot be const as
        // Listed is.
        CTreeNodeUI* node = nodes[name];
        for (int i = 0; i < node->GetChildNodeCount(); ++i) {
            names.push_back(node->GetChildNodeAt(i)->GetName().GetData());
        }
        return names;
    }
    // Which of the named nodes show.
    Strings Shown(const Strings& names) {
        // Keeps the order of the names passed in, so a fully visible branch compares equal to the
        // very list that was asked about.
        Strings shown;
        for (const std::wstring& name : names) {
            if (nodes[name]->IsVisible()) shown.push_back(name);
        }
        return shown;
    }
    // A point on the row itself, clear of the folder button near its left end. For a row from y 18
    // to 36 it gives y 27. It reads the place from the last layout, so a row that has moved since
    // needs a repaint first.
    POINT Centre(const wchar_t* name) {
        const RECT& pos = nodes[name]->GetPos();
        return POINT{pos.left + 150, (pos.top + pos.bottom) / 2};
    }
    // Sends the double-click message and the release without the single click that a user's mouse
    // would produce first, so the test sees the effect of the double click alone.
    void DoubleClick(const wchar_t* name) {
        const POINT at = Centre(name);
        window.SendMouse(WM_LBUTTONDBLCLK, at.x, at.y, MK_LBUTTON);
        window.SendMouse(WM_LBUTTONUP, at.x, at.y);
    }

    ExtraWindow window{320, 300};
    CTreeViewUI* view = nullptr;
    std::map<std::wstring, CTreeNodeUI*> nodes;
    ExtraTest::LifeCounter lives;
};

// Checks both kinds of indentation: the folder button's padding grows by 18 with the depth, while
// the connector's width is the parent's width plus 16 at the moment of attaching, so it depends on
// the order of building.
TEST_F(Trees, NodesAreListedInDisplayOrderAndIndentedByDepth) {
    BuildBottomUp();
    EXPECT_EQ(Listed(), (Strings{L"A", L"A1", L"A11", L"A2"}));
    struct Case {
        const wchar_t* name;
        long folderPadding;
        bool dottedLineShown;
        int dottedLineWidth;
        const wchar_t* parent;
    };
    // Put together from the bottom up, A11 took A1's connector width while
    // A1 was not yet under A.
    const Case cases[] = {
        {L"A", 0, false, 2, nullptr},
        {L"A1", 18, true, 18, L"A"},
        {L"A11", 36, true, 18, L"A1"},
        {L"A2", 18, true, 18, L"A"},
    };
    for (const Case& c : cases) {
        CTreeNodeUI* node = nodes[c.name];
        EXPECT_EQ(node->GetFolderButton()->GetPadding().left, c.folderPadding) << c.name;
        EXPECT_EQ(node->GetDottedLine()->IsVisible(), c.dottedLineShown) << c.name;
        EXPECT_EQ(node->GetDottedLine()->GetFixedWidth(), c.dottedLineWidth) << c.name;
        // A top node has no parent node; the view is reached through GetTreeView instead.
        EXPECT_EQ(node->GetParentNode(), c.parent != nullptr ? nodes[c.parent] : nullptr) << c.name;
        EXPECT_EQ(node->GetTreeView(), view) << c.name;
        EXPECT_EQ(node->GetItemButton()->GetText().GetData(), std::wstring(c.name));
    }
    // A's connector is hidden and takes no room, so its width of 2 does not enter the difference;
    // otherwise 34 would come out instead of 36.
    EXPECT_EQ(nodes[L"A1"]->GetFolderButton()->GetPos().left - nodes[L"A"]->GetFolderButton()->GetPos().left,
              18 + 18);  // its padding and the connector before it
}

// The starting layout has an empty tree, and here a parent is already attached when its child
// arrives. The connector widths therefore add up: 2 for A, 2 + 16 = 18 for A1, 18 + 16 = 34 for
// A11. The folder padding of 36 is the same as when building from the bottom up.
TEST_F(Trees, NodesAttachedFromTheTopDownTakeTheirParentsConnectorWidth) {
    CTreeNodeUI* a = Node(L"A");
    ASSERT_TRUE(view->AddNode(a));
    ASSERT_TRUE(a->AddChildNode(Node(L"A1")));
    ASSERT_TRUE(nodes[L"A1"]->AddChildNode(Node(L"A11")));
    EXPECT_EQ(nodes[L"A11"]->GetDottedLine()->GetFixedWidth(), 34);
    EXPECT_EQ(nodes[L"A11"]->GetFolderButton()->GetPadding().left, 36);
    EXPECT_EQ(Listed(), (Strings{L"A", L"A1", L"A11"}));
    for (const wchar_t* name : {L"A", L"A1", L"A11"}) EXPECT_EQ(nodes[name]->GetTreeView(), view) << name;
}

TEST_F(Trees, DoubleClickingANodeCollapsesAndExpandsItsBranch) {
    BuildBottomUp();
    const Strings below{L"A1", L"A11", L"A2"};
    DoubleClick(L"A");
    // A selected folder button means a collapsed branch, not an open one.
    EXPECT_TRUE(nodes[L"A"]->GetFolderButton()->IsSelected());
    // Collapsing hides the grandchild A11 as well as the direct children.
    EXPECT_TRUE(Shown(below).empty());
    EXPECT_EQ(window.notes.Only(L"treeitemdbclick"), (Strings{L"treeitemdbclick:A"}));
    DoubleClick(L"A");  // the rows are placed again only by the next layout
    EXPECT_EQ(Shown(below), below);

    // A collapsed sub-branch stays collapsed when its parent opens again.
    nodes[L"A1"]->GetFolderButton()->Selected(true);
    // Selecting the button from code collapses the branch just as the mouse does, and hides only
    // what lies below A1.
    EXPECT_EQ(Shown(below), (Strings{L"A1", L"A2"}));
    // Closing and reopening A must leave A1's own button selected; that state is what keeps A11
    // hidden when A opens again.
    view->ExpandNodes(false, nodes[L"A"]);
    view->ExpandNodes(true, nodes[L"A"]);
    EXPECT_EQ(Shown(below), (Strings{L"A1", L"A2"}));
    // With no node given the call works on the whole tree and also resets the folder buttons, so
    // A1 loses its collapsed state.
    view->ExpandNodes(true, nullptr);  // every folder opens
    EXPECT_EQ(Shown(below), below);
    EXPECT_FALSE(nodes[L"A1"]->GetFolderButton()->IsSelected());
}

TEST_F(Trees, CheckingANodeChecksItsWholeBranch) {
    BuildBottomUp();
    view->SetAttribute(L"visiblecheckbtn", L"true");
    // Checking travels downwards through the branch to the grandchild.
    nodes[L"A"]->GetCheckBox()->Selected(true);
    for (const wchar_t* name : {L"A1", L"A11", L"A2"}) EXPECT_TRUE(nodes[name]->GetCheckBox()->IsSelected()) << name;
    // Clearing A1 reaches A11 below it but not its sibling A2.
    nodes[L"A1"]->GetCheckBox()->Selected(false);
    EXPECT_FALSE(nodes[L"A11"]->GetCheckBox()->IsSelected());
    EXPECT_TRUE(nodes[L"A2"]->GetCheckBox()->IsSelected());
    // A null node stands for the whole tree. A1 and A11 are clear by now, so only A and A2 can
    // show that the call had an effect.
    view->CheckNodes(false, nullptr);
    for (const wchar_t* name : {L"A", L"A2"}) EXPECT_FALSE(nodes[name]->GetCheckBox()->IsSelected()) << name;
}

// Each row: an operation on the tree A(A1(A11), A2) built from the layout,
// the list after it and A's children after it; `alive` counts the nodes
// still existing once the window has deleted what was removed.
TEST_F(Trees, AddingInsertingAndRemovingNodesLeavesNoNodeBehind) {
    struct Case {
        const char* name;
        // Receives the fixture, because the nodes it works on exist only after the tree has been
        // rebuilt for the row.
        std::function<bool(Trees&)> operation;
        Strings listed;
        Strings childrenOfA;
        int alive;
    };
    // Two kinds of index occur here. The view counts places in the list, so its RemoveAt(1) takes
    // A1; a node counts its own children, so A's RemoveAt(0) takes A1 too. Child index 0 of A is
    // list place 1, and an index past the last child, such as 7, appends. A node inserted before
    // A2 is listed there without becoming A's child. The tree has 4 nodes, so one more makes 5,
    // and losing A1 with A11 leaves 2.
    const Case cases[] = {
        {"a child appended after the last descendant",
         [](Trees& t) { return t.nodes[L"A"]->AddChildNode(t.Node(L"N")); },
         {L"A", L"A1", L"A11", L"A2", L"N"}, {L"A1", L"A2", L"N"}, 5},
        {"a child inserted first", [](Trees& t) { return t.nodes[L"A"]->InsertChildNodeAt(t.Node(L"N"), 0); },
         {L"A", L"N", L"A1", L"A11", L"A2"}, {L"N", L"A1", L"A2"}, 5},
        {"a child inserted at the end", [](Trees& t) { return t.nodes[L"A"]->AddAt(t.Node(L"N"), 7); },
         {L"A", L"A1", L"A11", L"A2", L"N"}, {L"A1", L"A2", L"N"}, 5},
        {"a grandchild appended to a child with children",
         [](Trees& t) { return t.nodes[L"A1"]->InsertChildNodeAt(t.Node(L"N"), 5); },
         {L"A", L"A1", L"A11", L"N", L"A2"}, {L"A1", L"A2"}, 5},
        {"a node inserted before another",
         [](Trees& t) { return t.view->InsertNodeBefore(t.Node(L"N"), t.nodes[L"A2"]); },
         {L"A", L"A1", L"A11", L"N", L"A2"}, {L"A1", L"A2"}, 5},
        {"a branch removed", [](Trees& t) { return t.view->RemoveNode(t.nodes[L"A1"]); }, {L"A", L"A2"}, {L"A2"}, 2},
        {"a branch removed through the view's container", [](Trees& t) { return t.view->Remove(t.nodes[L"A1"]); },
         {L"A", L"A2"}, {L"A2"}, 2},
        {"a branch removed by its list index", [](Trees& t) { return t.view->RemoveAt(1); }, {L"A", L"A2"}, {L"A2"},
         2},
        {"a child removed through its parent", [](Trees& t) { return t.nodes[L"A"]->Remove(t.nodes[L"A1"]); },
         {L"A", L"A2"}, {L"A2"}, 2},
        {"a child removed by its index in its parent", [](Trees& t) { return t.nodes[L"A"]->RemoveAt(0); },
         {L"A", L"A2"}, {L"A2"}, 2},
        {"every child removed from a parent", [](Trees& t) {
             // Only the child nodes may go: the row layout still has to hold the four parts that
             // the node is made of.
             t.nodes[L"A"]->RemoveAll();
             return t.nodes[L"A"]->GetRowLayout()->GetCount() == 4;
         },
         {L"A"}, {}, 1},
        {"the top node removed", [](Trees& t) { return t.view->RemoveNode(t.nodes[L"A"]); }, {}, {}, 0},
        {"every node removed", [](Trees& t) {
             t.view->RemoveAll();
             return true;
         },
         {}, {}, 0},
    };
    for (const Case& c : cases) {
        // The operations change the tree, so every row gets a new one, along with a fresh map and
        // counter.
        BuildBottomUp();
        EXPECT_TRUE(c.operation(*this)) << c.name;
        EXPECT_EQ(Listed(), c.listed) << c.name;
        // With an empty list A itself has been removed, and its pointer in the map must not be
        // used any more.
        if (!c.listed.empty()) {
            EXPECT_EQ(Children(L"A"), c.childrenOfA) << c.name;
        }
        // Stored indexes have to follow each insertion and removal. Once A1's branch is gone, for
        // example, A2 moves from index 3 to 1.
        for (int i = 0; i < view->GetCount(); ++i) {
            EXPECT_EQ(view->GetNodeAt(i)->GetTreeView(), view) << c.name;
            EXPECT_EQ(view->GetNodeAt(i)->GetIndex(), i) << c.name;
        }
        // Deletion is deferred while the tree is in a window, so the count is right only after the
        // queue has run.
        window.Drain();
        EXPECT_EQ(lives.Alive(), c.alive) << c.name;
        // Emptying the view must bring the count to zero; a node that had left the list without
        // being deleted would still be counted here.
        view->RemoveAll();
        window.Drain();
        EXPECT_EQ(lives.Alive(), 0) << c.name;
    }
}

TEST_F(Trees, NodesAlreadyInATreeOrAboveTheTargetAreRefused) {
    BuildBottomUp();
    CTreeNodeUI* a = nodes[L"A"];
    CTreeNodeUI* a11 = nodes[L"A11"];
    // Taking an ancestor, or itself, as a child would close the tree into a loop.
    EXPECT_FALSE(a11->AddChildNode(a));
    EXPECT_FALSE(a11->AddChildNode(a11));
    // A11 already hangs under A1, and a node can have only one place; it would have to be removed
    // there first.
    EXPECT_FALSE(nodes[L"A2"]->AddChildNode(a11));
    EXPECT_FALSE(view->AddNode(nodes[L"A2"]));
    EXPECT_FALSE(a->Add(nullptr));
    // A control that is no tree node is refused. It lives on the stack, so a parent that accepted
    // it would later delete memory it does not own.
    Wui::CControlUI plain;
    EXPECT_FALSE(a->AddAt(&plain, 0));
    CTreeNodeUI stranger;
    EXPECT_FALSE(a->Remove(&stranger));
    EXPECT_EQ(Listed(), (Strings{L"A", L"A1", L"A11", L"A2"}));

    // The target node is listed in another view, so this one has no place to insert before.
    CTreeViewUI empty;
    EXPECT_FALSE(empty.InsertNodeBefore(Node(L"lonely"), nodes[L"A"]));
    // A refused node was not taken over, so the test deletes it.
    delete nodes[L"lonely"];
}

// A node the list refuses stays unwired: its check box, once the node lives
// in a window, reaches no view that refused it.
TEST_F(Trees, ARefusedNodeHearsNothingFromTheViewThatRefusedIt) {
    CTreeNodeUI* node = Node(L"refused");
    CTreeNodeUI* child = Node(L"child");
    ASSERT_TRUE(node->Add(child));  // only recorded: the node is in no tree
    CTreeViewUI refusing;
    // Only 0 is a possible place in an empty list; the refusal is reported as -1, not as false.
    EXPECT_EQ(refusing.InsertNodeAt(node, 5), -1) << "an index beyond the end of an empty list";
    EXPECT_EQ(node->GetTreeView(), nullptr);
    auto* root = static_cast<Wui::CVerticalLayoutUI*>(window.Manager().GetRoot());
    // Adding the node to the root as an ordinary control gives it a window but no tree view, so a
    // link left behind by the refusal would be the only way for the check to spread.
    ASSERT_TRUE(root->Add(node));
    node->GetCheckBox()->Selected(true);
    EXPECT_FALSE(child->GetCheckBox()->IsSelected()) << "the view that refused the node checked its branch";
}

TEST_F(Trees, ANodeInNoTreeTakesItsChildrenWithIt) {
    CTreeNodeUI* a = Node(L"A");
    CTreeNodeUI* a1 = Node(L"A1");
    ASSERT_TRUE(a1->Add(Node(L"A11")));
    ASSERT_TRUE(a->Add(a1));
    ASSERT_TRUE(a->InsertChildNodeAt(Node(L"A0"), 0));
    EXPECT_EQ(Children(L"A"), (Strings{L"A0", L"A1"}));
    EXPECT_EQ(a->GetTreeView(), nullptr);
    // No window is involved, so the removed node is deleted at once: of four nodes three remain,
    // without draining.
    EXPECT_TRUE(a->Remove(nodes[L"A0"]));
    EXPECT_EQ(lives.Alive(), 3);
    // Outside a tree the parent owns its child nodes, so deleting A takes A1 and, through it, A11.
    delete a;
    EXPECT_EQ(lives.Alive(), 0);
}

TEST_F(Trees, DeletingTheViewDeletesEveryNode) {
    BuildBottomUp();
    auto* root = static_cast<Wui::CVerticalLayoutUI*>(window.Manager().GetRoot());
    // Makes Remove delete the view on the spot, so the count can be read on the next line without
    // draining. The view pointer is dead from then on.
    root->SetDefersChildDeletion(false);
    root->Remove(view);
    EXPECT_EQ(lives.Alive(), 0);
}

TEST_F(Trees, TheViewsFlagsReachNodesListedBeforeAndAfter) {
    BuildBottomUp();
    // The values are read without regard to case, as TRUE shows.
    view->ApplyAttributeString(L"visiblecheckbtn=\"TRUE\" visiblefolderbtn=\"false\" itemminwidth=\"280\"");
    EXPECT_TRUE(view->AreCheckBoxesVisible());
    EXPECT_FALSE(view->AreFolderButtonsVisible());
    CTreeNodeUI* later = Node(L"B");
    // The two later nodes arrive by different routes, B through the view and A21 through its
    // parent, and both must pick up the flags.
    ASSERT_TRUE(view->AddNode(later));
    ASSERT_TRUE(nodes[L"A2"]->AddChildNode(Node(L"A21")));
    for (const wchar_t* name : {L"A", L"A11", L"B", L"A21"}) {
        EXPECT_TRUE(nodes[name]->GetCheckBox()->IsVisible()) << name;
        EXPECT_FALSE(nodes[name]->GetFolderButton()->IsVisible()) << name;
        EXPECT_EQ(nodes[name]->GetMinWidth(), 280) << name;
    }
    // Without folder buttons, nodes listed later are not indented.
    EXPECT_EQ(nodes[L"A21"]->GetFolderButton()->GetPadding().left, 0);
    EXPECT_EQ(view->GetItemMinWidth(), 280u);
}

TEST_F(Trees, ColoursOfTheViewGoToTheNodesAndFollowTheMouse) {
    BuildBottomUp();
    // The four colours differ only in their last digit, so a failing check tells which state's
    // colour was used.
    view->ApplyAttributeString(L"itemtextcolor=\"#FF000001\" itemhottextcolor=\"#FF000002\" "
                               L"selitemtextcolor=\"#FF000003\" selitemhottextcolor=\"#FF000004\"");
    CTreeNodeUI* a2 = nodes[L"A2"];
    EXPECT_EQ(a2->GetItemButton()->GetTextColor(), 0xFF000001u);
    const POINT at = Centre(L"A2");
    window.SendMouse(WM_MOUSEMOVE, at.x, at.y);
    EXPECT_EQ(a2->GetItemButton()->GetTextColor(), 0xFF000002u);
    window.SendMouse(WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
    window.SendMouse(WM_LBUTTONUP, at.x, at.y);
    // The index is the place in the display order, where A, A1 and A11 come first.
    EXPECT_EQ(view->GetSelectedIndex(), 3);
    EXPECT_TRUE(a2->IsSelected());
    // A point near the bottom of the window, away from the row, so the row is selected but no
    // longer under the mouse.
    window.SendMouse(WM_MOUSEMOVE, 5, 290);
    EXPECT_EQ(a2->GetItemButton()->GetTextColor(), 0xFF000003u);
    window.SendMouse(WM_MOUSEMOVE, at.x, at.y);
    EXPECT_EQ(a2->GetItemButton()->GetTextColor(), 0xFF000004u);
    // Of all these messages only the one press and release counts as a click.
    EXPECT_EQ(window.notes.Only(L"itemclick"), (Strings{L"itemclick:A2"}));
}

TEST_F(Trees, ClickingAFolderButtonCollapsesTheBranch) {
    BuildBottomUp();
    const RECT& folder = nodes[L"A"]->GetFolderButton()->GetPos();
    window.Click((folder.left + folder.right) / 2, (folder.top + folder.bottom) / 2);
    EXPECT_TRUE(nodes[L"A"]->GetFolderButton()->IsSelected());
    EXPECT_TRUE(Shown({L"A1", L"A11", L"A2"}).empty());
    // A click on the folder button is used up by the branch and does not select the row.
    EXPECT_EQ(view->GetSelectedIndex(), -1);
}

TEST(TreeInterfaces, NodesAndViewsAnswerTheirNamesAndTheViewIsATreeList) {
    CTreeViewUI view;
    CTreeNodeUI node;
    EXPECT_EQ(view.GetInterfaceByName(L"treeview"), &view);
    EXPECT_EQ(node.GetInterfaceByName(L"TREENODE"), &node);
    // The two classes do not answer to each other's name, so a lookup by name tells a view from a
    // node.
    EXPECT_EQ(view.GetInterfaceByName(L"TreeNode"), nullptr);
    EXPECT_EQ(node.GetInterfaceByName(L"TreeView"), nullptr);
    EXPECT_NE(node.GetInterfaceByName(L"ListItem"), nullptr);
    EXPECT_EQ(view.GetListKind(), Wui::kListKindTreeView);
    EXPECT_FALSE(view.GetHeader()->IsVisible());
    EXPECT_EQ(node.GetFixedHeight(), 18);
    EXPECT_EQ(node.GetFixedWidth(), 250);
    EXPECT_EQ(node.GetRowLayout()->GetCount(), 4);
    EXPECT_EQ(node.GetRowLayout()->GetItemAt(3), node.GetItemButton());
    // The button fills its part of the row without taking the mouse, which leaves clicks on the
    // text to the node.
    EXPECT_FALSE(node.GetItemButton()->IsMouseEnabled());
}

TEST(TreeNodeAttributes, PartsTakeTheirAttributeLists) {
    CTreeNodeUI node;
    // The names ending in attr carry a whole attribute list for one part of the node: horizattr
    // goes to the row layout, dotlineattr to the connector. The text and the text colour end up on
    // the item button, and names are matched without regard to case, as ItemAttr shows.
    const wchar_t* attributes[][2] = {
        {L"text", L"节点"},
        {L"folderattr", L"width=\"20\""},
        {L"ItemAttr", L"font=\"2\""},
        {L"checkboxattr", L"name=\"check\""},
        {L"dotlineattr", L"bkcolor=\"#FF112233\""},
        {L"horizattr", L"childpadding=\"3\""},
        {L"itemtextcolor", L"#FF445566"},
    };
    for (const auto& attribute : attributes) node.SetAttribute(attribute[0], attribute[1]);
    EXPECT_EQ(std::wstring(node.GetItemButton()->GetText().GetData()), L"节点");
    EXPECT_EQ(node.GetFolderButton()->GetFixedWidth(), 20);
    EXPECT_EQ(node.GetItemButton()->GetFont(), 2);
    EXPECT_EQ(std::wstring(node.GetCheckBox()->GetName().GetData()), L"check");
    EXPECT_EQ(node.GetDottedLine()->GetBackgroundColor(), 0xFF112233u);
    EXPECT_EQ(node.GetRowLayout()->GetChildPadding(), 3);
    EXPECT_EQ(node.GetItemButton()->GetTextColor(), 0xFF445566u);
    // The node also remembers the colour itself, besides handing it to the button.
    EXPECT_EQ(node.GetItemTextColor(), 0xFF445566u);
}

}  // namespace
