#pragma once
// The shapes defined by their rectangle alone: the rectangle and ellipse
// outlines and the rectangular mosaic, which fills its rectangle with the
// processed screen. They share the nine handles, resizing by a handle, one
// move, one record reader and a history of rectangles.
#include <functional>
#include <vector>

#include "annotate/ScreenTexture.h"
#include "annotate/ShapeToolUI.h"

class CBoxToolUI : public CHandleDragToolUI {
public:
    CBoxToolUI(int toolType);

    int HitTest(POINT point) override;
    void MoveBy(int dx, int dy) override;
    void SetColor(uint32_t color) override;
    // Width 1, 3 or 5.
    void SetSizeLevel(int level) override;
    bool UndoGeometry() override;
    void SaveGeometry() override;
    bool FromJson(const Json::Value& record) override;

protected:
    // The drawn rectangle with room for the handles at the shape's scale,
    // so that a record scaled with its shape keeps the drawn rectangle on
    // the same pixels of the picture.
    RECT GetRecordedRect() const override;
    // Whether a point inside the position and off the handles hits.
    virtual bool HitsBody(POINT point) const = 0;
    virtual void OnWidthChanged() {}
    // The frame and the nine handles of a selected shape.
    void PaintSelection(HDC dc);
    // Keeps the drawn rectangle while the width or the scale changes the
    // margin around it.
    void KeepDrawnRect(const std::function<void()>& change);

private:
    int RecordedMargin() const;
    // The handles' squares are centred on the outline of the drawn
    // rectangle: the rectangle this far around it.
    RECT GetHandleFrame() const;

    std::vector<RECT> history_;
};

// The rectangle and the ellipse: an outline in the pen colour, width and
// line style, hit only on the outline.
class COutlineToolUI : public CBoxToolUI {
public:
    using CBoxToolUI::CBoxToolUI;

    void SetWidth(int width) override;
    void ToJson(Json::Value& record) override;
    void PaintBorder(HDC dc) override;

protected:
    // Room for half of a line made wider by the scale.
    int GetDrawnMargin() const override;
    bool HitsBody(POINT point) const override { return hitPen_.Hits(hitOutline_, true, point); }
    void OnWidthChanged() override { hitPen_.Drop(); }
    void OnScaleChanged() override { hitPen_.Drop(); }
    // The outline through the drawn rectangle, in floating point.
    virtual PathPoints MakeOutline(const RECT& drawn) const = 0;
    virtual bool HasSquareCorners() const = 0;

private:
    OutlineHitPen hitPen_;
    PathPoints hitOutline_;     // of the last paint
    RECT outlineDrawn_{};       // the drawn rectangle hitOutline_ goes through
    StrokeStyle paintedStyle_;  // of the painted raster's stroke
};

class CRectangleToolUI : public COutlineToolUI {
public:
    CRectangleToolUI() : COutlineToolUI(kToolRectangle) {}
    const wchar_t* GetClassName() const override { return L"RectangleTool"; }

protected:
    PathPoints MakeOutline(const RECT& drawn) const override;
    bool HasSquareCorners() const override { return true; }
};

class CEllipseToolUI : public COutlineToolUI {
public:
    CEllipseToolUI() : COutlineToolUI(kToolEllipse) {}
    const wchar_t* GetClassName() const override { return L"EllipseTool"; }

protected:
    PathPoints MakeOutline(const RECT& drawn) const override;
    bool HasSquareCorners() const override { return false; }
};

class CMosaicRectToolUI : public CBoxToolUI {
public:
    CMosaicRectToolUI() : CBoxToolUI(kToolMosaicRect) {}
    const wchar_t* GetClassName() const override { return L"MosaicRectTool"; }

    // The processed screen it shows; null for none (then nothing is drawn).
    void SetTextureBitmap(ScreenTexturePtr texture);
    const ScreenTexturePtr& GetTexture() const { return texture_; }
    void ToJson(Json::Value& record) override;
    void PaintBorder(HDC dc) override;

protected:
    bool HitsBody(POINT) const override { return true; }

private:
    ScreenTexturePtr texture_;
};
