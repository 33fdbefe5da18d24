/*
 * Decides the file names and extensions the editor's save dialogs offer and accept, and tells
 * local drive paths from others. One table links each export filter to the extensions it counts as
 * its own; it is searched by filter and by extension, and comparing the two rows found decides
 * whether a chosen name is kept, changed or extended. The default names build on the same
 * extension helpers.
 */
#include "editor/EditorPaths.h"

#include <cwctype>

#include "app/capture/CaptureSaveDialog.h"
#include "app/shell/FileNamePattern.h"
#include "app/shell/FilePaths.h"
#include "app/shell/OutputSettings.h"

namespace {

const wchar_t kExportFilter[] = L"PNG 图片 (*.png)\0*.png\0"
                                L"JPEG 图片 (*.jpg)\0*.jpg\0"
                                L"BMP 图片 (*.bmp)\0*.bmp\0"
                                L"WebP 图片 (*.webp)\0*.webp\0"
                                L"PDF 文档 (*.pdf)\0*.pdf\0";
const wchar_t kProjectFilter[] = L"qelix 可编辑文件 (*.qelix)\0*.qelix\0";

const wchar_t kProjectExtension[] = L".qelix";

// The extensions the image writers tell apart; the first of each row is
// the one its filter writes.
struct ExportExtensions {
    int filterIndex;
    const wchar_t* own[2];
};
const ExportExtensions kExportExtensions[] = {
    {kExportFilterPng, {L".png", nullptr}},  {kExportFilterJpeg, {L".jpg", L".jpeg"}},
    {kExportFilterBmp, {L".bmp", nullptr}},  {kExportFilterWebP, {L".webp", nullptr}},
    {kExportFilterPdf, {L".pdf", nullptr}},
};

const ExportExtensions* RowOfFilter(int filterIndex) {
    for (const ExportExtensions& row : kExportExtensions) {
        if (row.filterIndex == filterIndex) return &row;
    }
    // An unknown filter index is treated as PNG, so callers always get a row.
    return &kExportExtensions[0];
}

const ExportExtensions* RowOfExtension(const std::wstring& extension) {
    for (const ExportExtensions& row : kExportExtensions) {
        for (const wchar_t* own : row.own) {
            // The comparison is exact and the table is in lower case, so the extension must arrive
            // lower-cased, with its dot.
            if (own != nullptr && extension == own) return &row;
        }
    }
    return nullptr;
}

// The length is passed because the text holds zeros between its parts, at which a plain conversion
// would stop. The count covers the literal's own terminator, which is dropped; the string supplies
// that second zero itself.
std::wstring FilterText(const wchar_t* text, size_t units) { return std::wstring(text, units - 1); }

bool IsDriveRoot(const std::wstring& path, size_t at) {
    // The length is tested first, so the three reads stay inside the path. The 0x80 bound leaves
    // only ASCII letters of those iswalpha may accept.
    return path.size() > at + 2 && std::iswalpha(path[at]) && path[at] < 0x80 && path[at + 1] == L':' &&
           (path[at + 2] == L'\\' || path[at + 2] == L'/');
}

}  // namespace

const std::wstring& GetExportFilter() {
    static const std::wstring filter = FilterText(kExportFilter, sizeof kExportFilter / sizeof kExportFilter[0]);
    return filter;
}

const std::wstring& GetProjectFilter() {
    static const std::wstring filter = FilterText(kProjectFilter, sizeof kProjectFilter / sizeof kProjectFilter[0]);
    return filter;
}

std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ReplaceExtension(const std::wstring& path, const std::wstring& extension) {
    const size_t dot = FindExtensionDot(path);
    return (dot == std::wstring::npos ? path : path.substr(0, dot)) + extension;
}

std::wstring FixExportPathForFilter(const std::wstring& path, int filterIndex) {
    const ExportExtensions* wanted = RowOfFilter(filterIndex);
    const ExportExtensions* present = RowOfExtension(LowerCaseExtension(path));
    // An ending outside the table is taken as part of the name: "shot.v2" with the JPEG filter
    // becomes "shot.v2.jpg", while "shot.bmp" becomes "shot.jpg".
    if (present == nullptr) return path + wanted->own[0];
    if (present == wanted || wanted->filterIndex == kExportFilterPng) return path;
    return ReplaceExtension(path, wanted->own[0]);
}

std::wstring FixProjectPath(const std::wstring& path) { return FixSavePathForFilter(path, kSaveFilterProject); }

std::wstring DefaultExportName(const std::wstring& documentPath, const OutputSettings& settings,
                               const SYSTEMTIME& now) {
    if (documentPath.empty()) {
        return ExpandFileNamePattern(settings.saveas_name, now) + GetFormatExtension(settings.saveas_format);
    }
    return FileNameOf(ReplaceExtension(documentPath, L".png"));
}

std::wstring DefaultProjectName(const std::wstring& documentPath) {
    if (documentPath.empty()) return std::wstring(L"qelix") + kProjectExtension;
    // A project is saved back where it came from, whichever folder the
    // dialog showed last.
    if (EndsWithNoCase(documentPath, kProjectExtension)) return documentPath;
    return FileNameOf(ReplaceExtension(documentPath, kProjectExtension));
}

bool IsLocalFilePath(const std::wstring& path) {
    size_t drive = 0;
    // Behind this prefix only a drive letter passes: in "\\?\UNC\host" the character after the U
    // is no colon, so IsDriveRoot refuses it.
    if (path.compare(0, 4, L"\\\\?\\") == 0) drive = 4;
    if (!IsDriveRoot(path, drive)) return false;
    const wchar_t root[] = {path[drive], L':', L'\\', L'\0'};
    // A mapped network drive has a letter too, so the form of the path is not enough; the system
    // reports such a drive as DRIVE_REMOTE, which is not in the list below.
    const UINT type = GetDriveTypeW(root);
    return type == DRIVE_FIXED || type == DRIVE_REMOVABLE || type == DRIVE_CDROM || type == DRIVE_RAMDISK;
}
