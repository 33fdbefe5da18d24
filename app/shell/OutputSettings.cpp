/*
 * Moves the output choices between an OutputSettings object and one ini section, and answers
 * questions about the image formats from a fixed table. Load and Save go through small lambdas
 * that end in the ini file functions, and format numbers are checked in both directions. The table
 * lookups use the same check, so a bad number ends at row 0 instead of outside the table.
 */
#include "app/shell/OutputSettings.h"

#include "app/shell/AppPaths.h"
#include "app/shell/IniFile.h"

namespace {

struct FormatRow {
    const wchar_t* displayName;
    const wchar_t* extension;
    const char* narrowExtension;
    int saveFilterIndex;
    int exportFilterIndex;
    int quality;
};

// Rows are indexed by OutputFormat and must keep its order. The two filter columns follow
// different dialogs and may disagree: JPEG is entry 3 in one and 2 in the other.
const FormatRow kFormats[] = {
    {L"PNG", L".png", ".png", 1, 1, 0},
    {L"JPEG", L".jpg", ".jpg", 3, 2, 92},
    {L"BMP", L".bmp", ".bmp", 2, 3, 0},
    {L"WebP", L".webp", ".webp", 4, 4, 0},
};
constexpr unsigned kFormatCount = sizeof kFormats / sizeof kFormats[0];
// The longest text Load accepts for a name or folder; ReadIniString cuts off the rest.
constexpr size_t kTextUnits = 511;
const wchar_t kSection[] = L"Output";

// The cast folds both bounds into one test: -1 becomes a huge unsigned number and fails it just as
// 4 does.
int ValidFormat(int format) { return static_cast<unsigned>(format) < kFormatCount ? format : 0; }
const FormatRow& Row(int format) { return kFormats[ValidFormat(format)]; }

}  // namespace

// All fields are reset first, so an object used before keeps nothing old even when there is no ini
// path.
void OutputSettings::Load() {
    *this = OutputSettings();
    const std::wstring ini = GetIniFilePath();
    if (ini.empty()) return;
    auto number = [&](const wchar_t* key) { return ReadIniInt(ini, kSection, key, 0); };
    auto format = [&](const wchar_t* key) { return ValidFormat(number(key)); };
    auto text = [&](const wchar_t* key) { return ReadIniString(ini, kSection, key, kTextUnits); };
    clip_format = format(L"clip_format");
    clip_as_file = number(L"clip_as_file") != 0;
    saveas_name = text(L"saveas_name");
    saveas_format = format(L"saveas_format");
    autosave_enabled = number(L"autosave_enabled") != 0;
    autosave_path = text(L"autosave_path");
    autosave_name = text(L"autosave_name");
    autosave_format = format(L"autosave_format");
    quicksave_path = text(L"quicksave_path");
    quicksave_name = text(L"quicksave_name");
    quicksave_format = format(L"quicksave_format");
}

bool OutputSettings::Save() const {
    const std::wstring ini = GetIniFilePath();
    if (ini.empty()) return false;
    auto text = [&](const wchar_t* key, const std::wstring& value) {
        return WriteIniString(ini, kSection, key, value.c_str());
    };
    // Numbers and formats end in the text lambda, so each field is a separate rewrite of the whole
    // file. When one fails, the fields before it are already stored.
    auto number = [&](const wchar_t* key, int value) { return text(key, std::to_wstring(value)); };
    auto format = [&](const wchar_t* key, int value) { return number(key, ValidFormat(value)); };
    // The first field that fails ends the save: the others would too.
    return format(L"clip_format", clip_format) && number(L"clip_as_file", clip_as_file ? 1 : 0) &&
           text(L"saveas_name", saveas_name) && format(L"saveas_format", saveas_format) &&
           number(L"autosave_enabled", autosave_enabled ? 1 : 0) && text(L"autosave_path", autosave_path) &&
           text(L"autosave_name", autosave_name) && format(L"autosave_format", autosave_format) &&
           text(L"quicksave_path", quicksave_path) && text(L"quicksave_name", quicksave_name) &&
           format(L"quicksave_format", quicksave_format);
}

std::wstring OutputSettings::GetAutoSaveFolder() const {
    // The default is looked up at each call and not stored in the field, so Save still writes an
    // empty path.
    return autosave_path.empty() ? GetDefaultAutoSaveFolder() : autosave_path;
}

std::wstring OutputSettings::GetQuickSaveFolder() const {
    return quicksave_path.empty() ? GetDefaultQuickSaveFolder() : quicksave_path;
}

std::wstring GetDefaultAutoSaveFolder() { return GetPicturesFolder(); }
std::wstring GetDefaultQuickSaveFolder() { return GetDesktopFolder(); }

const wchar_t* GetFormatExtension(int format) { return Row(format).extension; }
const char* GetFormatExtensionNarrow(int format) { return Row(format).narrowExtension; }
const wchar_t* GetFormatDisplayName(int format) { return Row(format).displayName; }
int GetSaveFilterIndex(int format) { return Row(format).saveFilterIndex; }
int GetExportFilterIndex(int format) { return Row(format).exportFilterIndex; }
int GetFormatQuality(int format) { return Row(format).quality; }
