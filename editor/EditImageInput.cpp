// The editor's drawing input: tools, mouse drags on the stage, texts and
// tags, pictures, deleting and undoing, and the pen settings of the
// palette bar.
#include <algorithm>
#include <cmath>
#include <memory>

#include "annotate/ArrowToolUI.h"
#include "annotate/ImageToolUI.h"
#include "annotate/MosaicToolUI.h"
#include "annotate/OrderToolUI.h"
#include "annotate/PencileUI.h"
#include "annotate/PictureGeometry.h"
#include "annotate/PictureInsert.h"
#include "annotate/PressRule.h"
#include "annotate/ShapeGeometry.h"
#include "annotate/TextToolUI.h"
#include "annotate/ToolFactory.h"
#include "app/shell/ToolColors.h"
#include "editor/EditImageWnd.h"
#include "editor/EditStageUI.h"
#include "editor/ProjectBounds.h"
#include "framework/controls/UIOption.h"

namespace {

// Inflation of a stroke's control around its points, and how far its
// points keep from the stage's edges.
constexpr int kPenMargin = 5;
// The widest highlighter preset is 50, so half of it, 25, still fits in this margin around the
// points.
constexpr int kHighlighterMargin = 30;
constexpr int kBrushMargin = 15;
constexpr int kStrokeInset = 4;
// Room around a box the drag spans (the shape's inset and half a handle).
constexpr int kBoxMargin = 3;
// A new shape smaller than this both ways was a click, not a drag.
constexpr int kSmallestShape = 4;

bool HasPalette(int toolType) {
    return toolType != kToolNone && toolType != kToolCaptureRegion && toolType != kToolPicture;
}

bool HasPresetWidths(int toolType) {
    return toolType == kToolRectangle || toolType == kToolEllipse || toolType == kToolPen ||
           toolType == kToolArrow || toolType == kToolHighlighter;
}

bool IsTextLike(int toolType) { return toolType == kToolText || toolType == kToolTag; }

// A text or tag nothing was typed into.
bool IsEmptyText(Wui::CControlUI* shape) {
    // The shape must be a tool: AsTool's result is used without a test for null.
    return IsTextLike(AsTool(shape)->GetToolType()) && shape->GetText().IsEmpty();
}

// The width a size level stands for, as the palette shows it.
int PresetWidth(int toolType, int level) {
    static const int outline[3] = {1, 3, 5};
    static const int arrow[3] = {2, 6, 8};
    static const int highlighter[3] = {20, 30, 50};
    const int* widths = toolType == kToolArrow ? arrow : toolType == kToolHighlighter ? highlighter : outline;
    // A level outside the presets takes the nearest one: for the arrow, -1 gives 2 and 3 gives 8.
    return widths[std::clamp(level, 0, 2)];
}

RECT Inflated(RECT rect, int by) {
    InflateRect(&rect, by, by);
    return rect;
}

// The rectangle held inside the area: each edge within it, right not left
// of left, bottom not above top.
RECT ClampedInto(const RECT& rect, const RECT& area) {
    RECT held;
    held.left = std::max(rect.left, area.left);
    held.top = std::max(rect.top, area.top);
    // Right is bounded by the held left, so a rectangle wholly left of the area collapses instead
    // of turning over: -20 to -10 in an area from 0 to 100 becomes 0 to 0.
    held.right = std::max(held.left, std::min(rect.right, area.right));
    held.bottom = std::max(held.top, std::min(rect.bottom, area.bottom));
    return held;
}

POINT ClampedInto(POINT point, const RECT& area, int margin) {
    // std::clamp needs a low bound not above the high one, which a narrow area would break. With
    // an area from 0 to 20 and a margin of 15 the bounds would be 15 and 5; the inner max makes
    // both 15.
    return POINT{std::clamp<LONG>(point.x, area.left + margin, std::max(area.left + margin, area.right - margin)),
                 std::clamp<LONG>(point.y, area.top + margin, std::max(area.top + margin, area.bottom - margin))};
}

bool Contains(Wui::CControlUI* control, POINT point) {
    // PtInRect leaves out the right and bottom edges, so a point on them belongs to what lies
    // beside the control.
    return control != nullptr && control->IsVisible() && PtInRect(&control->GetPos(), point);
}

}  // namespace

// Tools.

void EditImageWnd::SelectTool(int type) {
    // SyncToolButtons selects a button while this flag is set; a selection reported back from
    // there must not start another tool change.
    if (syncingButtons_) return;
    // Editing ends before the tool changes, so that a typed text is finished and gets its undo
    // step first.
    EndEditing();
    currentTool_ = type;
    if (palette_ != nullptr) palette_->SetToolType(type);
    SyncToolButtons();
    SetPaletteVisible(HasPalette(type));
    // Reads currentTool_, so it has to come after the assignment above.
    SyncPaletteWidth();
}

void EditImageWnd::SyncToolButtons() {
    syncingButtons_ = true;
    if (Wui::COptionUI* button = GetToolButton(currentTool_)) button->Selected(true, true);
    syncingButtons_ = false;
}

Wui::COptionUI* EditImageWnd::GetToolButton(int type) const {
    switch (type) {
        case kToolRectangle: return rectButton_;
        case kToolEllipse: return circleButton_;
        case kToolPen: return brushButton_;
        case kToolMosaicBrush:
        // Both mosaic tools share one button; which of them is meant is kept in currentTool_ and
        // the palette.
        case kToolMosaicRect: return mosaicButton_;
        case kToolArrow: return arrowButton_;
        case kToolText: return textButton_;
        case kToolTag: return orderButton_;
        case kToolHighlighter: return highlighterButton_;
        // A type without a button of its own, no tool included, shows as the select button.
        default: return selectButton_;
    }
}

void EditImageWnd::SyncPaletteWidth() {
    if (palette_ == nullptr || !HasPresetWidths(currentTool_)) return;
    // A penWidth_ above 0 is a width chosen freely and wins over the size level; 0 means that the
    // level decides.
    palette_->SetPenWidth(penWidth_ > 0 ? penWidth_ : PresetWidth(currentTool_, sizeLevel_));
    palette_->SetLineStyle(lineStyle_);
}

void EditImageWnd::ApplyPenSettings(BaseTool* shape) {
    const int type = shape->GetToolType();
    // The shape was created with a size level, which a freely chosen width replaces here. Types
    // without preset widths keep their level.
    if (penWidth_ > 0 && HasPresetWidths(type)) shape->SetWidth(penWidth_);
    if (type == kToolRectangle || type == kToolEllipse || type == kToolPen) shape->SetLineStyle(lineStyle_);
}

void EditImageWnd::ApplySizeOrWidth(BaseTool* shape, int level, int width) {
    // Texts and tags take whatever level they are given, as theirs is a font size index and not
    // one of the three pen presets. For other shapes a level outside 0 to 2 gives way to the
    // width: level 3 with width 12 sets 12, level 3 with width 0 falls back to level 1.
    if (IsTextLike(shape->GetToolType()) || (level >= 0 && level <= 2)) {
        shape->SetSizeLevel(level);
    } else if (width > 0) {
        shape->SetWidth(width);
    } else {
        shape->SetSizeLevel(1);
    }
}

// The mouse.

RECT EditImageWnd::GetDrawingArea() const {
    RECT area{};
    // Without a stage the area stays empty, and no point lies in an empty rectangle.
    if (stage_ != nullptr) stage_->GetToolRect(&area);
    return area;
}

void EditImageWnd::BeginDrag(POINT point) {
    if (stage_ == nullptr) return;
    if (drag_ == kDragRotating) {  // its release never came
        rotating_ = nullptr;
        drag_ = kDragNone;
    }
    // These controls can lie over the stage, and a press on them is not meant for the picture. It
    // returns before ClosePopups, so a press on an open popup does not close it.
    if (Contains(palette_, point) || Contains(exportMenu_, point) || Contains(watermarkBar_, point) ||
        (HasPalette(currentTool_) && Contains(GetToolButton(currentTool_), point))) {
        return;
    }
    ClosePopups();
    const RECT area = GetDrawingArea();
    if (!PtInRect(&area, point)) return;
    lastPoint_ = pressPoint_ = point;

    // Rotate handles are tried before shape bodies, so a handle lying over another shape still
    // gets the press. The undo step is pushed before BeginRotate, while the shape has its old
    // angle.
    if (Wui::CControlUI* shape = tools_.FindShapeWithRotateHandleAt(point)) {
        tools_.ClearSelection();
        tools_.SelectShape(shape);
        PushUndo(kUndoModified, shape);
        AsTool(shape)->BeginRotate(point);
        rotating_ = shape;
        drag_ = kDragRotating;
        return;
    }
    // The order decides who gets the press: an existing shape first, then the text tools, then the
    // drawing tools, and with no tool a selection band.
    if (PressShape(point)) return;
    if (IsTextLike(currentTool_)) {
        HandleTextToolClick(point);
        return;
    }
    if (currentTool_ != kToolNone) {
        EndEditing();
        StartShape(point);
        return;
    }
    FinishEditedShape(false);
    tools_.ClearSelection();
    drag_ = kDragBand;
}

// The overlay's rule: a press on a shape is for that shape whatever the
// tool. A handle resizes it (the shape drags its own handle once it is
// selected), the body moves the selection with it, and a selected text
// or tag takes the press into its text; with a drawing tool an unselected
// one only moves.
bool EditImageWnd::PressShape(POINT point) {
    Wui::CControlUI* shape = tools_.FindShapeAtPoint(point);
    BaseTool* tool = shape != nullptr ? AsTool(shape) : nullptr;
    const ShapePress press =
        tool == nullptr ? ShapePress::kNone
                        : DecideShapePress(tool->HitTest(point), IsTextLike(tool->GetToolType()),
                                           tool->GetState() == kShapeSelected, currentTool_);
    if (press == ShapePress::kNone) return false;
    // A press on the shape already being edited continues that editing: it is not finished, and no
    // second undo step is pushed.
    const bool edited = shape == current_;
    if (!edited) FinishEditedShape(false);
    // The selection stays: pressed on one of its shapes, it moves as a whole.
    if (!tools_.IsSelected(shape)) tools_.ClearSelection();
    tools_.SelectShape(shape);
    if (!edited) PushUndo(kUndoModified, shape);
    if (press == ShapePress::kEditText) {
        current_ = shape;  // typed into from now on, as a new one is
        return true;
    }
    if (press == ShapePress::kMoveAsShape) {
        if (auto* text = dynamic_cast<WuiText::CTextControlUI*>(shape)) text->LeavePressToWindow();
    }
    // A handle drag gets its own state so that ContinueDrag leaves the shape alone while it
    // resizes itself.
    drag_ = press == ShapePress::kHandle ? kDragHandle : kDragMoving;
    return true;
}

bool EditImageWnd::HasRoomForShape() {
    // Kept records are those no shape could be made from; SaveProject writes them back beside the
    // shapes, so they use up room too.
    if (tools_.GetShapeCount() + keptRecords_.size() < ProjectFile::kMaxProjectShapes) return true;
    SetInfoText(ProjectFile::kShapeBoundNotice);
    return false;
}

bool EditImageWnd::HasRoomForPoints(size_t added) {
    // Only the current stroke is counted anew for each point; the sum for the others was taken in
    // StartShape and does not change during the drag. Reaching the bound exactly is still allowed.
    if (pointsElsewhere_ + ProjectFile::CountStrokePoints(std::vector<Wui::CControlUI*>{current_}) + added <= ProjectFile::kMaxProjectPoints) {
        return true;
    }
    SetInfoText(ProjectFile::kPointBoundNotice);
    return false;
}

void EditImageWnd::StartShape(POINT point) {
    if (!HasRoomForShape()) return;
    // Counted before the new control joins the tools: HasRoomForPoints adds the current stroke
    // itself and would otherwise count it twice.
    pointsElsewhere_ = ProjectFile::CountStrokePoints(keptRecords_);
    pointsElsewhere_ += ProjectFile::CountStrokePoints(tools_.GetShapes());
    Wui::CControlUI* control = CreateToolByType(currentTool_, GetToolColor(colorIndex_), sizeLevel_);
    BaseTool* shape = AsTool(control);
    // The control is not on the stage yet, so it is deleted here; deleting a null pointer does
    // nothing.
    if (shape == nullptr) {
        delete control;
        return;
    }
    ApplyPenSettings(shape);
    stage_->Add(control);
    tools_.AddShape(control, true);
    current_ = control;
    // The shape starts with no extent at the press and grows with the drag. Its undo step waits
    // for EndDrag, which may still drop it.
    control->SetPos(RECT{point.x, point.y, point.x, point.y}, true);
    strokeBounds_ = RECT{point.x, point.y, point.x, point.y};
    brushPoint_ = point;
    if (auto* arrow = dynamic_cast<CArrowToolUI*>(control)) arrow->SetStartPoint(point);
    if (shape->GetToolType() == kToolMosaicBrush || shape->GetToolType() == kToolMosaicRect) UpdateMosaic();
    drag_ = kDragDrawing;
}

void EditImageWnd::ContinueDrag(POINT point) {
    switch (drag_) {
        case kDragRotating:
            if (rotating_ != nullptr) AsTool(rotating_)->RotateTo(point);
            break;
        case kDragDrawing:
            if (current_ != nullptr) ShapeTheCurrentShape(point);
            break;
        case kDragMoving:
            // Moves by the step since the last mouse event, not since the press: from (100, 50) to
            // (104, 47) is 4 right and 3 up. This relies on lastPoint_ being renewed at the end of
            // each call.
            tools_.MoveSelection(point.x - lastPoint_.x, point.y - lastPoint_.y, GetDrawingArea());
            break;
        // Nothing to do for a handle, which the shape drags itself, or for a band, which EndDrag
        // works out from the press point.
        default:
            break;
    }
    lastPoint_ = point;
}

void EditImageWnd::ShapeTheCurrentShape(POINT point) {
    const RECT area = GetDrawingArea();
    const int type = AsTool(current_)->GetToolType();
    // The bounds only ever grow, so the control keeps covering the earlier points when the mouse
    // turns back. A pen stroke from (100, 100) to (120, 90) has bounds 100, 90, 120, 100 and, with
    // the margin of 5, a control at 95, 85, 125, 105, cut to the area.
    auto growStroke = [&](int margin) {
        strokeBounds_ = RECT{std::min(strokeBounds_.left, point.x), std::min(strokeBounds_.top, point.y),
                             std::max(strokeBounds_.right, point.x), std::max(strokeBounds_.bottom, point.y)};
        current_->SetPos(ClampedInto(Inflated(strokeBounds_, margin), area), true);
    };
    if (auto* arrow = dynamic_cast<CArrowToolUI*>(current_)) {
        arrow->SetEndPoint(ClampedInto(point, area, 0));
    } else if (auto* stroke = dynamic_cast<CStrokeToolUI*>(current_)) {
        // At the bound the move is ignored before the control grows; the stroke drawn so far
        // stays.
        if (!HasRoomForPoints(1)) return;
        growStroke(type == kToolHighlighter ? kHighlighterMargin : kPenMargin);
        stroke->AddPoint(ClampedInto(point, area, kStrokeInset));
    } else if (auto* brush = dynamic_cast<CMosaicToolUI*>(current_)) {
        // The first segment brings both its ends, each later one starts at the end of the one
        // before and adds a single point.
        if (!HasRoomForPoints(brush->GetPoints().empty() ? 2 : 1)) return;
        growStroke(kBrushMargin);
        const POINT to = ClampedInto(point, area, kBrushMargin);
        brush->AddSegment(brushPoint_, to);
        brushPoint_ = to;
    } else {
        // Sorting the corners lets the drag go in any direction: pressed at (50, 60) and now at
        // (20, 90), it spans 20, 60, 50, 90, and the control with its margin is 17, 57, 53, 93.
        const RECT spanned{std::min(pressPoint_.x, point.x), std::min(pressPoint_.y, point.y),
                           std::max(pressPoint_.x, point.x), std::max(pressPoint_.y, point.y)};
        current_->SetPos(ClampedInto(Inflated(spanned, kBoxMargin), area), true);
    }
}

void EditImageWnd::EndDrag(POINT point) {
    switch (drag_) {
        case kDragRotating:
            if (rotating_ != nullptr) AsTool(rotating_)->EndRotate(point);
            rotating_ = nullptr;
            break;
        case kDragDrawing:
            if (current_ != nullptr) {
                const RECT& pos = current_->GetPos();
                if (pos.right - pos.left >= kSmallestShape || pos.bottom - pos.top >= kSmallestShape) {
                    PushUndo(kUndoAdded, current_);
                } else {
                    RemoveShape(current_);
                    // StartShape prepared the mosaic for a shape that is now gone, so it is
                    // brought up to date again.
                    UpdateMosaic();
                }
                current_ = nullptr;
            }
            break;
        case kDragBand: {
            const RECT band{std::min(pressPoint_.x, point.x), std::min(pressPoint_.y, point.y),
                            std::max(pressPoint_.x, point.x), std::max(pressPoint_.y, point.y)};
            // The band replaces the earlier selection instead of adding to it.
            tools_.ClearSelection();
            for (Wui::CControlUI* shape : tools_.FindShapesInRect(band)) tools_.SelectShape(shape);
            stage_->Invalidate();
            break;
        }
        default:
            break;
    }
    drag_ = kDragNone;
}

// Texts and tags: one click places a new one in editing, the next one
// finishes it.

void EditImageWnd::HandleTextToolClick(POINT point) {
    // A click while a text or tag is edited only finishes it: an empty one
    // goes, any other one ends its editing as every tool does.
    if (current_ != nullptr) {
        if (IsEmptyText(current_)) {
            FinishEditedShape(true);
        } else {
            EndEditing();
        }
        // The click is used up by finishing; it takes another one to place a new text.
        return;
    }
    if (!HasRoomForShape()) return;
    // Texts and tags get the font size index here, where StartShape passes the pen's size level.
    Wui::CControlUI* control = CreateToolByType(currentTool_, GetToolColor(colorIndex_), fontSizeIndex_);
    BaseTool* shape = AsTool(control);
    if (shape == nullptr) {
        delete control;
        return;
    }
    stage_->Add(control);
    tools_.AddShape(control, true);
    current_ = control;
    // Delays the undo step: FinishEditedShape pushes it once the text is there, so one undo takes
    // back the whole text.
    currentIsNew_ = true;
    if (auto* text = dynamic_cast<WuiText::CTextToolUI*>(control)) {
        text->SetTextStyle(textStyle_);
        text->PlaceAtPoint(point);
    } else if (auto* tag = dynamic_cast<WuiText::COrderToolUI*>(control)) {
        tag->PlaceAtPoint(point);
    }
    shape->SetState(kShapeSelected);
}

// The edited shape leaves its editing state. A text or tag made since it
// was last finished becomes one undo step, so that undo takes back what was
// just typed; an empty one is dropped when the caller says so.
void EditImageWnd::FinishEditedShape(bool dropEmpty) {
    // The members are cleared before anything else happens, so the calls below do not find a shape
    // still being edited, nor a pointer to one just removed.
    Wui::CControlUI* shape = current_;
    current_ = nullptr;
    const bool isNew = currentIsNew_;
    currentIsNew_ = false;
    if (shape == nullptr) return;
    const bool empty = IsEmptyText(shape);
    if (empty && dropEmpty) {
        RemoveShape(shape);
        return;
    }
    AsTool(shape)->SetState(kShapeNormal);
    if (isNew && !empty) PushUndo(kUndoAdded, shape);
}

void EditImageWnd::EndEditing() {
    // Harmless when nothing is edited, as FinishEditedShape returns on null; callers therefore
    // need no test of their own.
    FinishEditedShape(false);
    tools_.ClearSelection();
    if (stage_ != nullptr) stage_->Invalidate();
}

// Pictures.

void EditImageWnd::InsertPicture() {
    if (stage_ == nullptr) return;
    // Asked before the file dialog, so that nobody picks a picture that then has no room.
    if (!HasRoomForShape()) return;
    const std::wstring path = ChooseImageFile(GetHWND());
    if (path.empty()) return;
    EndEditing();
    // Owned here until it goes to the stage, so a picture that fails to load is freed on return.
    std::unique_ptr<CImageToolUI> picture(static_cast<CImageToolUI*>(CreateImageTool()));
    if (!picture->LoadImageFile(path)) {
        SetInfoText(kPictureUnreadableText);
        return;
    }
    const SIZE natural = picture->GetNaturalSize();
    SIZE size = FitSizeWithin(natural.cx, natural.cy, kPastedPictureLimit);
    // The size is in image pixels and the stage shows the image zoomed, so it is scaled to match:
    // 200 by 100 at zoom 0.5 becomes 100 by 50. Adding 0.5 rounds to the nearest pixel, and the
    // lower bound of 1 keeps a thin picture from vanishing.
    if (std::fabs(zoom_ - 1.0) >= kZoomEpsilon) {
        size.cx = std::max(1, static_cast<int>(size.cx * zoom_ + 0.5));
        size.cy = std::max(1, static_cast<int>(size.cy * zoom_ + 0.5));
    }
    const RECT& stage = stage_->GetPos();
    // Centred, but not starting before the stage's edge: on a stage from 0 to 400 a width of 100
    // starts at 150, while a width of 500 would start at -50 and is held at 0.
    const LONG left = std::max(stage.left, stage.left + (stage.right - stage.left - size.cx) / 2);
    const LONG top = std::max(stage.top, stage.top + (stage.bottom - stage.top - size.cy) / 2);
    picture->SetPos(RECT{left, top, left + size.cx, top + size.cy}, true);
    CImageToolUI* added = picture.release();
    stage_->Add(added);
    tools_.AddShape(added, true);
    tools_.ClearSelection();
    tools_.SelectShape(added);
    PushUndo(kUndoAdded, added);
    stage_->Invalidate();
}

// Deleting and undoing.

void EditImageWnd::RemoveShape(Wui::CControlUI* shape) {
    // The tool list lets go of the shape first, while the stage still holds it.
    tools_.RemoveShape(shape);
    if (stage_ != nullptr) stage_->Remove(shape);
}

// Each step is paired with the view it was taken in, and Undo pops one of each. Pushing on tools_
// directly would put the two stacks out of step.
void EditImageWnd::PushUndo(int operation, Wui::CControlUI* shape) {
    tools_.PushUndo(operation, shape);
    undoViews_.push_back(CurrentView());
}

void EditImageWnd::DeleteSelected() {
    // A copy, because the loop removes the shapes from the tools as it goes.
    const std::vector<Wui::CControlUI*> selection = tools_.GetSelection();
    for (Wui::CControlUI* shape : selection) {
        // Otherwise current_ would still point to the shape after its removal.
        if (shape == current_) {
            current_ = nullptr;
            currentIsNew_ = false;
        }
        // Pushed while the shape is still in place. Each shape becomes its own step, so three
        // deleted together take three undos to return.
        PushUndo(kUndoDeleted, shape);
        RemoveShape(shape);
    }
    if (selection.empty()) return;
    tools_.ClearSelection();
    UpdateMosaic();
    if (stage_ != nullptr) stage_->Invalidate();
}

// Undo records hold window coordinates of the view they were taken in: the
// shapes they bring back are read with that view and placed at this one.
void EditImageWnd::Undo() {
    // The first undo during editing only finishes the text; as that pushes its step, the next undo
    // can take it back.
    if (current_ != nullptr) {
        EndEditing();
        return;
    }
    if (!tools_.CanUndo()) return;
    const StageView now = CurrentView();
    // The present places are read with the present view first. After the undo they are read with
    // the view of the step, and PlaceShapes then moves the shapes to where they belong now, which
    // is needed only if the view has changed since.
    CaptureShapes(now);
    const StageView then = undoViews_.empty() ? now : undoViews_.back();
    if (!undoViews_.empty()) undoViews_.pop_back();
    tools_.Undo();
    CaptureShapes(then);
    if (then != now) PlaceShapes();
    UpdateMosaic();
    if (stage_ != nullptr) stage_->Invalidate();
}

// The palette bar.

void EditImageWnd::OnSizeLevelChanged(int level) {
    sizeLevel_ = level;
    // A chosen level ends a freely chosen width, which would otherwise keep winning in
    // ApplyPenSettings.
    penWidth_ = 0;
    if (palette_ != nullptr && HasPresetWidths(currentTool_)) palette_->SetPenWidth(PresetWidth(currentTool_, level));
}

// The text or tag being typed takes the colour and the font size at once.
void EditImageWnd::OnColorChanged(int index) {
    colorIndex_ = index;
    if (BaseTool* typed = TypedText()) typed->SetColor(GetToolColor(index));
}

void EditImageWnd::OnFontSizeChanged(int index) {
    fontSizeIndex_ = index;
    if (BaseTool* typed = TypedText()) typed->SetSizeLevel(index);
}

BaseTool* EditImageWnd::TypedText() const {
    BaseTool* tool = current_ != nullptr ? AsTool(current_) : nullptr;
    // Null for a shape that is only being drawn, so a colour or size change applies to later
    // shapes and not to that one.
    return tool != nullptr && IsTextLike(tool->GetToolType()) ? tool : nullptr;
}

void EditImageWnd::OnMosaicLevelChanged(int level) {
    mosaicLevel_ = level;
    // With no mosaic on the picture only the level is stored, which saves building a texture
    // nothing shows.
    if (HasMosaicShape()) RebuildMosaicTexture();
}

void EditImageWnd::OnMosaicPenTypeChanged() {
    // A change in the palette while another tool is active must not switch to the mosaic tool.
    if (currentTool_ == kToolMosaicBrush || currentTool_ == kToolMosaicRect) {
        currentTool_ = palette_ != nullptr ? palette_->GetMosaicToolType() : kToolMosaicBrush;
    }
    SyncToolButtons();
}

void EditImageWnd::OnMosaicAlgorithmChanged() {
    frosted_ = palette_ != nullptr && palette_->GetMosaicAlgorithm() == 2;
    if (HasMosaicShape()) RebuildMosaicTexture();
}

void EditImageWnd::OnTextStyleChanged(int style) {
    textStyle_ = style;
    // The cast gives null both when nothing is edited and when it is a tag, so the style is then
    // only remembered for the next text.
    if (auto* text = dynamic_cast<WuiText::CTextToolUI*>(current_)) text->SetTextStyle(style);
}

void EditImageWnd::OnPenWidthChanged(int width) {
    penWidth_ = width;
    if (palette_ == nullptr || !HasPresetWidths(currentTool_)) return;
    int level = 3;  // none of the presets
    // Finds the preset the width equals, so that the palette can mark it: for the arrow 6 selects
    // level 1, while 7 matches none and leaves 3.
    for (int preset = 0; preset < 3; ++preset) {
        if (PresetWidth(currentTool_, preset) == width) level = preset;
    }
    palette_->SelectSizeLevel(level);
}

// Only stored: ApplyPenSettings gives it to rectangles, ellipses and pen strokes started later,
// and existing shapes keep theirs.
void EditImageWnd::OnLineStyleChanged(int style) { lineStyle_ = style; }

void EditImageWnd::OnPaletteLayoutChanged(bool) { PlacePalette(); }
