#pragma once
// The GIF editor: plays a finished recording in a loop, lets the user keep a
// range of its frames (with the two-thumb slider or the step buttons), and
// saves that range as a new GIF file or copies it to the clipboard as a
// file. It stands alone once created and deletes its object when its window
// is destroyed (after a failed Create the object is left to its creator).
// The capture overlay hands it a finished recording, which it then owns:
//
//   GifEditWnd::OpenRecording(path, recordedRegion);
#include <windows.h>

#include <string>
#include <vector>

#include "editor/GifFrameDocument.h"
#include "framework/core/UIWindowImplBase.h"

class CPreviewerUI;
class CRangeSliderUI;

// Playing time: "%.1f 秒" up to 9999 ms (negative as 0.0), whole seconds
// ("%d 秒", rounded) from 10000 ms on.
std::wstring FormatGifDuration(int milliseconds);

// The largest rectangle of the picture's proportions inside `box` less
// `margin` on every side, centred in the box; empty when the box, after its
// margins, or the picture has no size.
RECT FitPreviewRect(const RECT& box, SIZE picture, int margin);

// The top-left corner of a window of `size` centred over `region` and moved
// into `work` (against its left and top edges when it is larger).
POINT PlaceOverRegion(const RECT& region, SIZE size, const RECT& work);

// When the playback step after one due at `due` is due, the frame it
// showed lasting `delay` ms: on the timeline of due times, so a step that
// came late or took long shortens the wait for the next, but never before
// `now`, from which a step later than the whole delay counts again (frames
// that fell behind are not shown in a burst).
ULONGLONG NextPlaybackDue(ULONGLONG due, int delay, ULONGLONG now);

class GifEditWnd : public Wui::WindowImplBase {
public:
    // Why OpenRecording opened no editor.
    enum class OpenFailure { kNone, kNoWindow, kUnreadable };

    // Opens an editor for a finished recording, which it owns from then on
    // (the file goes when the window closes): a topmost tool window centred
    // over the recorded region, inside that monitor's work area, shown
    // without taking the activation. Null when no editor opened, with the
    // reason in `failure` when asked: the window could not be made (the file
    // is left where it is), or it could not read the recording (the window
    // closed again and the file is gone).
    static GifEditWnd* OpenRecording(const std::wstring& path, const RECT& recordedRegion,
                                     OpenFailure* failure = nullptr);

    static constexpr UINT kPlaybackTimer = 4609;
    static constexpr UINT kLayoutTimer = 4610;
    static constexpr UINT kLayoutRetryMs = 30;
    // Asks for the preview to be laid out (again).
    static constexpr UINT kLayoutMessage = WM_APP + 4609;

    GifEditWnd() = default;

    const wchar_t* GetWindowClassName() const override { return L"qelix_gif_edit"; }
    void OnWindowDestroyed(HWND window) override;
    void InitWindow() override;
    Wui::CUIString GetSkinFile() override { return L"gif_edit.xml"; }
    LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    Wui::CControlUI* CreateControl(const wchar_t* tag) override;
    const Wui::UIMessageMap* GetMessageMap() const override { return &messageMap; }

    // Loads the GIF, keeps all its frames and starts playing them; false,
    // with the reason in the status line, when it cannot be shown. The path
    // is the window's source from the start, also when loading fails.
    bool LoadGif(const std::wstring& path);
    // Whether the source file is deleted when the window closes (not when
    // it is the file last copied to the clipboard or one a save wrote).
    void SetDeleteSourceOnClose(bool on) { deleteSourceOnClose_ = on; }
    // Asks for a file name and writes the kept frames there.
    void SaveGif();
    // Writes the kept frames to a temporary file and puts it on the clipboard.
    void CopyGif();

    int GetFrom() const { return from_; }
    int GetTo() const { return to_; }
    const GifFrameDocument& GetDocument() const { return document_; }
    const std::wstring& GetLastCopiedPath() const { return lastCopiedPath_; }

    // Notifications, through the message map.
    void OnRangeMoving(Wui::UINotifyRecord& record);
    void OnRangeChanged(Wui::UINotifyRecord& record);
    void OnCloseClicked(Wui::UINotifyRecord& record);
    void OnFromMinus(Wui::UINotifyRecord& record);
    void OnFromPlus(Wui::UINotifyRecord& record);
    void OnToMinus(Wui::UINotifyRecord& record);
    void OnToPlus(Wui::UINotifyRecord& record);
    void OnSaveClicked(Wui::UINotifyRecord& record);
    void OnCopyClicked(Wui::UINotifyRecord& record);

    static const Wui::UIMessageMap messageMap;

private:
    bool IsLoaded() const { return document_.IsLoaded(); }
    void LayoutPreview();
    void OnLayoutRequest();
    bool OnPreviewBoxPlaced(void*);
    void AdvancePlayback();
    void RestartPlayback();
    // Arms the playback timer for the step due at `due`.
    void ArmPlayback(ULONGLONG due, ULONGLONG now);
    void SetKeptRange(int from, int to);
    void UpdateInfoLabels();
    void SetStatus(const std::wstring& text);
    // Writes the kept frames to `path`, the progress in the status line.
    bool ExportKeptRange(const std::wstring& path, int* written);
    // The document's last failure in the user's words.
    std::wstring DescribeDocumentError() const;
    // Deletes the source when the window owns it and nothing the user kept
    // is that file.
    void DiscardSource();

    CPreviewerUI* preview_ = nullptr;
    Wui::CControlUI* previewBox_ = nullptr;
    CRangeSliderUI* slider_ = nullptr;
    Wui::CControlUI* infoLabel_ = nullptr;
    Wui::CControlUI* fromLabel_ = nullptr;
    Wui::CControlUI* toLabel_ = nullptr;
    Wui::CControlUI* rangeLabel_ = nullptr;
    Wui::CControlUI* statusLabel_ = nullptr;
    GifFrameDocument document_;
    int from_ = 0;
    int to_ = 0;
    ULONGLONG playbackDue_ = 0;   // when the next playback step is due
    bool deleteSourceOnClose_ = true;
    std::wstring sourcePath_;
    std::wstring lastCopiedPath_;
    std::vector<std::wstring> savedPaths_;   // every file a save wrote: the user's, never deleted
    bool exporting_ = false;
    bool initialized_ = false;
};
