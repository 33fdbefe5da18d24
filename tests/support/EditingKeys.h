#pragma once
// The editing keys of a text or tag being typed into, for the windows that
// hold them (the overlay, the editor): keys pressed after "91" was typed,
// then an "x" that shows where they left the caret.

namespace QelixTest {

struct EditingKeysCase {
    const char* keys;         // xdotool key names
    const wchar_t* expected;  // the text after the keys and the "x"
};

extern const EditingKeysCase kEditingKeys[15];

}  // namespace QelixTest
