#pragma once
// The process-wide settings: the nine global hot keys and their
// registration, copy after saving, the mosaic choices, the watermark, the
// overlay's frame colours, element detection and the first-run values.
// Nothing is cached but the registration state: every value is read afresh
// from "qelix.ini" beside the executable while that file exists and holds
// it, and from the registry key HKEY_CURRENT_USER\Qelix otherwise.
#include <windows.h>

#include <cstdint>
#include <string>

enum HotKeyAction {
    kHotKeyCapture = 0,
    kHotKeyPin = 1,
    kHotKeyScrollingCapture = 2,
    kHotKeyGifRecording = 3,
    kHotKeyQrRecognition = 4,
    kHotKeyOpenFile = 5,
    kHotKeySettings = 6,
    kHotKeyQuit = 7,
    kHotKeyQuickSave = 8,
    kHotKeyActionCount = 9,
};

struct HotKeyActionInfo {
    const wchar_t* displayName;
    UINT defaultKey;        // virtual-key code; 0 = no hot key
    UINT defaultModifiers;  // MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8
};

// The row of an action; an action outside 0..8 gives the row of 0.
const HotKeyActionInfo& GetHotKeyActionInfo(int action);

struct WatermarkSettings {
    bool enabled = false;
    std::wstring text;
    int opacity = 50;       // 0..100
    int colorIndex = 0;     // 0..7, 7 = the custom colour
    uint32_t customColor = 0xFF7B61FF;
    int position = 0;       // 0..7
};

class AppSettings {
public:
    AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // False only for an action outside 0..8; otherwise the stored hot key,
    // or the default.
    bool GetHotKey(int action, UINT* key, UINT* modifiers) const;
    // Writes the ini file (creating it) and the registry; true when the hot
    // key reads back as given.
    bool SetHotKey(int action, UINT key, UINT modifiers);
    // Stores the defaults of all nine actions and registers them again;
    // answers the number of failed registrations.
    int ResetHotKeys();

    void SetOwnerWindow(HWND window) { owner_ = window; }
    // Unregisters what is registered, writes the first-run values and
    // registers every hot key with a key on the owner window (id = base +
    // action). Answers the number of failed registrations, 9 without an
    // owner window.
    int RegisterHotKeys();
    void UnregisterHotKeys();
    bool IsHotKeyRegistered(int action) const;
    // The action of a WM_HOTKEY id, or -1 for an id that is not registered.
    int GetActionOfHotKeyId(int id) const;
    int GetHotKeyIdBase() const { return hotKeyIdBase_; }

    // Getters answer false and leave the caller's value when no store holds
    // one. The setters of copy-after-save and the mosaic values answer
    // whether the value reads back as written (the ini file is read first);
    // the others whether the registry took it.
    bool GetAutoSaveClipboard(bool* flag) const;
    bool SetAutoSaveClipboard(bool flag);
    bool GetMosaicAlgorithm(int* value) const;
    bool GetMosaicType(int* value) const;
    bool SetMosaicAlgorithm(int value);
    bool SetMosaicType(int value);
    bool GetClipBorderColor(DWORD* color) const;
    bool GetMagnifierBorderColor(DWORD* color) const;
    bool SetClipBorderColor(DWORD color);
    bool SetMagnifierBorderColor(DWORD color);
    bool GetDetectElement() const;
    bool SetDetectElement(bool on);

    // The watermark lives in the ini file only. Loading always clears the
    // enabled flag and fills the rest only when a text is stored; saving
    // never stores the flag.
    bool LoadWatermark(WatermarkSettings* record) const;
    bool SaveWatermark(const WatermarkSettings& record);

    // Whether the ini file is there, which makes it the first store.
    bool IsIniMode() const;

private:
    bool ReadIniOrRegistryInt(const wchar_t* section, const wchar_t* subkey, const wchar_t* name, int* value) const;
    bool WriteIniAndRegistryInt(const wchar_t* section, const wchar_t* subkey, const wchar_t* name, int value);
    // Each false when its stores hold no hot key or one outside what
    // RegisterHotKey takes.
    bool ReadIniHotKey(int action, UINT* key, UINT* modifiers) const;
    bool ReadLegacyCaptureKey(UINT* key, UINT* modifiers) const;
    void WriteFirstRunValues();

    int hotKeyIdBase_;
    std::wstring iniPath_;
    HWND owner_ = nullptr;
    bool registered_[kHotKeyActionCount] = {};
};

// What the program says when a change the user made cannot be stored.
constexpr wchar_t kSettingNotKeptText[] =
    L"这项设置没能保存：设置文件 qelix.ini 写不进去（可能太大、只读或磁盘已满），下次启动时不会保留这次的改动。";

// Tells the user, in a message box over the window, that a change was not
// kept.
void TellSettingNotKept(HWND owner);

// Stores the watermark a window's bar has changed (a record equal to the
// stored one is left as it is). Only the first change the ini file cannot
// take is told (`told` remembers it for the window): the text is stored at
// each keystroke. Without an ini file there is nothing to tell.
void KeepWatermark(HWND owner, const WatermarkSettings& record, bool* told);

// The single object, made on first use.
AppSettings& GetAppSettings();

// The colour of selection frames and handles, and of the loupe's frame and
// cross-hair, until the user picks others ("ClipBorder", "MagnifierBorder").
constexpr DWORD kDefaultFrameColor = 0xFF00A200;

// The colour of selection frames and handles: the stored "ClipBorder", or
// the default.
DWORD GetSelectionFrameColor();
