/*
 * Plays a recorded GIF in a preview, lets the user narrow the range of frames to keep, and saves
 * or copies that range as a new GIF. OpenRecording creates the window and loads the file into
 * document_, from which preview_ draws. Changes to from_ and to_ by slider or buttons lead to
 * RestartPlayback, after which a timer drives AdvancePlayback frame by frame. The object deletes
 * itself once its window is destroyed, and removes the source file then if it was told to, unless
 * that file was copied or saved over.
 */
#include "editor/GifEditWnd.h"

#include <commdlg.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "annotate/PreviewerUI.h"
#include "app/shell/AboveOtherWindows.h"
#include "app/shell/ClipboardOutput.h"
#include "app/shell/DialogCentering.h"
#include "editor/RangeSliderUI.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIDpi.h"

namespace {

constexpr int kPreviewMargin = 8;
constexpr ULONGLONG kProgressEveryMs = 100;
// Long enough for any path the system accepts.
constexpr size_t kPathBufferUnits = 32768;

const Wui::UIMessageMapEntry kGifEditEntries[] = {
    Wui::OnNotify(L"movevaluechanged", L"frame_slider", &GifEditWnd::OnRangeMoving),
    Wui::OnNotify(L"valuechanged", L"frame_slider", &GifEditWnd::OnRangeChanged),
    Wui::OnNotify(L"click", L"close_button", &GifEditWnd::OnCloseClicked),
    Wui::OnNotify(L"click", L"done_button", &GifEditWnd::OnCloseClicked),
    Wui::OnNotify(L"click", L"from_minus", &GifEditWnd::OnFromMinus),
    Wui::OnNotify(L"click", L"from_plus", &GifEditWnd::OnFromPlus),
    Wui::OnNotify(L"click", L"to_minus", &GifEditWnd::OnToMinus),
    Wui::OnNotify(L"click", L"to_plus", &GifEditWnd::OnToPlus),
    Wui::OnNotify(L"click", L"save_button", &GifEditWnd::OnSaveClicked),
    Wui::OnNotify(L"click", L"copy_button", &GifEditWnd::OnCopyClicked),
    Wui::kEndOfMessageMap,
};

template <typename... Values>
std::wstring Format(const wchar_t* format, Values... values) {
    wchar_t text[512];
    swprintf(text, 512, format, values...);
    return text;
}

// "qelix_2024-05-06_07-08-09.gif" of the local time.
std::wstring ProposedFileName() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return Format(L"qelix_%04d-%02d-%02d_%02d-%02d-%02d.gif", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
}

// Asks where to save; empty when the dialog was cancelled or failed.
std::wstring AskGifSavePath(HWND owner) {
    static const wchar_t kFilter[] = L"GIF (*.gif)\0*.gif\0";
    // The buffer starts as zeros, so the name copied into it without a terminator is still ended.
    std::vector<wchar_t> file(kPathBufferUnits, L'\0');
    const std::wstring name = ProposedFileName();
    name.copy(file.data(), name.size());
    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpstrFilter = kFilter;
    request.nFilterIndex = 1;
    request.lpstrFile = file.data();
    request.nMaxFile = static_cast<DWORD>(file.size());
    request.lpstrTitle = L"保存 GIF";
    request.lpstrDefExt = L"gif";
    request.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NONETWORKBUTTON;
    if (!ShowCenteredSaveDialog(&request)) return std::wstring();
    // Reads up to the first zero, so the rest of the large buffer is left out.
    return std::wstring(file.data());
}

// Compares the spelling without regard to case; an empty second path matches nothing.
bool IsSameFile(const std::wstring& a, const std::wstring& b) { return !b.empty() && _wcsicmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

// Up to 9999 ms one decimal is shown, above that whole seconds rounded to the nearest: 10499 gives
// 10 and 10500 gives 11. A negative duration shows as 0.0.
std::wstring FormatGifDuration(int milliseconds) {
    if (milliseconds < 0) return Format(L"%.1f 秒", 0.0);
    if (milliseconds <= 9999) return Format(L"%.1f 秒", milliseconds / 1000.0);
    return Format(L"%d 秒", static_cast<int>((static_cast<long long>(milliseconds) + 500) / 1000));
}

// Scales the picture, up or down, to the largest size that keeps its proportions inside the box
// less the margin, and centres it. A box of 416 x 316 with margin 8 leaves 400 x 300: a picture of
// 800 x 300 gets 400 x 150. The result is empty when the box has no room or the picture no size.
RECT FitPreviewRect(const RECT& box, SIZE picture, int margin) {
    const long long boxWidth = box.right - box.left;
    const long long boxHeight = box.bottom - box.top;
    const long long availableWidth = boxWidth - 2LL * margin;
    const long long availableHeight = boxHeight - 2LL * margin;
    if (availableWidth < 1 || availableHeight < 1 || picture.cx < 1 || picture.cy < 1) return RECT{};
    long long width = availableWidth;
    long long height = picture.cy * availableWidth / picture.cx;
    // Filling the width was too tall, so the height decides instead: in 400 x 300 a picture of 300
    // x 600 would become 400 x 800 and gets 150 x 300.
    if (height > availableHeight) {
        width = picture.cx * availableHeight / picture.cy;
        height = availableHeight;
    }
    // A very flat or narrow picture can round down to 0 on one side; 4000 x 1 in a width of 400
    // would have no height.
    width = std::max(1LL, width);
    height = std::max(1LL, height);
    const LONG left = box.left + static_cast<LONG>((boxWidth - width) / 2);
    const LONG top = box.top + static_cast<LONG>((boxHeight - height) / 2);
    return RECT{left, top, left + static_cast<LONG>(width), top + static_cast<LONG>(height)};
}

// Centres a window of that size over the region and pushes it back into the work area, each axis
// on its own.
POINT PlaceOverRegion(const RECT& region, SIZE size, const RECT& work) {
    auto place = [](LONG low, LONG high, LONG length, LONG workLow, LONG workHigh) {
        const LONG start = low + (high - low) / 2 - length / 2;
        // A region from 1800 to 1920 and a length of 300 give a start of 1710, pulled back to 1620
        // on a work area ending at 1920. The lower edge is applied last, so a window longer than
        // the work area starts at its left or top.
        return std::max(workLow, std::min(start, workHigh - length));
    };
    return POINT{place(region.left, region.right, size.cx, work.left, work.right),
                 place(region.top, region.bottom, size.cy, work.top, work.bottom)};
}

// Counts the next frame from when the last one was due, not from when it was shown, so small timer
// delays do not add up: due 1000, delay 100 and now 1030 give 1100. If that moment has passed, as
// with now 1200, the count starts afresh at 1300 instead of rushing through the frames missed.
ULONGLONG NextPlaybackDue(ULONGLONG due, int delay, ULONGLONG now) {
    const ULONGLONG wait = static_cast<ULONGLONG>(std::max(0, delay));
    return due + wait > now ? due + wait : now + wait;
}

GifEditWnd* GifEditWnd::OpenRecording(const std::wstring& path, const RECT& recordedRegion, OpenFailure* failure) {
    auto fail = [failure](OpenFailure reason) -> GifEditWnd* {
        if (failure != nullptr) *failure = reason;
        return nullptr;
    };
    auto* editor = new GifEditWnd();
    HWND window = editor->Create(nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    if (window == nullptr) {
        delete editor;
        return fail(OpenFailure::kNoWindow);
    }
    // Set before loading: LoadGif notes the path before anything can fail, so destroying the
    // window after a failed load removes the recording as well.
    editor->SetDeleteSourceOnClose(true);
    if (!editor->LoadGif(path)) {
        DestroyWindow(window);  // deletes the editor and the file
        return fail(OpenFailure::kUnreadable);
    }
    if (failure != nullptr) *failure = OpenFailure::kNone;
    const RECT work = GetMonitorWorkAreaNear(recordedRegion);
    FitWindowIntoWorkArea(window, work);   // the preview shrinks, the rows of buttons stay
    RECT frame{};
    GetWindowRect(window, &frame);
    // The frame was measured after the window was fitted, so the centring uses its final size.
    const POINT corner = PlaceOverRegion(recordedRegion, SIZE{frame.right - frame.left, frame.bottom - frame.top}, work);
    SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Wui::BringWindowToFront(window);
    return editor;
}

const Wui::UIMessageMap GifEditWnd::messageMap{&Wui::WindowImplBase::messageMap, kGifEditEntries};

// Supplies the control classes behind two layout tags. InitWindow casts the controls named
// gif_preview and frame_slider to these classes without a check, so the layout must keep those
// names on these tags.
Wui::CControlUI* GifEditWnd::CreateControl(const wchar_t* tag) {
    if (tag == nullptr) return nullptr;
    if (std::wcscmp(tag, L"Previewer") == 0) return new CPreviewerUI();
    if (std::wcscmp(tag, L"RangeSlider") == 0) return new CRangeSliderUI();
    return nullptr;
}

void GifEditWnd::InitWindow() {
    initialized_ = true;
    manager_.SetDpi(Wui::CUIDpi::GetMainMonitorDpi());
    // A control the layout lacks leaves a null pointer here; the other methods test for that
    // before use. Without the preview or its box LoadGif fails.
    preview_ = static_cast<CPreviewerUI*>(manager_.FindControlByName(L"gif_preview"));
    previewBox_ = manager_.FindControlByName(L"preview_box");
    slider_ = static_cast<CRangeSliderUI*>(manager_.FindControlByName(L"frame_slider"));
    infoLabel_ = manager_.FindControlByName(L"info_label");
    fromLabel_ = manager_.FindControlByName(L"from_label");
    toLabel_ = manager_.FindControlByName(L"to_label");
    rangeLabel_ = manager_.FindControlByName(L"range_label");
    statusLabel_ = manager_.FindControlByName(L"status_label");
    if (previewBox_ != nullptr) {
        // Tells the window each time the box is placed, which is what makes the preview follow a
        // resize.
        previewBox_->sizeSource.Add(Wui::CDelegate<GifEditWnd, GifEditWnd>(this, &GifEditWnd::OnPreviewBoxPlaced));
    }
    if (preview_ != nullptr) {
        preview_->SetFrameVisible(false);
        preview_->Invalidate();
    }
    KeepAboveOtherWindows(GetHWND());   // a tool window: no taskbar button brings it back
}

// Tears down in order: the timers first, so no tick meets a cleared document, then the preview,
// which was given a pointer to document_, then the document, and only then the file it was loaded
// from.
void GifEditWnd::OnWindowDestroyed(HWND window) {
    KillTimer(window, kPlaybackTimer);
    KillTimer(window, kLayoutTimer);
    if (preview_ != nullptr) preview_->Clear();
    document_.Clear();
    DiscardSource();
    Wui::WindowImplBase::OnWindowDestroyed(window);
    // Must stay last, as no member may be touched afterwards. A window destroyed before InitWindow
    // ran leaves the object to OpenRecording, which deletes it when Create returns null.
    if (initialized_) delete this;
}

// Lets go of the source file and deletes it if the window owns it. It is spared when it is the
// file last put on the clipboard, or when the user saved a GIF under its very path, since the file
// there is then the user's.
void GifEditWnd::DiscardSource() {
    const bool saved = std::any_of(savedPaths_.begin(), savedPaths_.end(),
                                   [this](const std::wstring& path) { return IsSameFile(sourcePath_, path); });
    if (deleteSourceOnClose_ && !sourcePath_.empty() && sourcePath_ != lastCopiedPath_ && !saved) {
        DeleteFileW(sourcePath_.c_str());
    }
    // Cleared in either case, so a second call finds nothing to delete.
    sourcePath_.clear();
}

// Replaces whatever is shown with the given file and keeps all its frames at first. On failure the
// status line tells why, the document is left empty and the result is false; the path stays noted,
// so closing still deals with the file.
bool GifEditWnd::LoadGif(const std::wstring& path) {
    // The window answers for the file from here on, whatever loading gives.
    if (path != sourcePath_) DiscardSource();
    sourcePath_ = path;
    if (preview_ == nullptr || previewBox_ == nullptr) return false;
    KillTimer(GetHWND(), kPlaybackTimer);
    // The preview lets go of the old frames before Load changes the document they come from.
    preview_->Clear();
    int width = 0;
    int height = 0;
    if (!document_.Load(path) || !preview_->ShowFrames(&document_, &width, &height)) {
        // The text comes from the document's last error, so it is made before the document is
        // cleared.
        SetStatus(DescribeDocumentError());
        document_.Clear();
        return false;
    }
    from_ = 0;
    // Both ends are included and count from 0: a GIF of 24 frames gives 0 to 23.
    to_ = std::max(0, document_.GetFrameCount() - 1);
    preview_->SetFrameRange(from_, to_);
    if (slider_ != nullptr) {
        slider_->SetRange(0, to_);
        slider_->SetSelection(from_, to_);
        slider_->SetPlayhead(from_);
    }
    LayoutPreview();
    UpdateInfoLabels();
    RestartPlayback();
    SetStatus(L"拖动帧号可以截取片段，导出好的就是截好的 GIF");
    // Before the first paint the box has no size and the LayoutPreview call above changes nothing;
    // this message tries again, by timer if need be.
    PostMessage(kLayoutMessage);
    return true;
}

void GifEditWnd::LayoutPreview() {
    if (preview_ == nullptr || previewBox_ == nullptr || !IsLoaded()) return;
    const RECT place = FitPreviewRect(previewBox_->GetPos(), SIZE{document_.GetWidth(), document_.GetHeight()},
                                      manager_.GetDpiScaler()->Scale(kPreviewMargin));
    // An empty place means the box is not laid out yet or is smaller than its margins; the preview
    // then stays where it is.
    if (!IsRectEmpty(&place)) preview_->SetPos(place);
}

// The box is placed on the paint after a resize (WM_SIZE comes before it):
// the preview follows once the box has its new place.
bool GifEditWnd::OnPreviewBoxPlaced(void*) {
    if (preview_ != nullptr && IsLoaded()) PostMessage(kLayoutMessage);
    return true;
}

LRESULT GifEditWnd::HandleCustomMessage(UINT message, WPARAM wParam, LPARAM, bool& handled) {
    // Messages not taken below stay unhandled and keep their usual treatment.
    handled = false;
    if (message == WM_CLOSE && exporting_) {
        handled = true;   // a close sent meanwhile would take the window from under the export
    } else if (message == kLayoutMessage) {
        handled = true;
        OnLayoutRequest();
    } else if (message == WM_TIMER && wParam == kPlaybackTimer) {
        handled = true;
        AdvancePlayback();
    } else if (message == WM_TIMER && wParam == kLayoutTimer) {
        handled = true;
        // With nothing loaded or no box there is nothing left to wait for, so the timer ends then
        // too; LayoutPreview makes the same checks and returns.
        if (!IsLoaded() || previewBox_ == nullptr || previewBox_->GetPos().right > previewBox_->GetPos().left) {
            KillTimer(GetHWND(), kLayoutTimer);
            LayoutPreview();
        }
    }
    return 0;
}

// The box gets its place when the window is first painted: until then the
// layout is tried again every 30 ms.
void GifEditWnd::OnLayoutRequest() {
    if (!IsLoaded() || previewBox_ == nullptr) return;
    if (previewBox_->GetPos().right - previewBox_->GetPos().left > 0) {
        KillTimer(GetHWND(), kLayoutTimer);
        LayoutPreview();
    } else {
        // Setting a timer again under the same id replaces it, so repeated requests do not pile
        // up.
        SetTimer(GetHWND(), kLayoutTimer, kLayoutRetryMs, nullptr);
    }
}

// Shows the next frame and sets the timer for the one after, using the delay of the frame now
// visible. When the preview cannot go on, the timer stops, and the status line changes only if the
// document reports an error.
void GifEditWnd::AdvancePlayback() {
    if (preview_ != nullptr && preview_->AdvanceFrame()) {
        if (slider_ != nullptr) slider_->SetPlayhead(static_cast<int>(preview_->GetCurrentFrame()));
        const ULONGLONG now = GetTickCount64();
        ArmPlayback(NextPlaybackDue(playbackDue_, preview_->GetCurrentFrameDelay(), now), now);
        return;
    }
    KillTimer(GetHWND(), kPlaybackTimer);
    if (document_.GetLastError() != GifDocumentError::None) SetStatus(DescribeDocumentError());
}

// Starts playing the kept range from its first frame and brings the labels and the slider into
// line with from_ and to_. Both loading and a finished change of the range end here.
void GifEditWnd::RestartPlayback() {
    if (preview_ == nullptr) return;
    // The range is set before the frame is chosen, so the preview already knows the new limits
    // when it moves to from_.
    preview_->SetFrameRange(from_, to_);
    const bool shown = preview_->SelectFrame(from_);
    UpdateInfoLabels();
    if (slider_ != nullptr) {
        slider_->SetRange(0, std::max(0, document_.GetFrameCount() - 1));
        slider_->SetSelection(from_, to_);
        slider_->SetPlayhead(static_cast<int>(preview_->GetCurrentFrame()));
    }
    // The old timer goes before the result is looked at, so after a frame that cannot be shown
    // nothing keeps ticking.
    KillTimer(GetHWND(), kPlaybackTimer);
    if (!shown) {
        if (IsLoaded()) SetStatus(DescribeDocumentError());
        return;
    }
    const ULONGLONG now = GetTickCount64();
    // Passing the present moment as the due time drops the old rhythm: the first frame stays for
    // its full delay.
    ArmPlayback(NextPlaybackDue(now, preview_->GetCurrentFrameDelay(), now), now);
}

void GifEditWnd::ArmPlayback(ULONGLONG due, ULONGLONG now) {
    playbackDue_ = due;
    // Needs a due time not before now, or the unsigned difference would wrap; NextPlaybackDue
    // gives no earlier one. Each tick sets the timer anew, since the delay may differ from frame
    // to frame.
    SetTimer(GetHWND(), kPlaybackTimer, static_cast<UINT>(due - now), nullptr);
}

void GifEditWnd::UpdateInfoLabels() {
    const int frames = document_.GetFrameCount();
    if (infoLabel_ != nullptr) {
        // The duration's temporary string lives until the whole statement ends, so its c_str() is
        // still valid while Format reads it.
        infoLabel_->SetText(Format(L"%d 帧 · %d × %d · %ls", frames, document_.GetWidth(), document_.GetHeight(),
                                   FormatGifDuration(document_.GetDuration(0, frames - 1)).c_str())
                                .c_str());
    }
    // Frames are counted from 0 inside and from 1 on the screen: from_ 4 and to_ 9 show as 5 and
    // 10, with 6 frames kept.
    if (fromLabel_ != nullptr) fromLabel_->SetText(Format(L"%d", from_ + 1).c_str());
    if (toLabel_ != nullptr) toLabel_->SetText(Format(L"%d", to_ + 1).c_str());
    if (rangeLabel_ != nullptr) {
        rangeLabel_->SetText(Format(L"保留第 %d - %d 帧，共 %d 帧 / %ls", from_ + 1, to_ + 1, to_ - from_ + 1,
                                    FormatGifDuration(document_.GetDuration(from_, to_)).c_str())
                                 .c_str());
    }
}

void GifEditWnd::SetStatus(const std::wstring& text) {
    if (statusLabel_ != nullptr) statusLabel_->SetText(text.c_str());
}

std::wstring GifEditWnd::DescribeDocumentError() const {
    // The error's frame counts from 0 and the messages from 1; only those about a single frame use
    // it.
    const int frame = document_.GetErrorFrame() + 1;
    switch (document_.GetLastError()) {
        case GifDocumentError::None:
            break;
        case GifDocumentError::CannotRead:
            return L"读取 GIF 文件失败";
        case GifDocumentError::NotGif:
            return L"这个文件不是 GIF 动图";
        case GifDocumentError::Truncated:
            return L"GIF 文件不完整，可能没有写完";
        case GifDocumentError::ZeroSize:
            return L"GIF 里有大小为 0 的画面";
        case GifDocumentError::FrameOutside:
            return Format(L"GIF 第 %d 帧超出了画面", frame);
        case GifDocumentError::TooLarge:
            return L"GIF 的画面或帧数太多，无法编辑";
        case GifDocumentError::BrokenData:
            return Format(L"GIF 第 %d 帧的数据已损坏", frame);
        case GifDocumentError::OutOfMemory:
            return L"内存不足，无法处理这个 GIF";
        case GifDocumentError::CannotWrite:
            return L"写入文件失败";
    }
    return std::wstring();
}

void GifEditWnd::SetKeptRange(int from, int to) {
    // A button pressed at its limit gives the same range again and must not throw the playback
    // back to its start. The callers keep the values within the document.
    if (!IsLoaded() || (from == from_ && to == to_)) return;
    from_ = from;
    to_ = to;
    RestartPlayback();
}

// While the slider is dragged only the first kept frame and the labels follow it; the timer is set
// anew by OnRangeChanged.
void GifEditWnd::OnRangeMoving(Wui::UINotifyRecord&) {
    if (slider_ == nullptr || preview_ == nullptr) return;
    from_ = slider_->GetFrom();
    to_ = slider_->GetTo();
    preview_->SetFrameRange(from_, to_);
    preview_->SelectFrame(from_);
    UpdateInfoLabels();
}

void GifEditWnd::OnRangeChanged(Wui::UINotifyRecord&) {
    if (slider_ == nullptr) return;
    from_ = slider_->GetFrom();
    to_ = slider_->GetTo();
    RestartPlayback();
}

void GifEditWnd::OnCloseClicked(Wui::UINotifyRecord&) { Close(1); }

// The start stays between 0 and to_, so the range keeps at least one frame: at 0 the minus button
// changes nothing, and at to_ the plus button changes nothing.
void GifEditWnd::OnFromMinus(Wui::UINotifyRecord&) { SetKeptRange(std::min(to_, std::max(0, from_ - 1)), to_); }

void GifEditWnd::OnFromPlus(Wui::UINotifyRecord&) { SetKeptRange(std::min(to_, std::max(0, from_ + 1)), to_); }

void GifEditWnd::OnToMinus(Wui::UINotifyRecord&) {
    // The end stays between from_ and the last frame: with both at 9 the minus button leaves 9.
    SetKeptRange(from_, std::min(document_.GetFrameCount() - 1, std::max(from_, to_ - 1)));
}

void GifEditWnd::OnToPlus(Wui::UINotifyRecord&) {
    // In a GIF of 24 frames an end at 23 stays there, as 24 is cut back to the last index.
    SetKeptRange(from_, std::min(document_.GetFrameCount() - 1, std::max(from_, to_ + 1)));
}

void GifEditWnd::OnSaveClicked(Wui::UINotifyRecord&) { SaveGif(); }

void GifEditWnd::OnCopyClicked(Wui::UINotifyRecord&) { CopyGif(); }

void GifEditWnd::SaveGif() {
    if (!IsLoaded()) return;
    const std::wstring path = AskGifSavePath(GetHWND());
    if (path.empty()) return;
    int written = 0;
    if (ExportKeptRange(path, &written)) {
        // Remembered so that DiscardSource spares the recording if the user saved over it.
        savedPaths_.push_back(path);
        SetStatus(Format(L"已保存 %d 帧：", written) + path);   // the path may be longer than any buffer
    } else if (document_.GetLastError() == GifDocumentError::BrokenData) {
        SetStatus(L"导出失败：" + DescribeDocumentError());
    } else {
        SetStatus(L"导出失败，请换个位置再试一次");
    }
}

// Exports the kept range into a temporary file and puts that file on the clipboard. The file is
// deleted if a step fails, but stays after success, because a later paste still needs it.
void GifEditWnd::CopyGif() {
    if (!IsLoaded()) return;
    const std::wstring path = GifFrameDocument::MakeTempPath();
    int written = 0;
    if (path.empty() || !ExportKeptRange(path, &written)) {
        // A failed export may have left part of a file behind.
        if (!path.empty()) DeleteFileW(path.c_str());
        SetStatus(document_.GetLastError() == GifDocumentError::BrokenData ? L"导出失败：" + DescribeDocumentError()
                                                                         : std::wstring(L"导出失败，重试"));
        return;
    }
    if (!CopyFileToClipboard(path)) {
        DeleteFileW(path.c_str());
        SetStatus(L"复制失败，重试");
        return;
    }
    lastCopiedPath_ = path;
    SetStatus(Format(L"已复制 %d 帧到剪贴板", written));
}

// A long range encoded again takes seconds: the status line tells how far
// it is, and the window answers what is sent to it meanwhile. Posted
// messages and input wait, so nothing changes the range or the document
// under the export.
bool GifEditWnd::ExportKeptRange(const std::wstring& path, int* written) {
    ULONGLONG shown = 0;
    // Makes HandleCustomMessage swallow WM_CLOSE until the export returns, because a close would
    // destroy the document being read.
    exporting_ = true;
    const bool exported = document_.ExportRange(from_, to_, path, written, [this, &shown](int done, int total) {
        MSG message;
        // Looking at the queue makes the system deliver messages sent from other threads; the
        // flags limit it to those and remove nothing from the queue.
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        const ULONGLONG now = GetTickCount64();
        // As shown starts at 0, the first call normally reports at once, and later ones at least
        // 100 ms apart, so that painting does not slow the export.
        if (now - shown < kProgressEveryMs) return;
        shown = now;
        SetStatus(Format(L"正在导出第 %d / %d 帧…", done, total));
        // Paint messages wait with the rest of the queue during the export, so the new text is
        // painted directly here.
        UpdateWindow(GetHWND());
    });
    exporting_ = false;
    return exported;
}
