/*
 * Checks what the paint manager keeps for a window: fonts, colours, styles, tag defaults, option
 * groups, geometry and bitmaps. Much of it exists twice, once per manager and once shared by the
 * process, and the window's own entry wins over the shared one. Tests add entries through one
 * manager and often create a second one to see what is shared. Shared entries outlive the test
 * that adds them, so such tests use ids and names of their own or put the old value back.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/framework/render/RenderFixtures.h"
#include "tests/support/TestWindow.h"

namespace {

using Wui::CPaintManagerUI;

class PaintManager : public ::testing::Test {
protected:
    PaintManager() { manager.Init(window.Handle(), L"test"); }

    // Members are built in this order and destroyed in reverse, so the window exists before Init
    // receives its handle and is still there when the manager goes away.
    QelixTest::TestWindow window{200, 100};
    CPaintManagerUI manager;
};

// GetObjectType returns 0 for a handle that no longer names a GDI object.
bool IsDeletedObject(HGDIOBJ object) { return GetObjectType(object) == 0; }

TEST_F(PaintManager, SecondFontWithTheSameIdReplacesAndDeletesTheFirst) {
    HFONT first = manager.AddFont(5, L"Arial", 12, false, false, false);
    HFONT second = manager.AddFont(5, L"Arial", 14, true, false, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(IsDeletedObject(first));
    EXPECT_EQ(manager.GetFontById(5), second);
    EXPECT_EQ(manager.GetFontInfoById(5)->size, 14);
    EXPECT_TRUE(manager.GetFontInfoById(5)->bold);
    EXPECT_GT(manager.GetFontInfoById(5)->metrics.tmHeight, 0);  // read through the window DC
}

TEST_F(PaintManager, WindowFontsComeBeforeSharedOnesAndMissingIdsGiveTheDefault) {
    // The extra true at the end makes the font shared. The id is unusual on purpose of lookup: a
    // shared font stays registered after this test, and the same id is then added for the window
    // alone to show which one wins.
    HFONT shared = manager.AddFont(41, L"Arial", 12, false, false, false, true);
    EXPECT_EQ(manager.GetFontById(41), shared);
    HFONT own = manager.AddFont(41, L"Arial", 13, false, false, false);
    EXPECT_EQ(manager.GetFontById(41), own);

    HFONT defaultFont = manager.GetDefaultFontInfo()->font.Get();
    ASSERT_NE(defaultFont, nullptr);
    EXPECT_EQ(manager.GetFontById(-1), defaultFont);
    EXPECT_EQ(manager.GetFontById(99), defaultFont);
    // An invented handle that is only looked up. An unknown handle must give the default entry and
    // not null, so callers can read the result without a check.
    EXPECT_EQ(manager.GetFontInfoByHandle(reinterpret_cast<HFONT>(0x1234)), manager.GetDefaultFontInfo());
    EXPECT_EQ(manager.GetFontInfoByHandle(own)->size, 13);

    // A window without a default font of its own uses the process-wide one.
    CPaintManagerUI other;
    EXPECT_EQ(other.GetDefaultFontInfo()->font.Get(), defaultFont);
    // Gives this window a default of its own; the second manager must keep the process-wide font.
    manager.SetDefaultFont(L"Tahoma", 15, false, false, false);
    EXPECT_NE(manager.GetDefaultFontInfo()->font.Get(), defaultFont);
    EXPECT_EQ(other.GetDefaultFontInfo()->font.Get(), defaultFont);
}

TEST_F(PaintManager, LongFaceNamesAreCutToWhatAFontHolds) {
    const std::wstring face(40, L'x');
    ASSERT_NE(manager.AddFont(7, face.c_str(), 12, false, false, false), nullptr);
    // A LOGFONT face name has room for 32 characters including the terminator, so 31 of the 40
    // remain.
    EXPECT_EQ(std::wstring(manager.GetFontInfoById(7)->faceName.GetData()), face.substr(0, 31));
}

TEST_F(PaintManager, FindFontMatchesFaceSizeAndStyles) {
    HFONT font = manager.AddFont(8, L"Tahoma", 17, true, false, true);
    EXPECT_EQ(manager.FindFont(L"Tahoma", 17, true, false, true), font);
    // Face names are compared with letter case, although Windows itself ignores case when it picks
    // a font.
    EXPECT_EQ(manager.FindFont(L"tahoma", 17, true, false, true), nullptr);
    EXPECT_EQ(manager.FindFont(L"Tahoma", 17, false, false, true), nullptr);
}

TEST_F(PaintManager, SharedColourChangesSpareWindowsWithTheirOwn) {
    CPaintManagerUI follower;
    // The shared colour belongs to the whole process, so it is saved here and put back at the end;
    // otherwise later tests would start from the changed value.
    const DWORD original = manager.GetDefaultFontColor();
    manager.SetDefaultFontColor(0xFF112233);
    follower.SetDefaultFontColor(0xFF445566, true);
    EXPECT_EQ(manager.GetDefaultFontColor(), 0xFF112233u);
    EXPECT_EQ(follower.GetDefaultFontColor(), 0xFF445566u);
    CPaintManagerUI newcomer;
    EXPECT_EQ(newcomer.GetDefaultFontColor(), 0xFF445566u);
    follower.SetDefaultFontColor(original, true);
}

TEST_F(PaintManager, StylesKeepTheFirstTextAndTagDefaultsTheLast) {
    EXPECT_TRUE(manager.AddStyle(L"caption", L"font=\"1\""));
    // A second style under the same name is refused and the first text stays, whereas setting tag
    // defaults again simply replaces them.
    EXPECT_FALSE(manager.AddStyle(L"caption", L"font=\"2\""));
    EXPECT_STREQ(manager.GetStyle(L"caption"), L"font=\"1\"");
    manager.SetTagDefaults(L"Button", L"height=\"20\"");
    manager.SetTagDefaults(L"Button", L"height=\"30\"");
    EXPECT_STREQ(manager.GetTagDefaults(L"Button"), L"height=\"30\"");
    EXPECT_EQ(manager.GetTagDefaults(L"Label"), nullptr);
    // Shared texts are found when the window has none.
    manager.AddStyle(L"sharedstyle", L"a=\"1\"", true);
    CPaintManagerUI other;
    EXPECT_STREQ(other.GetStyle(L"sharedstyle"), L"a=\"1\"");
    // Init forgets the window's own.
    manager.Init(window.Handle());
    EXPECT_EQ(manager.GetStyle(L"caption"), nullptr);
    EXPECT_EQ(manager.GetTagDefaults(L"Button"), nullptr);
}

TEST_F(PaintManager, OptionGroupGoesAwayWithItsLastMember) {
    // Made-up addresses that must never be followed: the group may store and compare these
    // pointers but not call into them.
    auto* first = reinterpret_cast<Wui::COptionUI*>(0x10);
    auto* second = reinterpret_cast<Wui::COptionUI*>(0x20);
    EXPECT_TRUE(manager.AddOptionGroup(L"tools", first));
    // A control joins a group once. If duplicates were counted, the size of 2 below would be 3.
    EXPECT_FALSE(manager.AddOptionGroup(L"tools", first));
    EXPECT_TRUE(manager.AddOptionGroup(L"tools", second));
    EXPECT_EQ(manager.GetOptionGroup(L"tools")->GetSize(), 2);
    manager.RemoveOptionGroup(L"tools", first);
    EXPECT_EQ(manager.GetOptionGroup(L"tools")->GetSize(), 1);
    manager.RemoveOptionGroup(L"tools", second);
    EXPECT_EQ(manager.GetOptionGroup(L"tools"), nullptr);
    // A group without a name cannot be kept, so joining it fails.
    EXPECT_FALSE(manager.AddOptionGroup(nullptr, first));
    EXPECT_EQ(manager.GetOptionGroup(nullptr), nullptr);
}

TEST_F(PaintManager, GeometryGettersScaleByTheWindowDpi) {
    // The values are set before the scale changes and still come out scaled, so they are stored
    // unscaled and multiplied on reading. At 150 percent 1 becomes 1.5 and rounds to 2, 3 becomes
    // 4.5 and rounds to 5.
    manager.SetCaptionRect(RECT{1, 1, 3, 3});
    manager.SetRoundCorner(4, 6);
    manager.SetMinInfo(100, 50);
    manager.GetDpiScaler()->SetScaleFromDpi(144);
    const RECT caption = manager.GetCaptionRect();
    EXPECT_EQ(caption.left, 2);
    EXPECT_EQ(caption.right, 5);
    EXPECT_EQ(manager.GetRoundCorner().cx, 6);
    EXPECT_EQ(manager.GetRoundCorner().cy, 9);
    EXPECT_EQ(manager.GetMinInfo().cx, 150);
}

TEST_F(PaintManager, ARefusedBitmapImageIsDeleted) {
    HBITMAP first = CreateBitmap(4, 4, 1, 32, nullptr);
    HBITMAP second = CreateBitmap(4, 4, 1, 32, nullptr);
    Wui::UIImageRecord* record = manager.AddBitmapImage(L"pinned", first, 4, 4, true);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->pixels, nullptr);
    EXPECT_EQ(manager.AddBitmapImage(L"pinned", second, 4, 4, false), nullptr);
    // The manager takes over the bitmap even when it refuses it, so a caller must not delete or
    // use the handle after the call.
    EXPECT_TRUE(IsDeletedObject(second));
    EXPECT_FALSE(IsDeletedObject(first));
    EXPECT_EQ(manager.FindOrLoadImage(L"pinned", nullptr, 0, false, false), record);

    struct Refused {
        const wchar_t* name;
        int width, height;
    };
    // A missing or empty name and a width or height below 1 are refused, and the bitmap is deleted
    // in each case.
    for (const Refused& r : {Refused{nullptr, 4, 4}, Refused{L"", 4, 4}, Refused{L"zero", 0, 4}, Refused{L"neg", 4, -1}}) {
        HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
        EXPECT_EQ(manager.AddBitmapImage(r.name, bitmap, r.width, r.height, false), nullptr);
        EXPECT_TRUE(IsDeletedObject(bitmap));
    }
}

TEST_F(PaintManager, InitBindsTheWindowOnceAndLiveListFollowsLifetime) {
    // The fixture's manager is already alive, so the count is compared with this starting value
    // and not with a fixed number.
    const int live = CPaintManagerUI::GetLiveManagers().GetSize();
    {
        CPaintManagerUI second;
        second.Init(window.Handle());
        // Binding again to the same window must not list the manager twice.
        second.Init(window.Handle());
        EXPECT_EQ(CPaintManagerUI::GetLiveManagers().GetSize(), live + 1);
        EXPECT_NE(second.GetPaintContext(), nullptr);
    }
    EXPECT_EQ(CPaintManagerUI::GetLiveManagers().GetSize(), live);
}

}  // namespace
