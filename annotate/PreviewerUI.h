#pragma once
// Shows an animated image (a GIF file) frame by frame, or a plain bitmap,
// stretched to the control and framed by a thin line. It keeps the frames'
// delays and a play range but no timer: its owner advances it.
#include <windows.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/UIContainer.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIListeners.h"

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
    // Drops the image and shows the bitmap, which stays its caller's (null
    // shows nothing).
    void ShowBitmap(HBITMAP bitmap);
    // Drops the image without repainting; the bitmap stays.
    void Clear();
    void SelectFrame(int index);
    // The next frame of the play range (the first after its last); false
    // without frames.
    bool AdvanceFrame();
    // Milliseconds; 100 outside the delay list.
    int GetCurrentFrameDelay() const;
    void SetFrameRange(int first, int last);
    void SetFrameColor(uint32_t argb);
    void SetFrameVisible(bool visible) { frameShown_ = visible; }

    unsigned GetFrameCount() const { return frameCount_; }
    unsigned GetCurrentFrame() const { return currentFrame_; }
    unsigned GetRangeFirst() const { return rangeFirst_; }
    unsigned GetRangeLast() const { return rangeLast_; }
    const std::vector<int>& GetDelays() const { return delays_; }

private:
    void ReleaseImage();
    void ReadDelays();

    uint32_t frameColor_ = 0xFF00A200;
    std::unique_ptr<Wui::UIMemoryDc> memoryDc_;
    HBITMAP bitmap_ = nullptr;
    std::unique_ptr<Gdiplus::Image> image_;
    unsigned frameCount_ = 0;
    unsigned currentFrame_ = 0;
    std::vector<int> delays_;
    unsigned rangeFirst_ = 0;
    unsigned rangeLast_ = 0;
    bool frameShown_ = true;
};
