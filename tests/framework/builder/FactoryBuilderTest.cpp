// The control factory's names, and layouts turned into control trees:
// resources, window settings, tag defaults, includes, application tags,
// and what happens to elements that cannot be built or inserted.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/core/UIContainer.h"
#include "framework/core/UIControlFactory.h"
#include "framework/core/UILayoutBuilder.h"
#include "framework/core/UIPaintManager.h"
#include "tests/support/HostTools.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SkinKit.h"

namespace {

using Wui::CControlFactory;
using Wui::CControlUI;
using Wui::CUILayoutBuilder;

// Controls the tests' builder callback makes, counted while they live.
int liveCounted = 0;

// Constructor and destructor move the shared count, so a test can tell that a control was deleted
// by seeing liveCounted back at 0. The class name "CountedUI" is what tells it from a plain
// control.
class CountedControl : public CControlUI {
public:
    CountedControl() { ++liveCounted; }
    ~CountedControl() override { --liveCounted; }
    const wchar_t* GetClassName() const override { return L"CountedUI"; }
};

// A container that counts itself like CountedControl and also answers to one extra interface name,
// which is how it passes for a tree node or tree view.
class CountedContainer : public Wui::CContainerUI {
public:
    // The name is kept as a bare pointer, not copied, so it must outlive the container; the
    // callback passes string literals.
    explicit CountedContainer(const wchar_t* answer) : answer_(answer) { ++liveCounted; }
    ~CountedContainer() override { --liveCounted; }
    void* GetInterfaceByName(const wchar_t* name) override {
        // The extra name matches without case, and a null answer_ adds none. Other names go on to
        // the base class, so "IContainer" still works, which GetRowLayout and AddNode depend on.
        if (answer_ != nullptr && _wcsicmp(name, answer_) == 0) return this;
        return CContainerUI::GetInterfaceByName(name);
    }

private:
    const wchar_t* answer_;
};

// Application tags: "Counted", and "StandInNode" / "StandInView" stand-ins
// for tree classes that only answer to the names "TreeNode" / "TreeView".
// Remembers every tag it was asked for.
struct Callback : Wui::IDialogBuilderCallback {
    std::vector<std::wstring> asked;
    CControlUI* CreateControl(const wchar_t* tag) override {
        asked.push_back(tag);
        const std::wstring name = tag;
        if (name == L"Counted") return new CountedControl();
        if (name == L"StandInNode") return new CountedContainer(L"TreeNode");
        if (name == L"StandInView") return new CountedContainer(L"TreeView");
        // Null tells the builder that the tag is unknown here too; it then skips the element
        // together with its children.
        return nullptr;
    }
};

// Gives null a text of its own, so a control that was not made can be compared and printed like
// the others.
std::wstring ClassOf(CControlUI* control) { return control != nullptr ? control->GetClassName() : L"(null)"; }

// The path is worked out once, but the folder is requested on each call. When it already exists,
// CreateDirectoryW just fails and the result is ignored.
std::wstring Folder() {
    static const std::wstring folder = QelixTest::OutputPath(L"layouts");
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// Replaces a file of the same name. Binary mode writes the text without changing line ends, and
// the stream closes on return, so the file is complete before a build reads it.
void WriteLayout(const wchar_t* name, const char* text) {
    std::ofstream file((Folder() + L"\\" + name).c_str(), std::ios::binary);
    file << text;
}

// A layout built without a window into a manager of its own.
struct BuiltTree {
    Wui::CPaintManagerUI manager;
    CControlUI* root = nullptr;
    std::wstring error;
    // The body of a destructor runs before the members are destroyed, so the tree goes while its
    // manager still exists.
    ~BuiltTree() { delete root; }
};

// The layout may be XML text or the name of a file in the skin. The builder lives only for this
// call, so the error is copied into the tree; the root passes to the tree, which deletes it. On
// failure the root is null and the error says why.
void Build(const wchar_t* layout, BuiltTree& tree, Wui::IDialogBuilderCallback* callback = nullptr) {
    CUILayoutBuilder builder;
    tree.root = builder.Create(layout, nullptr, callback, &tree.manager);
    tree.error = builder.GetError();
}

TEST(ControlFactory, NamesAndAliasesMatchWithoutCase) {
    struct Case {
        const wchar_t* name;
        const wchar_t* className;  // of the control made; null: none
    };
    // Factory names carry the leading C and the trailing UI: "CButtonUI" is found in any case,
    // while the bare tag "Button" gives nothing. An alias makes the same class as the full name,
    // as CVBoxUI and cverticallayoutui both do.
    const Case cases[] = {
        {L"CButtonUI", L"ButtonUI"},
        {L"cbuttonui", L"ButtonUI"},
        {L"CBUTTONUI", L"ButtonUI"},
        {L"CVBoxUI", L"VerticalLayoutUI"},
        {L"cverticallayoutui", L"VerticalLayoutUI"},
        {L"CHBoxUI", L"HorizontalLayoutUI"},
        {L"CBoxUI", L"ContainerUI"},
        {L"CTabBoxUI", L"TabLayoutUI"},
        {L"CTileBoxUI", L"TileLayoutUI"},
        {L"CChildBoxUI", L"ChildLayoutUI"},
        {L"CRichEditUI", L"RichEditUI"},
        {L"CScrollBarUI", L"ScrollBarUI"},
        {L"CCheckBoxUI", L"CheckBoxUI"},
        {L"CCanvasUI", nullptr},    // an application control
        {L"CTreeViewUI", L"TreeViewUI"},
        {L"CWebBrowserUI", L"WebBrowserUI"},
        {L"Button", nullptr},
    };
    for (const Case& c : cases) {
        CControlUI* control = CControlFactory::GetInstance()->CreateControl(c.name);
        EXPECT_EQ(ClassOf(control), c.className != nullptr ? c.className : L"(null)") << c.name;
        // The caller owns what the factory makes; deleting the null of an unknown name does
        // nothing.
        delete control;
    }
}

// The two makers give different classes, so the class name shows which registration answered.
CControlUI* MakeFirst() { return new CountedControl(); }
CControlUI* MakeSecond() { return new CControlUI(); }

TEST(ControlFactory, TheFirstRegistrationOfANameStays) {
    // The three spellings differ only in case and so count as one name. Had the second
    // registration replaced the first, a plain control would come back instead of "CountedUI".
    CControlFactory::GetInstance()->RegisterControl(L"CTwiceUI", &MakeFirst);
    CControlFactory::GetInstance()->RegisterControl(L"ctwiceUI", &MakeSecond);
    CControlUI* control = CControlFactory::GetInstance()->CreateControl(L"CTWICEUI");
    EXPECT_EQ(ClassOf(control), L"CountedUI");
    delete control;
}

TEST(LayoutBuilder, TagDefaultsComeBeforeTheElementsOwnAttributes) {
    BuiltTree tree;
    // The value of Default is itself a list of attributes, with its quotes escaped. Button a has
    // neither text nor width and keeps "from default" and 50; button b gets the same defaults
    // first and then overwrites them with "own" and 70.
    Build(LR"(<Window>
                <Default name="Button" value="text=&quot;from default&quot; width=&quot;50&quot;"/>
                <VBox><Button name="a"/><Button name="b" text="own" width="70"/></VBox>
              </Window>)",
          tree);
    ASSERT_EQ(ClassOf(tree.root), L"VerticalLayoutUI");
    auto* box = static_cast<Wui::CContainerUI*>(tree.root);
    ASSERT_EQ(box->GetCount(), 2);
    struct Expected {
        const wchar_t* name;
        const wchar_t* text;
        int width;
    };
    const Expected expected[] = {{L"a", L"from default", 50}, {L"b", L"own", 70}};
    for (int i = 0; i < 2; ++i) {
        CControlUI* button = box->GetItemAt(i);
        EXPECT_EQ(ClassOf(button), L"ButtonUI");
        EXPECT_STREQ(button->GetName().GetData(), expected[i].name);
        EXPECT_STREQ(button->GetText().GetData(), expected[i].text);
        EXPECT_EQ(button->GetFixedWidth(), expected[i].width);
        EXPECT_EQ(button->GetParent(), box);
        // Bound to the window only when the tree is attached.
        EXPECT_EQ(button->GetManager(), nullptr);
    }
}

TEST(LayoutBuilder, IncludesAddTheirControlsCountTimes) {
    // The includes name row.xml without a path, so the skin folder must be set to where the file
    // is written.
    QelixTest::UseSkinFolder(Folder());
    WriteLayout(L"row.xml", "<Window><Control name=\"row\"/></Window>");
    struct Case {
        const wchar_t* include;
        int children;  // besides the "tail" control after the include
    };
    // A missing count means one copy; zero and negative counts mean none. An include without a
    // source adds nothing, and the build still succeeds.
    const Case cases[] = {
        {LR"(<Include source="row.xml" count="3"/>)", 3},
        {LR"(<Include source="row.xml"/>)", 1},
        {LR"(<Include source="row.xml" count="0"/>)", 0},
        {LR"(<Include source="row.xml" count="-2"/>)", 0},
        {LR"(<Include count="3"/>)", 0},
    };
    for (const Case& c : cases) {
        // The tail control shows that building went on after the include and that the copies went
        // in at its place: with count 3 the rows take indexes 0 to 2 and the tail index 3.
        const std::wstring layout = L"<Window><VBox>" + std::wstring(c.include) + L"<Control name=\"tail\"/></VBox></Window>";
        BuiltTree tree;
        Build(layout.c_str(), tree);
        ASSERT_NE(tree.root, nullptr) << c.include;
        auto* box = static_cast<Wui::CContainerUI*>(tree.root);
        ASSERT_EQ(box->GetCount(), c.children + 1) << c.include;
        for (int i = 0; i < c.children; ++i) EXPECT_STREQ(box->GetItemAt(i)->GetName().GetData(), L"row");
        EXPECT_STREQ(box->GetItemAt(c.children)->GetName().GetData(), L"tail") << c.include;
    }
}

TEST(LayoutBuilder, FontsImagesAndStylesJoinTheManager) {
    QelixTest::UseSkinFolder(Folder());
    const uint32_t red[4] = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000};
    // The picture must be on disk before the build, since the layout's Image element refers to it
    // by name.
    ASSERT_TRUE(QelixTest::SaveBgraPng(red, 2, 2, Folder() + L"\\dot.png"));

    Wui::CPaintManagerUI manager;
    CUILayoutBuilder builder;
    // Font 4 is marked as default and stays so, although the later font without an id asks for the
    // same. The label has no size of its own, so its 99 by 11 can come only from the style.
    CControlUI* root = builder.Create(LR"(<Window>
        <Font id="3" name="Arial" size="20" bold="true"/>
        <Font id="4" name="Courier New" size="9" italic="true" default="true"/>
        <Font name="Tahoma" size="30" default="true"/>
        <Image name="dot.png" mask="#FFFF0000"/>
        <Style name="wide" value="width=&quot;99&quot; height=&quot;11&quot;"/>
        <Label style="wide"/>
      </Window>)",
                                      nullptr, nullptr, &manager);
    ASSERT_NE(root, nullptr) << builder.GetError();
    EXPECT_EQ(root->GetFixedWidth(), 99);
    EXPECT_EQ(root->GetFixedHeight(), 11);
    // Fonts and images belong to the manager, so they can still be checked once the tree is gone.
    delete root;

    const Wui::UIFontRecord* font = manager.GetFontInfoById(3);
    EXPECT_EQ(font->size, 20);
    EXPECT_TRUE(font->bold);
    // A font without an id is not added, not even as the default.
    const Wui::UIFontRecord* byDefault = manager.GetDefaultFontInfo();
    EXPECT_STREQ(byDefault->faceName.GetData(), L"Courier New");
    EXPECT_EQ(byDefault->size, 9);
    EXPECT_TRUE(byDefault->italic);
    // The image is there with the layout's mask, not loaded afresh.
    const Wui::UIImageRecord* image = manager.FindOrLoadImage(L"dot.png", nullptr, 0, false, false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mask, 0xFFFF0000u);
}

TEST(LayoutBuilder, TheWindowElementSetsTheWindowScaled) {
    QelixTest::ManagedWindow window(100, 100, WS_POPUP);
    Wui::CPaintManagerUI& manager = window.Manager();
    // 144 DPI is one and a half times 96, so 400 by 300 becomes 600 by 450, the caption's 44
    // becomes 66, a border of 4 becomes 6, a corner of 6 becomes 9 and the minimum width of 200
    // becomes 300. The scale is set first because the build applies it as it reads the settings.
    manager.GetDpiScaler()->SetScaleFromDpi(144);
    CUILayoutBuilder builder;
    CControlUI* root = builder.Create(
        LR"(<Window size="400,300" caption="0,0,0,44" sizebox="4,4,4,4" roundcorner="6,6" mininfo="200,100"
                    Layered="true"><Label name="first"/><Label name="second"/></Window>)",
        nullptr, nullptr, &manager);
    ASSERT_NE(root, nullptr);
    // Of several top-level elements the first becomes the root.
    EXPECT_STREQ(root->GetName().GetData(), L"first");
    delete root;
    EXPECT_EQ(manager.GetInitialSize().cx, 600);
    EXPECT_EQ(manager.GetInitialSize().cy, 450);
    RECT frame{};
    // The build resizes the real window, which was made 100 by 100, and does not just record the
    // size in the manager.
    GetWindowRect(window.Handle(), &frame);
    EXPECT_EQ(frame.right - frame.left, 600);
    EXPECT_EQ(frame.bottom - frame.top, 450);
    EXPECT_EQ(manager.GetCaptionRect().bottom, 66);
    EXPECT_EQ(manager.GetSizeBox().left, 6);
    EXPECT_EQ(manager.GetRoundCorner().cx, 9);
    EXPECT_EQ(manager.GetMinInfo().cx, 300);
    // "layered" must be written in lower case.
    EXPECT_FALSE(manager.IsLayered());
    // Only the effect on the manager matters here, so the tree is deleted at once.
    delete builder.Create(LR"(<Window layered="true"><Label/></Window>)", nullptr, nullptr, &manager);
    EXPECT_TRUE(manager.IsLayered());
}

TEST(LayoutBuilder, ApplicationTagsComeFromTheCallbackAndUnknownTagsAreSkipped) {
    Callback callback;
    BuiltTree tree;
    // Nothing inside the unknown element is built, so the button "lost" does not move up into the
    // box, and the label after it becomes the second child.
    Build(LR"(<Window><VBox>
                <Counted name="mine"/>
                <Unknown><Button name="lost"/></Unknown>
                <Label name="after"/>
              </VBox></Window>)",
          tree, &callback);
    ASSERT_NE(tree.root, nullptr);
    auto* box = static_cast<Wui::CContainerUI*>(tree.root);
    ASSERT_EQ(box->GetCount(), 2);
    EXPECT_EQ(ClassOf(box->GetItemAt(0)), L"CountedUI");
    EXPECT_STREQ(box->GetItemAt(0)->GetName().GetData(), L"mine");
    EXPECT_STREQ(box->GetItemAt(1)->GetName().GetData(), L"after");
    // VBox and Label are missing from the list: the callback is not asked for tags the factory can
    // make.
    EXPECT_EQ(callback.asked, (std::vector<std::wstring>{L"Counted", L"Unknown"}));
}

TEST(LayoutBuilder, ElementsThatCannotBeInsertedAreDeleted) {
    struct Case {
        const wchar_t* layout;
        int rootChildren;  // -1: the build gives no root
    };
    // In the second case the label refuses its first child, which ends that level only; the box
    // goes on and ends with the label and the last Counted, hence 2. In the third the node is
    // dropped and Counted stays. In the fourth the view stays, but without its node.
    const Case cases[] = {
        // Later top-level elements.
        {L"<Window><VBox/><Counted/><Counted/></Window>", 0},
        // Children of a control that takes none stop their level.
        {L"<Window><VBox><Label><Counted/><Counted/></Label><Counted/></VBox></Window>", 2},
        // A tree node outside any tree.
        {L"<Window><VBox><StandInNode/><Counted/></VBox></Window>", 1},
        // A tree node inside a tree view, with no tree classes to join it.
        {L"<Window><VBox><StandInView><StandInNode/></StandInView></VBox></Window>", 1},
    };
    // The tree operations are static and shared by all builders, so they are cleared here rather
    // than left to what ran before.
    CUILayoutBuilder::SetTreeOperations(nullptr);
    for (const Case& c : cases) {
        Callback callback;
        {
            BuiltTree tree;
            Build(c.layout, tree, &callback);
            ASSERT_NE(tree.root, nullptr) << c.layout;
            EXPECT_EQ(static_cast<Wui::CContainerUI*>(tree.root)->GetCount(), c.rootChildren) << c.layout;
        }
        // The tree is already gone at this point, so the count covers both the controls it held
        // and those the builder turned away.
        EXPECT_EQ(liveCounted, 0) << c.layout;
    }
}

// Tree classes stand-ins: a node's row is the node itself, a view appends.
// (Controls are named after they are inserted.)
std::vector<std::wstring> treeSteps;

// Called with the outer node when the inner one is to be inserted. Children are built before their
// parent is inserted, so there is no view to give yet.
CControlUI* GetTreeView(CControlUI*) {
    treeSteps.push_back(L"view of node");
    return nullptr;  // the outer node is not in the view yet
}
// The interface comes back as a void pointer and is cast to the container interface. As the row is
// the node itself, a control added to the row becomes a child of the node.
Wui::IContainerUI* GetRowLayout(CControlUI* node) {
    treeSteps.push_back(L"row of node");
    return static_cast<Wui::IContainerUI*>(node->GetInterfaceByName(L"IContainer"));
}
// Passes on whether the view took the node.
bool AddNode(CControlUI* view, CControlUI* node) {
    treeSteps.push_back(L"node to view");
    return static_cast<Wui::IContainerUI*>(view->GetInterfaceByName(L"IContainer"))->Add(node);
}

TEST(LayoutBuilder, TreeNodesJoinThroughTheTreeOperations) {
    const Wui::UITreeOperations operations{&GetTreeView, &GetRowLayout, &AddNode};
    CUILayoutBuilder::SetTreeOperations(&operations);
    Callback callback;
    {
        BuiltTree tree;
        Build(LR"(<Window><StandInView name="view">
                    <StandInNode name="outer"><Label name="part"/><StandInNode name="inner"/></StandInNode>
                  </StandInView></Window>)",
              tree, &callback);
        ASSERT_NE(tree.root, nullptr);
        // The label goes to the outer node's row, the inner node to the outer
        // node itself, the outer node to the view.
        EXPECT_EQ(treeSteps, (std::vector<std::wstring>{L"row of node", L"view of node", L"node to view"}));
        auto* view = static_cast<Wui::CContainerUI*>(tree.root);
        ASSERT_EQ(view->GetCount(), 1);
        auto* outer = static_cast<Wui::CContainerUI*>(view->GetItemAt(0));
        ASSERT_EQ(outer->GetCount(), 2);
        EXPECT_STREQ(outer->GetItemAt(0)->GetName().GetData(), L"part");
        EXPECT_STREQ(outer->GetItemAt(1)->GetName().GetData(), L"inner");
    }
    // The operations are a local of this test, so the builder must be taken off them before they
    // go out of scope.
    CUILayoutBuilder::SetTreeOperations(nullptr);
    // The steps are a global list; without this a repeated run would compare against the old
    // entries too.
    treeSteps.clear();
    EXPECT_EQ(liveCounted, 0);
}

TEST(LayoutBuilder, BrokenLayoutsFailWithAReasonAndLeaveNothingBehind) {
    QelixTest::UseSkinFolder(Folder());
    WriteLayout(L"broken.xml", "<Window><VBox></Window>");
    // Each pass makes a control before including itself again, so the failure comes with controls
    // at several depths to free.
    WriteLayout(L"loop.xml", "<Window><Counted/><Include source=\"loop.xml\" count=\"3\"/></Window>");
    WriteLayout(L"wrapper.xml", "<Window><Counted/><Include source=\"broken.xml\"/></Window>");
    WriteLayout(L"first.xml", "<Window><Include source=\"first.xml\"/></Window>");
    struct Case {
        const wchar_t* layout;
        const wchar_t* named;  // the error names this
    };
    // The error names the file that failed, not the one that led to it: the layout including
    // wrapper.xml reports broken.xml. A file that includes itself ends in an error instead of
    // endless recursion.
    const Case cases[] = {
        {L"nothere.xml", L"nothere.xml"},
        {L"broken.xml", L"broken.xml"},
        {L"<Window><VBox></Window>", L"not well-formed"},
        {L"<Window><VBox><Counted/><Include source=\"nothere.xml\"/></VBox></Window>", L"nothere.xml"},
        {L"<Window><VBox><Counted/><Include source=\"wrapper.xml\"/></VBox></Window>", L"broken.xml"},
        {L"<Window><VBox><Counted/><Include source=\"loop.xml\"/></VBox></Window>", L"loop.xml"},
        {L"<Window><Include source=\"first.xml\"/><VBox/></Window>", L"without end"},
    };
    Callback callback;
    for (const Case& c : cases) {
        BuiltTree tree;
        Build(c.layout, tree, &callback);
        EXPECT_EQ(tree.root, nullptr) << c.layout;
        EXPECT_NE(tree.error.find(c.named), std::wstring::npos) << tree.error;
        // The tree is still in scope but holds no root, so it is the failed build itself that must
        // have freed the controls.
        EXPECT_EQ(liveCounted, 0) << c.layout;
    }
    // Built into a given parent, a failed build takes back what it added.
    Wui::CPaintManagerUI manager;
    Wui::CContainerUI parent;
    // This child was there before the build. A count of 1 afterwards shows that the two Counted
    // controls were taken out and this one was left alone.
    parent.Add(new CControlUI());
    CUILayoutBuilder builder;
    EXPECT_EQ(builder.Create(L"<Window><Counted/><Counted/><Include source=\"nothere.xml\"/></Window>", nullptr,
                             &callback, &manager, &parent),
              nullptr);
    EXPECT_EQ(parent.GetCount(), 1);
    EXPECT_EQ(liveCounted, 0);
}

}  // namespace
