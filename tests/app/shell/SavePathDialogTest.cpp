/*
 * Runs NameForChosenFilter over a table of names and filter indexes, all against one four-entry
 * filter list, and compares the name it returns with the one expected.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/shell/SavePathDialog.h"

namespace {

TEST(SavePathDialog, TheNameShownTakesTheExtensionOfTheChosenFilter) {
    const wchar_t kList[] = L"PNG (*.png)\0*.png\0"
                            L"图片 (*.png;*.jpg)\0*.png;*.jpg\0"
                            L"所有文件 (*.*)\0*.*\0"
                            L"qelix (*.qelix)\0*.qelix\0";
    // The explicit length keeps the embedded nulls, at the first of which a plain conversion would
    // stop; the 1 taken off is the literal's implicit terminator.
    const std::wstring filter(kList, sizeof kList / sizeof kList[0] - 1);
    struct Case {
        const wchar_t* name;
        // Counted from 1: 4 picks the qelix pair, so 0 and 5 both fall outside the list.
        int filterIndex;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"截图.png", 4, L"截图.qelix"},
        {L"截图.qelix", 1, L"截图.png"},
        {L"截图", 4, L"截图.qelix"},
        {L"v1.2\\截图", 1, L"v1.2\\截图.png"},
        {L"a.b.jpg", 1, L"a.b.png"},
        // Filters of several patterns or of any file leave the name.
        {L"截图.bmp", 2, L"截图.bmp"},
        {L"截图.bmp", 3, L"截图.bmp"},
        // An index the list does not have, too.
        {L"截图.bmp", 0, L"截图.bmp"},
        {L"截图.bmp", 5, L"截图.bmp"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameForChosenFilter(c.name, filter, c.filterIndex), c.shown)
            << testing::PrintToString(std::wstring(c.name)) << " " << c.filterIndex;
    }
}

}  // namespace
