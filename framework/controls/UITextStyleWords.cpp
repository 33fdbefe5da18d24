/*
 * Turns alignment words into DrawText format bits. ApplyStyleWords runs a style through one
 * three-row table; each matching row clears its rival bits before setting its own, so unrelated
 * bits survive. DrawText honours DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE, which
 * ties the vertical alignment to the line-breaking bits that ApplyWordBreak switches.
 */
#include "framework/controls/UITextStyleWords.h"

#include <cwchar>

namespace Wui {

const UIStyleWordRules kHorizontalAlignWords = {
    {L"left", 0, DT_CENTER | DT_RIGHT},
    {L"center", DT_CENTER, DT_RIGHT},
    {L"right", DT_RIGHT, DT_CENTER},
};

const UIStyleWordRules kLabelVerticalAlignWords = {
    {L"top", DT_SINGLELINE, DT_VCENTER | DT_BOTTOM | DT_WORDBREAK},
    {L"vcenter", DT_VCENTER | DT_SINGLELINE, DT_BOTTOM | DT_WORDBREAK},
    {L"bottom", DT_BOTTOM | DT_SINGLELINE, DT_VCENTER | DT_WORDBREAK},
};

const UIStyleWordRules kComboHorizontalAlignWords = {
    {L"left", 0, DT_CENTER | DT_RIGHT | DT_SINGLELINE},
    {L"center", DT_CENTER, DT_RIGHT},
    {L"right", DT_RIGHT, DT_CENTER | DT_SINGLELINE},
};

const UIStyleWordRules kComboVerticalAlignWords = {
    {L"top", DT_SINGLELINE, DT_VCENTER | DT_BOTTOM},
    {L"vcenter", DT_VCENTER | DT_SINGLELINE, DT_BOTTOM},
    {L"bottom", DT_BOTTOM | DT_SINGLELINE, DT_VCENTER},
};

const UIStyleWordRules kItemVerticalAlignWords = {
    {L"top", 0, DT_VCENTER | DT_BOTTOM},
    {L"vcenter", DT_VCENTER | DT_SINGLELINE, DT_BOTTOM | DT_WORDBREAK},
    {L"bottom", DT_BOTTOM, DT_VCENTER},
};

// Matching is by case-sensitive substring, and a later matching row overrides an earlier one. With
// kLabelVerticalAlignWords, "vcenter" turns DT_WORDBREAK (0x10) into (0x10 & ~0x18) | 0x24 = 0x24.
UINT ApplyStyleWords(const wchar_t* value, UINT style, const UIStyleWordRules& rules) {
    if (value == nullptr) return style;
    for (const UIStyleWordRule& rule : rules) {
        if (std::wcsstr(value, rule.word) != nullptr) style = (style & ~rule.clear) | rule.set;
    }
    return style;
}

// Single line and word breaking exclude each other, so turning one on removes the other.
UINT ApplyWordBreak(UINT style, bool on) {
    constexpr UINT kBreaking = DT_WORDBREAK | DT_EDITCONTROL;
    return on ? (style | kBreaking) & ~DT_SINGLELINE : (style & ~kBreaking) | DT_SINGLELINE;
}

UINT SetStyleBits(UINT style, UINT bits, bool on) { return on ? style | bits : style & ~bits; }

}  // namespace Wui
