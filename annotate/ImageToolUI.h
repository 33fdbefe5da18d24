#pragma once
// The picture annotation: an image file pasted onto the capture. It is
// moved like every shape, scaled by eight handles with its aspect ratio
// kept, and turned freely with a knob above it (Shift snaps to 15 degrees;
// a click on the knob turns it by 90). Its record keeps the file's path and
// the angle, not the pixels.
#include <windows.h>
#include <gdiplus.h>

#include <memory>
#include <string>

#include "annotate/PictureGeometry.h"
#include "annotate/ShapeToolUI.h"

class CImageToolUI : public CShapeToolUI {
public:
    CImageToolUI();

    const wchar_t* GetClassName() const override { return L"ImageTool"; }
    // With repaint, what the picture covered before and after (handles and
    // knob included) is repainted, inside its host.
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void HandleEvent(Wui::UIEventRecord& event) override;
    // The picture, the selection look, then the knob.
    bool PaintContent(HDC dc, const RECT& paintRect, Wui::CControlUI* stop) override;
    void PaintBorder(HDC dc) override;

    // Replaces the picture by the file's (the old one is gone either way);
    // false for a file that cannot be read or decoded. The picture starts
    // unrotated at its natural size.
    bool LoadImageFile(const std::wstring& path);
    bool HasPicture() const { return picture_ != nullptr; }
    const std::wstring& GetPath() const { return path_; }
    SIZE GetNaturalSize() const { return natural_; }
    double GetAspectRatio() const { return aspect_; }
    double GetAngle() const { return angle_; }
    // The unrotated size on screen: the base size when turned, else the
    // control's size (each at least 1).
    SIZE GetCurrentSize() const;

    // Turns the picture about its centre (kept inside its host).
    void SetAngle(double degrees);
    // Places the box of the turned picture around the centre.
    void SetCentredRect(POINT centre);
    // Scales the picture down to fit its host and keeps its centre inside.
    void FitIntoToolHost();
    // A handle drag to the point, from the state at the press.
    void ResizeByHandle(POINT point);
    void ResizeRotatedByHandle(POINT point);

    POINT GetHandlePoint(int handle) const;
    RECT GetHandleRect(int handle) const;
    // Empty unless selected.
    RECT GetRotateKnobRect() const;
    // What a repaint of the shape must cover.
    RECT GetRepaintRect() const;
    // The cursor for the point; the handle under it goes to `handle`.
    HCURSOR GetHandleCursor(POINT point, int* handle);

    // BaseTool.
    int HitTest(POINT point) override;
    bool HitRotateHandle(POINT point) override;
    bool Rotate90(bool counterClockwise) override;
    void BeginRotate(POINT point) override;
    void RotateTo(POINT point) override;
    void EndRotate(POINT point) override;
    void MoveBy(int dx, int dy) override;
    void SetColor(uint32_t color) override { StorePenColor(color); }
    void SetSizeLevel(int level) override { StoreSizeLevel(level); }
    void SetState(int state) override;
    bool UndoGeometry() override { return true; }
    void SaveGeometry() override {}
    void ToJson(Json::Value& record) override;
    // The picture comes back only while its file can be read; without it
    // the recorded box and angle are kept for the next record. Refuses a
    // record whose numbers cannot be what they claim.
    bool FromJson(const Json::Value& record) override;

private:
    PictureFrame GetFrame() const;
    // Repaints the rectangle, cut to the host.
    void InvalidateInHost(const RECT& rect);
    void Place(const PictureFrame& frame);
    void PaintPicture(HDC dc, const RECT& paintRect);
    void PaintRotatedSelection(HDC dc);
    void PaintKnob(HDC dc);

    int hitHandle_ = 4;
    bool dragging_ = false;
    POINT fixedCorner_{};
    RECT startRect_{};
    SIZE startBase_{};
    double aspect_ = 1.0;
    std::unique_ptr<Gdiplus::Bitmap> picture_;
    double angle_ = 0;
    SIZE base_{};
    bool rotating_ = false;
    bool rotationMoved_ = false;
    POINT rotationPress_{};
    double startAngle_ = 0;
    double startPointerAngle_ = 0;
    SIZE rotationBase_{};
    SIZE natural_{};
    std::wstring path_;
    // The box and angle of a record whose picture could not be read.
    RECT recordedRect_{};
    double recordedAngle_ = 0;
};

// The picture tool the factory makes: no picture, inset 0, and no mouse
// input until the tool manager selects it.
Wui::CControlUI* CreateImageTool();

// "angle" of a record: a number as it stands, anything else 0.
double ReadAngle(const Json::Value& record);
