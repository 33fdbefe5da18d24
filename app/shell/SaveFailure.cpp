/*
 * Maps the result of a file write to a save failure, and a save failure to the Chinese text shown
 * to the user. Neither switch has a default, so a compiler can warn when a new enumerator lacks a
 * case; a value outside the list falls through to the general write error.
 */
#include "app/shell/SaveFailure.h"

SaveFailure SaveFailureOf(FileWriteResult result) {
    switch (result) {
        case FileWriteResult::Written: return SaveFailure::kNone;
        case FileWriteResult::FolderMissing: return SaveFailure::kFolderMissing;
        case FileWriteResult::CannotCreate: return SaveFailure::kCannotCreate;
        case FileWriteResult::DiskFull: return SaveFailure::kDiskFull;
        case FileWriteResult::CannotWrite: return SaveFailure::kCannotWrite;
        case FileWriteResult::CannotReplace: return SaveFailure::kCannotReplace;
    }
    return SaveFailure::kCannotWrite;
}

// Returns string literals, so the pointer stays valid for the whole run and the caller frees
// nothing.
const wchar_t* DescribeSaveFailure(SaveFailure failure) {
    switch (failure) {
        case SaveFailure::kNone: return L"";
        case SaveFailure::kNoPicture: return L"图片没能生成";
        case SaveFailure::kTooLargeForWebP: return L"图片太大，WebP 图片的宽和高都不能超过 16383 像素";
        case SaveFailure::kFolderMissing: return L"文件夹不存在";
        case SaveFailure::kCannotCreate: return L"文件夹不允许写入";
        case SaveFailure::kDiskFull: return L"磁盘已满";
        case SaveFailure::kCannotWrite: return L"写入文件时出错";
        case SaveFailure::kCannotReplace: return L"原有的文件无法替换";
        case SaveFailure::kOutOfMemory: return L"内存不够";
        case SaveFailure::kTooManyShapes: return L"图形太多，可编辑文件放不下";
        case SaveFailure::kTooManyPoints: return L"笔画的点太多，可编辑文件放不下";
    }
    return L"写入文件时出错";
}
