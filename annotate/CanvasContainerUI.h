#pragma once
// The capture region: the selection of the capture overlay and the host of
// every annotation shape (its float children, placed and moved inside its
// tool rectangle). In rectangle mode it shows a frame with nine handles and
// resizes itself by them; in free-form mode it shows the outline drawn with
// the right mouse button, and once that is closed fills it with the frozen
// screen. While a GIF is recorded or a scrolling capture runs it shows a
// plain frame.
#include <vector>

#include "annotate/BaseTool.h"
#include "annotate/CaptureOverlay.h"
#include "annotate/ScreenTexture.h"
#include "annotate/StrokeGeometry.h"
#include "framework/core/UIContainer.h"

constexpr int kSelectionRectangle = 0;
constexpr int kSelectionFreeForm = 1;
// Points of a free-form outline.
constexpr int kLassoPointLimit = 10000;

class CCanvasContainerUI : public Wui::CContainerUI, public BaseTool, public IToolHost {
public:
    CCanvasContainerUI();

    const wchar_t* GetClassName() const override { return L"CanvasContainer"; }
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override { return Wui::kInputSetCursor; }
    void HandleEvent(Wui::UIEventRecord& event) override;
    // Repaints only the band of the old and the new frame, unless a closed
    // outline moves with the region; nothing when the rectangle stays (a
    // press on the body drags the region by no handle).
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void PaintBackgroundImage(HDC dc) override;
    void PaintBorder(HDC dc) override;

    // The overlay that holds the region (not owned; null for none).
    void SetOverlay(ICaptureOverlay* overlay) { overlay_ = overlay; }
    ICaptureOverlay* GetOverlay() const { return overlay_; }
    void SetRegionRect(const RECT& rect) { SetPos(rect, true); }
    int GetSelectionMode() const { return mode_; }
    int GetItemCount() const { return GetCount(); }

    // The free-form outline: started at a point, grown point by point
    // (always leaving room for the closing point), closed at the last one.
    void BeginLasso(POINT point);
    void AddLassoPoint(POINT point);
    void CloseLasso(POINT point);
    void ResetToRectangleMode();
    bool IsLassoClosed() const { return closed_; }
    const std::vector<POINT>& GetLassoPoints() const { return points_; }

    // The frozen screen that fills a closed outline.
    void SetMaskTexture(ScreenTexturePtr texture) { mask_ = std::move(texture); }
    void SetRecordingFrame(bool on);
    void SetScrollCaptureFrame(bool on);

    // IToolHost: the position less the DPI-scaled inset.
    void GetToolRect(RECT* rect) override;

    // BaseTool: the region's own handle grid; it has no record and ignores
    // styling and moves (the overlay moves it with SetRegionRect).
    int HitTest(POINT point) override;
    void MoveBy(int, int) override {}
    void SetColor(uint32_t) override {}
    void SetSizeLevel(int) override {}
    void SetState(int) override {}
    bool UndoGeometry() override { return true; }
    void SaveGeometry() override {}
    void ToJson(Json::Value& record) override { record = Json::Value(); }
    bool FromJson(const Json::Value&) override { return true; }

private:
    int GetInsetSide() const { return GetInset().left; }
    RECT GetFrameRect() const;
    // The handle under the point, the body also outside the region.
    int HandleAt(POINT point);
    HCURSOR ChooseCursor(POINT point);
    void InvalidateCurveEnd();
    void PaintPlainFrame(HDC dc);
    // The outline's points where the region is now.
    const std::vector<POINT>& ShiftedPoints();

    ICaptureOverlay* overlay_ = nullptr;
    int handle_ = 0;
    bool dragging_ = false;
    POINT anchor_{};
    int mode_ = kSelectionRectangle;
    std::vector<POINT> points_;   // as drawn
    std::vector<POINT> shifted_;  // scratch, room for the whole outline
    PathPoints curve_;              // the open outline
    ScreenTexturePtr mask_;
    bool closed_ = false;
    RECT closePos_{};
    POINT moved_{};               // close position's corner minus the current one
    bool recordingFrame_ = false;
    bool scrollFrame_ = false;
};
