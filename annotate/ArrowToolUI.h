#pragma once
// A filled arrow from a start point to an end point (the tip): a slim shaft
// triangle that widens from nothing at the start to a notched base near the
// tip, under a head triangle. A selected arrow shows round handles on both
// ends; dragging an end moves it. Its rectangle always holds both points
// with room for the head.
#include "annotate/ShapeToolUI.h"

// The arrow's five points for a line width (at least 1 is used), its
// lengths drawn `scale` times as large.
struct ArrowGeometry {
    float headLength = 0;   // from the tip to the wings
    float notchLength = 0;  // from the tip to the shaft's base
    RasterPoint tip, wing1, wing2, notch1, notch2, start;
};
ArrowGeometry ComputeArrow(POINT start, POINT end, int width, float scale = 1.0f);

class CArrowToolUI : public CShapeToolUI {
public:
    CArrowToolUI();

    const wchar_t* GetClassName() const override { return L"ArrowTool"; }
    void HandleEvent(Wui::UIEventRecord& event) override;
    void PaintBorder(HDC dc) override;

    // The start alone (the control is not placed).
    void SetStartPoint(POINT point) { start_ = point; }
    // The end, then the control is placed around both.
    void SetEndPoint(POINT point);
    POINT GetStartPoint() const { return start_; }
    POINT GetEndPoint() const { return end_; }

    int HitTest(POINT point) override;
    // Both triangles, far inside the room the rectangle keeps for the head.
    RECT GetInkRect() const override;
    void MoveBy(int dx, int dy) override;
    void SetColor(uint32_t color) override { StorePenColor(color); }
    // Width 2 (level 0 or below), 6 (1), 8 (2); unchanged above 2.
    void SetSizeLevel(int level) override;
    // Clamped to 1..40.
    void SetWidth(int width) override;
    void ToJson(Json::Value& record) override;
    bool FromJson(const Json::Value& record) override;

protected:
    void OnScaleChanged() override { hitPen_.Drop(); }

private:
    RECT EndSquare(POINT point) const;

    int handle_ = 0;
    bool dragging_ = false;
    POINT lastPoint_{};
    POINT start_{};
    POINT end_{};
    OutlineHitPen hitPen_;
    PathPoints head_;   // both triangles of the last paint
    PathPoints shaft_;
};
