// The tab layout's page bookkeeping and the child layout's content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/UIChildLayout.h"
#include "framework/core/UITabLayout.h"
#include "tests/support/LayoutKit.h"

namespace {

using Wui::CControlUI;
using Wui::CTabLayoutUI;

// A tab layout with named pages "a", "b", ... and the selection as a text:
// the current index, then the visible pages.
struct Tabs {
    CTabLayoutUI tab;
    explicit Tabs(int pages) {
        for (int i = 0; i < pages; ++i) tab.Add(Page(static_cast<wchar_t>(L'a' + i)));
    }
    static CControlUI* Page(wchar_t name) {
        auto* page = new CControlUI();
        // The terminating zero makes the single letter a string that SetName can take.
        const wchar_t text[] = {name, 0};
        page->SetName(text);
        return page;
    }
    // The pages are listed by their own visibility and not by the index, so a second visible page
    // or a hidden selected one shows in the text: "1:ab" or "1:" in place of "1:b".
    std::wstring State() const {
        std::wstring state = std::to_wstring(tab.GetCurrentIndex()) + L":";
        for (int i = 0; i < tab.GetCount(); ++i) {
            if (tab.GetItemAt(i)->IsVisible()) state += tab.GetItemAt(i)->GetName().GetData();
        }
        return state;
    }
};

TEST(TabLayout, TheSelectionStaysOnTheSamePageAsPagesComeAndGo) {
    struct Case {
        const char* shows;
        int pages;
        // With -1 nothing is selected by hand, and the case starts from whatever adding the pages
        // has selected.
        int select;
        // A plain function pointer is enough because the lambdas capture nothing; they reach the
        // tab only through the argument.
        void (*change)(CTabLayoutUI& tab);
        const wchar_t* state;
    };
    // The index has to follow the page. With b selected at 1, inserting x at 0 moves b to 2, hence
    // "2:b"; with c selected at 2, removing a leaves c at 1, hence "1:c". Only when the selected
    // page itself goes does the selection fall to the first page, or to -1 when none is left.
    const Case cases[] = {
        {"the first page added is selected", 3, -1, [](CTabLayoutUI&) {}, L"0:a"},
        {"a page inserted before stays hidden", 3, 1, [](CTabLayoutUI& t) { t.AddAt(Tabs::Page(L'x'), 0); },
         L"2:b"},
        {"a page inserted after stays hidden", 3, 1, [](CTabLayoutUI& t) { t.AddAt(Tabs::Page(L'x'), 3); }, L"1:b"},
        {"removing the selected page selects the first",
         3, 2, [](CTabLayoutUI& t) { t.Remove(t.GetItemAt(2)); }, L"0:a"},
        {"removing a page before the selected one", 3, 2, [](CTabLayoutUI& t) { t.Remove(t.GetItemAt(0)); },
         L"1:c"},
        {"removing by index before the selected one", 3, 2, [](CTabLayoutUI& t) { t.RemoveAt(0); }, L"1:c"},
        {"removing the selected page by index", 3, 1, [](CTabLayoutUI& t) { t.RemoveAt(1); }, L"0:a"},
        {"removing the last page", 1, -1, [](CTabLayoutUI& t) { t.RemoveAt(0); }, L"-1:"},
        {"removing all", 3, 1, [](CTabLayoutUI& t) { t.RemoveAll(); }, L"-1:"},
        {"a page added to an empty tab is selected", 0, -1, [](CTabLayoutUI& t) { t.Add(Tabs::Page(L'x')); },
         L"0:x"},
        {"selecting by control", 3, -1, [](CTabLayoutUI& t) { t.SelectItemByControl(t.GetItemAt(2)); }, L"2:c"},
        {"\"selectedid\" selects", 3, -1, [](CTabLayoutUI& t) { t.SetAttribute(L"selectedid", L"1"); }, L"1:b"},
        {"\"selectedid\" out of range keeps the page", 3, -1,
         [](CTabLayoutUI& t) { t.SetAttribute(L"selectedid", L"7"); }, L"0:a"},
    };
    for (const Case& c : cases) {
        Tabs tabs(c.pages);
        if (c.select >= 0) {
            ASSERT_TRUE(tabs.tab.SelectItem(c.select));
        }
        c.change(tabs.tab);
        EXPECT_EQ(tabs.State(), c.state) << c.shows;
    }
    Tabs tabs(2);
    // This control is never added to the tab, so selecting it must be refused.
    CControlUI stranger;
    EXPECT_FALSE(tabs.tab.SelectItemByControl(&stranger));
    tabs.tab.SetAttribute(L"selectedid", L"1");
    // The attribute does two things: it selects the page and its text can be read back as a custom
    // attribute.
    EXPECT_STREQ(tabs.tab.GetCustomAttribute(L"selectedid"), L"1");
}

// Target of the delegate below; it counts how often the child layout raises initSource.
struct InitCounter {
    int calls = 0;
    bool OnInit(void*) {
        ++calls;
        return true;
    }
};

TEST(ChildLayout, BuildsItsLayoutAtEachInitialisationAndHoldsItOnce) {
    struct Case {
        const wchar_t* layout;  // a file name or the layout's text
        int count;              // children after two initialisations
    };
    // The markup case counts 1 because the VerticalLayout is the only direct child; "inner" sits
    // one level below it. An empty string and a file that does not exist both leave the layout
    // without children.
    const Case cases[] = {
        {L"", 0},
        {L"<Window><VerticalLayout><Control name=\"inner\"/></VerticalLayout></Window>", 1},
        {L"missing.xml", 0},
    };
    for (const Case& c : cases) {
        auto* root = new Wui::CContainerUI();
        QelixTest::LayoutScene scene(root);
        auto* child = new Wui::CChildLayoutUI();
        InitCounter init;
        child->initSource.Add(Wui::CDelegate<InitCounter, InitCounter>(&init, &InitCounter::OnInit));
        // The file name and the handler are set before the child joins the root, so that both
        // initialisations find them.
        child->SetAttribute(L"xmlfile", c.layout);
        root->Add(child);
        child->SetManager(&scene.Manager(), root, true);  // bound again
        // Content appended at the second binding without dropping the first would give 2 here.
        EXPECT_EQ(child->GetCount(), c.count) << c.layout;
        EXPECT_EQ(init.calls, 0) << c.layout;
        // Only the markup case has an "inner" to look up. Finding it by name shows that the built
        // controls belong to the scene's manager.
        if (c.count == 1) {
            EXPECT_EQ(scene.Manager().FindControlByName(L"inner")->GetManager(), &scene.Manager());
        }
    }
    Wui::CChildLayoutUI child;
    // It holds children, yet does not answer to the container's interface name, only to its own.
    EXPECT_EQ(child.GetInterfaceByName(L"Container"), nullptr);
    EXPECT_EQ(child.GetInterfaceByName(L"childlayout"), &child);
}

}  // namespace
