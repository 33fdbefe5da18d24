#pragma once
// The brush mosaic: a free-hand stroke painted with the processed screen
// (pixelated or blurred), so wherever the brush passed the screen shows its
// processed version. It cannot be hit, selected, moved or restyled once
// drawn; undo or the window's clean-up takes it away.
#include <vector>

#include "annotate/ScreenTexture.h"
#include "annotate/ShapeToolUI.h"

class CMosaicToolUI : public CShapeToolUI {
public:
    CMosaicToolUI();

    const wchar_t* GetClassName() const override { return L"MosaicTool"; }
    void HandleEvent(Wui::UIEventRecord& event) override;
    void PaintBorder(HDC dc) override;

    // The processed screen the stroke shows, drawn with the brush width of
    // this moment (a later size change reaches only the next texture); null
    // for none, and then nothing is drawn.
    void SetTextureBitmap(ScreenTexturePtr texture);
    const ScreenTexturePtr& GetTexture() const { return texture_; }
    // Continues the stroke's one open line with from -> to; the first call
    // records both points, later ones only `to`.
    void AddSegment(POINT from, POINT to);

    int HitTest(POINT) override { return kHitNothing; }
    void MoveBy(int, int) override {}
    void SetColor(uint32_t) override {}
    // Brush width 15, 20 or 30.
    void SetSizeLevel(int level) override;
    void ToJson(Json::Value& record) override;
    bool FromJson(const Json::Value& record) override;

    int GetBrushWidth() const { return brushWidth_; }
    const std::vector<POINT>& GetPoints() const { return points_; }

private:
    void AddToPath(POINT point);

    PathPoints path_;
    std::vector<POINT> points_;
    ScreenTexturePtr texture_;
    int penWidth_ = 0;  // the brush width when the texture was set
    int brushWidth_ = 20;
};
