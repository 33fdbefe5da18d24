/*
 * Checks the pointer array, the string map and the rectangle and size types through their public
 * calls. The containers store bare pointers, so the tests hand them addresses of one shared array
 * and compare addresses afterwards. The map tests go further and pin down bucket count, chain
 * order and walk order, which they observe through GetKeyAt. A change to hashing or to where nodes
 * enter a chain will therefore fail tests here even if lookups still work.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/UIPtrArray.h"
#include "framework/core/UIRect.h"
#include "framework/core/UISize.h"
#include "framework/core/UIStringMap.h"

using Wui::CUIPtrArray;
using Wui::CUIRect;
using Wui::CUIStringMap;

namespace {

// Only the addresses of these items matter; no test reads or writes their values.
int g_items[2000];

TEST(UIPtrArray, KeepsOrderWhileGrowing) {
    CUIPtrArray array;
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(array.Add(&g_items[i]));
    ASSERT_EQ(array.GetSize(), 1000);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(array.GetAt(i), &g_items[i]);
    EXPECT_EQ(array.GetAt(-1), nullptr);
    EXPECT_EQ(array.GetAt(1000), nullptr);
    EXPECT_EQ(array.Find(&g_items[500]), 500);
    EXPECT_EQ(array.Find(&g_items[1500]), -1);
}

TEST(UIPtrArray, InsertRemoveAndSetCheckTheirIndex) {
    // The 3 is no element count, as the array starts out empty; the four insertions below go
    // beyond it.
    CUIPtrArray array(3);
    EXPECT_TRUE(array.IsEmpty());
    EXPECT_TRUE(array.InsertAt(0, &g_items[1]));
    EXPECT_TRUE(array.InsertAt(1, &g_items[3]));  // index == count appends
    // The insertions go 1, then 1 3, then 1 2 3, then 0 1 2 3, so the loop below can compare slot
    // i with item i.
    EXPECT_TRUE(array.InsertAt(1, &g_items[2]));
    EXPECT_TRUE(array.InsertAt(0, &g_items[0]));
    EXPECT_FALSE(array.InsertAt(5, &g_items[9]));
    EXPECT_FALSE(array.InsertAt(-1, &g_items[9]));
    ASSERT_EQ(array.GetSize(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(array.GetAt(i), &g_items[i]);

    EXPECT_FALSE(array.RemoveAt(4));
    EXPECT_TRUE(array.RemoveAt(1));
    EXPECT_EQ(array.GetAt(1), &g_items[2]);
    EXPECT_EQ(array.GetSize(), 3);
    // Three items remain, so index 3 is one past the end. InsertAt would append there, but SetAt
    // refuses.
    EXPECT_FALSE(array.SetAt(3, &g_items[9]));
    EXPECT_TRUE(array.SetAt(2, &g_items[9]));
    EXPECT_EQ(array.GetAtUnchecked(2), &g_items[9]);

    CUIPtrArray copy(array);
    EXPECT_EQ(copy.GetSize(), 3);
    EXPECT_EQ(copy.GetAt(2), &g_items[9]);
}

TEST(UIPtrArray, ResizeGivesNullSlotsAndStillGrows) {
    CUIPtrArray array;
    array.Add(&g_items[0]);
    // Resize drops what was stored: slot 0 held an item and reads null afterwards.
    array.Resize(4);
    ASSERT_EQ(array.GetSize(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(array.GetAt(i), nullptr);
    // The null slots count as items, so the new one lands at index 4 and not in a gap.
    EXPECT_TRUE(array.Add(&g_items[4]));
    EXPECT_EQ(array.GetAt(4), &g_items[4]);
    array.Empty();
    EXPECT_TRUE(array.IsEmpty());
}

TEST(UIStringMap, HashRunsFromTheLastUnitToTheFirst) {
    EXPECT_EQ(CUIStringMap::Hash(L""), 0u);
    // The hash starts with 'b' = 98, multiplies by 33 and adds 'a' = 97, giving 3331.
    EXPECT_EQ(CUIStringMap::Hash(L"ab"), 98u * 33 + 97);
}

TEST(UIStringMap, InsertRefusesAnExistingKeyAndSetReplaces) {
    CUIStringMap map;
    EXPECT_TRUE(map.Insert(L"bkimage", &g_items[0]));
    EXPECT_FALSE(map.Insert(L"bkimage", &g_items[1]));
    EXPECT_EQ(map.Find(L"bkimage"), &g_items[0]);
    EXPECT_EQ(map.Set(L"bkimage", &g_items[1]), &g_items[0]);
    EXPECT_EQ(map.Find(L"bkimage"), &g_items[1]);
    // Set returns the data it replaced, or null when the key is new.
    EXPECT_EQ(map.Set(L"font", &g_items[2]), nullptr);
    EXPECT_TRUE(map.Insert(L"BkImage", &g_items[3]));  // case matters
    EXPECT_EQ(map.GetSize(), 3);
    EXPECT_EQ(map.Find(L"BKIMAGE"), nullptr);

    EXPECT_TRUE(map.Remove(L"bkimage"));
    EXPECT_FALSE(map.Remove(L"bkimage"));
    EXPECT_EQ(map.Find(L"bkimage"), nullptr);
    EXPECT_EQ(map.GetSize(), 2);
    map.RemoveAll();
    EXPECT_EQ(map.GetSize(), 0);
    EXPECT_TRUE(map.Insert(L"font", &g_items[2]));
}

TEST(UIStringMap, ManyKeysShareTheBuckets) {
    CUIStringMap map;
    // The key text dies at the end of this statement, so the lookups below succeed only if the map
    // keeps its own copy.
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(map.Insert(std::to_wstring(i).c_str(), &g_items[i]));
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(map.Find(std::to_wstring(i).c_str()), &g_items[i]);
    // The even keys go, which leaves the 1000 odd ones. Removing a node must not cut off others in
    // the same chain.
    for (int i = 0; i < 2000; i += 2) ASSERT_TRUE(map.Remove(std::to_wstring(i).c_str()));
    EXPECT_EQ(map.GetSize(), 1000);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(map.Find(std::to_wstring(i).c_str()), i % 2 ? &g_items[i] : nullptr);
}

// "j" and "a" land in buckets 10 and 1 of 16, but in 6 and 7 of 10: the
// iteration order (last bucket first) tells the bucket count.
TEST(UIStringMap, SmallRequestsGetSixteenBuckets) {
    CUIStringMap map(10);
    map.Insert(L"a", &g_items[0]);
    map.Insert(L"j", &g_items[1]);
    EXPECT_STREQ(map.GetKeyAt(0), L"j");
    EXPECT_STREQ(map.GetKeyAt(1), L"a");
    EXPECT_EQ(map.GetKeyAt(2), nullptr);
    EXPECT_EQ(map.GetKeyAt(-1), nullptr);
}

// "a" (97) and "q" (113) share bucket 1 of 16.
TEST(UIStringMap, LookupsMoveTheirNodeToTheFront) {
    CUIStringMap map(16);
    map.Insert(L"a", &g_items[0]);
    map.Insert(L"q", &g_items[1]);
    // A new node enters at the front of its chain, so the later key comes first.
    EXPECT_STREQ(map.GetKeyAt(0), L"q");
    map.Find(L"a", false);
    EXPECT_STREQ(map.GetKeyAt(0), L"q");
    map.Find(L"a", true);
    EXPECT_STREQ(map.GetKeyAt(0), L"a");
    EXPECT_STREQ(map.GetKeyAt(1), L"q");
    EXPECT_TRUE(map.Remove(L"a"));
    EXPECT_STREQ(map.GetKeyAt(0), L"q");
}

// One walk visits what GetKeyAt(0), GetKeyAt(1), ... name, stops where asked
// and leaves every chain as it was.
TEST(UIStringMap, VisitsInKeyOrderAndStopsWhereAsked) {
    CUIStringMap map(16);
    for (int i = 0; i < 40; ++i) map.Insert(std::to_wstring(i).c_str(), &g_items[i]);
    std::vector<std::wstring> visited;
    map.ForEach([&](const wchar_t* key, void* data) {
        // The lookup passes false because moving a node to the front would reorder the chain being
        // walked.
        EXPECT_EQ(data, map.Find(key, false));
        visited.push_back(key);
    });
    ASSERT_EQ(visited.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(visited[i], map.GetKeyAt(i)) << i;

    int calls = 0;
    void* found = map.FindData([&](const wchar_t* key, void*) {
        ++calls;
        // This compares the text, not the address. Ten entries are turned down before the match,
        // so the callback runs 11 times.
        return visited[10] == key;
    });
    EXPECT_EQ(found, map.Find(visited[10].c_str(), false));
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(map.FindData([](const wchar_t*, void*) { return false; }), nullptr);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(visited[i], map.GetKeyAt(i)) << i;
}

TEST(UIStringMap, WithoutBucketsNothingIsStored) {
    CUIStringMap map;
    map.Resize(0);
    EXPECT_FALSE(map.Insert(L"a", &g_items[0]));
    // When nothing can be stored, Set returns the pointer it was given; null would mean that a new
    // key went in.
    EXPECT_EQ(map.Set(L"a", &g_items[0]), &g_items[0]);
    EXPECT_EQ(map.Find(L"a"), nullptr);
    EXPECT_FALSE(map.Remove(L"a"));
    EXPECT_EQ(map.GetSize(), 0);
}

TEST(UIRect, Geometry) {
    CUIRect rect;
    // The default rectangle is 0,0,0,0 and Join does not skip it as empty, so the origin stays
    // part of the result.
    rect.Join(CUIRect(10, 10, 20, 20));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 20);
    EXPECT_EQ(rect.bottom, 20);

    CUIRect box(10, 20, 50, 80);
    EXPECT_TRUE(box.Encloses(RECT{10, 20, 50, 80}));
    EXPECT_TRUE(box.Encloses(RECT{20, 30, 40, 70}));
    EXPECT_FALSE(box.Encloses(RECT{9, 30, 40, 70}));
    EXPECT_FALSE(box.Encloses(RECT{20, 30, 20, 70}));  // empty
    EXPECT_EQ(box.GetWidth(), 40);
    EXPECT_EQ(box.GetHeight(), 60);
    // Each side moves inward by 5 or 10, giving 15,30,45,70. The size is then 30 by 40, which
    // MoveToOrigin keeps.
    box.Deflate(5, 10);
    EXPECT_EQ(box.left, 15);
    EXPECT_EQ(box.bottom, 70);
    box.MoveToOrigin();
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(box.bottom, 40);
    box.Offset(-3, 4);
    EXPECT_EQ(box.left, -3);
    EXPECT_EQ(box.top, 4);

    RECT* asRect = &box;  // passed wherever a RECT is expected
    EXPECT_EQ(asRect->right, 27);
    Wui::CUISize size(POINT{3, 4});
    EXPECT_EQ(size.cx, 3);
    EXPECT_EQ(size.cy, 4);
}

}  // namespace
