#pragma once
// Busy indicators turned by control timer 100: the ring, a label whose
// background image rotates about its centre by 36 degrees every 100 ms,
// and the spinner, a circle of spokes in fading copies of one colour whose
// opaque head advances by one spoke a tick.
#include <windows.h>

#include <memory>
#include <vector>

#include "framework/controls/UILabel.h"
#include "framework/core/UIResourceInfo.h"

namespace Wui {

class CRingUI : public CLabelUI {
public:
    static constexpr UINT kTimerId = 100;
    static constexpr UINT kInterval = 100;

    ~CRingUI() override;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintBackgroundImage(HDC dc) override;

    // A new image name drops the loaded image; the next paint loads it.
    void SetRingImage(const wchar_t* name);
    float GetAngle() const { return angle_; }
    bool IsImageLoaded() const { return image_ != nullptr; }

private:
    float angle_ = 0;
    std::unique_ptr<Gdiplus::Image, UIGdiplusImageDeleter> image_;
};

class CLoadingUI : public CControlUI {
public:
    static constexpr UINT kTimerId = 100;
    static constexpr int kMaxSpokes = 360;

    ~CLoadingUI() override;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void Initialize() override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintBackgroundImage(HDC dc) override;

    int GetStyle() const { return style_; }
    int GetInterval() const { return interval_; }
    int GetSpokeCount() const { return spokeCount_; }
    int GetThickness() const { return thickness_; }
    int GetOuterRadius() const { return outerRadius_; }
    int GetInnerRadius() const { return innerRadius_; }
    DWORD GetColor() const { return color_; }
    int GetCurrentSpoke() const { return currentSpoke_; }
    // The tables built at the last initialisation: the spoke angles in
    // degrees and the colour drawn at each position from the head on.
    const std::vector<double>& GetSpokeAngles() const { return spokeAngles_; }
    const std::vector<DWORD>& GetSpokeColors() const { return spokeColors_; }

private:
    void BuildSpokeTables();

    int style_ = 0;
    int interval_ = 100;
    bool notStarted_ = true;
    int spokeCount_ = 10;
    int thickness_ = 4;
    int currentSpoke_ = 0;
    int outerRadius_ = 10;
    int innerRadius_ = 8;
    float centreX_ = 0;
    float centreY_ = 0;
    DWORD color_ = 0xFF000000;
    std::vector<DWORD> spokeColors_;
    std::vector<double> spokeAngles_;
};

}  // namespace Wui
