#pragma once
// The words of the alignment attributes ("align", "valign", "itemalign",
// ...) and what each does to a DrawText format. Every control has its own
// table; a word found anywhere in the value applies its rule, in table order.
#include <windows.h>

namespace Wui {

struct UIStyleWordRule {
    const wchar_t* word;
    UINT set;
    UINT clear;
};

using UIStyleWordRules = UIStyleWordRule[3];

// Labels, buttons, header items and list items.
extern const UIStyleWordRules kHorizontalAlignWords;
// Labels: any vertical word turns word breaking off.
extern const UIStyleWordRules kLabelVerticalAlignWords;
// The combo's closed box: "left" and "right" also turn single-line off.
extern const UIStyleWordRules kComboHorizontalAlignWords;
// The combo's closed box: word breaking stays as it is.
extern const UIStyleWordRules kComboVerticalAlignWords;
// Items of lists and combos.
extern const UIStyleWordRules kItemVerticalAlignWords;

UINT ApplyStyleWords(const wchar_t* value, UINT style, const UIStyleWordRules& rules);

// "wordbreak": on breaks lines as an edit control does; off is one line.
UINT ApplyWordBreak(UINT style, bool on);

UINT SetStyleBits(UINT style, UINT bits, bool on);

}  // namespace Wui
