#include "app/capture/CaptureSaveDialog.h"

#include <vector>

#include "app/shell/DialogCentering.h"
#include "app/shell/FilePaths.h"
#include "app/shell/OutputSettings.h"

namespace {

// The longest path the system takes, with its terminator.
constexpr size_t kPathBufferUnits = 32768;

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
        default: return nullptr;
    }
}

}  // namespace

const std::wstring& GetCaptureSaveFilter() {
    static const std::wstring filter(kFilter, sizeof kFilter / sizeof kFilter[0] - 1);
    return filter;
}

std::wstring FixSavePathForFilter(const std::wstring& path, int filterIndex) {
    const wchar_t* extension = ImposedExtension(filterIndex);
    if (extension == nullptr) return path;
    const size_t dot = FindExtensionDot(path);
    if (dot == std::wstring::npos) return filterIndex == kSaveFilterProject ? path + extension : path;
    if (LowerCaseExtension(path) == extension) return path;
    return path.substr(0, dot) + extension;
}

bool IsProjectFilePath(const std::wstring& path) { return EndsWithNoCase(path, kProjectExtension); }

int GetSaveQualityForPath(const std::wstring& path) {
    const std::wstring extension = LowerCaseExtension(path);
    return extension == L".jpg" || extension == L".jpeg" ? GetFormatQuality(kFormatJpeg) : 0;
}

bool AskCaptureSavePath(HWND owner, const std::wstring& fileName, int format, CaptureSaveChoice* choice) {
    if (fileName.size() >= kPathBufferUnits) return false;
    std::vector<wchar_t> file(kPathBufferUnits, L'\0');
    fileName.copy(file.data(), fileName.size());

    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpstrFilter = GetCaptureSaveFilter().c_str();
    request.nFilterIndex = static_cast<DWORD>(GetSaveFilterIndex(format));
    request.lpstrFile = file.data();
    request.nMaxFile = static_cast<DWORD>(file.size());
    request.lpstrTitle = L"保存为";
    request.Flags = OFN_OVERWRITEPROMPT | OFN_NONETWORKBUTTON;
    request.lpstrDefExt = GetFormatExtension(format) + 1;
    if (!ShowCenteredSaveDialog(&request)) return false;

    const std::wstring chosen(file.data());
    OutputDebugStringW((L"[qelix] save as " + chosen + L"\r\n").c_str());
    choice->path = FixSavePathForFilter(chosen, static_cast<int>(request.nFilterIndex));
    choice->isProject = IsProjectFilePath(choice->path);
    choice->quality = GetSaveQualityForPath(choice->path);
    return true;
}
