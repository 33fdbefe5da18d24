#pragma once
// Project documents of a picture and shape records, as tests save them.
#include <windows.h>

#include "editor/ProjectFile.h"

namespace QelixTest {

// The picture is copied: the caller keeps its own.
inline ProjectDocument ProjectOf(HBITMAP picture, const Json::Value& tools) {
    ProjectDocument document;
    document.baseImage.Reset(static_cast<HBITMAP>(CopyImage(picture, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    document.tools = tools;
    return document;
}

}  // namespace QelixTest
