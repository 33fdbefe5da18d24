#pragma once
// The image editor's path rules: the names its save dialogs offer, the
// extension a chosen filter imposes, and which picture paths of a project
// may be read.
#include <windows.h>

#include <string>

struct OutputSettings;

// Filter indexes of the export dialog, in the order of its filter.
enum ExportFilter {
    kExportFilterPng = 1,
    kExportFilterJpeg = 2,
    kExportFilterBmp = 3,
    kExportFilterWebP = 4,
    kExportFilterPdf = 5,
};

// Display texts and patterns, each ended by a zero; the string's own
// terminator ends the list.
const std::wstring& GetExportFilter();
const std::wstring& GetProjectFilter();

// The text after the last '\\' or '/' (the whole path when there is none).
std::wstring FileNameOf(const std::wstring& path);
// The path with its file name's extension replaced, or the extension
// appended when the file name has none (a dot in a folder name is no
// extension).
std::wstring ReplaceExtension(const std::wstring& path, const std::wstring& extension);

// The path the chosen export filter writes: a file name whose extension is
// one the writers know (.png, .jpg, .jpeg, .bmp, .webp, .pdf) keeps it with
// the PNG filter and gets the filter's own with the others (.jpeg counts as
// JPEG's own); any other extension, or none, gets the filter's appended.
std::wstring FixExportPathForFilter(const std::wstring& path, int filterIndex);
// A project path ends in ".qelix": another extension is replaced, a file
// name without one gets it appended.
std::wstring FixProjectPath(const std::wstring& path);

// The export dialog's offered name: the save-as pattern's name with the
// save-as format's extension for a document without a path, else the
// document's file name with ".png".
std::wstring DefaultExportName(const std::wstring& documentPath, const OutputSettings& settings,
                               const SYSTEMTIME& now);
// "qelix.qelix" without a path, the document's whole path for a project,
// else the document's name with ".qelix".
std::wstring DefaultProjectName(const std::wstring& documentPath);

// A path on a local drive ("C:\\..." or "\\\\?\\C:\\..."), never a share,
// a mapped network drive, a device or a relative path: pictures of a
// project are read only from such paths, so opening a file contacts no
// other host.
bool IsLocalFilePath(const std::wstring& path);
