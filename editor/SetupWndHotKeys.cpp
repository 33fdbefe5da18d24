// The hot-key page of the settings window.
#include <cwchar>

#include "app/shell/HotKeyFailures.h"
#include "editor/SetupWnd.h"
#include "framework/controls/UILabel.h"
#include "framework/controls/UIOption.h"

namespace {

constexpr wchar_t kDefaultHint[] = L"点一行，然后按下组合键；Esc 或 Backspace 清空为「无」";
constexpr wchar_t kWaitingHint[] = L"按下要用的组合键，Esc 或 Backspace 清空为「无」";
constexpr wchar_t kWaitingText[] = L"按下组合键…";
// Shift is left out on purpose: Shift+A gives MOD_SHIFT & kGlobalModifiers == 0 and is refused by
// AssignHotKey, Ctrl+Shift+A passes.
constexpr UINT kGlobalModifiers = MOD_CONTROL | MOD_ALT | MOD_WIN;

bool IsFunctionKey(UINT key) { return key >= VK_F1 && key <= VK_F24; }

bool IsModifierKey(UINT key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN || key == VK_RWIN;
}

// GetKeyState sets the high bit of its SHORT while the key is down, which makes the value
// negative. It tells the state as of the message being handled, so the modifiers match the key
// that came with them.
bool IsDown(int key) { return GetKeyState(key) < 0; }

UINT CurrentModifiers() {
    UINT modifiers = 0;
    if (IsDown(VK_CONTROL)) modifiers |= MOD_CONTROL;
    if (IsDown(VK_MENU)) modifiers |= MOD_ALT;
    if (IsDown(VK_SHIFT)) modifiers |= MOD_SHIFT;
    if (IsDown(VK_LWIN) || IsDown(VK_RWIN)) modifiers |= MOD_WIN;
    return modifiers;
}

// The characters the loop made of a key the capture took would still reach
// the window: Alt+Space would open the system menu.
void DropCharactersOfKey(HWND window) {
    MSG pending;
    // The two ranges are peeked apart because WM_SYSKEYDOWN and WM_SYSKEYUP lie between them; one
    // wide range would also swallow real key messages.
    while (PeekMessageW(&pending, window, WM_CHAR, WM_DEADCHAR, PM_REMOVE)) {
    }
    while (PeekMessageW(&pending, window, WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE)) {
    }
}

}  // namespace

// MOD_CONTROL | MOD_SHIFT with key 'A' gives "Ctrl+Shift+A". The order of the parts is fixed here
// and does not depend on the order of pressing.
std::wstring SetupWnd::FormatHotKey(UINT modifiers, UINT key) {
    if (key == 0) return L"无";
    std::wstring text;
    if ((modifiers & MOD_CONTROL) != 0) text += L"Ctrl+";
    if ((modifiers & MOD_SHIFT) != 0) text += L"Shift+";
    if ((modifiers & MOD_ALT) != 0) text += L"Alt+";
    if ((modifiers & MOD_WIN) != 0) text += L"Win+";
    wchar_t name[16];
    if (IsFunctionKey(key)) {
        // VK_F5 is 0x74 and VK_F1 is 0x70, so 0x74 - 0x70 + 1 gives "F5".
        swprintf(name, 16, L"F%u", key - VK_F1 + 1);
    } else if ((key >= L'0' && key <= L'9') || (key >= L'A' && key <= L'Z')) {
        // The virtual-key codes of digits and letters equal their characters, so the code is
        // printed as it is.
        swprintf(name, 16, L"%c", static_cast<wchar_t>(key));
    } else if (key == VK_SPACE) {
        swprintf(name, 16, L"Space");
    } else {
        swprintf(name, 16, L"VK%u", key);
    }
    return text + name;
}

int SetupWnd::HotKeyActionOf(Wui::CControlUI* control) const {
    // A field the skin lacks leaves a null slot in hotKeyOptions_; without this test a null
    // control would match it.
    if (control == nullptr) return -1;
    for (int action = 0; action < kHotKeyActionCount; ++action) {
        if (hotKeyOptions_[action] == control) return action;
    }
    return -1;
}

void SetupWnd::RefreshHotKeyButton(int action) {
    if (action < 0 || action >= kHotKeyActionCount || hotKeyOptions_[action] == nullptr) return;
    hotKeyOptions_[action]->SetText(FormatHotKey(hotKeyModifiers_[action], hotKeys_[action]).c_str());
}

void SetupWnd::LoadHotKeys() {
    for (int action = 0; action < kHotKeyActionCount; ++action) {
        GetAppSettings().GetHotKey(action, &hotKeys_[action], &hotKeyModifiers_[action]);
        RefreshHotKeyButton(action);
    }
    // The hint comes after the loop, so it replaces whatever an earlier capture or refusal left
    // there.
    RefreshHotKeyHint();
}

void SetupWnd::SetHotKeyHint(const std::wstring& text, uint32_t color) {
    if (hotKeyHint_ == nullptr) return;
    hotKeyHint_->SetText(text.c_str());
    hotKeyHint_->SetTextColor(color);
}

void SetupWnd::RefreshHotKeyHint() {
    const std::wstring failures = DescribeHotKeyFailures(GetAppSettings(), L"这些组合被其他程序占用，暂时不生效：");
    if (failures.empty()) {
        SetHotKeyHint(kDefaultHint, kHintColor);
    } else {
        SetHotKeyHint(failures, kHintErrorColor);
    }
}

void SetupWnd::BeginHotKeyCapture(int action) {
    if (action < 0 || action >= kHotKeyActionCount) return;
    // The earlier capture must end before the unregistering below, because EndHotKeyCapture
    // registers the hot keys again.
    if (captureIndex_ != -1 && captureIndex_ != action) EndHotKeyCapture();
    captureIndex_ = action;
    // Nothing of this process may take the combination before this window.
    GetAppSettings().UnregisterHotKeys();
    if (Wui::COptionUI* option = hotKeyOptions_[action]) {
        if (!option->IsSelected()) option->Selected(true, false);
        option->SetText(kWaitingText);
    }
    SetHotKeyHint(kWaitingHint, kHintColor);
}

void SetupWnd::EndHotKeyCapture() {
    if (captureIndex_ == -1) return;
    const int action = captureIndex_;
    // Cleared before the option is deselected: a selectchanged that follows then finds no capture
    // of this action and does not come back here.
    captureIndex_ = -1;
    if (hotKeyOptions_[action] != nullptr) hotKeyOptions_[action]->Selected(false, true);
    // Puts the stored combination back over the waiting text.
    RefreshHotKeyButton(action);
    GetAppSettings().RegisterHotKeys();
    RefreshHotKeyHint();
}

void SetupWnd::HandleCaptureKey(WPARAM key) {
    DropCharactersOfKey(GetHWND());
    if (key == VK_BACK || key == VK_ESCAPE) {
        // Key 0 means no hot key; AssignHotKey lets it through without the modifier and duplicate
        // checks.
        AssignHotKey(captureIndex_, 0, 0);
    } else if (!IsModifierKey(static_cast<UINT>(key))) {
        // A modifier pressed alone is passed over and the field goes on waiting, so Ctrl followed
        // by A ends as Ctrl+A.
        AssignHotKey(captureIndex_, CurrentModifiers(), static_cast<UINT>(key));
    }
}

// Checks, stores and shows a combination. A refused one returns early with captureIndex_
// untouched: the field keeps waiting, the hot keys stay unregistered and the user can press
// another.
void SetupWnd::AssignHotKey(int action, UINT modifiers, UINT key) {
    if (action < 0 || action >= kHotKeyActionCount) return;
    if (key == 0) {
        modifiers = 0;
    } else {
        // Shift alone would take a plain capital letter from every program.
        if (!IsFunctionKey(key) && (modifiers & kGlobalModifiers) == 0) {
            SetHotKeyHint(L"全局快捷键至少要带一个 Ctrl / Alt / Win（F1–F24 除外）", kHintErrorColor);
            return;
        }
        for (int other = 0; other < kHotKeyActionCount; ++other) {
            // Only an exact match counts as taken: Ctrl+A and Ctrl+Shift+A can belong to two
            // actions. The action's own present combination may be chosen again.
            if (other == action || hotKeys_[other] != key || hotKeyModifiers_[other] != modifiers) continue;
            SetHotKeyHint(std::wstring(L"这个组合已经被「") + GetHotKeyActionInfo(other).displayName + L"」占用",
                          kHintErrorColor);
            return;
        }
    }
    // A hot key that cannot be stored shows, and takes effect, as the one kept.
    const bool kept = GetAppSettings().SetHotKey(action, key, modifiers);
    if (!kept) GetAppSettings().GetHotKey(action, &key, &modifiers);
    hotKeys_[action] = key;
    hotKeyModifiers_[action] = modifiers;
    // As in EndHotKeyCapture, the capture is over before the option is deselected, so a
    // notification from it starts nothing more.
    captureIndex_ = -1;
    if (hotKeyOptions_[action] != nullptr) hotKeyOptions_[action]->Selected(false, true);
    // Must run before IsHotKeyRegistered is asked below; during the capture all hot keys were
    // unregistered.
    GetAppSettings().RegisterHotKeys();
    RefreshHotKeyButton(action);
    // The output page's hint names the quick-save combination and would otherwise show the old
    // one.
    if (action == kHotKeyQuickSave) RefreshQuickSaveHint();
    if (key != 0 && !GetAppSettings().IsHotKeyRegistered(action)) {
        SetHotKeyHint(L"这个组合被其他程序占用，先记下了但暂时不生效", kHintErrorColor);
    } else {
        RefreshHotKeyHint();
    }
    if (!kept) TellSettingNotKept(GetHWND());
}

void SetupWnd::ResetHotKeys() {
    // A waiting field is closed first, so it does not stay selected while the defaults are loaded.
    EndHotKeyCapture();
    GetAppSettings().ResetHotKeys();
    LoadHotKeys();
    RefreshQuickSaveHint();
    for (int action = 0; action < kHotKeyActionCount; ++action) {
        const HotKeyActionInfo& info = GetHotKeyActionInfo(action);
        // LoadHotKeys has read the values back from the settings, so a difference from the default
        // means the reset was not kept. The first difference is enough for one message.
        if (hotKeys_[action] != info.defaultKey || hotKeyModifiers_[action] != info.defaultModifiers) {
            TellSettingNotKept(GetHWND());
            return;
        }
    }
}

// Returns true when the notification was handled here and false to let other handlers see it.
bool SetupWnd::DispatchHotKeyNotify(Wui::UINotifyRecord& record) {
    if (record.type.Equals(L"click") && record.sender == hotKeyReset_) {
        ResetHotKeys();
        return true;
    }
    const int action = HotKeyActionOf(record.sender);
    if (action == -1) return false;
    if (record.type.Equals(L"selectchanged")) {
        if (hotKeyOptions_[action]->IsSelected()) {
            // Selecting a field starts the wait and deselecting the waiting field ends it.
            // Deselecting a field that is not waiting changes nothing, which makes moving from one
            // field to another work in either order of notifications.
            BeginHotKeyCapture(action);
        } else if (action == captureIndex_) {
            EndHotKeyCapture();
        }
        return true;
    }
    if (record.type.Equals(L"killfocus")) {
        // Does nothing when a key has already been taken, since captureIndex_ is then -1.
        EndHotKeyCapture();
        return true;
    }
    return false;
}
