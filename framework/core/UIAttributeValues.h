#pragma once
// Reading attribute values: booleans, colours, number lists, alignment
// words, cursor names and the name="value" lists of styles. Pure text work,
// shared by the controls and the window attributes.
#include <windows.h>

#include "framework/core/UIString.h"

namespace Wui {

// Attribute names are compared without case.
bool IsAttributeName(const wchar_t* name, const wchar_t* key);

// True only for "true", compared without case.
bool IsTrueText(const wchar_t* value);

// The decimal number the text starts with (after blanks); 0 without one.
int ReadInteger(const wchar_t* value);

// Hexadecimal ARGB, optionally after blanks, control characters and "#".
DWORD ParseColorText(const wchar_t* value);

// Decimal numbers separated by exactly one character each ("4,2,4,2").
// Reads at most `count` of them and never past the end of the text; the
// values not present stay as they are. Returns how many were read.
int ReadIntegers(const wchar_t* text, LONG* values, int count);
int ReadDecimals(const wchar_t* text, double* values, int count);

// Float alignment bits: 1 horizontal centre, 2 right, 4 vertical centre,
// 8 bottom; 0 in a pair means left or top.
enum : UINT {
    kFloatAlignCenter = 0x1,
    kFloatAlignRight = 0x2,
    kFloatAlignVCenter = 0x4,
    kFloatAlignBottom = 0x8,
};

// Applies the words of a "floatalign" value (separated by blanks or commas)
// to `bits`, one after the other.
UINT ApplyFloatAlignWords(const wchar_t* words, UINT bits);

// The system cursor id (IDC_*) of a cursor name, 0 for an unknown name.
WORD CursorIdFromName(const wchar_t* name);

// An attribute list name="value" name="value" as a style holds it.
class UIAttributeListReader {
public:
    // "&quot;" becomes a quote, line breaks and tabs become blanks, and the
    // list is trimmed.
    explicit UIAttributeListReader(const wchar_t* list);

    // The next pair; false at the end of the list or at the first fault
    // (no "=", no quote right after it, no closing quote, or anything but a
    // blank or a comma after the closing quote ends the list there).
    bool Next(CUIString& name, CUIString& value);

private:
    CUIString text_;
    int position_ = 0;
    bool ended_ = false;
};

}  // namespace Wui
