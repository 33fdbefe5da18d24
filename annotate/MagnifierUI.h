#pragma once
// The loupe that follows the cursor while a region is chosen: an enlarged
// square of the frozen screen around the cursor with a cross-hair, and
// under it the cursor position and the colour there, which the owner can
// copy.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "annotate/BarUI.h"
#include "app/shell/AppSettings.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIListeners.h"

namespace Wui {
class CLabelUI;
}

struct LoupeCopy {
    RECT source{};  // the part of the sampled square inside the bitmap
    RECT target{};  // where it goes in the loupe
};

// The sampled square of `sample` pixels centred on the point, enlarged into
// the square target; only the part that lies inside a bitmap of the given
// size is copied (empty rectangles when none does).
LoupeCopy PlanLoupeCopy(POINT centre, int sample, SIZE bitmap, const RECT& target);

class CMagnifierUI : public CBarUI, public Wui::INotifyUI {
public:
    CMagnifierUI() = default;
    ~CMagnifierUI() override;

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    void OnBuildLayout() override;
    void HandleEvent(Wui::UIEventRecord& event) override;
    // Placing the loupe also shows the values under the cursor, so that the
    // labels change within the same repaint rather than asking for another.
    void SetPos(const RECT& rect, bool invalidate = true) override;
    // The loupe, before the children: its area in the layout is empty.
    void PaintBorder(HDC dc) override;
    void Notify(Wui::UINotifyRecord& record) override;

    // The frozen screen in the owner window's client coordinates; not owned.
    void SetSourceBitmap(HBITMAP bitmap) {
        source_ = bitmap;
        shown_ = false;
    }
    void SetPenColor(uint32_t argb) { penColor_ = argb; }
    std::wstring GetRgbText() const;
    std::wstring GetHexText() const;
    std::wstring GetPositionText() const;

private:
    POINT CursorInClient() const;
    HDC SourceDc();  // made on first use
    void PaintLoupe(HDC dc, POINT cursor);
    void ShowPixel(POINT cursor);

    HBITMAP source_ = nullptr;
    bool shown_ = false;  // the labels show the values at shownAt_
    POINT shownAt_{};
    uint32_t penColor_ = kDefaultFrameColor;
    std::unique_ptr<Wui::UIMemoryDc> memoryDc_;
    Wui::CLabelUI* positionLabel_ = nullptr;
    Wui::CLabelUI* rgbLabel_ = nullptr;
    Wui::CLabelUI* hexLabel_ = nullptr;
};
