// The overlay's mouse: hovering proposes the window or element under the
// cursor, the left button draws, accepts, moves and resizes the selection
// and draws, moves and turns annotations, the right button draws a
// free-form outline or cancels. The rules between the states are
// OverlayStates.h; this file gathers the input and carries them out.

#include <algorithm>
#include <cstdlib>

#include "annotate/ArrowToolUI.h"
#include "annotate/BoxToolUI.h"
#include "annotate/CanvasContainerUI.h"
#include "annotate/CanvasUI.h"
#include "annotate/MagnifierUI.h"
#include "annotate/MosaicToolUI.h"
#include "annotate/OrderToolUI.h"
#include "annotate/PencileUI.h"
#include "annotate/PressRule.h"
#include "annotate/ShapeGeometry.h"
#include "annotate/TextToolUI.h"
#include "annotate/ToolFactory.h"
#include "app/capture/ElementDetector.h"
#include "app/overlay/CanvasViewWnd.h"
#include "app/overlay/OverlayStates.h"
#include "app/shell/ToolColors.h"
#include "app/shell/WindowFromPointDeep.h"
#include "editor/ProjectBounds.h"
#include "framework/controls/UILabel.h"

namespace {

// Signed 16-bit x and y.
POINT PointOf(LPARAM lParam) {
    // LOWORD and HIWORD are unsigned, so a pointer just left of or above the window would read as
    // 65535; the cast to short turns that back into -1.
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

bool IsTextOrTag(int toolType) { return toolType == kToolText || toolType == kToolTag; }

int ToolTypeOf(Wui::CControlUI* control) {
    BaseTool* tool = AsTool(control);
    return tool != nullptr ? tool->GetToolType() : kToolNone;
}

POINT ClampInside(POINT point, const RECT& bounds, int margin) {
    // With bounds from 100 to 300 and a margin of 15, 90 becomes 115 and 400 becomes 285. The
    // upper limit is applied last, so it wins where the bounds are narrower than two margins: from
    // 0 to 20 with margin 15, every value ends at 5.
    return POINT{std::min(std::max(point.x, bounds.left + margin), bounds.right - margin),
                 std::min(std::max(point.y, bounds.top + margin), bounds.bottom - margin)};
}

}  // namespace

bool CanvasViewWnd::IsOnBars(POINT point) {
    // The stored rectangles count only while their bar is visible, since a hidden bar keeps its
    // last one. Other controls over the canvas are recognised by IsTakenByControl() through the
    // control under the point.
    const bool onToolBox = toolBox_->IsVisible() && PtInRect(&toolBarRect_, point);
    const bool onPalette = palette_->IsVisible() && PtInRect(&paletteRect_, point);
    return onToolBox || onPalette;
}

// The frozen screen, its dim layer and frame, and the region with its
// annotations: what a press selects and draws on. Bars, panels and labels
// over it keep their presses to themselves.
bool CanvasViewWnd::IsCanvas(Wui::CControlUI* control) const {
    // No control at the point counts as canvas too. Annotations are found by the climb through the
    // parents, since they are added to the region as children.
    if (control == nullptr || control == desktopImage_ || control == dimLayer_ || control == hoverFrame_) return true;
    for (; control != nullptr; control = control->GetParent()) {
        if (control == region_) return true;
    }
    return false;
}

bool CanvasViewWnd::IsTakenByControl(POINT point) {
    // The bars' rectangles are tested first because a spot inside a bar where no control is found
    // would otherwise pass for canvas.
    return IsOnBars(point) || !IsCanvas(manager_.FindControlAtPoint(point));
}

LRESULT CanvasViewWnd::OnMouseMove(WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = false;
    if (state_ == kMouseBlocked) return 0;
    const POINT point = PointOf(lParam);
    // Turning comes before the tests for bars and buttons, so an annotation keeps following the
    // pointer while it crosses a bar.
    if (state_ == kMouseRotate && rotated_ != nullptr) {
        if (BaseTool* tool = AsTool(rotated_)) tool->RotateTo(point);
        return 0;
    }
    Wui::CControlUI* control = manager_.FindControlAtPoint(point);
    if (control != nullptr && std::wcscmp(control->GetClassName(), L"SliderUI") == 0) control->SetFocus();
    // A drag that began on a bar or another control over the canvas is
    // that control's wherever the pointer goes.
    if ((wParam & MK_LBUTTON) != 0 && pressTakenByControl_) return 0;
    // Over a bar the canvas gets no moves at all: a drag begun on the canvas stands still there
    // and goes on when the pointer leaves the bar.
    if (IsOnBars(point)) return 0;
    {
        // A step moves many pieces (the hole's bands, the frame's, the
        // bars, the loupe): one round trip to the window for all of them.
        Wui::CPaintManagerUI::InvalidateBatch repaint(&manager_);
        // The buttons held, as the message reports them.
        if ((wParam & MK_RBUTTON) != 0) {
            // The right button is asked first, so with both held only the free-form outline is
            // drawn.
            OnRButtonDrag(point);
        } else if ((wParam & MK_LBUTTON) != 0) {
            OnMouseDrag(point, handled);
        } else {
            OnHoverMouseMove(point);
        }
    }
    // Paint messages normally wait until the queue holds nothing else, which would leave the loupe
    // trailing behind a fast pointer; this paints at once. It stands after the block so that the
    // batch has ended by then. The window is checked first because the handlers above may have
    // ended it.
    if (IsWindow(GetHWND()) && magnifier_->IsVisible()) UpdateWindow(GetHWND());
    return 0;
}

void CanvasViewWnd::OnHoverMouseMove(POINT point) {
    if (state_ != kMouseHover) return;
    PlaceMagnifier();
    if (hasSelection_) {
        if (!PtInRect(&toolBarRect_, point)) toolBox_->SetPos(toolBarRect_, true);
        return;
    }
    // Disabled, the overlay itself is never the window under the cursor.
    EnableWindow(GetHWND(), FALSE);
    RECT found{};
    HWND window = WindowFromPointDeep(&found);
    // Enabled again straight after the lookup, before anything can return early. Disabling a
    // window can cost it the keyboard focus, which is why the focus is taken back next.
    EnableWindow(GetHWND(), TRUE);
    ::SetFocus(GetHWND());
    // With no window under the cursor the whole screen is proposed.
    if (window == nullptr) found = screen_;
    if (detectElement_ && window != nullptr) {
        POINT cursor = point;
        ClientToScreen(GetHWND(), &cursor);
        RECT element{};
        // The element replaces the window's rectangle only if one was found; otherwise the window
        // stays the proposal.
        if (FindElementRectAt(window, cursor, &element)) found = element;
        // Setting a timer with the same id restarts it, so it fires only once the pointer has
        // rested for about 60 ms. The move sent by OnElementQueryTimer() must not arm it again, or
        // a resting pointer would be queried over and over.
        if (!requerying_) ::SetTimer(GetHWND(), kTimerElementQuery, 60, nullptr);
    }
    // From screen to overlay coordinates: on a screen starting at -1920, a window at -1800 begins
    // at 120.
    OffsetRect(&found, -screen_.left, -screen_.top);
    RECT limits;
    GetSelectionLimits(&limits);
    const RECT rect = WidenToRegion(found, region_->GetInset().left, limits);
    // The same proposal as before needs no new layout and no repaint. Whatever disturbs the hover
    // display clears hoverValid_, so that the next move goes through in full even over the same
    // window.
    if (hoverValid_ && hoverFrame_->IsVisible() && !region_->IsVisible() && EqualRect(&rect, &hoverRect_) &&
        EqualRect(&rect, &hoverFrame_->GetPos())) {
        return;
    }
    hoverFrame_->SetPos(rect, true);
    // The hidden region is moved along with the frame. That is how a plain click accepts the
    // proposal: no drag changes the region, and MakeSelection() only has to show it. It also has
    // to precede the layout call, which reads the selection.
    region_->SetRegionRect(rect);
    hoverFrame_->SetVisible(true);
    region_->SetVisible(false);
    UpdateSelectionLayout();
    hoverValid_ = true;
    hoverRect_ = rect;
}

void CanvasViewWnd::OnElementQueryTimer() {
    // A window timer repeats until it is killed, and one query per rest of the pointer is enough.
    KillTimer(GetHWND(), kTimerElementQuery);
    if (!detectElement_ || state_ != kMouseHover || hasSelection_) return;
    RequestFreshElementQuery();
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(GetHWND(), &cursor);
    // SendMessage returns only after the move has been handled, so the flag covers exactly this
    // one move. Its wParam of 0 reports no button held, which leads it to the hover branch.
    requerying_ = true;
    ::SendMessageW(GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(cursor.x, cursor.y));
    requerying_ = false;
}

LRESULT CanvasViewWnd::OnLButtonDown(WPARAM, LPARAM lParam, bool& handled) {
    handled = false;
    const POINT point = PointOf(lParam);
    // Noted before any return, because the moves and the release that follow ask whose press this
    // was.
    pressTakenByControl_ = IsTakenByControl(point);
    if (state_ == kMouseBlocked) return 0;
    // A turn still open when a new press arrives is dropped, and the press is then judged like any
    // other from the drawing state.
    if (state_ == kMouseRotate) {
        rotated_ = nullptr;
        state_ = kMouseDraw;
    }
    if (pressTakenByControl_) return 0;
    // The anchor stays at the press for the whole drag and serves total offsets and boxes; last_
    // advances with each move and serves step-by-step shifts.
    anchor_ = last_ = point;
    strokeStarted_ = false;

    // Rotate handles are looked for before the control under the point, so a handle wins over
    // anything it overlaps. The undo step is pushed before the turn begins.
    if (Wui::CControlUI* knob = tools_.FindShapeWithRotateHandleAt(point)) {
        tools_.ClearSelection();
        tools_.SelectShape(knob);
        tools_.PushUndo(kUndoModified, knob);
        if (BaseTool* tool = AsTool(knob)) tool->BeginRotate(point);
        rotated_ = knob;
        state_ = kMouseRotate;
        return 0;
    }

    LeftPress press;
    press.state = state_;
    press.hasSelection = hasSelection_;
    press.regionHasAnnotations = region_->GetItemCount() > 0;
    press.tool = tool_;
    Wui::CControlUI* annotation = nullptr;
    // The target is narrowed down in order: the dim layer or hover frame, then the bare region,
    // and only then an annotation at the point. If none applies, the target keeps its initial
    // value.
    Wui::CControlUI* control = manager_.FindControlAtPoint(point);
    if (control == dimLayer_ || control == hoverFrame_) {
        press.target = PressTarget::kDimLayer;
    } else if (control == region_) {
        press.target = PressTarget::kRegion;
        press.handle = region_->HitTest(point);
    } else if ((annotation = tools_.FindShapeAtPoint(point)) != nullptr) {
        press.target = PressTarget::kAnnotation;
        BaseTool* tool = AsTool(annotation);
        press.handle = tool != nullptr ? tool->HitTest(point) : kHandleBody;
        press.annotationIsTextOrTag = IsTextOrTag(ToolTypeOf(annotation));
        press.annotationSelected = tool != nullptr && tool->GetState() == kShapeSelected;
    }
    // The new state is set before the annotation is treated, because both the undo decision and
    // the switch below go by the state after the press, not the one before it.
    state_ = StateAfterLeftPress(press);

    // The press may change what is shown, so the next hover move must not be skipped as unchanged.
    if (press.target == PressTarget::kDimLayer) hoverValid_ = false;
    if (annotation != nullptr) {
        // Another annotation ends the edit of the one being typed into.
        if (annotation != current_ && IsTextOrTag(ToolTypeOf(current_))) EndTextEditing();
        const ShapePress shapePress =
            DecideShapePress(press.handle, press.annotationIsTextOrTag, press.annotationSelected, tool_);
        // A text or tag can be pressed to be moved or to be typed into. Moved as a shape, a text
        // control is told to leave the press to the window; pressed on its body otherwise, it
        // becomes the current annotation.
        if (shapePress == ShapePress::kMoveAsShape) {
            if (auto* text = dynamic_cast<WuiText::CTextControlUI*>(annotation)) text->LeavePressToWindow();
        } else if (press.handle == kHandleBody && press.annotationIsTextOrTag) {
            current_ = annotation;
        }
        // A press on one of several selected annotations keeps them all selected, so they can be
        // dragged together; a press on an unselected one replaces the selection.
        if (!tools_.IsSelected(annotation)) tools_.ClearSelection();
        tools_.SelectShape(annotation);
        // Only presses that may move or resize the annotation record a modification. A new drawing
        // gets its own undo step on release, and typing is not recorded here.
        if (state_ != kMouseDraw && state_ != kMouseEditText) tools_.PushUndo(kUndoModified, annotation);
    }

    switch (state_) {
        case kMouseDraw:
            // The selection's rectangle is taken once per press and bounds everything drawn until
            // the next one.
            GetSelectionRect(&drawBounds_);
            tools_.ClearSelection();
            if (IsTextOrTag(tool_)) {
                StartTextAnnotation(point);
            } else {
                // Nothing is created on the press itself; the first move of the drag does that, so
                // a press without movement leaves no annotation behind.
                current_ = nullptr;
            }
            break;
        case kMouseMoveRegion:
            // The starting place is kept so that each move is worked out from it and not from the
            // previous step.
            moveStart_ = region_->GetPos();
            break;
        case kMouseResize:
            PlaceMagnifier();
            // The bars make way for the loupe while an edge is dragged; the release shows the tool
            // box again.
            toolBox_->SetVisible(false);
            magnifier_->SetVisible(true);
            palette_->SetVisible(false);
            break;
        default:
            break;
    }
    return 0;
}

// A press with the text or tag tool ends the edit of the annotation being
// typed into (an empty one goes); with none being edited it places a new,
// empty one inside the selection, which the same press focuses.
void CanvasViewWnd::StartTextAnnotation(POINT point) {
    if (current_ != nullptr) {
        EndTextEditing();
        return;
    }
    if (!PtInRect(&drawBounds_, point)) return;
    // Texts and tags are given the font index here, where shapes drawn by dragging are given the
    // size preset.
    Wui::CControlUI* control = CreateToolByType(tool_, GetToolColor(colorIndex_), fontIndex_);
    if (control == nullptr) return;
    region_->Add(control);
    tools_.AddShape(control, true);
    if (auto* text = dynamic_cast<WuiText::CTextToolUI*>(control)) {
        text->SetTextStyle(textStyle_);
        text->PlaceAtPoint(point);
    } else if (auto* tag = dynamic_cast<WuiText::COrderToolUI*>(control)) {
        tag->PlaceAtPoint(point);
    }
    if (BaseTool* tool = AsTool(control)) tool->SetState(kShapeSelected);
    current_ = newText_ = control;
}

void CanvasViewWnd::OnMouseDrag(POINT point, bool& handled) {
    switch (state_) {
        case kMouseNewSelection:
            PlaceMagnifier();
            // Until the pointer leaves the pressed pixel this is still a click, and the hovered
            // proposal stays untouched for the release to accept.
            if (!hasSelection_ && (point.x != anchor_.x || point.y != anchor_.y)) DragNewSelection(point);
            break;
        case kMouseResize:
            // The region's rectangle is not changed here; the loupe and the bars only follow it.
            PlaceMagnifier();
            UpdateSelectionLayout();
            break;
        case kMouseMoveRegion: {
            RECT limits;
            GetSelectionLimits(&limits);
            // The offset is the whole way from the press, clamped anew each time, so no error
            // builds up at an edge. With the region starting at 100 and the limit at 0, a drag of
            // -150 is held at -100; coming back to -90 puts the region at 10, again in step with
            // the pointer.
            const SIZE offset = ClampMoveOffset(point.x - anchor_.x, point.y - anchor_.y, moveStart_, limits);
            RECT moved = moveStart_;
            OffsetRect(&moved, offset.cx, offset.cy);
            region_->SetRegionRect(moved);
            UpdateSelectionLayout();
            break;
        }
        case kMouseDraw:
            DrawWithTool(point, handled);
            break;
        case kMouseMoveAnnotations:
            if (tools_.GetSelectionCount() > 0) {
                RECT selection;
                GetSelectionRect(&selection);
                tools_.MoveSelection(point.x - last_.x, point.y - last_.y, selection);
            }
            // Advanced even when nothing is selected, because the next shift is measured from here
            // and would otherwise count this step twice.
            last_ = point;
            break;
        default:
            break;
    }
}

// The rubber band of a new selection: only the bands of the frame and of
// the dim layer's hole that moved are repainted.
void CanvasViewWnd::DragNewSelection(POINT point) {
    rubberBand_ = RubberBand(anchor_, point, screen_.right - screen_.left, screen_.bottom - screen_.top);
    RECT rect = rubberBand_;
    // The region's rectangle includes its frame around the selection: with an inset of 5, a band
    // from 100 to 200 needs a region from 95 to 205.
    const int inset = region_->GetInset().left;
    InflateRect(&rect, inset, inset);
    hoverFrame_->SetVisible(false);
    region_->SetVisible(true);
    region_->SetRegionRect(rect);
    // Shown before the layout call, which passes over a hidden label.
    sizeLabel_->SetVisible(true);
    UpdateSelectionLayout();
}

void CanvasViewWnd::DrawWithTool(POINT point, bool& handled) {
    // Only the tools listed may draw; any other ends here, before an annotation could be created
    // for it.
    switch (tool_) {
        case kToolRectangle:
        case kToolEllipse:
        case kToolPen:
        case kToolMosaicBrush:
        case kToolArrow:
        case kToolText:
        case kToolTag:
        case kToolMosaicRect:
        case kToolHighlighter:
            break;
        default:
            return;
    }
    // A text or tag was already placed by the press, so dragging adds nothing to it.
    if (IsTextOrTag(tool_)) {
        handled = true;
        return;
    }
    // The annotation is made on the first move that reaches this point. Creation can refuse, for
    // instance at the limit on shapes, so the pointer is tested again afterwards.
    if (current_ == nullptr) CreateAnnotationForDrag();
    if (current_ == nullptr) return;
    const RECT& bounds = drawBounds_;
    const bool moved = point.x != anchor_.x || point.y != anchor_.y;
    // Widens the box around the stroke's points and gives the control that box plus a margin, cut
    // off at the selection. Points (50, 50) and (80, 60) with margin 5 make a control from (45,
    // 45) to (85, 65). The first point starts a fresh box; OnLButtonDown() clears strokeStarted_
    // so that a new stroke does not inherit the previous one's.
    auto growStroke = [&](int margin) {
        if (!strokeStarted_) strokeBox_ = RECT{point.x, point.y, point.x, point.y};
        strokeStarted_ = true;
        strokeBox_ = RECT{std::min(strokeBox_.left, point.x), std::min(strokeBox_.top, point.y),
                          std::max(strokeBox_.right, point.x), std::max(strokeBox_.bottom, point.y)};
        current_->SetPos(RECT{std::max(strokeBox_.left - margin, bounds.left), std::max(strokeBox_.top - margin, bounds.top),
                              std::min(strokeBox_.right + margin, bounds.right),
                              std::min(strokeBox_.bottom + margin, bounds.bottom)},
                         true);
    };
    switch (tool_) {
        case kToolPen:
        case kToolHighlighter:
            if (!moved) return;
            // Asked before the box grows, so a refused point changes neither the control's size
            // nor the stroke.
            if (!HasRoomForPoints(1)) return;
            growStroke(tool_ == kToolHighlighter ? 30 : 5);
            // A pointer outside the selection still adds a point, held 4 pixels inside the edge:
            // with a right bound of 300, 310 becomes 296.
            strokePoint_ = ClampInside(point, bounds, 4);
            if (auto* stroke = dynamic_cast<CStrokeToolUI*>(current_)) stroke->AddPoint(strokePoint_);
            break;
        case kToolMosaicBrush:
            if (!moved) return;
            if (!HasRoomForPoints(1)) return;
            growStroke(15);
            strokePoint_ = ClampInside(point, bounds, 15);
            // Each move adds a segment whose start and end are the same point.
            if (auto* brush = dynamic_cast<CMosaicToolUI*>(current_)) brush->AddSegment(strokePoint_, strokePoint_);
            break;
        case kToolArrow:
            // The tip stays 15 pixels inside, so the head never leaves the selection.
            if (auto* arrow = dynamic_cast<CArrowToolUI*>(current_)) arrow->SetEndPoint(ClampInside(point, bounds, 15));
            break;
        // Rectangles, ellipses and mosaic rectangles arrive here. Sorting the corners lets the
        // drag go in any direction, and the box is 3 pixels larger on each side: a drag from (60,
        // 40) to (10, 10) gives (7, 7) to (63, 43).
        default: {
            // Both corners are held inside the selection, so a drag that
            // started outside it never turns the box inside out.
            const POINT from = ClampInside(anchor_, bounds, 0), to = ClampInside(point, bounds, 0);
            current_->SetPos(RECT{std::min(from.x, to.x) - 3, std::min(from.y, to.y) - 3, std::max(from.x, to.x) + 3,
                                  std::max(from.y, to.y) + 3},
                             true);
            break;
        }
    }
}

// What is drawn here can be saved as a project: drawing holds to the
// bounds a project is opened within, and says so when it reaches them.
bool CanvasViewWnd::HasRoomForPoints(size_t added) {
    // The points of all shapes are counted together, and reaching the limit exactly is still
    // allowed.
    if (ProjectFile::CountStrokePoints(tools_.GetShapes()) + added <= ProjectFile::kMaxProjectPoints) return true;
    ShowToast(ProjectFile::kPointBoundNotice);
    return false;
}

void CanvasViewWnd::CreateAnnotationForDrag() {
    // One more shape is about to be added, so the limit counts as reached when the present number
    // equals it. Returning leaves current_ null, which makes DrawWithTool() stop.
    if (static_cast<size_t>(tools_.GetShapeCount()) >= ProjectFile::kMaxProjectShapes) {
        ShowToast(ProjectFile::kShapeBoundNotice);
        return;
    }
    // The mosaic texture is rebuilt first, because the new brush or rectangle is handed the bitmap
    // further down.
    if (tool_ == kToolMosaicBrush || tool_ == kToolMosaicRect) RebuildMosaicSource();
    Wui::CControlUI* control = CreateToolByType(tool_, GetToolColor(colorIndex_), sizePreset_);
    if (control == nullptr) return;
    ApplyPenToNewAnnotation(control);
    region_->Add(control);
    tools_.AddShape(control, true);
    if (auto* arrow = dynamic_cast<CArrowToolUI*>(control)) arrow->SetStartPoint(anchor_);
    if (auto* brush = dynamic_cast<CMosaicToolUI*>(control)) brush->SetTextureBitmap(mosaicTexture_);
    if (auto* mosaic = dynamic_cast<CMosaicRectToolUI*>(control)) mosaic->SetTextureBitmap(mosaicTexture_);
    // From now on the moves of this drag change this annotation, until the release lets go of it.
    current_ = control;
}

LRESULT CanvasViewWnd::OnLButtonUp(WPARAM, LPARAM lParam, bool& handled) {
    handled = false;
    if (state_ == kMouseBlocked) return 0;
    const POINT point = PointOf(lParam);
    // A turn is ended before the bars are considered, so releasing over a bar finishes it as well.
    if (state_ == kMouseRotate) {
        if (BaseTool* tool = rotated_ != nullptr ? AsTool(rotated_) : nullptr) tool->EndRotate(point);
        rotated_ = nullptr;
        state_ = StateAfterLeftRelease(state_);
        return 0;
    }
    // A press that belonged to a control ends here without touching the canvas, and the flag is
    // cleared for the next one.
    if (pressTakenByControl_) {
        pressTakenByControl_ = false;
        return 0;
    }
    if (IsOnBars(point)) return 0;
    switch (state_) {
        case kMouseNewSelection:
            // Reached after a drag and after a plain click alike: the region already holds either
            // the rubber band or the hovered proposal. The tool box is made visible before the
            // layout so that it gets its place.
            if (!hasSelection_) MakeSelection();
            magnifier_->SetVisible(false);
            toolBox_->SetVisible(true);
            UpdateSelectionLayout();
            break;
        case kMouseDraw:
            if (IsTextOrTag(tool_)) break;  // the new text stays current: it is typed into now
            if (current_ != nullptr) {
                // Only the distance between press and release counts, and both directions must
                // stay under 3 pixels: from (100, 100), a release at (102, 101) is a click and one
                // at (103, 100) is not. A click's tiny annotation is removed without an undo step.
                const bool click = std::abs(point.x - anchor_.x) < 3 && std::abs(point.y - anchor_.y) < 3;
                if (click && tool_ != kToolText) {
                    RemoveAnnotation(current_);
                } else {
                    // Pushed once, on release, so a single undo takes back the whole stroke or
                    // shape.
                    tools_.PushUndo(kUndoAdded, current_);
                }
            }
            current_ = nullptr;
            break;
        case kMouseResize:
            toolBox_->SetVisible(true);
            magnifier_->SetVisible(false);
            UpdateSelectionLayout();
            break;
        default:
            break;
    }
    return 0;
}

// The first selection: the region becomes the selection, and an action the
// overlay was opened for runs on it.
void CanvasViewWnd::MakeSelection() {
    hasSelection_ = true;
    hoverFrame_->SetVisible(false);
    region_->SetVisible(true);
    region_->SetEnabled(true);
    sizeLabel_->SetVisible(true);
    if (pendingAction_ != 0) {
        // Posted and not run directly, so the action starts after the current mouse message is
        // finished, when the tool box and the layout are in place. The field is then cleared so
        // that the action runs once.
        PostMessage(kOverlayHotKeyMessage, static_cast<WPARAM>(pendingAction_), 0);
        pendingAction_ = 0;
    }
}

LRESULT CanvasViewWnd::OnLButtonDblClk(WPARAM, LPARAM lParam, bool& handled) {
    handled = false;
    // Windows sends this message in place of the second button-down, so the owner of the press
    // must be noted here too for the release that follows.
    pressTakenByControl_ = IsTakenByControl(PointOf(lParam));
    // A double-click while text is being edited belongs to the text and must not finish the
    // capture.
    if (state_ == kMouseBlocked || !hasSelection_ || IsEditingText() || pressTakenByControl_) return 0;
    RECT selection;
    GetSelectionRect(&selection);
    if (PtInRect(&selection, PointOf(lParam))) FinishWithCopy(false);
    return 0;
}

LRESULT CanvasViewWnd::OnRButtonDown(WPARAM, LPARAM lParam, bool& handled) {
    handled = false;
    const POINT point = PointOf(lParam);
    // Place and time of the press are kept even when a selection exists, because the release is
    // judged by both.
    rightPress_ = point;
    rightPressTick_ = GetTickCount();
    freeFormBox_ = RECT{point.x, point.y, point.x, point.y};
    if (!hasSelection_) {
        hoverFrame_->SetVisible(false);
        magnifier_->SetVisible(false);
        region_->SetVisible(true);
        sizeLabel_->SetVisible(false);
        // The outline starts at the press, but the state turns to free-form only with the first
        // move in OnRButtonDrag(), so a mere right click keeps the state it was made in.
        region_->BeginLasso(point);
    }
    UpdateSelectionLayout();
    return 0;
}

void CanvasViewWnd::OnRButtonDrag(POINT point) {
    if (hasSelection_) return;
    state_ = kMouseFreeForm;
    if (point.x == rightPress_.x && point.y == rightPress_.y) return;
    const LONG width = screen_.right - screen_.left, height = screen_.bottom - screen_.top;
    // Only the box is held to the overlay: on a width of 1920, a pointer at 1950 counts as 1920.
    // The outline itself receives the point as it came.
    const POINT inside{std::clamp(point.x, 0L, width), std::clamp(point.y, 0L, height)};
    freeFormBox_ = RECT{std::min(freeFormBox_.left, inside.x), std::min(freeFormBox_.top, inside.y),
                        std::max(freeFormBox_.right, inside.x), std::max(freeFormBox_.bottom, inside.y)};
    RECT rect = freeFormBox_;
    InflateRect(&rect, 5, 5);
    region_->SetRegionRect(rect);
    strokePoint_ = point;
    region_->AddLassoPoint(point);
}

LRESULT CanvasViewWnd::OnRButtonUp(WPARAM, LPARAM lParam, bool& handled) {
    handled = false;
    const POINT point = PointOf(lParam);
    RECT selection;
    GetSelectionRect(&selection);
    // The handler only collects the facts; DecideRightRelease() chooses among closing the outline,
    // dropping the selection, closing the overlay and doing nothing.
    RightRelease release;
    release.state = state_;
    release.movedSincePress = point.x != rightPress_.x || point.y != rightPress_.y;
    release.hasSelection = hasSelection_;
    release.onSelectionOrBars = PtInRect(&selection, point) || PtInRect(&toolBarRect_, point) ||
                                PtInRect(&paletteRect_, point);
    release.regionHasAnnotations = region_->GetItemCount() > 0;
    // The tick count starts over after about 49.7 days, and unsigned subtraction still gives the
    // right span: pressed at 0xFFFFFFF0 and released at 0x10 makes 32 ms.
    release.heldMilliseconds = GetTickCount() - rightPressTick_;
    switch (DecideRightRelease(release)) {
        case RightClickOutcome::kCloseOutline:
            // The outline is closed before MakeSelection() turns the region into the selection,
            // and the layout comes last so that it sees the finished shape and the visible tool
            // box.
            region_->CloseLasso(point);
            region_->SetVisible(true);
            toolBox_->SetVisible(true);
            MakeSelection();
            UpdateSelectionLayout();
            break;
        case RightClickOutcome::kBackToHover:
            ReturnToHover();
            break;
        case RightClickOutcome::kCloseOverlay:
            Close(1);
            break;
        case RightClickOutcome::kNothing:
            break;
    }
    return 0;
}

// The selection is dropped: hovering proposes windows again.
void CanvasViewWnd::ReturnToHover() {
    // The state and the region's mode both have to be reset before the layout call at the end:
    // while either still says free-form, the dim layer is drawn without a hole.
    state_ = kMouseHover;
    hasSelection_ = false;
    // Makes the next move show its proposal even if it is the same window as before.
    hoverValid_ = false;
    region_->SetVisible(false);
    sizeLabel_->SetVisible(false);
    region_->ResetToRectangleMode();
    hoverFrame_->SetVisible(true);
    magnifier_->SetVisible(true);
    toolBox_->SetVisible(false);
    if (palette_->IsVisible()) {
        // The palette goes together with the input method attached for typing.
        AttachInputMethod(false);
        palette_->SetVisible(false);
        // Worked out after the palette is hidden, since its visibility is part of what the
        // placement is given. The layout call below passes over the hidden tool box, so its place
        // is set here.
        toolBarRect_ = GetToolBarRect();
        toolBox_->SetPos(toolBarRect_, true);
    }
    UpdateSelectionLayout();
}

void CanvasViewWnd::NudgeSelection(int dx, int dy) {
    if (IsLiveMode()) return;
    // Only a finished selection that is not in use for drawing, resizing or editing can be nudged.
    if ((state_ != kMouseNewSelection && state_ != kMouseMoveRegion) || !hasSelection_) return;
    RECT limits;
    GetSelectionLimits(&limits);
    RECT region = region_->GetPos();
    // The same clamping as in a drag with the mouse. A step that is wholly held back at the edge
    // leaves nothing to do, and the layout is spared.
    const SIZE offset = ClampMoveOffset(dx, dy, region, limits);
    if (offset.cx == 0 && offset.cy == 0) return;
    OffsetRect(&region, offset.cx, offset.cy);
    region_->SetRegionRect(region);
    UpdateSelectionLayout();
}
