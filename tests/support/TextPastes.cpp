/*
 * Puts the caret or selection where a case wants it, fills the clipboard, sends Ctrl+V and works
 * out the text to expect. The order matters: the keys travel through the X server, so the control
 * is polled until it reports the wanted selection, and only then is the clipboard filled and the
 * chord sent. The clipboard filler and the expected text draw their digits from the same function,
 * so the two agree without a stored copy of the huge text.
 */
#include "tests/support/TextPastes.h"

#include <cstring>

#include "annotate/TextControlUI.h"
#include "tests/support/HostTools.h"
#include "tests/support/SentInput.h"
#include "tests/support/TestWindow.h"

namespace QelixTest {

namespace {

// Counted in UTF-16 units of two bytes: 5,242,880 / 2 = 2,621,440 characters.
constexpr size_t kHugeTextLength = 5 * 1024 * 1024 / sizeof(wchar_t);

wchar_t DigitAt(size_t index) { return static_cast<wchar_t>(L'0' + index % 10); }

// Takes over the block: after a success the system owns it and it must not be freed, after a
// failure it is freed here. A null block is turned away first, since SetClipboardData takes null
// as a promise to render later.
bool SetBlock(UINT format, HANDLE block) {
    if (block == nullptr) return false;
    if (SetClipboardData(format, block) != nullptr) return true;
    GlobalFree(block);
    return false;
}

CHARRANGE SelectionOf(WuiText::CTextControlUI* text) {
    // Stays at -1 when there is no control, which matches no case's selection.
    CHARRANGE selection{-1, -1};
    LRESULT ignored = 0;
    if (text != nullptr) text->SendTextServicesMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection), &ignored);
    return selection;
}

// A null `text` asks for `length` generated digits; the terminating zero is added on top of
// `length`.
HGLOBAL TextBlock(const wchar_t* text, size_t length) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(wchar_t));
    if (block == nullptr) return nullptr;
    auto* units = static_cast<wchar_t*>(GlobalLock(block));
    if (text != nullptr) {
        std::memcpy(units, text, length * sizeof(wchar_t));
    } else {
        for (size_t i = 0; i < length; ++i) units[i] = DigitAt(i);
    }
    units[length] = 0;
    GlobalUnlock(block);
    return block;
}

// Fills the clipboard as the case says; false when it could not.
bool FillClipboard(const TextPasteCase& paste, HWND owner) {
    if (!OpenClipboard(owner)) return false;
    bool filled = EmptyClipboard() != FALSE;
    switch (paste.content) {
        case ClipboardContent::kText:
            filled = filled && SetBlock(CF_UNICODETEXT, TextBlock(paste.text, std::wcslen(paste.text)));
            break;
        case ClipboardContent::kHugeText:
            filled = filled && SetBlock(CF_UNICODETEXT, TextBlock(nullptr, kHugeTextLength));
            break;
        case ClipboardContent::kPicture: {
            HDC screen = GetDC(nullptr);
            HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
            ReleaseDC(nullptr, screen);
            filled = filled && bitmap != nullptr && SetClipboardData(CF_BITMAP, bitmap) != nullptr;
            break;
        }
        case ClipboardContent::kNothing:
            break;
    }
    CloseClipboard();
    return filled;
}

}  // namespace

// After "abc" the caret is at 3. Left Left moves it to 1, and shift+Right selects 1 to 2, the "b",
// so pasting "XY" there gives "aXYc".
const TextPasteCase kTextPastes[6] = {
    {"at the caret", "Left Left", 1, ClipboardContent::kText, L"X", L"aXbc"},
    {"over the selection", "Left Left shift+Right", 2, ClipboardContent::kText, L"XY", L"aXYc"},
    {"lines", "Left Left", 1, ClipboardContent::kText, L"1\r\n2", L"a1\r2bc"},
    {"empty clipboard", "Left Left", 1, ClipboardContent::kNothing, nullptr, L"abc"},
    {"picture only", "Left Left", 1, ClipboardContent::kPicture, nullptr, L"abc"},
    {"five megabytes", "Left Left", 1, ClipboardContent::kHugeText, nullptr, nullptr},
};

bool PasteAfterKeys(const TextPasteCase& paste, HWND owner,
                    const std::function<WuiText::CTextControlUI*()>& edited) {
    if (RunHost(std::string("xdotool key --delay 40 ") + paste.keys).exitCode != 0) return false;
    const bool placed = PumpUntil([&] {
        const CHARRANGE selection = SelectionOf(edited());
        return selection.cpMin == 1 && selection.cpMax == paste.selectedUpTo;
    }, 3000);
    return placed && FillClipboard(paste, owner) && SendChord({VK_CONTROL, 'V'});
}

std::wstring TextAfterPaste(const TextPasteCase& paste, size_t limit) {
    if (paste.content != ClipboardContent::kHugeText) return paste.expected;
    std::wstring pasted;
    // The 3 stands for "abc", already in the control: a limit of 10 leaves room for seven digits,
    // "a0123456bc". Adding to `i` instead of subtracting from `limit` keeps limits under 3 from
    // wrapping round.
    for (size_t i = 0; i + 3 < limit; ++i) pasted += DigitAt(i);
    return L"a" + pasted + L"bc";
}

}  // namespace QelixTest
