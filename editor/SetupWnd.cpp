/*
 * Fills the settings window from the stored settings and writes changes back as their
 * notifications arrive, with no confirming step. FindControls looks the controls up by name and
 * keeps their pointers, and the code that fills them tests for null. InitWindow loads the pages,
 * the "windowinit" notification adds the texts and the autostart switch, and Notify hands other
 * records to the dispatchers until one takes them. OpenSetupWindow keeps a single window open, and
 * the object deletes itself once its window is destroyed.
 */
#include "editor/SetupWnd.h"

#include <cwchar>

#include "app/shell/AppPaths.h"
#include "app/shell/ControlLookup.h"
#include "app/shell/DialogCentering.h"
#include "app/shell/ProgramVersion.h"
#include "app/shell/RegistryKey.h"
#include "framework/controls/UIEdit.h"
#include "framework/controls/UIOption.h"
#include "framework/controls/UIRichEdit.h"
#include "framework/core/UIDpi.h"
#include "framework/core/UISystemDialogs.h"
#include "framework/core/UITabLayout.h"

namespace {

// The index is the page number: a click on button 2 selects item 2 of mainSwitch_. The order
// therefore has to match the tabs in the layout and constants such as kOutputPage.
constexpr const wchar_t* kPageButtonNames[5] = {L"normal_button", L"hotkey_button", L"output_button",
                                                L"style_button", L"about_button"};
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The entry is found, written and deleted under this one name. After a change of name, an entry
// written earlier would stay in the registry unnoticed.
constexpr wchar_t kRunValue[] = L"Qelix";
constexpr UINT kIconGroup = 107;
constexpr uint32_t kMarletColor = 0xFF3370FF;
constexpr uint32_t kPondelColor = 0xFF07C160;

constexpr wchar_t kStatement[] =
    L"这是一个常驻系统托盘的截图工具：冻结整个桌面，框选区域或窗口，标注之后复制、保存、钉在屏幕上，"
    L"也能长截图、录制 GIF 和识别二维码。\r\n"
    L"设置保存在程序目录下的 qelix.ini 和当前用户的注册表里，每改一项立即生效。\r\n"
    L"qelix 不联网，不收集、不上传任何数据；截图只保存在你选择的位置。\r\n"
    L"本软件按原样提供，不附带任何明示或暗示的担保。";

bool IsHexDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

void Trace(const wchar_t* text) { OutputDebugStringW((std::wstring(L"[qelix] ") + text + L"\r\n").c_str()); }

}  // namespace

const wchar_t SetupWnd::kHomePage[] = L"https://qelix.example/";

// The static handle is set while ShowModal runs, so a second call in that time ends at the first
// test and only brings the window forward. IsWindow covers a handle whose window is already gone.
void OpenSetupWindow() {
    static HWND openWindow = nullptr;
    if (openWindow != nullptr && IsWindow(openWindow)) {
        Wui::BringWindowToFront(openWindow);
        return;
    }
    auto* setup = new SetupWnd();
    openWindow = SetupWnd::CreateCentred(setup);
    if (openWindow == nullptr) return;
    setup->ShowModal();
    // Only the static is touched here: setup may have deleted itself together with its window.
    openWindow = nullptr;
}

// Takes over the object. When Create fails it is deleted here and null is returned, so the caller
// must not use the pointer after that.
HWND SetupWnd::CreateCentred(SetupWnd* setup) {
    const HWND window = setup->Create(nullptr, L"设置", kWindowStyle, 0);
    if (window == nullptr) {
        delete setup;
        return nullptr;
    }
    // Set only once Create has succeeded. Were it set earlier, a window destroyed during a failing
    // Create would delete the object in OnWindowDestroyed, and the branch above would delete it
    // again.
    setup->ownedByWindow_ = true;
    // At a large scale it can be larger than its monitor's work area: the
    // pages that no longer fit scroll.
    FitWindowIntoWorkArea(window, GetOwnerMonitorWorkArea(window));
    // Centring follows the fitting, because the position depends on the final size.
    setup->CenterWindow();
    Wui::BringWindowToFront(window);
    return window;
}

// Reads six digits as RRGGBB or eight as AARRGGBB, dropping spaces, tabs and # wherever they
// stand. "#3370FF" becomes "FF3370FF" and yields 0xFF3370FF. "#3370F", as it occurs during typing,
// has 5 digits and returns false with *color untouched.
bool ParseBorderColorText(const std::wstring& text, uint32_t* color) {
    std::wstring digits;
    for (wchar_t c : text) {
        if (c != L' ' && c != L'\t' && c != L'#') digits += c;
    }
    if (digits.size() == 6) digits.insert(0, L"FF");
    if (digits.size() != 8) return false;
    // wcstoul would stop quietly at a foreign character and accept a sign or a 0x prefix, so each
    // character is checked first. Eight hex digits fill exactly 32 bits.
    for (wchar_t c : digits) {
        if (!IsHexDigit(c)) return false;
    }
    *color = static_cast<uint32_t>(std::wcstoul(digits.c_str(), nullptr, 16));
    return true;
}

// Drops the alpha and keeps leading zeros: 0xFF07C160 becomes "#07C160", which
// ParseBorderColorText reads back with alpha FF. Any other alpha is lost on that way.
std::wstring FormatBorderColorText(uint32_t color) {
    wchar_t text[16];
    swprintf(text, 16, L"#%06X", color & 0xFFFFFFu);
    return text;
}

// The leading :: picks the free function; without it the method would call itself.
std::wstring SetupWnd::GetExecutablePath() const { return ::GetExecutablePath(); }

// Only the presence of the value counts, not the path stored in it.
bool SetupWnd::IsStartWithWindows() { return RegistryKey(kRunKey, RegistryKey::kRead).HasValue(kRunValue); }

bool SetupWnd::SetStartWithWindows() {
    const std::wstring path = GetExecutablePath();
    if (path.empty()) {
        Trace(L"start with Windows: the executable's path cannot be read");
        return false;
    }
    RegistryKey run(kRunKey, RegistryKey::kCreateAndWrite);
    // The quotes keep a path with spaces together as one program name when Windows runs the entry.
    // The test above keeps an empty pair of quotes from being written.
    if (!run.WriteString(kRunValue, L"\"" + path + L"\"")) {
        Trace(L"start with Windows: the Run value cannot be written");
        return false;
    }
    return true;
}

bool SetupWnd::RemoveStartWithWindows() {
    RegistryKey run(kRunKey, RegistryKey::kWrite);
    // A key that does not open is treated as holding nothing to remove, so this counts as success.
    if (!run.IsOpen()) return true;
    if (run.DeleteValue(kRunValue)) return true;
    Trace(L"start with Windows: the Run value cannot be removed");
    return false;
}

void SetupWnd::OnWindowDestroyed(HWND window) {
    // A window closed while a field waits must not leave the hot keys off.
    if (captureIndex_ != -1) {
        captureIndex_ = -1;
        GetAppSettings().RegisterHotKeys();
    }
    WindowImplBase::OnWindowDestroyed(window);
    // This has to stay the last statement, since no member may be touched after it, and the base
    // class call before it still needs the object. Without the flag, the object belongs to whoever
    // created it.
    if (ownedByWindow_) delete this;
}

LRESULT SetupWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // While a hot key field waits, key presses go to it alone. WM_SYSKEYDOWN is included because
    // combinations with Alt arrive as that message, and returning 0 keeps them from the default
    // handling, where Alt+F4 would close the window.
    if (captureIndex_ != -1 && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
        HandleCaptureKey(wParam);
        return 0;
    }
    // After losing the activation the window no longer gets the keys, so waiting for one ends
    // here. The message still goes on to the base class.
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) EndHotKeyCapture();
    return WindowImplBase::HandleMessage(message, wParam, lParam);
}

void SetupWnd::FindControls() {
    Wui::CControlUI* root = manager_.GetRoot();
    if (root == nullptr) return;
    auto option = [root](const wchar_t* name) { return FindNamedControlAs<Wui::COptionUI>(*root, name, L"Option"); };
    auto edit = [root](const wchar_t* name) { return FindNamedControlAs<Wui::CEditUI>(*root, name, L"Edit"); };
    auto label = [root](const wchar_t* name) { return FindNamedControlAs<Wui::CLabelUI>(*root, name, L"Label"); };
    auto combo = [root](const wchar_t* name) { return FindNamedControlAs<Wui::CComboUI>(*root, name, L"Combo"); };
    auto control = [root](const wchar_t* name) { return FindNamedControl(*root, name); };

    closeButton_ = control(L"btnClose");
    mainSwitch_ = FindNamedControlAs<Wui::CTabLayoutUI>(*root, L"mainSwitch", L"TabLayout");
    for (int page = 0; page < 5; ++page) pageButtons_[page] = control(kPageButtonNames[page]);

    startWithWindows_ = option(L"start_with_windows_option");
    detectWindow_ = option(L"ui_detect_window_option");
    detectElement_ = option(L"ui_detect_element_option");

    hotKeyReset_ = control(L"hotkey_reset");
    hotKeyHint_ = label(L"hotkey_hint");
    // The position in this table is the action number that indexes hotKeyOptions_, so a new action
    // needs its name at the matching place. With too few names the last entries would be null.
    static constexpr const wchar_t* kHotKeyNames[kHotKeyActionCount] = {
        L"hk_capture", L"hk_pin", L"hk_scroll", L"hk_gif", L"hk_qr", L"hk_open", L"hk_setup", L"hk_quit",
        L"hk_quicksave"};
    for (int action = 0; action < kHotKeyActionCount; ++action) hotKeyOptions_[action] = option(kHotKeyNames[action]);

    version_ = control(L"version");
    publicDate_ = control(L"public_date");
    site_ = control(L"site");
    statement_ = FindNamedControlAs<Wui::CRichEditUI>(*root, L"statement", L"RichEdit");

    saveToClipboard_ = option(L"save_to_clipboard_option");
    clipFormat_ = combo(L"output_clip_format");
    clipAsFile_ = option(L"output_clip_as_file");
    saveAsName_ = edit(L"output_saveas_name");
    saveAsFormat_ = combo(L"output_saveas_format");
    saveAsPreview_ = label(L"output_saveas_preview");
    autoSaveEnabled_ = option(L"output_autosave_enabled");
    autoSavePath_ = edit(L"output_autosave_path");
    autoSaveName_ = edit(L"output_autosave_name");
    autoSaveFormat_ = combo(L"output_autosave_format");
    autoSavePreview_ = label(L"output_autosave_preview");
    autoSaveChange_ = control(L"output_autosave_change");
    autoSaveOpen_ = control(L"output_autosave_open");
    quickSavePath_ = edit(L"output_quicksave_path");
    quickSaveName_ = edit(L"output_quicksave_name");
    quickSaveFormat_ = combo(L"output_quicksave_format");
    quickSavePreview_ = label(L"output_quicksave_preview");
    quickSaveHint_ = label(L"output_quicksave_hint");
    quickSaveChange_ = control(L"output_quicksave_change");
    quickSaveOpen_ = control(L"output_quicksave_open");
    variableHelp_ = control(L"output_var_help");
    outputReset_ = control(L"output_reset");
    variableHelpPanel_ = control(L"output_var_help_panel");

    clipBorderEdit_ = edit(L"clip_border_edit");
    magnifierBorderEdit_ = edit(L"magnifier_border_edit");
    clipColorSwatch_ = control(L"clip_color_swatch");
    magnifierColorSwatch_ = control(L"magnifier_color_swatch");
    marletStyleButton_ = control(L"marlet_style_button");
    pondelStyleButton_ = control(L"pondel_style_button");
}

void SetupWnd::InitWindow() {
    SetIcon(kIconGroup);
    SetWindowTextW(GetHWND(), L"设置");
    manager_.SetDpi(Wui::CUIDpi::GetMainMonitorDpi());
    // The lookup comes ahead of the page setup below, which works through the members it sets.
    FindControls();
    SetStatementLineSpacing();
    if (mainSwitch_ != nullptr) mainSwitch_->SelectItem(kGeneralPage);
    if (saveToClipboard_ != nullptr) {
        // The option shows this false if the getter stores nothing.
        bool copyAfterSave = false;
        GetAppSettings().GetAutoSaveClipboard(&copyAfterSave);
        saveToClipboard_->Selected(copyAfterSave, true);
    }
    // With the notification the detection value is written back at once.
    Wui::COptionUI* detection = GetAppSettings().GetDetectElement() ? detectElement_ : detectWindow_;
    if (detection != nullptr) detection->Selected(true, true);
    InitAppearancePage();
    LoadHotKeys();
    InitOutputPage();
}

void SetupWnd::OnWindowInit() {
    LoadHotKeys();
    // Selected with the notification: an existing value is rewritten with
    // this executable's path.
    if (startWithWindows_ != nullptr) startWithWindows_->Selected(IsStartWithWindows(), true);
    if (version_ != nullptr) {
        wchar_t text[64];
        // %hs reads kProgramVersion as a narrow string inside the wide format.
        swprintf(text, 64, L"版本号:%hs", kProgramVersion);
        version_->SetText(text);
    }
    if (publicDate_ != nullptr) publicDate_->SetText((std::wstring(L"发布时间：") + kReleaseDate).c_str());
    if (statement_ != nullptr) {
        statement_->SetText(kStatement);
        // InitWindow has set the spacing already, but before this text was there; it is applied
        // again so that the new paragraphs get it.
        SetStatementLineSpacing();
    }
}

void SetupWnd::SetStatementLineSpacing() {
    if (statement_ == nullptr) return;
    PARAFORMAT2 format{};
    format.cbSize = sizeof format;
    // The mask limits the call to the line spacing, so the zeros in the other fields change
    // nothing. The value 30 below gives 30 / 20 = 1.5 lines.
    format.dwMask = PFM_LINESPACING;
    format.bLineSpacingRule = 5;  // dyLineSpacing / 20 lines
    format.dyLineSpacing = 30;
    statement_->SetParaFormat(format);
}

void SetupWnd::InitAppearancePage() {
    // Both variables start at the default colour, which is what the page shows if a getter stores
    // nothing.
    DWORD frameColor = kDefaultFrameColor;
    DWORD magnifierColor = kDefaultFrameColor;
    GetAppSettings().GetClipBorderColor(&frameColor);
    GetAppSettings().GetMagnifierBorderColor(&magnifierColor);
    ShowBorderColorTexts(frameColor, magnifierColor);
    ShowBorderSwatches(frameColor, magnifierColor);
}

void SetupWnd::ShowBorderColorTexts(uint32_t frameColor, uint32_t magnifierColor) {
    if (clipBorderEdit_ != nullptr) clipBorderEdit_->SetText(FormatBorderColorText(frameColor).c_str());
    if (magnifierBorderEdit_ != nullptr) magnifierBorderEdit_->SetText(FormatBorderColorText(magnifierColor).c_str());
}

void SetupWnd::ShowBorderSwatches(uint32_t frameColor, uint32_t magnifierColor) {
    if (clipColorSwatch_ != nullptr) clipColorSwatch_->SetBackgroundColor(frameColor);
    if (magnifierColorSwatch_ != nullptr) magnifierColorSwatch_->SetBackgroundColor(magnifierColor);
}

// Stores both colours each time, so a caller that changes one must pass the current value of the
// other. The edit fields are left alone, because OnBorderColorTextChanged comes through here
// during typing and a rewritten text would get in the user's way.
void SetupWnd::ApplyBorderColors(uint32_t frameColor, uint32_t magnifierColor) {
    ShowBorderSwatches(frameColor, magnifierColor);
    GetAppSettings().SetClipBorderColor(frameColor);
    GetAppSettings().SetMagnifierBorderColor(magnifierColor);
}

void SetupWnd::OnBorderColorTextChanged() {
    if (clipBorderEdit_ == nullptr || magnifierBorderEdit_ == nullptr) return;
    uint32_t frameColor = 0, magnifierColor = 0;
    // Both fields must hold a complete colour before anything is stored. While one reads "#3370F",
    // a valid change in the other waits too, and both are applied once the two texts can be read.
    if (ParseBorderColorText(clipBorderEdit_->GetText().GetData(), &frameColor) &&
        ParseBorderColorText(magnifierBorderEdit_->GetText().GetData(), &magnifierColor)) {
        ApplyBorderColors(frameColor, magnifierColor);
    }
}

// For colours that do not come from the edit fields, such as those of the style buttons: the texts
// have to be set here, since ApplyBorderColors leaves them as they are.
void SetupWnd::SetBorderColors(uint32_t frameColor, uint32_t magnifierColor) {
    ShowBorderColorTexts(frameColor, magnifierColor);
    ApplyBorderColors(frameColor, magnifierColor);
}

// Runs only when startWithWindows_ is the sender, so the pointer is not null here. After a failed
// write the switch goes back without a notification, which would otherwise lead here again and
// into the removal branch.
void SetupWnd::OnStartWithWindowsChanged() {
    if (!startWithWindows_->IsSelected()) {
        RemoveStartWithWindows();
    } else if (!SetStartWithWindows()) {
        // The switch shows what the registry holds: nothing was written.
        startWithWindows_->Selected(false, false);
    }
}

void SetupWnd::OnDetectionChanged(Wui::COptionUI* sender) {
    // A report from an option that is now off is ignored, so the one that is on decides:
    // detectElement_ stores true, detectWindow_ stores false.
    if (sender->IsSelected()) GetAppSettings().SetDetectElement(sender == detectElement_);
}

void SetupWnd::OnTabSelected(int page) {
    // The variable help goes with the output page and is put away when another page is selected.
    if (page != kOutputPage) HideVariableHelp();
    if (page == kAboutPage) SetStatementLineSpacing();
}

void SetupWnd::Notify(Wui::UINotifyRecord& record) {
    // Handled ahead of the sender test, so it also works for a record without a sender.
    if (record.type.Equals(L"windowinit")) {
        OnWindowInit();
        return;
    }
    // The dispatchers compare the sender with control members, and the member of a control that
    // was not found is null. A null sender would match it and set off its action.
    if (record.sender == nullptr) return;
    // The first dispatcher to return true ends the search, so each must return false for a record
    // it does not know.
    if (DispatchGeneralNotify(record) || DispatchHotKeyNotify(record)) return;
    DispatchOutputNotify(record);
}

bool SetupWnd::DispatchGeneralNotify(Wui::UINotifyRecord& record) {
    Wui::CControlUI* sender = record.sender;
    if (record.type.Equals(L"click")) {
        if (sender == closeButton_) {
            Close(1);
        } else if (sender == site_) {
            Wui::SystemDialogs().ShellOpen(kHomePage, nullptr);
        } else if (sender == marletStyleButton_) {
            SetBorderColors(kMarletColor, kMarletColor);
        } else if (sender == pondelStyleButton_) {
            SetBorderColors(kPondelColor, kPondelColor);
        } else {
            for (int page = 0; page < 5; ++page) {
                if (sender != pageButtons_[page]) continue;
                // The click counts as handled even when there is no mainSwitch_ to turn.
                if (mainSwitch_ != nullptr) mainSwitch_->SelectItem(page);
                return true;
            }
            // Not a control of this group: false lets the click go on to the hot key and output
            // dispatchers.
            return false;
        }
        return true;
    }
    // Either field leads to the same handler, since it reads both texts anyway.
    if (record.type.Equals(L"textchanged") && (sender == clipBorderEdit_ || sender == magnifierBorderEdit_)) {
        OnBorderColorTextChanged();
        return true;
    }
    if (record.type.Equals(L"selectchanged")) {
        if (sender == startWithWindows_) {
            OnStartWithWindowsChanged();
        } else if (sender == detectWindow_ || sender == detectElement_) {
            // The comparison above proves that the sender is one of the two option members, which
            // makes the cast valid.
            OnDetectionChanged(static_cast<Wui::COptionUI*>(sender));
        } else {
            return false;
        }
        return true;
    }
    if (record.type.Equals(L"tabselect") && sender == mainSwitch_) {
        // wParam carries the index of the selected page, which OnTabSelected compares with the
        // page constants.
        OnTabSelected(static_cast<int>(record.wParam));
        return true;
    }
    return false;
}
