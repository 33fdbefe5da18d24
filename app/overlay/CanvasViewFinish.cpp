// What the overlay makes of a selection: copying the result, saving it
// (dialog, quick save, auto-save) or a project file, pinning it, reading its
// QR codes and pasting a picture onto it. An action that succeeds closes the
// overlay; one that fails leaves it open with a toast, nothing lost.
#include <algorithm>

#include "annotate/CanvasContainerUI.h"
#include "annotate/ClipPreview.h"
#include "annotate/DesktopToastWnd.h"
#include "annotate/PictureInsert.h"
#include "app/capture/CaptureSaveDialog.h"
#include "app/overlay/CanvasViewWnd.h"
#include "app/shell/AppSettings.h"
#include "app/shell/BitmapUtils.h"
#include "app/shell/ClipboardOutput.h"
#include "app/shell/FileNamePattern.h"
#include "app/shell/FilePaths.h"
#include "app/shell/OutputSettings.h"
#include "editor/HistoryStore.h"
#include "editor/ProjectFile.h"
#include "editor/ProjectToolJson.h"
#include "editor/QrRecognition.h"
#include "editor/QrResultWnd.h"
#include "framework/core/UIGdiHolders.h"

namespace {

// Null means the copy succeeded; callers test for that rather than for a text. The texts are
// literals, so the pointer stays valid however long it is kept.
const wchar_t* DescribeClipboardFailure(ClipboardOutcome outcome) {
    switch (outcome) {
        case ClipboardOutcome::kCopied: return nullptr;
        case ClipboardOutcome::kBusy: return L"复制失败，剪贴板正被占用，请重试";
        case ClipboardOutcome::kNotMade: return L"复制失败，图片太大，剪贴板放不下，请改用保存";
        case ClipboardOutcome::kRefused: break;
    }
    // Reached for kRefused, and for a value that the switch does not list.
    return L"复制失败，剪贴板没有收下图片，请重试";
}

// "保存失败：" with the reason, then what the user may do about it.
std::wstring DescribeFailedSave(SaveFailure failure, const wchar_t* advice) {
    return std::wstring(L"保存失败：") + DescribeSaveFailure(failure) + L"，" + advice;
}

// GetKeyState tells the key's state as of the messages this thread has processed, GetAsyncKeyState
// its state right now. The high bit means down and makes the result negative; either one is
// enough.
bool IsShiftDown() { return GetKeyState(VK_SHIFT) < 0 || GetAsyncKeyState(VK_SHIFT) < 0; }

// Both "C:\a" and "C:\a\" joined with "b.png" give "C:\a\b.png". An empty folder would give
// "\b.png", but SaveToFile calls this only with a folder.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    const bool separated = !folder.empty() && (folder.back() == L'\\' || folder.back() == L'/');
    return separated ? folder + name : folder + L"\\" + name;
}

}  // namespace

bool CanvasViewWnd::CopyToClipboard() { return CopyResultToClipboard() == nullptr; }

// Returns null on success, else the text to show. Nothing is shown here, so FinishWithCopy can
// still let a successful auto-save outweigh a failed copy.
const wchar_t* CanvasViewWnd::CopyResultToClipboard() {
    Wui::UIBitmapHandle result(RenderResult());
    if (!result) return DescribeMissingResult();
    return DescribeClipboardFailure(PutImageOnClipboard(result.Get(), GetHWND()));
}

// Picks the most specific reason first: the scrolling capture's own message, then an empty
// selection, then a general failure.
const wchar_t* CanvasViewWnd::DescribeMissingResult() {
    if (scrollCapture_) {
        const wchar_t* miss = scrollCapture_->MissTold();
        return miss != nullptr ? miss : L"长图还没拼好，请再滚动一下";
    }
    RECT selection;
    GetSelectionRect(&selection);
    if (IsRectEmpty(&selection)) return L"请先框选要复制的区域";
    return L"截图没能生成，请重试";
}

// False covers both "switched off" and "failed". The caller tells them apart by the text, which is
// written only on failure, so it must pass an empty string and a valid pointer.
bool CanvasViewWnd::AutoSave(std::wstring* failure) {
    OutputSettings settings;
    settings.Load();
    if (!settings.autosave_enabled) return false;
    const std::wstring folder = settings.GetAutoSaveFolder();
    // Preset because an empty folder skips SaveToFile, which would otherwise supply the reason.
    SaveFailure reason = SaveFailure::kFolderMissing;
    if (!folder.empty() && SaveToFile(folder, kSaveAuto, &reason) == kSaved) return true;
    *failure = L"截图没有自动保存到“" + folder + L"”：" + DescribeSaveFailure(reason);
    return false;
}

// True means that no copy was wanted or that the copy worked. Both save paths ignore the result:
// the file is already written, so they close the overlay either way.
bool CanvasViewWnd::CopyAfterSaveIfEnabled() {
    bool copy = false;
    if (!GetAppSettings().GetAutoSaveClipboard(&copy)) return false;
    return !copy || CopyToClipboard();
}

// Finish, Enter and a double click: the overlay closes only once the result
// is on the clipboard or saved, so a failed copy never loses a capture.
bool CanvasViewWnd::FinishWithCopy(bool autoSave) {
    // A recording has its own ending, so neither the clipboard nor auto-save is touched here.
    if (IsRecording()) return StopRecording(true);
    if (HoldsFinishForMiss()) return false;
    const wchar_t* copyFailure = CopyResultToClipboard();
    // A local, so the text can still be read after Close. It is shown only when the copy
    // succeeded; if both fail, the toast gives the copy's reason.
    std::wstring autoSaveFailure;
    // Tried even when the copy failed, since either success is enough to close.
    const bool saved = autoSave && AutoSave(&autoSaveFailure);
    if (copyFailure != nullptr && !saved) {
        ShowToast(copyFailure);
        return false;
    }
    // Stopped only once success is certain, so the failing return above leaves a scrolling capture
    // as it was.
    StopLongCapture();
    Close(1);
    // The overlay is gone: the desktop says what was not saved.
    if (!autoSaveFailure.empty()) ShowDesktopToast(autoSaveFailure.c_str());
    return true;
}

void CanvasViewWnd::OnFinishClicked() { FinishWithCopy(true); }

// The mode picks the name pattern and format, while the folder picks the route: with one, the file
// is written there directly; without one, the dialog asks. Failure is meaningful only when the
// result is kSaveFailed, since cancelling returns kSaveCancelled and sets no reason.
int CanvasViewWnd::SaveToFile(const std::wstring& folder, int mode, SaveFailure* failure) {
    // Resolved first because the choices below compare only with kSaveQuick and kSaveAuto. The
    // save button passes an empty folder, so it ends as kSaveAs.
    if (mode == kSaveQuickOrDialog) mode = folder.empty() ? kSaveAs : kSaveQuick;
    OutputSettings settings;
    settings.Load();
    const std::wstring& pattern = mode == kSaveQuick  ? settings.quicksave_name
                                  : mode == kSaveAuto ? settings.autosave_name
                                                      : settings.saveas_name;
    const int format = mode == kSaveQuick  ? settings.quicksave_format
                       : mode == kSaveAuto ? settings.autosave_format
                                           : settings.saveas_format;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const std::wstring name = ExpandFileNamePattern(pattern, now) + GetFormatExtension(format);
    if (!folder.empty()) {
        CreateDirectoryPath(folder);
        // No dialog asks about overwriting on this route, so the path is made unique before the
        // write.
        const std::wstring path = MakeUniqueFilePath(JoinPath(folder, name));
        return RenderAndWriteFile(path, GetFormatQuality(format), failure);
    }
    CaptureSaveChoice choice;
    if (!AskCaptureSavePath(GetHWND(), name, format, &choice)) return kSaveCancelled;
    // The quality comes from what was chosen in the dialog, not from the format in the settings,
    // which was only the proposal.
    return choice.isProject ? SaveProjectFile(choice.path, failure)
                            : RenderAndWriteFile(choice.path, choice.quality, failure);
}

// Accepts a null failure. It may be called for a scrolling capture as well as a plain selection,
// since RenderResult decides what the picture is.
int CanvasViewWnd::RenderAndWriteFile(const std::wstring& path, int quality, SaveFailure* failure) {
    Wui::UIBitmapHandle result(RenderResult());
    if (!result) {
        if (failure != nullptr) *failure = SaveFailure::kNoPicture;
        return kSaveFailed;
    }
    return SaveBitmapToFile(path, result.Get(), quality, failure) ? RecordSaved(path) : kSaveFailed;
}

// Every file the overlay writes goes to the history.
int CanvasViewWnd::RecordSaved(const std::wstring& path) {
    // Reached only after a successful write, so a failed save leaves no history entry. Returning
    // kSaved lets callers return this call directly.
    HistoryStore::AddFile(path);
    return kSaved;
}

// The project keeps the selection of the frozen screen without annotations
// or watermark, the annotations as records relative to the selection's
// corner, and the annotated result as its preview. A scrolling capture
// keeps the stitched image alone.
int CanvasViewWnd::SaveProjectFile(const std::wstring& path, SaveFailure* failure) {
    std::string error;
    // Set up front so that a missing base image already has its reason; ProjectFile::Save gets the
    // same pointer for failures of its own.
    if (failure != nullptr) *failure = SaveFailure::kNoPicture;
    if (IsLongCaptureActive()) {
        ProjectDocument document;
        document.baseImage.Reset(scrollCapture_->CopyResult());
        // The image is tested first, so Save is not called without one. In that case the error
        // text logged below is empty.
        if (document.baseImage && ProjectFile::Save(path, document, error, failure)) {
            return RecordSaved(path);
        }
        OutputDebugStringA(("[qelix] " + error + "\r\n").c_str());
        return kSaveFailed;
    }
    RECT selection;
    GetSelectionRect(&selection);
    ProjectDocument document;
    document.preview.Reset(RenderSelection());
    // Cropped from grab_ rather than rendered, which keeps the annotations out of the base. Only
    // this image is required: a missing preview does not stop the save.
    document.baseImage.Reset(CropBitmap(grab_, selection));
    if (!document.baseImage) return kSaveFailed;
    // The offsets must come from the same rectangle as the crop, or the annotations would sit in
    // the wrong place on the base image.
    document.tools = ProjectFile::CollectToolsJson(tools_.GetShapes(), selection.left, selection.top);
    if (ProjectFile::Save(path, document, error, failure)) {
        return RecordSaved(path);
    }
    OutputDebugStringA(("[qelix] " + error + "\r\n").c_str());
    return kSaveFailed;
}

void CanvasViewWnd::OnSaveClicked() {
    if (IsRecording()) {
        StopRecording(true);
        return;
    }
    if (HoldsFinishForMiss()) return;
    // Shift skips the dialog. QuickSave shows its own toasts and closes the overlay itself, so
    // nothing may follow it here.
    if (IsShiftDown()) {
        QuickSave();
        return;
    }
    SaveFailure failure = SaveFailure::kNone;
    const int result = SaveToFile(std::wstring(), kSaveQuickOrDialog, &failure);
    if (result == kSaveFailed) ShowToast(DescribeFailedSave(failure, L"请换个位置或格式再试").c_str());
    // A cancelled dialog ends here without a toast, and the overlay stays open.
    if (result != kSaved) return;
    // Copying renders the result again, so it has to come before the capture is stopped and the
    // overlay closed.
    CopyAfterSaveIfEnabled();
    StopLongCapture();
    Close(1);
}

// Returns true only when the file was written and the overlay closed. Each refusal after the
// window check shows a toast.
bool CanvasViewWnd::QuickSave() {
    if (!IsWindow(GetHWND())) return false;
    if (!hasSelection_) {
        ShowToast(L"请先框选要保存的区域");
        return false;
    }
    OutputSettings settings;
    settings.Load();
    const std::wstring folder = settings.GetQuickSaveFolder();
    if (folder.empty()) {
        ShowToast(L"快速保存目录不可用，请到设置里重新选一个");
        return false;
    }
    SaveFailure failure = SaveFailure::kNone;
    // The folder is not empty here, so no dialog opens and any result other than kSaved is a real
    // failure.
    if (SaveToFile(folder, kSaveQuick, &failure) != kSaved) {
        ShowToast(DescribeFailedSave(failure, L"请检查快速保存目录").c_str());
        return false;
    }
    CopyAfterSaveIfEnabled();
    StopLongCapture();
    Close(1);
    return true;
}

void CanvasViewWnd::OnPinClicked() {
    if (IsLongCaptureActive()) {
        PinLongCapture();
        return;
    }
    RECT selection;
    GetSelectionScreenRect(&selection);
    HBITMAP result = RenderSelection();
    if (result == nullptr) return;
    const RECT image{0, 0, selection.right - selection.left, selection.bottom - selection.top};
    // PinBitmap takes charge of the bitmap whether or not it succeeds, so it must not be deleted
    // here.
    if (PinBitmap(result, selection, image)) Close(1);
}

// The pinned window takes the bitmap; it is deleted here when there is none.
bool CanvasViewWnd::PinBitmap(HBITMAP bitmap, const RECT& screenRect, const RECT& imageRect) {
    auto* pin = new ClipPreview();
    HWND window = pin->Create(nullptr, L"", WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    // Until SetImage is reached, the bitmap and the window object still belong to this function,
    // and both are released.
    if (window == nullptr) {
        delete pin;
        DeleteObject(bitmap);
        ShowToast(L"贴图窗口打不开，请重试");
        return false;
    }
    // The position comes from the screen rectangle but the size from the image, so the two may
    // differ in size.
    MoveWindow(window, screenRect.left, screenRect.top, imageRect.right - imageRect.left,
               imageRect.bottom - imageRect.top, TRUE);
    pin->SetImage(bitmap, Wui::CUIRect(imageRect));
    return true;
}

void CanvasViewWnd::OnQrCodeClicked() {
    if (IsLongCaptureActive()) return;
    // Closed before the selection is read and rendered.
    if (watermarkBar_->IsVisible()) SetWatermarkBarOpen(false);
    RECT selection;
    GetSelectionRect(&selection);
    if (IsRectEmpty(&selection)) return;
    Wui::UIBitmapHandle result(RenderSelection());
    if (!result) {
        ShowToast(L"二维码识别失败，请重试");
        return;
    }
    const std::wstring text = RecognizeQrCodes(result.Get());
    // An empty text means that no code was found, which gets a different toast from a picture that
    // could not be made.
    if (text.empty()) {
        ShowToast(L"未识别到二维码");
        return;
    }
    if (ShowQrResult(text)) Close(1);
}

// The result window, centred on the selection within its monitor's work
// area, in front holding the keyboard.
bool CanvasViewWnd::ShowQrResult(const std::wstring& text) {
    // Deleted here only if no window was created. Without WS_VISIBLE, creation does not show the
    // window before it has been placed.
    auto* result = new QrResultWnd();
    HWND window = result->Create(nullptr, L"", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    if (window == nullptr) {
        delete result;
        ShowToast(L"二维码识别失败，请重试");
        return false;
    }
    // Set before the window is measured, so that any change of size it causes counts in the
    // centring.
    result->SetResultText(text);
    RECT selection;
    GetSelectionScreenRect(&selection);
    RECT frame{};
    GetWindowRect(window, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // GetMonitorInfoW fails unless cbSize is set beforehand. If it fails anyway, CentreOver gets
    // null instead of an unfilled work area.
    const bool known = GetMonitorInfoW(MonitorFromRect(&selection, MONITOR_DEFAULTTONEAREST), &monitor) != FALSE;
    const RECT place = CentreOver(SIZE{frame.right - frame.left, frame.bottom - frame.top}, selection,
                                  known ? &monitor.rcWork : nullptr);
    MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
    Wui::BringWindowToFront(window);
    return true;
}

void CanvasViewWnd::OnPictureClicked() {
    if (state_ == kMouseBlocked) {
        toolBox_->ShowTool(tool_);  // the click is refused: the tool stays
        return;
    }
    // Editing ends and the tool is cleared before the dialog opens, so cancelling the dialog still
    // leaves no tool chosen.
    EndTextEditing();
    SetTool(kToolNone);
    UpdateToolState(true);
    RECT selection{};
    GetSelectionRect(&selection);
    // A null target window means screen coordinates. The rectangle is passed as two points, its
    // top-left and bottom-right corners.
    MapWindowPoints(GetHWND(), nullptr, reinterpret_cast<POINT*>(&selection), 2);
    const std::wstring path = ChooseImageFile(GetHWND(), &selection);
    if (!path.empty()) InsertPicture(path);
}

// The leading :: selects the free function; without it the name would find this member, which
// takes only a path.
void CanvasViewWnd::InsertPicture(const std::wstring& path) {
    ::InsertPicture(*region_, tools_, path);
    // Cleared whatever came of the insertion, as its outcome is not examined.
    current_ = nullptr;
}
