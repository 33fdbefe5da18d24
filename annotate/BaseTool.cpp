/*
 * Holds the state the annotation shapes share, with defaults for what a shape may leave out, such
 * as rotation. Free functions find the host rectangle that bounds a shape and choose the cursor
 * for a point. The setters here only store values; derived tools add the placing and cached
 * outlines that depend on them.
 */
#include "annotate/BaseTool.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "annotate/ShapeGeometry.h"
#include "annotate/ToolCursors.h"
#include "app/shell/AppSettings.h"
#include "app/shell/SelectionDrawing.h"
#include "framework/core/UIContainer.h"

BaseTool::BaseTool(Wui::CControlUI* control, int toolType, uint32_t penColor, int width)
    : control_(control), penColor_(penColor), width_(width), toolType_(toolType) {}

BaseTool::~BaseTool() = default;

bool BaseTool::HitRotateHandle(POINT) { return false; }
bool BaseTool::Rotate90(bool) { return false; }
void BaseTool::BeginRotate(POINT) {}
void BaseTool::RotateTo(POINT) {}
void BaseTool::EndRotate(POINT) {}

void BaseTool::SetWidth(int width) {
    width_ = width;
    // A free width matches no preset. Tools that apply a preset use StoreWidth to keep their
    // level.
    sizeLevel_ = -1;
}

void BaseTool::SetLineStyle(int style) { lineStyle_ = style; }
int BaseTool::GetState() const { return state_; }
int BaseTool::GetToolType() const { return toolType_; }
RECT BaseTool::GetInkRect() const { return control_->GetPos(); }

void BaseTool::SetUuid(std::string& uuid) { uuid_ = std::exchange(uuid, std::string()); }
std::string BaseTool::GetUuid() const { return uuid_; }

uint32_t BaseTool::GetFrameColor() const { return GetSelectionFrameColor(); }
int BaseTool::GetLineWidth() const { return GetScaledLineWidth(control_); }
// The qualifier is needed: without it the name would find this member, not the free function.
int BaseTool::GetHandleSize() const { return ::GetHandleSize(control_); }

void BaseTool::SetScale(double scale) {
    if (scale == scale_) return;
    // Stored before the hook runs, so an override of OnScaleChanged already sees the new scale.
    scale_ = scale;
    OnScaleChanged();
}

int BaseTool::ScaledRounded(double length) const { return static_cast<int>(std::lround(length * scale_)); }

RECT BaseTool::GetRecordedRect() const { return control_->GetPos(); }

// The rectangle comes from the virtual GetRecordedRect, so a shape may record something other than
// its position.
void BaseTool::WriteCommonKeys(Json::Value& record) const {
    const RECT pos = GetRecordedRect();
    record["left"] = static_cast<Json::Int>(pos.left);
    record["top"] = static_cast<Json::Int>(pos.top);
    record["right"] = static_cast<Json::Int>(pos.right);
    record["bottom"] = static_cast<Json::Int>(pos.bottom);
    record["uuid"] = uuid_;
    record["tool_type"] = toolType_;
    if (scale_ != 1.0) record["scale"] = scale_;
}

BaseTool* AsTool(Wui::CControlUI* control) { return dynamic_cast<BaseTool*>(control); }

// The nearest host that answers decides: if its rectangle is empty the result is false, and no
// farther ancestor or container is tried. The rectangle may have been written even when the result
// is false.
bool GetToolHostRect(Wui::CControlUI* control, RECT* rect) {
    if (control == nullptr) return false;
    for (Wui::CControlUI* ancestor = control->GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent()) {
        if (auto* host = static_cast<IToolHost*>(ancestor->GetInterfaceByName(L"ToolHost"))) {
            host->GetToolRect(rect);
            return rect->left < rect->right && rect->top < rect->bottom;
        }
    }
    auto* container = dynamic_cast<Wui::CContainerUI*>(control->GetParent());
    if (container == nullptr) return false;
    const RECT& pos = container->GetPos();
    const RECT inset = container->GetInset();
    *rect = RECT{pos.left + inset.left, pos.top + inset.top, pos.right - inset.right, pos.bottom - inset.bottom};
    return rect->left < rect->right && rect->top < rect->bottom;
}

// std::clamp needs a low bound no greater than the high one, which the non-empty check in
// GetToolHostRect guarantees.
bool ClampPointToToolHost(Wui::CControlUI* control, POINT* point) {
    RECT host{};
    if (!GetToolHostRect(control, &host)) return false;
    point->x = std::clamp(point->x, host.left, host.right);
    point->y = std::clamp(point->y, host.top, host.bottom);
    return true;
}

HCURSOR GetHandleCursor(BaseTool& tool, POINT point, int* handle) {
    *handle = tool.HitTest(point);
    // The handle has been written by now, so callers get it on every path, -1 included.
    if (*handle == kHitNothing) return LoadToolCursor(kCursorDraw);
    if (tool.GetState() != kShapeSelected) return LoadCursorW(nullptr, IDC_SIZEALL);
    return LoadCursorW(nullptr, HandleCursor(*handle));
}
