/*
 * Lets the user pick a picture file, then turns it into a shape on the capture. InsertPicture
 * loads, sizes and places the picture first; only then is it added to the region, listed, selected
 * and put on the undo record.
 */
#include "annotate/PictureInsert.h"

#include <algorithm>
#include <memory>

#include "annotate/CanvasContainerUI.h"
#include "annotate/ImageToolUI.h"
#include "annotate/ToolsManager.h"
#include "app/shell/DialogCentering.h"

std::wstring ChooseImageFile(HWND owner, const RECT* over) {
    // Starts empty because the dialog reads this buffer as the initial file name as well as
    // writing the choice to it.
    wchar_t path[MAX_PATH] = {};
    OPENFILENAMEW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = owner;
    request.lpstrTitle = L"选择要贴到画布上的图片";
    request.lpstrFilter =
        L"图片文件 (*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.webp)\0*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.webp\0"
        L"所有文件 (*.*)\0*.*\0";
    request.nFilterIndex = 1;
    request.lpstrDefExt = L"png";
    request.lpstrFile = path;
    request.nMaxFile = MAX_PATH;
    request.Flags = OFN_EXPLORER | OFN_NONETWORKBUTTON | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!ShowCenteredOpenDialog(&request, over)) return std::wstring();
    return path;
}

CImageToolUI* InsertPicture(CCanvasContainerUI& region, ToolsManager& tools, const std::wstring& path) {
    // Owned here until release() below, so a failed load frees the picture on return.
    std::unique_ptr<CImageToolUI> picture(static_cast<CImageToolUI*>(CreateImageTool()));
    if (!picture->LoadImageFile(path)) {
        if (ICaptureOverlay* overlay = region.GetOverlay()) overlay->ShowToast(kPictureUnreadableText);
        return nullptr;
    }
    const SIZE natural = picture->GetNaturalSize();
    const SIZE size = FitSizeWithin(natural.cx, natural.cy, kPastedPictureLimit);
    RECT selection{};
    region.GetToolRect(&selection);
    // For a picture wider than the selection the centring offset is negative, and the selection's
    // left edge is used.
    const LONG left = std::max(selection.left + (selection.right - selection.left - size.cx) / 2, selection.left);
    const LONG top = std::max(selection.top + (selection.bottom - selection.top - size.cy) / 2, selection.top);
    picture->SetPos(RECT{left, top, left + size.cx, top + size.cy}, true);
    CImageToolUI* added = picture.release();
    region.Add(added);
    tools.AddShape(added, true);
    tools.ClearSelection();
    tools.SelectShape(added);
    tools.PushUndo(kUndoAdded, added);
    return added;
}
