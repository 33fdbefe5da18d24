#pragma once
// Why a picture was not saved, as the writers find it out, and the reason
// in the user's words.
#include "app/shell/CheckedFileWriter.h"

enum class SaveFailure {
    kNone,
    kNoPicture,         // nothing to write, or its pixels could not be read
    kTooLargeForWebP,   // a side over kMaxWebPSide
    kFolderMissing,
    kCannotCreate,      // the folder takes no new file
    kDiskFull,
    kCannotWrite,
    kCannotReplace,     // the file at the path stays
    kOutOfMemory,
    kTooManyShapes,     // more shapes than a project may hold
    kTooManyPoints,     // more stroke points than a project may hold
};

// The failure of a file write; kNone when it was written.
SaveFailure SaveFailureOf(FileWriteResult result);

// The reason as the user is told it, e.g. "磁盘已满"; empty for kNone.
const wchar_t* DescribeSaveFailure(SaveFailure failure);
