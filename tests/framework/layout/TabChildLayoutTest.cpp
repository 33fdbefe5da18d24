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
        const wchar_t text[] = {name, 0};
        page->SetName(text);
        return page;
    }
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
        int select;
        void (*change)(CTabLayoutUI& tab);
        const wchar_t* state;
    };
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
    CControlUI stranger;
    EXPECT_FALSE(tabs.tab.SelectItemByControl(&stranger));
    tabs.tab.SetAttribute(L"selectedid", L"1");
    EXPECT_STREQ(tabs.tab.GetCustomAttribute(L"selectedid"), L"1");
}

// Stands in for the layout builder: a container holding one control named
// after the file, or nothing for the file "missing".
int builds = 0;

CControlUI* BuildFile(const wchar_t* fileName, Wui::CPaintManagerUI*) {
    ++builds;
    if (std::wstring(fileName) == L"missing") return nullptr;
    auto* content = new Wui::CContainerUI();
    auto* named = new CControlUI();
    named->SetName(fileName);
    content->Add(named);
    return content;
}

struct InitCounter {
    int calls = 0;
    bool OnInit(void*) {
        ++calls;
        return true;
    }
};

TEST(ChildLayout, BuildsItsFileAtEachInitialisationAndHoldsItOnce) {
    Wui::CChildLayoutUI::SetFileBuilder(&BuildFile);
    struct Case {
        const wchar_t* file;
        int builds;
        int count;  // children after two initialisations
    };
    const Case cases[] = {{L"", 0, 0}, {L"panel.xml", 2, 1}, {L"missing", 2, 0}};
    for (const Case& c : cases) {
        builds = 0;
        auto* root = new Wui::CContainerUI();
        QelixTest::LayoutScene scene(root);
        auto* child = new Wui::CChildLayoutUI();
        InitCounter init;
        child->initSource.Add(Wui::CDelegate<InitCounter, InitCounter>(&init, &InitCounter::OnInit));
        child->SetAttribute(L"xmlfile", c.file);
        root->Add(child);
        child->SetManager(&scene.Manager(), root, true);  // bound again
        EXPECT_EQ(builds, c.builds) << c.file;
        EXPECT_EQ(child->GetCount(), c.count) << c.file;
        EXPECT_EQ(init.calls, 0) << c.file;
        if (c.count == 1) {
            EXPECT_EQ(scene.Manager().FindControlByName(c.file)->GetManager(), &scene.Manager());
        }
    }
    Wui::CChildLayoutUI::SetFileBuilder(nullptr);
    Wui::CChildLayoutUI child;
    EXPECT_EQ(child.GetInterfaceByName(L"Container"), nullptr);
    EXPECT_EQ(child.GetInterfaceByName(L"childlayout"), &child);
}

}  // namespace
