#pragma once
// Free-hand strokes: the pen (in the pen colour, with the line styles) and
// the highlighter (wide, always with alpha 0x66). Both record the mouse
// path as a chain of straight segments drawn with round ends and joins,
// keep their own stroke width, are picked by their outline and show round
// handles at their first and last point when selected.
#include <vector>

#include "annotate/ShapeToolUI.h"

class CStrokeToolUI : public CHandleDragToolUI {
public:
    explicit CStrokeToolUI(int toolType);

    // Adds a segment from the previous point to this one (the first point
    // makes a segment of length 0). Points beyond kStrokePointLimit are
    // dropped.
    void AddPoint(POINT point);

    // Widened to hold the stroke with its round ends, inside the tool host.
    void SetPos(const RECT& rect, bool invalidate = true) override;
    int HitTest(POINT point) override;
    void MoveBy(int dx, int dy) override;
    void SetSizeLevel(int level) override;
    void SetWidth(int width) override;
    void ToJson(Json::Value& record) override;
    bool FromJson(const Json::Value& record) override;
    void PaintBorder(HDC dc) override;

    int GetStrokeWidth() const { return strokeWidth_; }
    const std::vector<POINT>& GetPoints() const { return points_; }

protected:
    // The bounds of the stroke's points where it is now; false without any.
    bool GetPathBounds(float* left, float* top, float* right, float* bottom) const;
    // The stroke widths of the three size presets.
    virtual const int* GetPresetWidths() const = 0;
    // Written into records and drawn (the pen's) or neither.
    virtual bool UsesLineStyle() const = 0;
    void OnScaleChanged() override;

private:
    // `pos` grown to hold stroke points within these bounds with their
    // round ends, inside the tool host.
    RECT HoldingPoints(RECT pos, float left, float top, float right, float bottom);
    void ApplyStrokeWidth(int width);
    void Reset();

    static constexpr LONG kNone = -10000;
    OutlineHitPen hitPen_;
    int strokeWidth_ = 2;
    POINT first_{kNone, kNone};
    POINT last_{kNone, kNone};
    POINT previous_{kNone, kNone};
    POINT moved_{};          // the sum of all moves since the points were recorded
    std::vector<POINT> points_;  // as drawn
    PathPoints path_;              // where the stroke is now
    bool pathChanged_ = true;      // since the painted raster was built
    StrokeStyle paintedStyle_;     // the painted raster's
};

class CPencileUI : public CStrokeToolUI {
public:
    CPencileUI() : CStrokeToolUI(kToolPen) {}
    const wchar_t* GetClassName() const override { return L"PenclieTool"; }

    void SetColor(uint32_t color) override { StorePenColor(color); }

protected:
    const int* GetPresetWidths() const override;
    bool UsesLineStyle() const override { return true; }
};

class CHighlighterToolUI : public CStrokeToolUI {
public:
    CHighlighterToolUI() : CStrokeToolUI(kToolHighlighter) {}
    const wchar_t* GetClassName() const override { return L"HighLighterTool"; }

    // Keeps red, green and blue; the alpha is always 0x66.
    void SetColor(uint32_t color) override { StorePenColor((color & 0x00FFFFFFu) | 0x66000000u); }

protected:
    const int* GetPresetWidths() const override;
    bool UsesLineStyle() const override { return false; }
};
