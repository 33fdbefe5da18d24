#pragma once
// Keys sent as the keyboard gives them (SendInput): they reach whichever
// window holds the keyboard, whatever process it belongs to.
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace QelixTest {

// One key going down or coming up.
struct KeyStroke {
    WORD key;
    bool up;
};

// The input sent from a thread of its own, this one pumping its messages
// meanwhile (the system may wait for its hooks to see the input); whether
// all of it was sent.
bool SendInputs(std::vector<INPUT> inputs);
// The inputs one at a time, `gapMs` apart (as a quickly spun wheel gives its
// notches), from a thread of their own, this one pumping its messages and
// calling `look` whenever its queue runs dry; whether all were sent.
bool SendInputsApart(const std::vector<INPUT>& inputs, DWORD gapMs, const std::function<void()>& look);
// The strokes in order, then what they caused.
bool SendStrokes(std::initializer_list<KeyStroke> strokes);
// Presses the keys in order and lets them go in the reverse order (a
// chord such as {VK_CONTROL, VK_SHIFT, 'K'}).
bool SendChord(std::initializer_list<WORD> keys);

}  // namespace QelixTest
