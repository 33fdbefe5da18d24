#pragma once
// What every annotation shape, and the capture region, has besides being a
// control: a tool type, a pen colour, a width with three size presets, a
// line style, a selection state, an id, hit testing against nine handles,
// moving, styling, optional rotation, and a JSON record of the shape (used
// for undo and in project files). Shapes are float children of a host that
// answers GetInterfaceByName("ToolHost") with its IToolHost part.
#include <windows.h>

#include <cstdint>
#include <string>

#include "libs/json/JsonValue.h"

namespace Wui {
class CControlUI;
}

enum ToolType : int {
    kToolNone = 0,
    kToolCaptureRegion = 1,
    kToolRectangle = 2,
    kToolEllipse = 3,
    kToolPen = 4,
    kToolMosaicBrush = 5,
    kToolArrow = 6,
    kToolText = 7,
    kToolPicture = 8,
    kToolTag = 9,
    kToolMosaicRect = 10,
    kToolHighlighter = 11,
};

// Selection states.
constexpr int kShapeNormal = 0;
constexpr int kShapeSelected = 2;

// Line styles.
constexpr int kLineSolid = 0;
constexpr int kLineDashed = 1;
constexpr int kLineDotted = 2;

// The hit-test answer off the shape (besides the handles 0..8 and the
// picture's rotation knob, 9).
constexpr int kHitNothing = -1;

// The rectangle, in window client coordinates, inside which shapes are
// placed, drawn and moved.
class IToolHost {
public:
    virtual ~IToolHost() = default;
    virtual void GetToolRect(RECT* rect) = 0;
};

class BaseTool {
public:
    BaseTool(Wui::CControlUI* control, int toolType, uint32_t penColor, int width);
    virtual ~BaseTool();
    BaseTool(const BaseTool&) = delete;
    BaseTool& operator=(const BaseTool&) = delete;

    // Handle 0..8 under the point (4 = the body), 9 the rotation knob, -1
    // not on the shape.
    virtual int HitTest(POINT point) = 0;
    virtual bool HitRotateHandle(POINT point);
    virtual bool Rotate90(bool counterClockwise);
    virtual void BeginRotate(POINT point);
    virtual void RotateTo(POINT point);
    virtual void EndRotate(POINT point);
    virtual void MoveBy(int dx, int dy) = 0;
    virtual void SetColor(uint32_t color) = 0;
    // Size preset 0 small, 1 middle, 2 large (each tool has its table).
    virtual void SetSizeLevel(int level) = 0;
    // Width in pixels; the size level becomes -1.
    virtual void SetWidth(int width);
    virtual void SetLineStyle(int style);
    virtual void SetState(int state) = 0;
    virtual int GetState() const;
    // The rectangle the shape's ink covers (handles and frame left out):
    // the capture region grows to hold it. Unless a shape knows better, its
    // whole position.
    virtual RECT GetInkRect() const;
    virtual int GetToolType() const;
    // Puts the shape back where the last SaveGeometry found it; false when
    // nothing was saved.
    virtual bool UndoGeometry() = 0;
    virtual void SaveGeometry() = 0;
    // The shape's record; a null value for none.
    virtual void ToJson(Json::Value& record) = 0;
    // Restores the shape from a record; false when the record cannot be a
    // shape of this tool (out-of-range numbers or too many points), and then
    // nothing changed. Colour, size level, width and line style are applied
    // by whoever re-creates the shape.
    virtual bool FromJson(const Json::Value& record) = 0;
    // Takes the id over; the caller's string is left empty.
    virtual void SetUuid(std::string& uuid);
    virtual std::string GetUuid() const;
    // Whether the id is this one, without copying it.
    bool HasUuid(const std::string& uuid) const { return uuid_ == uuid; }

    // How large the shape draws its widths and font sizes: the pen width,
    // size presets and font sizes are those the user picked, in the pixels
    // of the view the shape was made in, and the shape draws them this many
    // times as large. A shape placed at a view that shows its picture larger
    // or smaller than that view did has a scale other than 1, so it keeps
    // its look relative to the picture. Records keep it as "scale".
    void SetScale(double scale);
    double GetScale() const { return scale_; }
    // A length of the view the shape was made in, as the shape draws it.
    float Scaled(double length) const { return static_cast<float>(length * scale_); }
    int ScaledRounded(double length) const;

    uint32_t GetColor() const { return penColor_; }
    int GetPenWidth() const { return width_; }
    int GetSizeLevel() const { return sizeLevel_; }
    int GetLineStyle() const { return lineStyle_; }

    // Stores the pen colour without repainting.
    void StorePenColor(uint32_t color) { penColor_ = color; }
    // The selection-frame colour.
    uint32_t GetFrameColor() const;
    // DPI-scaled lengths of the control's window (96-DPI values without one).
    int GetLineWidth() const;
    int GetHandleSize() const;
    int GetHalfHandleSize() const { return GetHandleSize() / 2; }
    Wui::CControlUI* GetToolControl() const { return control_; }

protected:
    void StoreWidth(int width) { width_ = width; }
    void StoreSizeLevel(int level) { sizeLevel_ = level; }
    void StoreState(int state) { state_ = state; }
    // What follows from a new scale (fonts, cached outlines).
    virtual void OnScaleChanged() {}
    // The rectangle a record keeps: the control's position.
    virtual RECT GetRecordedRect() const;
    // "left", "top", "right", "bottom" (the recorded rectangle), "uuid",
    // "tool_type", and "scale" unless it is 1.
    void WriteCommonKeys(Json::Value& record) const;

private:
    Wui::CControlUI* control_;
    uint32_t penColor_;
    int width_;
    int sizeLevel_ = 1;
    int lineStyle_ = kLineSolid;
    int state_ = kShapeNormal;
    int toolType_;
    double scale_ = 1.0;
    std::string uuid_;
};

// The BaseTool part of a control, or null for a control that is no shape.
BaseTool* AsTool(Wui::CControlUI* control);

// The tool rectangle of the control's nearest host: the first ancestor that
// answers "ToolHost", else a container parent's position minus its inset.
// False when there is none or it is empty.
bool GetToolHostRect(Wui::CControlUI* control, RECT* rect);
// Clamps the point into the host rectangle (edges included); false, and the
// point unchanged, without one.
bool ClampPointToToolHost(Wui::CControlUI* control, POINT* point);

// The cursor for a point of a rectangle-family, pen or highlighter shape:
// IDC_SIZEALL anywhere on an unselected shape, the handle's sizing cursor
// on a selected one, and the drawing cursor off the shape. The handle goes
// to `handle`.
HCURSOR GetHandleCursor(BaseTool& tool, POINT point, int* handle);
