/*
 * Parses the "item..." attribute texts into a UIListInfo and works out where a remembered item
 * index lands after the items shift. Settings that need parsing of their own are matched one by
 * one; plain colours and images come from two tables that pair a name with a member pointer, so
 * one loop serves each table. Neither function keeps state between calls: one writes into the look
 * it is given, the other computes from its three arguments alone.
 */
#include "framework/controls/UIListInterfaces.h"

#include <cwchar>

#include "framework/controls/UITextStyleWords.h"
#include "framework/core/UIAttributeValues.h"

namespace Wui {

namespace {

bool IsName(const wchar_t* name, const wchar_t* key) { return _wcsicmp(name, key) == 0; }

struct ColorAttribute {
    const wchar_t* name;
    DWORD UIListInfo::*field;
};

const ColorAttribute kColors[] = {
    {L"itemtextcolor", &UIListInfo::textColor},
    {L"itembkcolor", &UIListInfo::backColor},
    {L"itemselectedtextcolor", &UIListInfo::selectedTextColor},
    {L"itemselectedbkcolor", &UIListInfo::selectedBackColor},
    {L"itemhottextcolor", &UIListInfo::hotTextColor},
    {L"itemhotbkcolor", &UIListInfo::hotBackColor},
    {L"itemdisabledtextcolor", &UIListInfo::disabledTextColor},
    {L"itemdisabledbkcolor", &UIListInfo::disabledBackColor},
    {L"itemlinecolor", &UIListInfo::lineColor},
};

struct ImageAttribute {
    const wchar_t* name;
    CUIString UIListInfo::*field;
};

const ImageAttribute kImages[] = {
    {L"itembkimage", &UIListInfo::backImage},
    {L"itemselectedimage", &UIListInfo::selectedImage},
    {L"itemhotimage", &UIListInfo::hotImage},
    {L"itemdisabledimage", &UIListInfo::disabledImage},
};

}  // namespace

bool ApplyListInfoAttribute(UIListInfo& info, const wchar_t* name, const wchar_t* value) {
    if (IsName(name, L"itemfont")) {
        // Text that does not start with a number gives font 0, not the default of -1.
        info.font = static_cast<int>(std::wcstol(value, nullptr, 10));
    } else if (IsName(name, L"itemalign")) {
        // Alignment, vertical alignment and ellipsis share textStyle, so each branch passes the
        // present bits in instead of starting from zero.
        info.textStyle = ApplyStyleWords(value, info.textStyle, kHorizontalAlignWords);
    } else if (IsName(name, L"itemvalign")) {
        info.textStyle = ApplyStyleWords(value, info.textStyle, kItemVerticalAlignWords);
    } else if (IsName(name, L"itemendellipsis")) {
        info.textStyle = SetStyleBits(info.textStyle, DT_END_ELLIPSIS, IsTrueText(value));
    } else if (IsName(name, L"itemtextpadding")) {
        // The order is left, top, right, bottom. A side that ReadIntegers does not fill becomes 0
        // rather than keeping its former padding.
        LONG padding[4] = {0, 0, 0, 0};
        ReadIntegers(value, padding, 4);
        info.textPadding = RECT{padding[0], padding[1], padding[2], padding[3]};
    } else if (IsName(name, L"itemaltbk")) {
        info.alternateBack = IsTrueText(value);
    } else if (IsName(name, L"itemshowhtml")) {
        info.showHtml = IsTrueText(value);
    } else {
        for (const ColorAttribute& color : kColors) {
            if (!IsName(name, color.name)) continue;
            info.*color.field = ParseColorText(value);
            return true;
        }
        for (const ImageAttribute& image : kImages) {
            if (!IsName(name, image.name)) continue;
            (info.*image.field).Assign(value);
            return true;
        }
        return false;
    }
    return true;
}

int FollowItemIndex(int index, int from, int to) {
    if (index < 0) return index;
    // Insertion at 2 turns index 2 into 3 and leaves 1 alone.
    if (from < 0) return index >= to ? index + 1 : index;
    if (to < 0) return index == from ? -1 : index > from ? index - 1 : index;
    if (index == from) return to;
    // `to` is the final position. Moving 1 to 4 turns 2, 3 and 4 into 1, 2 and 3; moving 4 to 1
    // turns 1, 2 and 3 into 2, 3 and 4.
    if (from < to && index > from && index <= to) return index - 1;
    if (to < from && index >= to && index < from) return index + 1;
    return index;
}

}  // namespace Wui
