#include "editor/OpenFailureText.h"

#include "app/shell/FilePaths.h"
#include "editor/EditorPaths.h"
#include "editor/ProjectContainer.h"

namespace {

// Read failures that say nothing about the file's content.
bool IsReadFailure(const std::string& error) { return error == "cannot open file" || error == "cannot read file"; }

const wchar_t* Reason(const std::wstring& path, const std::string& error) {
    if (ProjectFile::IsNewerVersionError(error)) return L"它由更新版本的 qelix 保存，请先升级 qelix 再打开";
    if (error == "out of memory") return L"图片太大，内存不够";
    if (EndsWithNoCase(path, L".qelix") && !error.empty() && !IsReadFailure(error)) {
        return L"这个 .qelix 文件已损坏，无法读取";
    }
    return L"它不是可以读取的图片或 .qelix 文件";
}

}  // namespace

std::wstring DescribeUnopenableFile(const std::wstring& path, const std::string& readerError) {
    return L"无法打开“" + FileNameOf(path) + L"”：" + Reason(path, readerError);
}
