/*
 * Keeps the program's settings in two stores, the ini file beside the executable and the registry,
 * and registers the hot keys with Windows. Hot keys, clipboard saving and the mosaic values are
 * looked up in the ini file first, then in the registry; their setters write and then read back,
 * so the answer tells what later reads will find. Colours and element detection live in the
 * registry only, the watermark in the ini file only. RegisterHotKeys turns the stored combinations
 * into live ones, and GetActionOfHotKeyId leads from the id of a pressed key back to its action.
 * GetAppSettings hands out the one shared object.
 */
#include "app/shell/AppSettings.h"

#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cwchar>

#include "app/shell/AppPaths.h"
#include "app/shell/IniFile.h"
#include "app/shell/RegistryKey.h"
#include "framework/core/UISystemDialogs.h"

namespace {

// The position in this table is the action number, which is also part of the stored names
// (Action0, Action1 and so on): reordering the rows would attach stored hot keys to other actions.
// A default key of 0 means no hot key.
const HotKeyActionInfo kHotKeyActions[kHotKeyActionCount] = {
    {L"抓取截图", 'X', MOD_ALT},
    {L"钉住选区", 'D', MOD_CONTROL | MOD_ALT},
    {L"长截图", 'L', MOD_CONTROL | MOD_ALT},
    {L"录制 GIF", 'G', MOD_CONTROL | MOD_ALT},
    {L"二维码识别", 'Q', MOD_CONTROL | MOD_ALT},
    {L"打开文件", 'O', MOD_CONTROL | MOD_ALT},
    {L"打开设置", 'S', MOD_CONTROL | MOD_ALT},
    {L"退出程序", 0, 0},
    {L"快速保存", 0, 0},
};

constexpr UINT kLegacyCaptureKey = 'X';
constexpr UINT kLegacyCaptureModifiers = MOD_ALT;
constexpr size_t kIniValueUnits = 1023;
constexpr UINT kLastVirtualKey = 0xFE;
// The four bits together make 15, so a flag such as MOD_NOREPEAT (0x4000) in a stored value makes
// the whole combination invalid.
constexpr UINT kHotKeyModifierBits = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

const wchar_t kHotKeysKey[] = L"Qelix\\HotKeys";
const wchar_t kLegacyHotKeyKey[] = L"Qelix\\Hotkey\\000000";
const wchar_t kAutoSaveKey[] = L"Qelix\\AutoSave";
const wchar_t kAutoSaveClipboardKey[] = L"Qelix\\AutoSaveClipboard";
const wchar_t kMosaicKey[] = L"Qelix\\Mosaic";
const wchar_t kUiStyleKey[] = L"Qelix\\UiStyle";

bool IsAction(int action) { return action >= 0 && action < kHotKeyActionCount; }

// The longest text made here, two 32-bit numbers and a comma, takes 21 units; a longer format
// needs a larger buffer.
std::wstring Format(const wchar_t* format, ...) {
    wchar_t text[64];
    va_list arguments;
    va_start(arguments, format);
    vswprintf(text, sizeof text / sizeof text[0], format, arguments);
    va_end(arguments);
    return text;
}

// The unsigned decimal number at the start of the text, after optional
// blanks; false without a digit there or beyond 32 bits.
bool ReadUnsigned(const std::wstring& text, UINT* value) {
    const size_t start = text.find_first_not_of(L" \t");
    // The digit test also keeps out a minus sign, which wcstoull would accept and wrap round to a
    // huge positive number.
    if (start == std::wstring::npos || text[start] < L'0' || text[start] > L'9') return false;
    // wcstoull sets errno only on overflow and never clears it, so an old ERANGE would otherwise
    // reject a good number.
    errno = 0;
    const unsigned long long number = std::wcstoull(text.c_str() + start, nullptr, 10);
    if (errno == ERANGE || number > UINT_MAX) return false;
    *value = static_cast<UINT>(number);
    return true;
}

// A combination RegisterHotKey can take: a virtual-key code (0: none) and
// the bits of the four modifiers.
bool IsHotKeyInRange(UINT key, UINT modifiers) {
    return key <= kLastVirtualKey && (modifiers & ~kHotKeyModifierBits) == 0;
}

// The hot key of two texts that start with its key and its modifiers;
// false for anything else and for a combination out of range.
bool ParseHotKey(const std::wstring& keyText, const std::wstring& modifiersText, UINT* key, UINT* modifiers) {
    UINT parsedKey = 0, parsedModifiers = 0;
    // Both numbers are checked before either result is written, so a failure leaves the caller's
    // values as they were.
    if (!ReadUnsigned(keyText, &parsedKey) || !ReadUnsigned(modifiersText, &parsedModifiers) ||
        !IsHotKeyInRange(parsedKey, parsedModifiers)) {
        return false;
    }
    *key = parsedKey;
    *modifiers = parsedModifiers;
    return true;
}

// The hot key of two values of a registry key; false when either is
// missing or the combination is out of range.
bool ReadRegistryHotKey(const wchar_t* subkey, const std::wstring& keyName, const std::wstring& modifiersName,
                        UINT* key, UINT* modifiers) {
    RegistryKey stored(subkey, RegistryKey::kRead);
    DWORD storedKey = 0, storedModifiers = 0;
    if (!stored.ReadDword(keyName.c_str(), &storedKey) || !stored.ReadDword(modifiersName.c_str(), &storedModifiers) ||
        !IsHotKeyInRange(storedKey, storedModifiers)) {
        return false;
    }
    *key = storedKey;
    *modifiers = storedModifiers;
    return true;
}

// Unlike ReadUnsigned this never fails: a text without digits gives 0. A minus sign wraps round,
// and the caller's cast to int brings the negative number back.
UINT LeadingUnsigned(const std::wstring& text, int base = 10) {
    return static_cast<UINT>(std::wcstoul(text.c_str(), nullptr, base));
}

// A text that starts with a signed decimal number within 32 bits.
bool ParseInt(const std::wstring& text, int* value) {
    wchar_t* end = nullptr;
    errno = 0;
    const long long number = std::wcstoll(text.c_str(), &end, 10);
    // An end still at the start means no digits were found. Text after the number is ignored, so
    // "12px" reads as 12, while 2147483648 is refused.
    if (end == text.c_str() || errno == ERANGE || number < INT_MIN || number > INT_MAX) return false;
    *value = static_cast<int>(number);
    return true;
}

bool ReadRegistryDword(const wchar_t* subkey, const wchar_t* name, DWORD* value) {
    return RegistryKey(subkey, RegistryKey::kRead).ReadDword(name, value);
}

bool WriteRegistryDword(const wchar_t* subkey, const wchar_t* name, DWORD value) {
    return RegistryKey(subkey, RegistryKey::kCreateAndWrite).WriteDword(name, value);
}

}  // namespace

const HotKeyActionInfo& GetHotKeyActionInfo(int action) {
    return kHotKeyActions[IsAction(action) ? action : 0];
}

AppSettings::AppSettings() : iniPath_(GetIniFilePath()) {
    const ATOM atom = GlobalAddAtomW(L"QelixHotKey");
    // Global atoms of strings run from 0xC000 to 0xFFFF, so the base falls between 0 and 0x3FFF,
    // and the base plus an action stays inside the range Windows leaves to programs for hot key
    // ids (up to 0xBFFF). Should the atom fail, the base is 0.
    hotKeyIdBase_ = atom >= 0xC000 ? atom - 0xC000 : 0;
}

// Looked up anew on each call: an ini file created or removed while the program runs changes which
// store counts from then on.
bool AppSettings::IsIniMode() const { return FileExists(iniPath_); }

// Answers false only for an unknown action, leaving the results untouched; with nothing usable
// stored it gives the default and still answers true.
bool AppSettings::GetHotKey(int action, UINT* key, UINT* modifiers) const {
    if (!IsAction(action)) return false;
    *key = kHotKeyActions[action].defaultKey;
    *modifiers = kHotKeyActions[action].defaultModifiers;
    UINT storedKey = 0, storedModifiers = 0;
    // The first store with a valid combination wins. A stored key of 0 counts in the first two,
    // being how a hot key is switched off, but not in the legacy entry, where it leaves the
    // default in force.
    if (ReadIniHotKey(action, &storedKey, &storedModifiers) ||
        ReadRegistryHotKey(kHotKeysKey, Format(L"Action%dVk", action), Format(L"Action%dMods", action), &storedKey,
                           &storedModifiers) ||
        (action == kHotKeyCapture && ReadLegacyCaptureKey(&storedKey, &storedModifiers) && storedKey != 0)) {
        *key = storedKey;
        *modifiers = storedModifiers;
    }
    return true;
}

bool AppSettings::ReadIniHotKey(int action, UINT* key, UINT* modifiers) const {
    if (!IsIniMode()) return false;
    const std::wstring text = ReadIniString(iniPath_, L"HotKeys", Format(L"Action%d", action).c_str(), 63);
    // Ctrl+Alt+D is stored as "68,3": key 68, modifiers 2 + 1. Without a comma the entry counts as
    // missing and the registry is asked.
    const size_t comma = text.find(L',');
    return comma != std::wstring::npos && ParseHotKey(text.substr(0, comma), text.substr(comma + 1), key, modifiers);
}

// The older form of the capture key, with separate entries for key and modifiers. It is asked
// last, so anything valid under the current names overrides it.
bool AppSettings::ReadLegacyCaptureKey(UINT* key, UINT* modifiers) const {
    return (IsIniMode() && ParseHotKey(ReadIniString(iniPath_, L"HotKey", L"Key", kIniValueUnits),
                                       ReadIniString(iniPath_, L"HotKey", L"Modifiers", kIniValueUnits), key,
                                       modifiers)) ||
           ReadRegistryHotKey(kLegacyHotKeyKey, L"Virtual Key", L"Key Modifiers", key, modifiers);
}

bool AppSettings::SetHotKey(int action, UINT key, UINT modifiers) {
    if (!IsAction(action)) return false;
    // Either store may refuse; what counts is what the next read finds (the
    // ini file first, while it holds a hot key).
    WriteIniString(iniPath_, L"HotKeys", Format(L"Action%d", action).c_str(), Format(L"%u,%u", key, modifiers).c_str());
    RegistryKey hotKeys(kHotKeysKey, RegistryKey::kCreateAndWrite);
    hotKeys.WriteDword(Format(L"Action%dVk", action).c_str(), key);
    hotKeys.WriteDword(Format(L"Action%dMods", action).c_str(), modifiers);
    UINT storedKey = 0, storedModifiers = 0;
    // Reading back also catches a combination out of range: a key of 300 is written, but the read
    // skips it and finds another value, so the answer is false. The earlier setting has been
    // overwritten by then.
    return GetHotKey(action, &storedKey, &storedModifiers) && storedKey == key && storedModifiers == modifiers;
}

// Writes the defaults out rather than removing the entries, so that they override a legacy capture
// key. The answer is the number of hot keys that could not be registered.
int AppSettings::ResetHotKeys() {
    for (int action = 0; action < kHotKeyActionCount; ++action) {
        SetHotKey(action, kHotKeyActions[action].defaultKey, kHotKeyActions[action].defaultModifiers);
    }
    return RegisterHotKeys();
}

// The old registrations go first, since a changed combination would otherwise stay live and an
// unchanged one would be refused as already taken. Call this after any change of a hot key, as
// SetHotKey only stores it.
int AppSettings::RegisterHotKeys() {
    UnregisterHotKeys();
    WriteFirstRunValues();
    // Without a window nothing can be registered, which is answered as if every action had failed;
    // the first-run values are written even so.
    if (!owner_) return kHotKeyActionCount;
    int failures = 0;
    for (int action = 0; action < kHotKeyActionCount; ++action) {
        UINT key = 0, modifiers = 0;
        GetHotKey(action, &key, &modifiers);
        // An action without a key is skipped and does not count as a failure.
        if (key == 0) continue;
        if (RegisterHotKey(owner_, hotKeyIdBase_ + action, modifiers, key)) {
            registered_[action] = true;
        } else {
            ++failures;
        }
    }
    return failures;
}

// Windows knows a hot key by its window and id together, so owner_ must still be the window the
// keys were registered for. The flags limit the release to registrations that succeeded.
void AppSettings::UnregisterHotKeys() {
    if (!owner_) return;
    for (int action = 0; action < kHotKeyActionCount; ++action) {
        if (!registered_[action]) continue;
        UnregisterHotKey(owner_, hotKeyIdBase_ + action);
        registered_[action] = false;
    }
}

bool AppSettings::IsHotKeyRegistered(int action) const { return IsAction(action) && registered_[action]; }

int AppSettings::GetActionOfHotKeyId(int id) const {
    const int action = id - hotKeyIdBase_;
    // With a base of 100, id 103 is action 3. Ids outside the table, and those of hot keys
    // released meanwhile, give -1.
    return IsHotKeyRegistered(action) ? action : -1;
}

// Fills in starting values where a store has none; registry keys that already exist are left as
// they are. If the legacy hot key cannot be written, the automatic saving values are not attempted
// either.
void AppSettings::WriteFirstRunValues() {
    if (!RegistryKey(kLegacyHotKeyKey, RegistryKey::kWrite).IsOpen()) {
        RegistryKey legacy(kLegacyHotKeyKey, RegistryKey::kCreateAndWrite);
        if (!legacy.WriteDword(L"Virtual Key", kLegacyCaptureKey) ||
            !legacy.WriteDword(L"Key Modifiers", kLegacyCaptureModifiers)) {
            return;
        }
    }
    // The two entries are treated as a pair: when either is missing or empty, both are written
    // anew.
    if (IsIniMode() && (ReadIniString(iniPath_, L"AutoSave", L"auto", kIniValueUnits).empty() ||
                        ReadIniString(iniPath_, L"AutoSave", L"path", kIniValueUnits).empty())) {
        WriteIniString(iniPath_, L"AutoSave", L"path", GetPicturesFolder().c_str());
        WriteIniString(iniPath_, L"AutoSave", L"auto", L"0");
    }
    if (!RegistryKey(kAutoSaveKey, RegistryKey::kWrite).IsOpen()) {
        RegistryKey autoSave(kAutoSaveKey, RegistryKey::kCreateAndWrite);
        autoSave.WriteString(L"Path", GetPicturesFolder());
        autoSave.WriteDword(L"Auto", 0);
    }
}

// False means that neither store holds a choice, and the flag is left untouched. In the ini file
// only the exact text "1" means on, and any other text means off without asking the registry.
bool AppSettings::GetAutoSaveClipboard(bool* flag) const {
    if (IsIniMode()) {
        const std::wstring text = ReadIniString(iniPath_, L"AutoSaveClipboard", L"auto", kIniValueUnits);
        if (!text.empty()) {
            *flag = text == L"1";
            return true;
        }
    }
    DWORD value = 0;
    if (!ReadRegistryDword(kAutoSaveClipboardKey, L"Auto", &value)) return false;
    *flag = value != 0;
    return true;
}

bool AppSettings::SetAutoSaveClipboard(bool flag) {
    if (IsIniMode()) WriteIniString(iniPath_, L"AutoSaveClipBoard", L"auto", flag ? L"1" : L"0");
    WriteRegistryDword(kAutoSaveClipboardKey, L"Auto", flag ? 1 : 0);
    bool stored = false;
    // Since the ini file is read first, a refused registry write still counts as success when the
    // ini file took the value.
    return GetAutoSaveClipboard(&stored) && stored == flag;
}

bool AppSettings::ReadIniOrRegistryInt(const wchar_t* section, const wchar_t* subkey, const wchar_t* name,
                                       int* value) const {
    if (IsIniMode()) {
        const std::wstring text = ReadIniString(iniPath_, section, name, kIniValueUnits);
        // A text that is not a number within range is passed over, and the registry value is used
        // instead.
        if (!text.empty() && ParseInt(text, value)) return true;
    }
    DWORD stored = 0;
    if (!ReadRegistryDword(subkey, name, &stored)) return false;
    *value = static_cast<int>(stored);
    return true;
}

// A negative value survives both stores: -1 is the text "-1" in the ini file and 0xFFFFFFFF in the
// registry, which the cast on reading turns back into -1.
bool AppSettings::WriteIniAndRegistryInt(const wchar_t* section, const wchar_t* subkey, const wchar_t* name,
                                         int value) {
    if (IsIniMode()) WriteIniString(iniPath_, section, name, Format(L"%d", value).c_str());
    WriteRegistryDword(subkey, name, static_cast<DWORD>(value));
    int stored = 0;
    return ReadIniOrRegistryInt(section, subkey, name, &stored) && stored == value;
}

bool AppSettings::GetMosaicAlgorithm(int* value) const {
    return ReadIniOrRegistryInt(L"Mosaic", kMosaicKey, L"algo", value);
}

bool AppSettings::GetMosaicType(int* value) const { return ReadIniOrRegistryInt(L"Mosaic", kMosaicKey, L"type", value); }

bool AppSettings::SetMosaicAlgorithm(int value) {
    return WriteIniAndRegistryInt(L"Mosaic", kMosaicKey, L"algo", value);
}

bool AppSettings::SetMosaicType(int value) { return WriteIniAndRegistryInt(L"Mosaic", kMosaicKey, L"type", value); }

// The colours are read from the registry even when the ini file exists. False means none is
// stored, and the caller supplies its own default.
bool AppSettings::GetClipBorderColor(DWORD* color) const {
    return ReadRegistryDword(kUiStyleKey, L"ClipBorder", color);
}

bool AppSettings::GetMagnifierBorderColor(DWORD* color) const {
    return ReadRegistryDword(kUiStyleKey, L"MagnifierBorder", color);
}

bool AppSettings::SetClipBorderColor(DWORD color) { return WriteRegistryDword(kUiStyleKey, L"ClipBorder", color); }

bool AppSettings::SetMagnifierBorderColor(DWORD color) {
    return WriteRegistryDword(kUiStyleKey, L"MagnifierBorder", color);
}

// A missing value reads as off; the caller cannot tell it from a stored 0.
bool AppSettings::GetDetectElement() const {
    DWORD value = 0;
    return ReadRegistryDword(kUiStyleKey, L"UiDetectElement", &value) && value != 0;
}

bool AppSettings::SetDetectElement(bool on) { return WriteRegistryDword(kUiStyleKey, L"UiDetectElement", on ? 1 : 0); }

// Without an ini file or a stored text the answer is false and, apart from enabled, the record
// stays as it was. Entries that are missing keep the values the caller put into the record, so
// fill in the defaults beforehand.
bool AppSettings::LoadWatermark(WatermarkSettings* record) const {
    record->enabled = false;
    if (!IsIniMode()) return false;
    const std::wstring text = ReadIniString(iniPath_, L"WaterMark", L"text", kIniValueUnits);
    if (text.empty()) return false;
    record->text = text;
    auto readNumber = [&](const wchar_t* key, int* value) {
        const std::wstring number = ReadIniString(iniPath_, L"WaterMark", key, kIniValueUnits);
        if (!number.empty()) *value = static_cast<int>(LeadingUnsigned(number));
    };
    readNumber(L"opacity", &record->opacity);
    readNumber(L"color", &record->colorIndex);
    readNumber(L"position", &record->position);
    const std::wstring custom = ReadIniString(iniPath_, L"WaterMark", L"custom_color", kIniValueUnits);
    const uint32_t customColor = LeadingUnsigned(custom, 16);
    // A colour whose top byte is 0 is not taken: "FF3366CC" replaces the record's colour,
    // "003366CC" leaves it alone.
    if (!custom.empty() && (customColor >> 24) != 0) record->customColor = customColor;
    return true;
}

bool AppSettings::SaveWatermark(const WatermarkSettings& record) {
    if (!IsIniMode()) return false;
    WriteIniString(iniPath_, L"WaterMark", L"enabled", nullptr);
    // The first refused write ends the chain, and the entries written before it stay, so a failure
    // can leave new and old values mixed.
    return WriteIniString(iniPath_, L"WaterMark", L"text", record.text.c_str()) &&
           WriteIniString(iniPath_, L"WaterMark", L"opacity", Format(L"%d", record.opacity).c_str()) &&
           WriteIniString(iniPath_, L"WaterMark", L"color", Format(L"%d", record.colorIndex).c_str()) &&
           WriteIniString(iniPath_, L"WaterMark", L"custom_color", Format(L"%08X", record.customColor).c_str()) &&
           WriteIniString(iniPath_, L"WaterMark", L"position", Format(L"%d", record.position).c_str());
}

void TellSettingNotKept(HWND owner) {
    Wui::SystemDialogs().MessageBox(owner, kSettingNotKeptText, L"qelix", MB_ICONWARNING);
}

// Stores the watermark if it differs from what is kept, and reports a failure once for each flag
// the caller holds. The flag is set before the message appears, so a call arriving while it is
// open does not bring up a second one.
void KeepWatermark(HWND owner, const WatermarkSettings& record, bool* told) {
    AppSettings& settings = GetAppSettings();
    // A window that fills its bar with the stored values changes nothing.
    WatermarkSettings stored;
    if (settings.LoadWatermark(&stored) && stored.text == record.text && stored.opacity == record.opacity &&
        stored.colorIndex == record.colorIndex && stored.customColor == record.customColor &&
        stored.position == record.position) {
        return;
    }
    // Without an ini file the watermark has no store at all; that is no failure to report.
    if (settings.SaveWatermark(record) || !settings.IsIniMode() || *told) return;
    *told = true;
    TellSettingNotKept(owner);
}

// Made on the first call, which is when the ini path and the hot key id base are determined.
// Sharing one object matters because it records which hot keys are registered.
AppSettings& GetAppSettings() {
    static AppSettings settings;
    return settings;
}

DWORD GetSelectionFrameColor() {
    // Stays in force when no colour is stored, as the answer of the read is not checked.
    DWORD color = kDefaultFrameColor;
    GetAppSettings().GetClipBorderColor(&color);
    return color;
}
