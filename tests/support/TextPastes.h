#pragma once
// Pastes into a text or tag being typed into, for the windows that hold
// them (the overlay, the editor): "abc" typed, keys that place the caret or
// select, then Ctrl+V with the clipboard holding one kind of content.
#include <windows.h>

#include <functional>
#include <string>

namespace WuiText {
class CTextControlUI;
}

namespace QelixTest {

enum class ClipboardContent {
    kText,      // the case's text
    kNothing,   // an empty clipboard
    kPicture,   // a bitmap and no text
    kHugeText,  // five megabytes of digits
};

struct TextPasteCase {
    const char* what;
    const char* keys;  // xdotool key names pressed after "abc"
    long selectedUpTo;  // the keys select from after "a" up to there
    ClipboardContent content;
    const wchar_t* text;      // what kText puts on the clipboard
    const wchar_t* expected;  // the text after the paste (null for kHugeText)
};

// The keys that type "abc" before each case.
constexpr const char* kTypedBeforePaste = "a b c";
extern const TextPasteCase kTextPastes[6];

// The case's keys from the X keyboard, its clipboard filled, then Ctrl+V
// as the keyboard gives it (SendInput), into the annotation `edited`
// answers, which holds "abc"; false when a step could not be done.
bool PasteAfterKeys(const TextPasteCase& paste, HWND owner,
                    const std::function<WuiText::CTextControlUI*()>& edited);
// What the annotation holds after the paste, for a tool that holds at most
// `limit` characters: the huge text is cut to what fits.
std::wstring TextAfterPaste(const TextPasteCase& paste, size_t limit);

}  // namespace QelixTest
