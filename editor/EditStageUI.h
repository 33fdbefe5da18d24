#pragma once
// The image editor's stage: the image stretched over the control's
// rectangle, with the annotations as float children placed by the editor.
// It is their tool host, limited to what the window shows of the stage (a
// zoomed-in stage overhangs the canvas, and nothing may be drawn or
// dragged under the top bar). Only the shown part of a scaled image is
// computed, once per zoom or move; repaints copy it. The clear parts of a
// picture with alpha show a backdrop: a light checkerboard in the window,
// one colour in a rendering.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "annotate/BaseTool.h"
#include "editor/ImageResampler.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UIGdiHolders.h"

class CEditStageUI : public Wui::CContainerUI, public IToolHost {
public:
    CEditStageUI() = default;
    ~CEditStageUI() override;

    const wchar_t* GetClassName() const override;
    // "EditStage" the stage, "ToolHost" its tool-host part.
    void* GetInterfaceByName(const wchar_t* name) override;
    // The control's own placement only: the editor places the shapes.
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void PaintBackgroundImage(HDC dc) override;

    // The stage's rectangle within the visible limit.
    void GetToolRect(RECT* rect) override;

    // Shows the bitmap (kept by the caller, who keeps it alive and never
    // selects it into a device context meanwhile); null shows none. A
    // 32-bit top-down DIB section is shown as it is, anything else through
    // a copy. A `translucent` bitmap carries premultiplied alpha, and is laid
    // over the backdrop; the alpha bytes of any other are not looked at.
    void SetImage(HBITMAP bitmap, bool topDownDib = false, bool translucent = false);
    bool IsTranslucent() const { return translucent_; }
    // The backdrop: one colour, or the checkerboard again.
    void SetPlainBackdrop(COLORREF color) { plainBackdrop_ = color; }
    void SetCheckeredBackdrop() { plainBackdrop_.reset(); }
    // Lays premultiplied pixels of the stage's `area` (client coordinates,
    // rows `stride` pixels apart) over the backdrop, in place: how such
    // pixels of the picture show. Nothing for a picture without clear parts.
    void LayOverBackdrop(uint32_t* pixels, const RECT& area, ptrdiff_t stride) const;
    HBITMAP GetImage() const { return image_; }
    SIZE GetImageSize() const { return SIZE{pixels_.width, pixels_.height}; }
    const PixelView& GetPixels() const { return pixels_; }
    // Where the stage can be seen (the canvas, client coordinates); an
    // empty rectangle lifts the limit.
    void SetVisibleLimit(const RECT& limit) { limit_ = limit; }
    const RECT& GetVisibleLimit() const { return limit_; }
    // The stage within the limit and the window.
    RECT GetVisibleRect() const;
    // Starts computing the scaled picture of the visible stage on other
    // threads, for a paint that is still some way off (a window about to
    // show); the next paint takes it, when the stage has not moved since.
    void PrepareScaledCopy();
    // Makes the buffer for the scaled picture of the visible stage, once
    // it is laid out for a picture of `imageSize` not yet there, starts the
    // threads that scale it, and touches its pages while `worthIt` holds: a
    // new buffer's first writes are slow.
    void PrepareScaledBuffer(SIZE imageSize, const std::function<bool()>& worthIt);
    // Waits for a picture being prepared: its image, and the stage, may go.
    void FinishPreparedCopy();

private:
    bool ShowsImageAtItsSize() const;
    HBITMAP ShownBitmap() const { return ownCopy_ ? ownCopy_.Get() : image_; }
    void PaintImageAtItsSize(HDC dc, const RECT& area);
    // Shows `area` of the picture selected into `source`, whose top left
    // lies at `sourceOrigin`: copied, or laid over the backdrop.
    void ShowArea(HDC dc, const RECT& area, HDC source, POINT sourceOrigin);
    void PaintBackdrop(HDC dc, const RECT& area);
    // The backdrop's colour (0x00RRGGBB) at a point of the stage.
    uint32_t BackdropAt(int x, int y) const;
    void PaintScaledImage(HDC dc, const RECT& area);
    bool UpdateScaledCopy(HDC dc, const RECT& visible);
    bool MakeScaledBuffer(HDC dc, int width, int height);

    HBITMAP image_ = nullptr;
    bool translucent_ = false;
    std::optional<COLORREF> plainBackdrop_;
    Wui::UIBrushHandle checkerBrush_;
    Wui::UIBitmapHandle ownCopy_;  // a top-down DIB section copy of the image
    PixelView pixels_;
    RECT limit_{};
    Wui::UIBitmapHandle scaled_;  // the visible part of the stage at its size, in its top left
    uint32_t* scaledBits_ = nullptr;
    SIZE scaledSize_{};
    RECT scaledArea_{};
    RECT scaledStage_{};
    static constexpr int kPreparedCopyBands = 4;
    std::vector<uint64_t> preparedCopy_;  // the workers' tickets that fill scaled_: end before it
};
