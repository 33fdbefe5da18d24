#pragma once
// The [Output] section of "qelix.ini": the clipboard format and the
// clipboard-as-file switch, and for save-as, auto-save and quick save a
// file-name pattern, a format and (for the two automatic modes) a folder.
// Read afresh at every use; never cached.
#include <string>

// Formats: 0 PNG, 1 JPEG, 2 BMP, 3 WebP; any other index behaves as 0.
enum OutputFormat { kFormatPng = 0, kFormatJpeg = 1, kFormatBmp = 2, kFormatWebP = 3 };

struct OutputSettings {
    int clip_format = 0;
    bool clip_as_file = false;
    std::wstring saveas_name;
    int saveas_format = 0;
    bool autosave_enabled = false;
    std::wstring autosave_path;  // empty = the Pictures folder
    std::wstring autosave_name;
    int autosave_format = 0;
    std::wstring quicksave_path;  // empty = the Desktop folder
    std::wstring quicksave_name;
    int quicksave_format = 0;

    // Every field from the ini file; a missing file or key gives 0, false
    // or empty, and a format outside 0..3 reads as 0.
    void Load();
    // Every field to the ini file, which is created when missing; false
    // when a field could not be written.
    bool Save() const;
    std::wstring GetAutoSaveFolder() const;
    std::wstring GetQuickSaveFolder() const;
};

std::wstring GetDefaultAutoSaveFolder();
std::wstring GetDefaultQuickSaveFolder();

// The columns of the format table.
const wchar_t* GetFormatExtension(int format);  // ".png", ".jpg", ".bmp", ".webp"
const char* GetFormatExtensionNarrow(int format);
const wchar_t* GetFormatDisplayName(int format);  // "PNG", "JPEG", "BMP", "WebP"
int GetSaveFilterIndex(int format);               // the overlay's save dialog
int GetExportFilterIndex(int format);             // the image editor's export dialog
int GetFormatQuality(int format);                 // 0 = the writer's default
