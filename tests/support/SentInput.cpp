#include "tests/support/SentInput.h"

#include <atomic>
#include <thread>

#include "tests/support/TestWindow.h"

namespace QelixTest {

namespace {

INPUT KeyInput(KeyStroke stroke) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = stroke.key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(stroke.key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = stroke.up ? KEYEVENTF_KEYUP : 0;
    return input;
}

bool SendKeyStrokes(const std::vector<KeyStroke>& strokes) {
    std::vector<INPUT> inputs;
    for (KeyStroke stroke : strokes) inputs.push_back(KeyInput(stroke));
    const bool sent = SendInputs(inputs);
    PumpFor(50);
    return sent;
}

}  // namespace

bool SendInputs(std::vector<INPUT> inputs) {
    std::atomic<UINT> sent{0};
    std::atomic<bool> done{false};
    std::thread sender([&] {
        sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        done = true;
    });
    PumpUntil([&] { return done.load(); });
    sender.join();
    return sent == inputs.size();
}

bool SendStrokes(std::initializer_list<KeyStroke> strokes) { return SendKeyStrokes(strokes); }

bool SendChord(std::initializer_list<WORD> keys) {
    std::vector<KeyStroke> strokes;
    for (WORD key : keys) strokes.push_back(KeyStroke{key, false});
    for (auto key = keys.end(); key != keys.begin();) strokes.push_back(KeyStroke{*--key, true});
    return SendKeyStrokes(strokes);
}

}  // namespace QelixTest
