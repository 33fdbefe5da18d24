#pragma once
// The capture overlay's save-as dialog: its filter, the extension rule the
// chosen filter applies to the chosen path, and the writer quality that
// path gets.
#include <windows.h>

#include <string>

// Filter indexes of the dialog, in the order of its filter.
enum CaptureSaveFilter {
    kSaveFilterPng = 1,
    kSaveFilterBmp = 2,
    kSaveFilterJpeg = 3,
    kSaveFilterWebP = 4,
    kSaveFilterPdf = 5,
    kSaveFilterProject = 6,
};

// Display text and pattern of every filter, each ended by a zero; the
// string's own terminator ends the list.
const std::wstring& GetCaptureSaveFilter();

// The path as the chosen filter wants it. PNG (1) keeps any path. BMP, JPEG,
// WebP and PDF (2..5) replace another extension by their own and keep a
// file name without one. The project filter (6) replaces another extension
// by ".qelix" and appends it to a file name without one. Only a dot in the
// file-name part starts an extension.
std::wstring FixSavePathForFilter(const std::wstring& path, int filterIndex);

// A path ending in ".qelix" (any case) is saved as a project file.
bool IsProjectFilePath(const std::wstring& path);

// The quality to write the path with: JPEG's for ".jpg" and ".jpeg", else
// 0 (the writer's default). The writer picks the format by the extension,
// so the quality follows it too.
int GetSaveQualityForPath(const std::wstring& path);

struct CaptureSaveChoice {
    std::wstring path;       // fixed for the chosen filter
    bool isProject = false;  // write a project file, not an image
    int quality = 0;         // for SaveBitmapToFile
};

// Asks for the path (AskSavePath) under the title "保存为", the file name
// `fileName` offered, `format`'s filter chosen. False when the dialog was
// cancelled or failed.
bool AskCaptureSavePath(HWND owner, const std::wstring& fileName, int format, CaptureSaveChoice* choice);
