#include "annotate/CanvasUI.h"

#include <cwchar>

#include "annotate/ShapeGeometry.h"
#include "annotate/ShapeToolUI.h"
#include "annotate/ToolCursors.h"
#include "framework/core/UIDrawInfo.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRect.h"
#include "framework/core/UIRenderer.h"

namespace {

// The arrow cursor while enabled; nothing else reaches the control's owner.
void HandlePlainAreaEvent(Wui::CControlUI& control, const Wui::UIEventRecord& event) {
    if (event.type == Wui::UIEventType::SetCursor && control.IsEnabled()) ::SetCursor(LoadToolCursor(kCursorArrow));
}

constexpr int kBandMargin = 4;

// Two image strings that draw the same image but for their nine-grid
// numbers: over a uniform layer such as the dim mask, only the hole moved.
bool DiffersOnlyInNineGrid(const wchar_t* a, const wchar_t* b) {
    Wui::UIDrawInfo first, second;
    first.Parse(a, nullptr, nullptr);
    second.Parse(b, nullptr, nullptr);
    return first.imageName.Equals(second.imageName.GetData()) && first.hole == second.hole &&
           EqualRect(&first.dest, &second.dest) && EqualRect(&first.source, &second.source) &&
           first.mask == second.mask && first.fade == second.fade && first.xTiled == second.xTiled &&
           first.yTiled == second.yTiled;
}

}  // namespace

void* CCanvasUI::GetInterfaceByName(const wchar_t* name) { return AnswerOwnClassName(this, name); }

void CCanvasUI::HandleEvent(Wui::UIEventRecord& event) { HandlePlainAreaEvent(*this, event); }

void CCanvasUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name != nullptr && std::wcscmp(name, L"bkimage") == 0) {
        SetImage(value, nullptr);
    } else {
        Wui::CContainerUI::SetAttribute(name, value);
    }
}

// Drawn from its own parsed record: every new hole is a new image string,
// which the paint manager's record cache would keep for good.
const Wui::UIDrawInfo* CCanvasUI::ParsedImage() {
    if (image_.IsEmpty() || GetManager() == nullptr) return nullptr;
    if (!parsed_) {
        drawInfo_.Parse(image_.GetData(), nullptr, GetManager());
        parsed_ = true;
    }
    return &drawInfo_;
}

void CCanvasUI::PaintBackgroundImage(HDC dc) {
    const Wui::UIDrawInfo* info = ParsedImage();
    if (info == nullptr) return;
    if (blended_ != nullptr) {
        CopyBlended(dc);
        return;
    }
    Wui::CUIRenderer::DrawImageInfo(dc, GetManager(), GetPos(), GetPaintRect(), info);
}

bool CCanvasUI::IsOpaqueOver(const RECT& area) {
    const Wui::UIDrawInfo* info = ParsedImage();
    return blended_ != nullptr && info != nullptr && !info->hole && Wui::CUIRect(GetPos()).Encloses(area);
}

// The hole, if any, is the nine-grid's centre, as the image draws it.
void CCanvasUI::CopyBlended(HDC dc) {
    Wui::UIMemoryDc source(dc);
    if (!source) return;
    source.SelectBitmap(blended_);
    const RECT& pos = GetPos();
    const RECT& corner = drawInfo_.corner;
    const RECT hole = drawInfo_.hole ? RECT{pos.left + corner.left, pos.top + corner.top, pos.right - corner.right,
                                            pos.bottom - corner.bottom}
                                     : RECT{};
    for (const RECT& band : SubtractRect(pos, hole)) {
        RECT part{};
        if (!IntersectRect(&part, &band, &GetPaintRect())) continue;
        BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, source.Get(),
               part.left - pos.left, part.top - pos.top, SRCCOPY);
    }
}

void CCanvasUI::SetImage(const wchar_t* image, const RECT* rect) {
    const wchar_t* text = image != nullptr ? image : L"";
    const bool hadRect = hasRect_;
    const RECT oldRect = rect_;
    const bool identical = image_.Equals(text);
    if (identical && hadRect == (rect != nullptr) && (rect == nullptr || EqualRect(rect, &oldRect))) return;
    // A hole that moved repaints only the bands between its old and new
    // place, although its image string changed with it.
    const bool sameImage = identical || (hadRect && rect != nullptr && DiffersOnlyInNineGrid(image_.GetData(), text));
    image_.Assign(text);
    parsed_ = false;
    hasRect_ = rect != nullptr;
    rect_ = rect != nullptr ? *rect : RECT{};
    Wui::CPaintManagerUI* manager = GetManager();
    if (!IsVisible() || manager == nullptr) return;
    if (!sameImage) {
        Invalidate();
        return;
    }
    std::vector<RECT> bands;
    if (hadRect) bands = SubtractRect(oldRect, hasRect_ ? rect_ : RECT{});
    if (hasRect_) {
        const std::vector<RECT> added = SubtractRect(rect_, hadRect ? oldRect : RECT{});
        bands.insert(bands.end(), added.begin(), added.end());
    }
    for (RECT band : bands) {
        InflateRect(&band, kBandMargin, kBandMargin);
        manager->Invalidate(band);
    }
}

void* CCanvasBorderUI::GetInterfaceByName(const wchar_t* name) { return AnswerOwnClassName(this, name); }

void CCanvasBorderUI::HandleEvent(Wui::UIEventRecord& event) { HandlePlainAreaEvent(*this, event); }
