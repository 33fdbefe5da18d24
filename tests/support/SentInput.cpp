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

// `send` run on a thread of its own while this one pumps, for as long as
// `send` takes (at most `timeoutMs`; this thread then waits without pumping,
// and the windows here answer the input no more); what it answers.
UINT SendFromThread(const std::function<UINT()>& send, const std::function<void()>& look, DWORD timeoutMs = 5000) {
    std::atomic<UINT> sent{0};
    std::atomic<bool> done{false};
    std::thread sender([&] {
        sent = send();
        done = true;
    });
    PumpUntil(
        [&] {
            look();
            return done.load();
        },
        timeoutMs);
    sender.join();
    return sent;
}

}  // namespace

bool SendInputs(std::vector<INPUT> inputs) {
    const UINT sent = SendFromThread(
        [&] { return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)); }, [] {});
    return sent == inputs.size();
}

// Each input costs its gap and the sending itself, a trip through the Wine
// server that takes a few milliseconds, far more on a loaded machine: the
// pumping lasts as long as a long turn of the wheel does.
bool SendInputsApart(const std::vector<INPUT>& inputs, DWORD gapMs, const std::function<void()>& look) {
    constexpr DWORD kSendingMs = 50;
    const UINT sent = SendFromThread(
        [&] {
            UINT count = 0;
            for (INPUT input : inputs) {
                if (count > 0) Sleep(gapMs);
                count += SendInput(1, &input, sizeof(INPUT));
            }
            return count;
        },
        look, static_cast<DWORD>(inputs.size()) * (gapMs + kSendingMs) + 5000);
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
