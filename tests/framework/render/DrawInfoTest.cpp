/*
 * Checks how the text describing an image draw is parsed, how image names get their DPI variants,
 * and how the paint manager combines the two. The parser tests fill a fresh UIDrawInfo from one or
 * two attribute texts and compare its fields. The naming test calls the free helper functions
 * directly. The last two tests go through CPaintManagerUI, which applies its DPI scale to the
 * parsed result and hands out the same record again for the same pair of texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/UIDrawInfo.h"
#include "framework/core/UIPaintManager.h"

namespace {

using Wui::UIDrawInfo;

std::wstring Text(const Wui::CUIString& s) { return s.GetData(); }

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(DrawInfo, PairsNeedExactlyOneBlankBetweenThem) {
    struct Case {
        const wchar_t* text;
        // The whole text stands as the image name until a non-empty file or res value replaces it.
        // That is why the unterminated and the empty file value both expect the full input back,
        // while res='7' gives just 7.
        const wchar_t* name;
        // All zeros means dest was never read. In the case without a blank, parsing stops after
        // a.png, so the name is kept but the rectangle is not.
        RECT dest;
    };
    const Case cases[] = {
        {L"file='a.png' dest='0,0,16,16'", L"a.png", {0, 0, 16, 16}},
        {L"file='a.png'dest='0,0,16,16'", L"a.png", {0, 0, 0, 0}},        // nothing between: stops
        {L"file='a.png' \tdest='0,0,16,16'", L"a.png", {0, 0, 16, 16}},   // the tab is white space
        {L"file='a.png'  dest='0,0,16,16'", L"a.png", {0, 0, 16, 16}},    // further blanks are skipped too
        {L"file='a.png\tdest='0,0,16,16'", L"a.png\tdest=", {0, 0, 0, 0}}, // quote closes at the next one
        {L"file='a.png", L"file='a.png", {0, 0, 0, 0}},                   // unterminated value: dropped
        {L"skin\\button.png", L"skin\\button.png", {0, 0, 0, 0}},         // a bare name
        {L"res='7' restype='PNG' dest='1,2'", L"7", {1, 2, 0, 0}},          // missing numbers stay 0
        {L"file='' dest='3,3,4,4'", L"file='' dest='3,3,4,4'", {3, 3, 4, 4}}, // an empty value changes nothing
    };
    for (const Case& c : cases) {
        UIDrawInfo info;
        info.Parse(c.text, nullptr, nullptr);
        EXPECT_EQ(Text(info.imageName), c.name) << c.text;
        EXPECT_TRUE(SameRect(info.dest, c.dest)) << c.text;
    }
}

TEST(DrawInfo, ValuesOfEveryKey) {
    UIDrawInfo info;
    // One text carries many keys, so a key that broke the parse would also spoil those after it.
    // The unknown key at the end must be passed over quietly.
    info.Parse(L"file='b.png' restype='PNG' source='1,2,3,4' corner='4,5,6,7' mask='#FF00FF00' fade='128' "
               L"hole='TRUE' xtiled='true' ytiled='yes' hsl='true' size='16,8' padding='1,1,2,2' align='right bottom' "
               L"unknown='x'",
               nullptr, nullptr);
    EXPECT_EQ(Text(info.resourceType), L"PNG");
    EXPECT_TRUE(SameRect(info.source, RECT{1, 2, 3, 4}));
    EXPECT_TRUE(SameRect(info.corner, RECT{4, 5, 6, 7}));
    EXPECT_EQ(info.mask, 0xFF00FF00u);
    EXPECT_EQ(info.fade, 128u);
    EXPECT_TRUE(info.hole);
    EXPECT_TRUE(info.xTiled);
    // Flags accept true in either letter case, as hole and xtiled show; yes does not count and
    // leaves the flag off.
    EXPECT_FALSE(info.yTiled);
    EXPECT_TRUE(info.hsl);
    EXPECT_FALSE(info.gdiplus);
    EXPECT_EQ(info.size.cx, 16);
    EXPECT_EQ(info.size.cy, 8);
    EXPECT_TRUE(SameRect(info.padding, RECT{1, 1, 2, 2}));
    EXPECT_EQ(Text(info.align), L"right bottom");
}

TEST(DrawInfo, SmallerKeyDifferences) {
    struct Case {
        const wchar_t* draw;
        const wchar_t* modify;
        DWORD mask;
        DWORD fade;
        // This flag can be set in two ways: by its own key with the value true, or by a rotate
        // value, as the rotate='90' case names no gdiplus key at all.
        bool gdiplus;
        int rotate;
    };
    const Case cases[] = {
        {L"mask='FF00FF00'", nullptr, 0xFF00FF00, 255, false, 0},
        {L"mask='#FF00FF00'", nullptr, 0xFF00FF00, 255, false, 0},
        {L"gdiplus='TRUE'", nullptr, 0, 255, true, 0},
        {L"gdiplus='on'", nullptr, 0, 255, false, 0},
        {L"rotate='90'", nullptr, 0, 255, true, 90},
        {L"file='a.png' fade='100'", L"fade='50'", 0, 50, false, 0},  // the modify text wins
    };
    for (const Case& c : cases) {
        UIDrawInfo info;
        // The second text is applied over the first, so fade goes from 100 to 50 where both name
        // it.
        info.Parse(c.draw, c.modify, nullptr);
        EXPECT_EQ(info.mask, c.mask) << c.draw;
        EXPECT_EQ(info.fade, c.fade) << c.draw;
        EXPECT_EQ(info.gdiplus, c.gdiplus) << c.draw;
        EXPECT_EQ(info.rotate, c.rotate) << c.draw;
    }
}

TEST(DrawInfo, DpiVariantNames) {
    struct Case {
        const wchar_t* name;
        int percent;
        const wchar_t* expected;
    };
    // Whole and half steps get their own suffix: 150 gives @1.5x and 250 gives @2.5x. The quarter
    // steps 125 and 175 both fall to @1x, and 100 leaves the name alone. The suffix goes in before
    // each dot, so a name with two dots gets it twice, and a name with none stays as it is.
    const Case cases[] = {
        {L"a.png", 100, L"a.png"},         {L"a.png", 200, L"a@2x.png"},   {L"a.png", 150, L"a@1.5x.png"},
        {L"a.png", 125, L"a@1x.png"},      {L"a.png", 175, L"a@1x.png"},   {L"a.png", 250, L"a@2.5x.png"},
        {L"skin/x.y.png", 200, L"skin/x@2x.y@2x.png"}, {L"noext", 200, L"noext"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(Wui::MakeDpiImageName(c.name, c.percent)), c.expected) << c.name << " " << c.percent;
    }
    Wui::CUIString stripped;
    EXPECT_TRUE(Wui::StripDpiSuffix(Wui::CUIString(L"img/a@1.5x.png"), stripped));
    EXPECT_EQ(Text(stripped), L"img/a.png");
    EXPECT_FALSE(Wui::StripDpiSuffix(Wui::CUIString(L"img/a.png"), stripped));
}

TEST(DrawInfo, ManagerSwitchesToTheVariantAndScalesTheCorner) {
    // 96 DPI is 100 percent and 144 is 150 percent, so a corner of 4 becomes 4 * 1.5 = 6 on the
    // second pass.
    for (int dpi : {96, 144}) {
        Wui::CPaintManagerUI manager;
        manager.GetDpiScaler()->SetScaleFromDpi(dpi);
        const UIDrawInfo* info = manager.GetDrawInfo(L"file='a.png' corner='4,4,4,4'", L"");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(Text(info->imageName), dpi == 96 ? L"a.png" : L"a@1.5x.png");
        EXPECT_TRUE(SameRect(info->corner, dpi == 96 ? RECT{4, 4, 4, 4} : RECT{6, 6, 6, 6})) << dpi;
        // A name without a dot keeps its corner unscaled.
        const UIDrawInfo* bare = manager.GetDrawInfo(L"file='plain' corner='4,4,4,4'", L"");
        EXPECT_TRUE(SameRect(bare->corner, RECT{4, 4, 4, 4}));
    }
}

TEST(DrawInfo, ManagerCachesByBothTexts) {
    Wui::CPaintManagerUI manager;
    UIDrawInfo* first = manager.GetDrawInfo(L"file='a.png'", L"fade='10'");
    // Comparing pointers shows that the stored record comes back, not an equal new one. The modify
    // text is part of the key, so leaving it out must give another record.
    EXPECT_EQ(manager.GetDrawInfo(L"file='a.png'", L"fade='10'"), first);
    EXPECT_NE(manager.GetDrawInfo(L"file='a.png'", nullptr), first);
    EXPECT_EQ(manager.GetDrawInfo(L"", nullptr), nullptr);
    EXPECT_EQ(manager.GetDrawInfo(nullptr, nullptr), nullptr);
}

}  // namespace
