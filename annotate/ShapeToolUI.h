#pragma once
// What the shape controls share: a float container with inset 1 that sets
// its own cursor, answers its class name, and paints itself in its border
// step; the input by which the rectangle family, the pen and the
// highlighter drag their handles; and the invisible pen that tells whether
// a point lies on a shape's outline.
#include <windows.h>

#include <vector>

#include "annotate/BaseTool.h"
#include "annotate/StrokeGeometry.h"
#include "framework/core/UIContainer.h"

// The inset of every shape, in pixels (not DPI-scaled).
constexpr int kShapeInset = 1;

// A point of the shape lies on its outline when it is within half the hit
// width of the outline painted last. The width is fixed at the first paint
// (min(k x the line width, the handle size)) and forgotten when the line
// width changes, so the next paint fixes it again; before the first paint
// nothing lies on the outline.
class OutlineHitPen {
public:
    void Drop() { width_ = 0; }
    void MakeIfMissing(float width) {
        if (width_ <= 0) width_ = width;
    }
    // Whether the point lies within half the pen's width of the line.
    bool Hits(const PathPoints& line, bool closed, POINT point) const;

private:
    float width_ = 0;
};

// Every shape control: a float container with inset 1 that sets its own
// cursor, answers its class name and repaints when its state changes. It
// is made without a colour: the tool factory gives it the palette's.
class CShapeToolUI : public Wui::CContainerUI, public BaseTool {
public:
    CShapeToolUI(int toolType, int width);

    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override { return Wui::kInputSetCursor; }
    // A shape draws only inside its position and has no children: it needs
    // none of the clipping a container sets up around them.
    bool PaintContent(HDC dc, const RECT& paintRect, Wui::CControlUI* stop) override;
    void SetState(int state) override;
    // No history of rectangles, unless a shape keeps one.
    bool UndoGeometry() override { return true; }
    void SaveGeometry() override {}

protected:
    // The raster painted last. A shape hands over each paint's raster, and
    // when it has the same shape the one painted last stays, with the
    // coverage it kept: an unchanged shape paints without rendering.
    const ShapeRaster& PaintedRaster(ShapeRaster&& fresh) {
        painted_.Update(std::move(fresh));
        return painted_;
    }
    const ShapeRaster& PaintedRaster() const { return painted_; }

private:
    ShapeRaster painted_;
};

// The input of the rectangle family, the pen and the highlighter: the
// handle under the pointer picks the cursor, and a press on a handle of a
// selected shape drags it (the window selects the shape a press is for;
// the body is moved by the tool manager).
class CHandleDragToolUI : public CShapeToolUI {
public:
    using CShapeToolUI::CShapeToolUI;

    void HandleEvent(Wui::UIEventRecord& event) override;

protected:
    // The rectangle the shape draws in: its position less the margin on
    // every side.
    RECT GetDrawnRect() const;
    // Places the control so that it draws in `drawn`.
    void PlaceDrawnRect(const RECT& drawn);
    // From the position to the drawn rectangle: the inset and half a
    // handle, and more where the shape's line is wider than at scale 1.
    virtual int GetDrawnMargin() const { return kShapeInset + GetHalfHandleSize(); }

private:
    int handle_ = 0;
    bool dragging_ = false;
    POINT anchor_{};
};

// A line `width` pixels wide in the line style, as the shape draws it at
// its scale (dashes scale with the line).
StrokeStyle ScaledStrokeStyle(const BaseTool& tool, int width, int lineStyle);

// The control itself for its own class name, else what its container
// answers.
void* AnswerOwnClassName(Wui::CContainerUI* control, const wchar_t* name);
