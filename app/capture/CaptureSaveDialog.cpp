/*
 * Asks the user for a save path and derives from it whether to write a project file and with what
 * quality. AskCaptureSavePath hands FixSavePathForFilter to the dialog as its path hook, then
 * judges the returned path by its extension, not by the filter that was chosen.
 */
#include "app/capture/CaptureSaveDialog.h"

#include "app/shell/FilePaths.h"
#include "app/shell/OutputSettings.h"
#include "app/shell/SavePathDialog.h"

namespace {

const wchar_t kProjectExtension[] = L".qelix";
const wchar_t kFilter[] = L"PNG (*.png)\0*.png\0"
                          L"BMP (*.bmp)\0*.bmp\0"
                          L"JPEG (*.jpg)\0*.jpg\0"
                          L"WebP (*.webp)\0*.webp\0"
                          L"PDF (*.pdf)\0*.pdf\0"
                          L"qelix 可编辑文件 (*.qelix)\0*.qelix\0";

// The extension the filter imposes on a path that has another one.
const wchar_t* ImposedExtension(int filterIndex) {
    switch (filterIndex) {
        case kSaveFilterBmp: return L".bmp";
        case kSaveFilterJpeg: return L".jpg";
        case kSaveFilterWebP: return L".webp";
        case kSaveFilterPdf: return L".pdf";
        case kSaveFilterProject: return kProjectExtension;
        // Null means that the path stays as it is, for PNG and for an unknown index.
        default: return nullptr;
    }
}

}  // namespace

const std::wstring& GetCaptureSaveFilter() {
    // The length is passed explicitly because the text contains zeros; built from the pointer
    // alone, the string would end after "PNG (*.png)". The -1 leaves out the literal's own
    // terminator.
    static const std::wstring filter(kFilter, sizeof kFilter / sizeof kFilter[0] - 1);
    return filter;
}

std::wstring FixSavePathForFilter(const std::wstring& path, int filterIndex) {
    const wchar_t* extension = ImposedExtension(filterIndex);
    if (extension == nullptr) return path;
    const size_t dot = FindExtensionDot(path);
    // Under the JPEG filter "a" stays "a", while "a.png" and "a.jpeg" both become "a.jpg". Under
    // the project filter "a" becomes "a.qelix".
    if (dot == std::wstring::npos) return filterIndex == kSaveFilterProject ? path + extension : path;
    // Returning the path itself keeps the user's spelling, so "A.BMP" is not rewritten to "A.bmp".
    if (LowerCaseExtension(path) == extension) return path;
    return path.substr(0, dot) + extension;
}

bool IsProjectFilePath(const std::wstring& path) { return EndsWithNoCase(path, kProjectExtension); }

int GetSaveQualityForPath(const std::wstring& path) {
    const std::wstring extension = LowerCaseExtension(path);
    return extension == L".jpg" || extension == L".jpeg" ? GetFormatQuality(kFormatJpeg) : 0;
}

bool AskCaptureSavePath(HWND owner, const std::wstring& fileName, int format, CaptureSaveChoice* choice) {
    SavePathRequest request;
    request.owner = owner;
    request.title = L"保存为";
    request.filter = &GetCaptureSaveFilter();
    request.filterIndex = GetSaveFilterIndex(format);
    request.defaultExtension = GetFormatExtension(format) + 1;
    request.fileName = fileName;
    request.fixPath = FixSavePathForFilter;
    SavePathChoice chosen;
    // On false, `choice` is left untouched.
    if (!AskSavePath(request, &chosen)) return false;
    OutputDebugStringW((L"[qelix] save as " + chosen.path + L"\r\n").c_str());
    choice->path = chosen.path;
    choice->isProject = IsProjectFilePath(choice->path);
    choice->quality = GetSaveQualityForPath(choice->path);
    return true;
}
