#pragma once
// The settings window: a column of page options on the left switches five
// pages (general, hot keys, output, appearance, about). Every change is
// stored at once through AppSettings and OutputSettings; there is no OK
// button. OpenSetupWindow runs it modally, one at a time.
//
// The object deletes itself when its window is destroyed. While a hot-key field waits for a
// key every global hot key of the process is unregistered; the wait ends,
// and the hot keys are registered again on the owner window AppSettings
// knows (the main window), when a key is taken, when the field loses the
// focus, when the window is deactivated and when it goes.
#include <windows.h>

#include <cstdint>
#include <string>

#include "app/shell/AppSettings.h"
#include "framework/core/UIWindowImplBase.h"

namespace Wui {
class CComboUI;
class CControlUI;
class CEditUI;
class CLabelUI;
class COptionUI;
class CRichEditUI;
class CTabLayoutUI;
}  // namespace Wui

// A colour text as the appearance page takes it: tabs, blanks and "#" are
// dropped; six hexadecimal digits are an opaque RRGGBB, eight an AARRGGBB.
// False for anything else.
bool ParseBorderColorText(const std::wstring& text, uint32_t* color);
// "#RRGGBB" of the colour's low 24 bits.
std::wstring FormatBorderColorText(uint32_t color);

// Opens the settings window and returns when it has closed; while one is
// open a second call only brings that one to the front (restored when
// minimised) and returns at once.
void OpenSetupWindow();

class SetupWnd : public Wui::WindowImplBase {
public:
    static constexpr DWORD kWindowStyle =
        WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;

    enum Page { kGeneralPage = 0, kHotKeyPage = 1, kOutputPage = 2, kAppearancePage = 3, kAboutPage = 4 };
    enum SaveKind { kAutoSave = 0, kQuickSave = 1 };

    static constexpr uint32_t kHintColor = 0xFF8F959E;
    static constexpr uint32_t kHintErrorColor = 0xFFE24B4A;
    // The home page the about page's link opens.
    static const wchar_t kHomePage[];

    SetupWnd() = default;

    // Creates the window of a new object, shown and centred on its monitor
    // (and no larger than the monitor's work area);
    // the object then belongs to its window. Null, with the object deleted,
    // when the window cannot be made.
    static HWND CreateCentred(SetupWnd* setup);

    const wchar_t* GetWindowClassName() const override { return L"SetupWnd"; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnWindowDestroyed(HWND window) override;
    void InitWindow() override;
    Wui::CUIString GetSkinFile() override { return L"setup_wnd.xml"; }
    void Notify(Wui::UINotifyRecord& record) override;

    // Start with Windows: the value "Qelix" under the current user's Run key.
    static bool IsStartWithWindows();
    // Writes the quoted executable path; false, with the value left as it
    // was, when the path cannot be read or the value not written.
    bool SetStartWithWindows();
    static bool RemoveStartWithWindows();

    // Appearance page.
    void OnBorderColorTextChanged();
    void SetBorderColors(uint32_t frameColor, uint32_t magnifierColor);

    // Hot-key page. "Ctrl+Shift+Alt+Win+" as far as the modifiers hold
    // them, then the key: F1..F24, a digit or letter, "Space", else
    // "VK<code>"; "无" for key 0.
    static std::wstring FormatHotKey(UINT modifiers, UINT key);
    void LoadHotKeys();
    void RefreshHotKeyButton(int action);
    void RefreshHotKeyHint();
    void BeginHotKeyCapture(int action);
    void EndHotKeyCapture();
    void AssignHotKey(int action, UINT modifiers, UINT key);
    void ResetHotKeys();
    // The action whose field waits for a key, or -1.
    int GetCaptureIndex() const { return captureIndex_; }

    // Output page.
    void InitOutputPage();
    void SizeFormatCombos();
    void LoadOutputPage();
    void SaveOutputPage();
    void UpdateNamePreview();
    void ChooseFolder(SaveKind kind);
    void OpenFolder(SaveKind kind);
    void ToggleVariableHelp();
    void ResetOutputSettings();
    // Tells the user that a change could not be stored and shows the page
    // (and copy-after-save) as the store keeps them.
    void ReportOutputNotKept();

protected:
    // The path the Run value starts; empty when it cannot be read.
    virtual std::wstring GetExecutablePath() const;

private:
    void FindControls();
    void InitAppearancePage();
    void ShowBorderColorTexts(uint32_t frameColor, uint32_t magnifierColor);
    void ShowBorderSwatches(uint32_t frameColor, uint32_t magnifierColor);
    // Shows the colours in the swatches and stores them.
    void ApplyBorderColors(uint32_t frameColor, uint32_t magnifierColor);
    void OnWindowInit();
    void OnTabSelected(int page);
    void OnStartWithWindowsChanged();
    void OnDetectionChanged(Wui::COptionUI* sender);
    bool DispatchGeneralNotify(Wui::UINotifyRecord& record);
    bool DispatchHotKeyNotify(Wui::UINotifyRecord& record);
    bool DispatchOutputNotify(Wui::UINotifyRecord& record);
    void HandleCaptureKey(WPARAM key);
    void RefreshQuickSaveHint();
    // The hot-key field's action, or -1 for any other control.
    int HotKeyActionOf(Wui::CControlUI* control) const;
    void SetHotKeyHint(const std::wstring& text, uint32_t color);
    void HideVariableHelp();
    void SetStatementLineSpacing();
    std::wstring NamePreview(Wui::CEditUI* folder, Wui::CEditUI* name, Wui::CComboUI* format,
                             const SYSTEMTIME& now) const;

    // Window and pages.
    Wui::CControlUI* closeButton_ = nullptr;
    Wui::CTabLayoutUI* mainSwitch_ = nullptr;
    Wui::CControlUI* pageButtons_[5] = {};
    // General page.
    Wui::COptionUI* startWithWindows_ = nullptr;
    Wui::COptionUI* detectWindow_ = nullptr;
    Wui::COptionUI* detectElement_ = nullptr;
    // Hot-key page.
    Wui::CControlUI* hotKeyReset_ = nullptr;
    Wui::CLabelUI* hotKeyHint_ = nullptr;
    Wui::COptionUI* hotKeyOptions_[kHotKeyActionCount] = {};
    UINT hotKeys_[kHotKeyActionCount] = {};
    UINT hotKeyModifiers_[kHotKeyActionCount] = {};
    int captureIndex_ = -1;
    // About page.
    Wui::CControlUI* version_ = nullptr;
    Wui::CControlUI* publicDate_ = nullptr;
    Wui::CControlUI* site_ = nullptr;
    Wui::CRichEditUI* statement_ = nullptr;
    // Output page.
    Wui::COptionUI* saveToClipboard_ = nullptr;
    Wui::CComboUI* clipFormat_ = nullptr;
    Wui::COptionUI* clipAsFile_ = nullptr;
    Wui::CEditUI* saveAsName_ = nullptr;
    Wui::CComboUI* saveAsFormat_ = nullptr;
    Wui::CLabelUI* saveAsPreview_ = nullptr;
    Wui::COptionUI* autoSaveEnabled_ = nullptr;
    Wui::CEditUI* autoSavePath_ = nullptr;
    Wui::CEditUI* autoSaveName_ = nullptr;
    Wui::CComboUI* autoSaveFormat_ = nullptr;
    Wui::CLabelUI* autoSavePreview_ = nullptr;
    Wui::CControlUI* autoSaveChange_ = nullptr;
    Wui::CControlUI* autoSaveOpen_ = nullptr;
    Wui::CEditUI* quickSavePath_ = nullptr;
    Wui::CEditUI* quickSaveName_ = nullptr;
    Wui::CComboUI* quickSaveFormat_ = nullptr;
    Wui::CLabelUI* quickSavePreview_ = nullptr;
    Wui::CLabelUI* quickSaveHint_ = nullptr;
    Wui::CControlUI* quickSaveChange_ = nullptr;
    Wui::CControlUI* quickSaveOpen_ = nullptr;
    Wui::CControlUI* variableHelp_ = nullptr;
    Wui::CControlUI* outputReset_ = nullptr;
    Wui::CControlUI* variableHelpPanel_ = nullptr;
    bool loading_ = false;
    // Appearance page.
    Wui::CEditUI* clipBorderEdit_ = nullptr;
    Wui::CEditUI* magnifierBorderEdit_ = nullptr;
    Wui::CControlUI* clipColorSwatch_ = nullptr;
    Wui::CControlUI* magnifierColorSwatch_ = nullptr;
    Wui::CControlUI* marletStyleButton_ = nullptr;
    Wui::CControlUI* pondelStyleButton_ = nullptr;

    // Set once Create has succeeded: a window that goes while it is being
    // created leaves the object to CreateCentred.
    bool ownedByWindow_ = false;
};
