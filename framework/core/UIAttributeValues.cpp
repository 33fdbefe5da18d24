/*
 * Parses attribute text without reporting errors: unusable input gives zero, a smaller count or
 * unchanged bits. Number lists share ReadSeparated, which advances by the end pointer of the C
 * conversion functions. UIAttributeListReader normalises a list once in its constructor and then
 * walks it with a saved position, so its pairs can be read only once and in order.
 */
#include "framework/core/UIAttributeValues.h"

#include <cwchar>
#include <cwctype>

namespace Wui {

bool IsAttributeName(const wchar_t* name, const wchar_t* key) { return _wcsicmp(name, key) == 0; }

bool IsTrueText(const wchar_t* value) { return value != nullptr && _wcsicmp(value, L"true") == 0; }

// Text after the number is ignored, so "12px" gives 12. Numbers out of range are clamped to the
// limits of long.
int ReadInteger(const wchar_t* value) {
    return value != nullptr ? static_cast<int>(std::wcstol(value, nullptr, 10)) : 0;
}

// Digits are not padded: "#FF0080FF" gives 0xFF0080FF, but "#80" gives 0x00000080, whose alpha is
// zero.
DWORD ParseColorText(const wchar_t* value) {
    if (value == nullptr) return 0;
    while (*value != 0 && *value <= 32) ++value;
    if (*value == L'#') ++value;
    return static_cast<DWORD>(std::wcstoul(value, nullptr, 16));
}

namespace {

// Text without a number still uses up a slot with the value 0: "4,,2" yields 4, 0, 2. Values must
// have room for count entries.
template <typename Value, typename Read>
int ReadSeparated(const wchar_t* text, Value* values, int count, Read read) {
    if (text == nullptr) return 0;
    const wchar_t* p = text;
    int readCount = 0;
    while (readCount < count && *p != 0) {
        wchar_t* end = nullptr;
        values[readCount++] = read(p, &end);
        p = end;
        // Skips one separator of whatever kind. This also guarantees progress when nothing was
        // converted, and the test keeps the pointer from passing the terminator.
        if (*p != 0) ++p;
    }
    return readCount;
}

}  // namespace

int ReadIntegers(const wchar_t* text, LONG* values, int count) {
    return ReadSeparated(text, values, count,
                         [](const wchar_t* p, wchar_t** end) { return static_cast<LONG>(std::wcstol(p, end, 10)); });
}

int ReadDecimals(const wchar_t* text, double* values, int count) {
    return ReadSeparated(text, values, count, [](const wchar_t* p, wchar_t** end) { return std::wcstod(p, end); });
}

// Each word changes only its own direction: starting from 2 (right), "center,vcenter" gives 1 and
// then 5. Unknown words are ignored, as is the empty word left by a trailing separator.
UINT ApplyFloatAlignWords(const wchar_t* words, UINT bits) {
    if (words == nullptr) return bits;
    const wchar_t* p = words;
    while (*p != 0) {
        while (*p == L' ' || *p == L',') ++p;
        const wchar_t* start = p;
        while (*p != 0 && *p != L' ' && *p != L',') ++p;
        const CUIString word(start, static_cast<int>(p - start));
        if (word.CompareNoCase(L"null") == 0) {
            // Clears both directions; words after it build on zero.
            bits = 0;
        } else if (word.CompareNoCase(L"left") == 0) {
            bits &= ~(kFloatAlignCenter | kFloatAlignRight);
        } else if (word.CompareNoCase(L"center") == 0) {
            bits = (bits | kFloatAlignCenter) & ~kFloatAlignRight;
        } else if (word.CompareNoCase(L"right") == 0) {
            bits = (bits | kFloatAlignRight) & ~kFloatAlignCenter;
        } else if (word.CompareNoCase(L"top") == 0) {
            bits &= ~(kFloatAlignVCenter | kFloatAlignBottom);
        } else if (word.CompareNoCase(L"vcenter") == 0) {
            bits = (bits | kFloatAlignVCenter) & ~kFloatAlignBottom;
        } else if (word.CompareNoCase(L"bottom") == 0) {
            bits = (bits | kFloatAlignBottom) & ~kFloatAlignVCenter;
        }
    }
    return bits;
}

WORD CursorIdFromName(const wchar_t* name) {
    struct Cursor {
        const wchar_t* name;
        WORD id;
    };
    static const Cursor cursors[] = {
        {L"arrow", 32512},    {L"ibeam", 32513},    {L"wait", 32514},     {L"cross", 32515},  {L"uparrow", 32516},
        {L"size", 32640},     {L"icon", 32641},     {L"sizenwse", 32642}, {L"sizenesw", 32643},
        {L"sizewe", 32644},   {L"sizens", 32645},   {L"sizeall", 32646},  {L"no", 32648},     {L"hand", 32649},
    };
    if (name == nullptr) return 0;
    for (const Cursor& cursor : cursors) {
        if (_wcsicmp(name, cursor.name) == 0) return cursor.id;
    }
    return 0;
}

UIAttributeListReader::UIAttributeListReader(const wchar_t* list) : text_(list) {
    // Replaced before parsing, so these quotes delimit values just like literal ones. Line breaks
    // and tabs must become blanks before the trim and before Next, which skips only blanks ahead
    // of a name.
    text_.Replace(L"&quot;", L"\"");
    text_.Replace(L"\r", L" ");
    text_.Replace(L"\n", L" ");
    text_.Replace(L"\t", L" ");
    text_.Trim();
}

// For width="10" height="20" the first call returns width and 10 and saves position 11, the start
// of the second name. Blanks between a name and its "=" stay in the name.
bool UIAttributeListReader::Next(CUIString& name, CUIString& value) {
    if (ended_) return false;
    const wchar_t* text = text_.GetData();
    const wchar_t* p = text + position_;
    while (*p == L' ') ++p;
    const wchar_t* nameStart = p;
    while (*p != 0 && *p != L'=') ++p;
    if (*p != L'=' || p[1] != L'"') {
        ended_ = true;
        return false;
    }
    name.AssignChars(nameStart, static_cast<int>(p - nameStart));
    p += 2;
    const wchar_t* valueStart = p;
    while (*p != 0 && *p != L'"') ++p;
    // By now the name has been overwritten, so callers must not use it after a false result.
    if (*p != L'"') {
        ended_ = true;
        return false;
    }
    value.AssignChars(valueStart, static_cast<int>(p - valueStart));
    ++p;
    if (*p == L' ' || *p == L',') {
        position_ = static_cast<int>(p + 1 - text);
    } else {
        // The pair just read is still returned; only the next call reports the end.
        ended_ = true;
    }
    return true;
}

}  // namespace Wui
