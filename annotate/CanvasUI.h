#pragma once
// The two plain areas of the capture overlay: the canvas, which shows the
// dim layer with a hole where the selection is (an image attribute string
// and the hole's rectangle), and the bordered hover frame. Both show the
// arrow cursor and ignore every other input.
#include "framework/core/UIContainer.h"
#include "framework/core/UIDrawInfo.h"

class CCanvasUI : public Wui::CContainerUI {
public:
    CCanvasUI() = default;

    const wchar_t* GetClassName() const override { return L"Canvas"; }
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override { return Wui::kInputSetCursor; }
    void HandleEvent(Wui::UIEventRecord& event) override;
    // "bkimage" goes through SetImage, without a rectangle.
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintBackgroundImage(HDC dc) override;

    // A new image and hole; only what changed is repainted: the whole
    // control for a new image, else the bands between the old and the new
    // hole, each widened by 4 pixels. An image string that differs only in
    // its nine-grid numbers is the same image with a moved hole.
    void SetImage(const wchar_t* image, const RECT* rect);
    const wchar_t* GetImage() const { return image_.GetData(); }

    // The picture beneath the layer with the layer's image laid over it
    // whole, at the layer's size (not owned); null when anything else lies
    // beneath. What the layer shows, all of it or what lies around its
    // hole, is then copied from that picture: the same pixels as blending
    // them anew, in one copy, and nothing beneath shows through but the hole.
    void SetBlendedPicture(HBITMAP picture) { blended_ = picture; }
    bool IsOpaqueOver(const RECT& area) override;

private:
    const Wui::UIDrawInfo* ParsedImage();
    void CopyBlended(HDC dc);

    Wui::CUIString image_;
    Wui::UIDrawInfo drawInfo_;
    bool parsed_ = false;
    bool hasRect_ = false;
    RECT rect_{};
    HBITMAP blended_ = nullptr;
};

class CCanvasBorderUI : public Wui::CContainerUI {
public:
    CCanvasBorderUI() = default;

    const wchar_t* GetClassName() const override { return L"CanvasBorder"; }
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override { return Wui::kInputSetCursor; }
    void HandleEvent(Wui::UIEventRecord& event) override;
};
