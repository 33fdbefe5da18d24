/*
 * Turns a failed open into one sentence for the user. Reason matches the reader's error text
 * first, as those causes need no look at the disk. If none fits, it asks the system about the path
 * as it is now, and only then judges by the file's extension.
 */
#include "editor/OpenFailureText.h"

#include <windows.h>

#include "app/shell/FilePaths.h"
#include "editor/EditorPaths.h"
#include "editor/ProjectBounds.h"
#include "editor/ProjectContainer.h"
#include "framework/core/UIFileHandle.h"

namespace {

// A project beyond the bounds of what one may hold names the bound.
constexpr wchar_t kTooManyShapesReason[] = L"它的图形超过 1000 个";
constexpr wchar_t kTooManyPointsReason[] = L"它的笔画共有超过 50000 个点";
// Both texts carry their number as typed digits, so changing either bound stops the build until
// the wording is changed too.
static_assert(ProjectFile::kMaxProjectShapes == 1000 && ProjectFile::kMaxProjectPoints == 50000,
              "the reasons tell the bounds");

// Read failures that say nothing about the file's content.
bool IsReadFailure(const std::string& error) { return error == "cannot open file" || error == "cannot read file"; }

// Null means there is no wording for this code; Reason then goes on to its later cases.
const wchar_t* DescribeAccessError(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH: return L"文件不存在";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return L"它正被其他程序占用，请关闭那个程序后再试";
        case ERROR_ACCESS_DENIED: return L"没有读取它的权限";
        default: return nullptr;
    }
}

// Why the file cannot be read as the readers read it, whatever it holds;
// null when it can.
const wchar_t* DescribeAccessProblem(const std::wstring& path) {
    if (path.empty()) return L"文件不存在";
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return DescribeAccessError(GetLastError());
    // Told from the attributes before opening, so a folder is named as one and not reported as an
    // access error.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return L"它是一个文件夹";
    Wui::UIFileHandle file(Wui::OpenFileForReading(path.c_str()));
    if (!file.IsValid()) return DescribeAccessError(GetLastError());
    // Another program may hold a lock on the file's bytes.
    char first = 0;
    DWORD read = 0;
    // A file of zero bytes passes: at the end of a file ReadFile succeeds and leaves `read` at 0.
    if (!ReadFile(file.Get(), &first, 1, &read, nullptr)) return DescribeAccessError(GetLastError());
    return nullptr;
}

const wchar_t* Reason(const std::wstring& path, const std::string& error) {
    if (ProjectFile::IsNewerVersionError(error)) return L"它由更新版本的 qelix 保存，请先升级 qelix 再打开";
    if (error == "out of memory" || error == ProjectFile::kTooLargeError) return L"图片太大，内存不够";
    if (error == ProjectFile::kTooMuchShapeDataError) return L"它的图形数据太多";
    if (error == ProjectFile::kTooManyShapesError) return kTooManyShapesReason;
    if (error == ProjectFile::kTooManyPointsError) return kTooManyPointsReason;
    if (const wchar_t* problem = DescribeAccessProblem(path)) return problem;
    // For a.qelix a parse error gives the damaged text. "cannot open file" falls through to the
    // last line even if the path can be read by now, because the content was never judged.
    if (EndsWithNoCase(path, L".qelix") && !error.empty() && !IsReadFailure(error)) {
        return L"这个 .qelix 文件已损坏，无法读取";
    }
    return L"它不是可以读取的图片或 .qelix 文件";
}

}  // namespace

std::wstring DescribeUnopenableFile(const std::wstring& path, const std::string& readerError) {
    return L"无法打开“" + FileNameOf(path) + L"”：" + Reason(path, readerError);
}
