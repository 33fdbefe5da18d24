#pragma once
// Pasting a picture file onto the capture: the open dialog that picks it
// and the steps the capture overlay takes with it.
#include <windows.h>

#include <string>

class CCanvasContainerUI;
class CImageToolUI;
class ToolsManager;

// What the user is told when a chosen picture cannot be read.
constexpr wchar_t kPictureUnreadableText[] = L"图片读取失败，换一张试试";
// The longest side of a newly pasted picture.
constexpr int kPastedPictureLimit = 250;

// Asks for a picture file with the owner's open dialog, centred over
// `over` (a screen rectangle) or else on the owner's monitor; empty when
// the dialog was cancelled.
std::wstring ChooseImageFile(HWND owner, const RECT* over = nullptr);

// Pastes the file onto the capture region: fitted within 250 pixels,
// centred on the selection (never above or left of it), listed with a new
// id, the only selected shape, and recorded as added. A file that cannot be
// read or decoded creates nothing; the region's overlay tells the user so.
// Answers the picture, or null.
CImageToolUI* InsertPicture(CCanvasContainerUI& region, ToolsManager& tools, const std::wstring& path);
