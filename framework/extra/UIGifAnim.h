#pragma once
// Shows a multi-frame image (a GIF, or anything else GDI+ opens with frames
// in time) stretched over the control and steps through its frames with
// the delays stored in the image, on control timer 100.
#include <windows.h>

#include <memory>
#include <vector>

#include "framework/core/UIControl.h"
#include "framework/core/UIResourceInfo.h"
#include "framework/core/UIString.h"

namespace Wui {

class CGifAnimUI : public CControlUI {
public:
    static constexpr UINT kTimerId = 100;

    ~CGifAnimUI() override;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void SetVisible(bool visible = true) override;
    void OnInitialize() override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    bool PaintContent(HDC dc, const RECT& paintRect, CControlUI* stop) override;

    // An image name as the loader understands it: a file of the skin, a
    // resource or a path. The new image is loaded at the next paint.
    void SetImageName(const wchar_t* name);
    const CUIString& GetImageName() const { return imageName_; }
    void StartPlaying();
    void StopPlaying();
    bool IsPlaying() const { return playing_; }
    bool IsAutoPlay() const { return autoPlay_; }
    bool IsAutoSize() const { return autoSize_; }
    bool IsImageLoaded() const { return image_ != nullptr; }
    UINT GetFrameCount() const { return frameCount_; }
    UINT GetFramePosition() const { return framePosition_; }
    // How long the frame shows, in milliseconds.
    UINT GetFrameDelay(UINT frame) const;

private:
    void LoadGifImage();
    void ReleaseImage();
    void DrawFrame(HDC dc);
    void OnFrameTimer(UINT id);
    bool StartFrameTimer();

    std::unique_ptr<Gdiplus::Image, UIGdiplusImageDeleter> image_;
    UINT frameCount_ = 0;
    UINT framePosition_ = 0;
    std::vector<UINT> frameDelays_;  // hundredths of a second, as stored
    CUIString imageName_;
    bool autoPlay_ = true;
    bool autoSize_ = false;
    bool playing_ = false;
};

}  // namespace Wui
