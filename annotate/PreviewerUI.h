#pragma once
// Shows an animated image (a GIF file, or frames its owner makes) frame by
// frame, or a plain bitmap, stretched to the control and framed by a thin
// line. It keeps the frames' delays and a play range but no timer: its owner
// advances it.
#include <windows.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/AppSettings.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIListeners.h"

// Frames that their owner decodes (only the ones shown, when they are shown).
class IPreviewFrames {
public:
    virtual int GetPreviewFrameCount() const = 0;
    // Milliseconds.
    virtual int GetPreviewFrameDelay(int index) const = 0;
    // The frames' own size.
    virtual SIZE GetPreviewFrameSize() const = 0;
    // The opaque picture of frame `index`, kept by the owner until its next
    // call: `shown` large when the owner scales it (an empty size asks for
    // the frame's own), else as large as the frame. Null when it cannot be
    // made.
    virtual HBITMAP GetPreviewFrame(int index, SIZE shown) = 0;

protected:
    ~IPreviewFrames() = default;
};

class CPreviewerUI : public Wui::CContainerUI, public Wui::INotifyUI {
public:
    CPreviewerUI();
    ~CPreviewerUI() override;

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    void HandleEvent(Wui::UIEventRecord& event) override;
    void PaintBorder(HDC dc) override;
    void Notify(Wui::UINotifyRecord& record) override;

    // False (nothing loaded, both sizes 0) for an empty path or a file GDI+
    // cannot read.
    bool LoadAnimatedImage(const std::wstring& path, int* width, int* height);
    // Plays the owner's frames (which must outlive them here, until Clear or
    // another load) in place of an image file; false (nothing loaded, both
    // sizes 0) without frames or when the first cannot be made.
    bool ShowFrames(IPreviewFrames* frames, int* width, int* height);
    // Drops the image and shows the bitmap, which stays its caller's (null
    // shows nothing): its top-left `part` where that is not empty (a bitmap
    // kept larger than its picture, to grow in place), else all of it.
    void ShowBitmap(HBITMAP bitmap, SIZE part = SIZE{});
    // Drops the image or frames without repainting; the bitmap stays.
    void Clear();
    // False without frames, or when the owner's frame cannot be made (the
    // frame shown before stays).
    bool SelectFrame(int index);
    // The next frame of the play range (the first after its last); false
    // without frames or when that frame cannot be made.
    bool AdvanceFrame();
    // Milliseconds; 100 outside the delay list.
    int GetCurrentFrameDelay() const;
    void SetFrameRange(int first, int last);
    void SetFrameColor(uint32_t argb);
    void SetFrameVisible(bool visible) { frameShown_ = visible; }

    // The owner's frames and a plain bitmap are drawn opaque over the whole control.
    bool IsOpaqueOver(const RECT& area) override;

    unsigned GetFrameCount() const { return frameCount_; }
    unsigned GetCurrentFrame() const { return currentFrame_; }
    unsigned GetRangeFirst() const { return rangeFirst_; }
    unsigned GetRangeLast() const { return rangeLast_; }
    const std::vector<int>& GetDelays() const { return delays_; }

private:
    void ReleaseImage();
    SIZE ShownSize() const;
    // The owner's picture of the current frame at the size shown, asked
    // again when the control's size changed since.
    HBITMAP CurrentFramePicture();
    void ReadDelays();

    uint32_t frameColor_ = kDefaultFrameColor;
    std::unique_ptr<Wui::UIMemoryDc> memoryDc_;
    HBITMAP bitmap_ = nullptr;
    SIZE bitmapPart_{};
    std::unique_ptr<Gdiplus::Image> image_;
    IPreviewFrames* frames_ = nullptr;
    HBITMAP framePicture_ = nullptr;   // the owner's picture of the current frame
    SIZE framePictureAsked_{};          // the size it was asked for
    unsigned frameCount_ = 0;
    unsigned currentFrame_ = 0;
    std::vector<int> delays_;
    unsigned rangeFirst_ = 0;
    unsigned rangeLast_ = 0;
    bool frameShown_ = true;
};
