#include "annotate/CanvasUI.h"

#include <cwchar>

#include "annotate/ShapeGeometry.h"
#include "annotate/ShapeToolUI.h"
#include "annotate/ToolCursors.h"
#include "framework/core/UIPaintManager.h"

namespace {

// The arrow cursor while enabled; nothing else reaches the control's owner.
void HandlePlainAreaEvent(Wui::CControlUI& control, const Wui::UIEventRecord& event) {
    if (event.type == Wui::UIEventType::SetCursor && control.IsEnabled()) ::SetCursor(LoadToolCursor(kCursorArrow));
}

constexpr int kBandMargin = 4;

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

void CCanvasUI::PaintBackgroundImage(HDC dc) {
    if (!image_.IsEmpty()) DrawImageSpec(dc, image_.GetData());
}

void CCanvasUI::SetImage(const wchar_t* image, const RECT* rect) {
    const bool sameImage = image_.Equals(image != nullptr ? image : L"");
    const bool hadRect = hasRect_;
    const RECT oldRect = rect_;
    if (sameImage && hadRect == (rect != nullptr) && (rect == nullptr || EqualRect(rect, &oldRect))) return;
    image_.Assign(image);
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
