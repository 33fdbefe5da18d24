// The overlay's keys and hot-key actions, and what it does for the bars:
// the chosen tool and its palette, text editing, the watermark bar, the
// mosaic source and the deletion of annotations.
#include <algorithm>

#include "annotate/CanvasContainerUI.h"
#include "annotate/MagnifierUI.h"
#include "annotate/TextToolUI.h"
#include "annotate/ToastUI.h"
#include "annotate/WatermarkDrawing.h"
#include "app/overlay/CanvasViewWnd.h"
#include "app/overlay/OverlayStates.h"
#include "app/shell/AppSettings.h"
#include "app/shell/ClipboardOutput.h"
#include "app/shell/ToolColors.h"

namespace {

// Turns keys, hot keys and bar events into changes of the overlay's state. FilterMessage and
// RunHotKeyAction both complete the set-up first and then call the same handlers as the buttons.
// tool_ has to be set before UpdateToolState, which derives the palette, the bar positions and
// state_ from it. current_, newText_ and rotated_ point at annotations held by region_, so
// removals go through RemoveAnnotation, which clears them. A watermark change goes into its field,
// then to the picture, then to the settings.
bool IsTextOrTag(int toolType) { return toolType == kToolText || toolType == kToolTag; }

// GetKeyState sets the high bit of its short for a pressed key, which makes the value negative. It
// tells the state as of the message being handled, so a Ctrl released since then still counts.
bool IsKeyDown(int key) { return GetKeyState(key) < 0; }

}  // namespace

LRESULT CanvasViewWnd::FilterMessage(UINT message, WPARAM wParam, LPARAM, bool& handled) {
    // Stays false throughout, so a key acted on here is not claimed and its message can still be
    // processed further.
    handled = false;
    if (!IsFirstFrameMessage(message)) FinishSetUp();
    if (message != WM_KEYDOWN) return 0;
    // Keys typed into a field of a bar (its native edit has the focus) or
    // into an annotation's text belong there; only the keys that cannot
    // mean typing act on the overlay.
    const bool typing = IsTypingIntoField() || IsEditingText();
    switch (wParam) {
        case VK_RETURN:
            if (!typing) OnFinishClicked();
            break;
        // Works while typing too, as Escape never enters text.
        case VK_ESCAPE: OnEscape(); break;
        case VK_LEFT: NudgeSelectionLeft(); break;
        case VK_UP: NudgeSelectionUp(); break;
        case VK_RIGHT: NudgeSelectionRight(); break;
        case VK_DOWN: NudgeSelectionDown(); break;
        case VK_DELETE:
            if (state_ != kMouseBlocked && !typing) DeleteSelectedAnnotation();
            break;
        case 'C':
            if (!IsKeyDown(VK_CONTROL)) break;
            // Ctrl+C has two meanings: with a selection it finishes with the picture, without one
            // it copies the colour under the magnifier.
            if (hasSelection_) {
                if (!typing && state_ != kMouseBlocked) FinishWithCopy(false);
            } else {
                CopyMagnifierHexText();
            }
            break;
        case 'S':
            if (IsKeyDown(VK_CONTROL) && hasSelection_ && !typing && state_ != kMouseBlocked) OnSaveClicked();
            break;
        // Needs no typing check here: CopyMagnifierText does nothing once there is a selection or
        // the mouse state is not hover.
        case 'H': CopyMagnifierHexText(); break;
        case 'R': CopyMagnifierRgbText(); break;
        case 'Z':
            if (IsKeyDown(VK_LCONTROL) && state_ != kMouseBlocked && !typing) OnUndoClicked();
            break;
        default:
            break;
    }
    return 0;
}

// Escape ends the innermost thing going on: the watermark bar, a
// recording (discarded), the countdown, the GIF bar, scrolling capture;
// else the overlay.
void CanvasViewWnd::OnEscape() {
    if (!IsWindow(GetHWND())) return;
    if (watermarkBar_->IsVisible()) {
        SetWatermarkBarOpen(false);
    } else if (IsRecording()) {
        StopRecording(false);
    } else if (GetCountdownLeft() > 0) {
        CancelCountdown();
    } else if (gifBar_->IsVisible()) {
        CloseGifBar();
    } else if (IsLongCaptureActive()) {
        StopLongCapture();
    } else {
        Close(1);
    }
}

bool CanvasViewWnd::IsTypingIntoField() const {
    HWND focus = GetFocus();
    // The fields' native edits are child windows of the overlay. IsChild is false for the overlay
    // itself, so focus on the main window does not count as typing.
    return focus != nullptr && IsChild(GetHWND(), focus);
}

bool CanvasViewWnd::IsEditingText() const {
    BaseTool* tool = current_ != nullptr ? AsTool(current_) : nullptr;
    // For a text or tag the selected state stands for being edited; EndTextEditing puts it back to
    // kShapeNormal.
    return tool != nullptr && IsTextOrTag(tool->GetToolType()) && tool->GetState() == kShapeSelected;
}

void CanvasViewWnd::CopyMagnifierHexText() { CopyMagnifierText(true); }

void CanvasViewWnd::CopyMagnifierRgbText() { CopyMagnifierText(false); }

void CanvasViewWnd::CopyMagnifierText(bool hex) {
    if (state_ != kMouseHover || hasSelection_) return;
    const std::wstring text = hex ? magnifier_->GetHexText() : magnifier_->GetRgbText();
    // Closes only after a successful copy; otherwise the overlay stays and the key can be pressed
    // again.
    if (CopyTextToClipboard(text, GetHWND())) Close(1);
}

// Returns true when the action was handed to its handler, not when it succeeded. The checks run in
// order: an open watermark bar refuses silently, a countdown or recording lets only the GIF key
// through, and a missing selection is told by a toast.
bool CanvasViewWnd::RunHotKeyAction(int action) {
    if (!IsWindow(GetHWND())) return false;
    FinishSetUp();
    if (watermarkBar_->IsVisible()) return false;
    if (IsCountdownOrRecording() && action != kHotKeyGifRecording) {
        ShowToast(L"正在录制 GIF，请先结束录制");
        return false;
    }
    if (!hasSelection_) {
        ShowToast(L"请先框选要处理的区域");
        return false;
    }
    switch (action) {
        case kHotKeyPin: OnPinClicked(); break;
        case kHotKeyScrollingCapture: OnLongCaptureClicked(); break;
        case kHotKeyGifRecording:
            // While recording the GIF key is the bar's stop button.
            if (IsRecording()) {
                OnGifActionClicked();
            } else {
                OnGifClicked();
            }
            break;
        case kHotKeyQrRecognition: OnQrCodeClicked(); break;
        case kHotKeyQuickSave: QuickSave(); break;
        default: return false;
    }
    return true;
}

void CanvasViewWnd::OnExitClicked() {
    if (IsRecording()) {
        StopRecording(false);
    } else if (IsLongCaptureActive()) {
        StopLongCapture();
    } else {
        Close(1);
    }
}

void CanvasViewWnd::OnUndoClicked() {
    if (state_ == kMouseBlocked) return;
    // The text being typed since its click is the last thing added.
    if (newText_ != nullptr) {
        RemoveAnnotation(newText_);
        return;
    }
    tools_.Undo();
    // Undo may have taken away the annotation being edited or turned.
    const std::vector<Wui::CControlUI*>& shapes = tools_.GetShapes();
    // Compares addresses only and never follows the pointer, as the control may no longer exist
    // after the undo.
    auto listed = [&shapes](Wui::CControlUI* control) {
        return std::find(shapes.begin(), shapes.end(), control) != shapes.end();
    };
    if (current_ != nullptr && !listed(current_)) current_ = nullptr;
    if (rotated_ != nullptr && !listed(rotated_)) rotated_ = nullptr;
}

// Tools.

void CanvasViewWnd::SetTool(int toolType) {
    // Changes only the tool and its button; the palette and state_ stay as they are, unlike with
    // ChooseTool.
    tool_ = toolType;
    toolBox_->ShowTool(tool_);
}

// A click on a tool button: the button shows the change itself.
void CanvasViewWnd::ChooseTool(int toolType, bool off) {
    // Comes before the tool changes, so the text in progress is completed or dropped first.
    EndTextEditing();
    tool_ = off ? kToolNone : toolType;
    UpdateToolState(off);
}

void CanvasViewWnd::OnMosaicToolClicked(bool off) {
    ChooseTool(palette_->GetMosaicToolType(), off);
    // The texture is made 20 ms later, outside the click. If a mosaic asks for it sooner,
    // GetMosaicTexture builds it and stops the timer.
    if (!off) ::SetTimer(GetHWND(), kTimerMosaicSource, 20, nullptr);
}

void CanvasViewWnd::AttachInputMethod(bool attach) {
    // inputContext_ is set only when the keyboard layout at set-up was an input method; otherwise
    // this does nothing. While detached, letter keys arrive as plain keys and can act as
    // shortcuts.
    if (inputContext_ != nullptr) ImmAssociateContext(GetHWND(), attach ? inputContext_ : nullptr);
}

void CanvasViewWnd::UpdateToolState(bool cleared) {
    AttachInputMethod(IsTextOrTag(tool_));
    // Hides the palette without resetting tool_, so a later call with false can show the same tool
    // again.
    if (cleared) {
        palette_->SetVisible(false);
        toolBarRect_ = GetToolBarRect();
        toolBox_->SetPos(toolBarRect_, true);
        state_ = StateAfterToolChange(true, region_->GetItemCount() > 0);
        return;
    }
    palette_->SetVisible(true);
    // This can call UpdateToolState(false) again to restore the palette. The nesting ends there,
    // because the bar is already hidden by then.
    if (watermarkBar_->IsVisible()) SetWatermarkBarOpen(false);
    palette_->SetToolType(tool_);
    ApplyPenWidthToPalette();
    toolBarRect_ = GetToolBarRect();
    toolBox_->SetPos(toolBarRect_, true);
    paletteRect_ = GetPaletteRect();
    palette_->SetPos(paletteRect_, true);
    state_ = StateAfterToolChange(false, region_->GetItemCount() > 0);
}

void CanvasViewWnd::ApplyPenWidthToPalette() {
    const int preset = PresetPenWidth(tool_, sizePreset_);
    // A preset of 0 marks a tool without a pen width, and the palette is left alone. Otherwise a
    // custom width wins: with customWidth_ 9 and a preset of 4 the palette shows 9, with
    // customWidth_ 0 it shows 4.
    if (preset == 0) return;
    palette_->SetPenWidth(customWidth_ > 0 ? customWidth_ : preset);
    palette_->SetLineStyle(lineStyle_);
}

void CanvasViewWnd::ApplyPenToNewAnnotation(Wui::CControlUI* control) {
    BaseTool* tool = AsTool(control);
    if (tool == nullptr) return;
    // The preset lookup only tests whether the tool has a pen width; the width applied is the
    // custom one.
    if (customWidth_ > 0 && PresetPenWidth(tool_, 0) > 0) tool->SetWidth(customWidth_);
    if (tool_ == kToolRectangle || tool_ == kToolEllipse || tool_ == kToolPen) tool->SetLineStyle(lineStyle_);
}

// The annotation being typed into becomes an ordinary one: it loses the
// focus and its editing look, and goes when nothing was typed; a new one
// that holds text is an undo step from now on.
void CanvasViewWnd::EndTextEditing() {
    Wui::CControlUI* control = current_;
    // Both members are cleared up front and the rest works on the local pointer, so no path out of
    // here leaves them pointing at the finished text.
    current_ = nullptr;
    const bool isNew = control != nullptr && control == newText_;
    newText_ = nullptr;
    BaseTool* tool = control != nullptr ? AsTool(control) : nullptr;
    if (tool == nullptr) return;
    if (manager_.GetFocusControl() == control) manager_.SetFocus(nullptr);
    if (control->GetText().IsEmpty()) {
        RemoveAnnotation(control);
        return;
    }
    // Pushed only for new text that was kept. Text that existed before already had its own step,
    // and a second one would make Undo act twice on it.
    if (isNew) tools_.PushUndo(kUndoAdded, control);
    tool->SetState(kShapeNormal);
    tools_.ClearSelection();
}

// Every removal forgets the overlay's own references to the annotation.
void CanvasViewWnd::RemoveAnnotation(Wui::CControlUI* control) {
    if (current_ == control) current_ = nullptr;
    if (newText_ == control) newText_ = nullptr;
    if (rotated_ == control) rotated_ = nullptr;
    // The paint manager must give up the focus before region_ removes the control, or it could
    // hold on to a control that is gone.
    if (manager_.GetFocusControl() == control) manager_.SetFocus(nullptr);
    tools_.RemoveShape(control);
    region_->Remove(control);
}

void CanvasViewWnd::DeleteSelectedAnnotation() {
    // A copy, not a reference, because RemoveAnnotation changes the lists while the first entry is
    // still being used.
    const std::vector<Wui::CControlUI*> selection = tools_.GetSelection();
    if (selection.empty()) return;
    // Recorded before the removal, while the annotation is still in place.
    tools_.PushUndo(kUndoDeleted, selection.front());
    RemoveAnnotation(selection.front());
}

void CanvasViewWnd::OnToolCountChanged(int count) { toolBox_->SetLongCaptureEnabled(count == 0); }

ScreenTexturePtr CanvasViewWnd::GetMosaicTexture(int) {
    RebuildMosaicSource();
    return mosaicTexture_;
}

void CanvasViewWnd::RebuildMosaicSource() {
    // Stopping the timer first makes it fire once, and also cancels a pending rebuild when
    // GetMosaicTexture got here earlier.
    KillTimer(GetHWND(), kTimerMosaicSource);
    const int algorithm = palette_ != nullptr ? palette_->GetMosaicAlgorithm() : 1;
    if (mosaicSources_ == nullptr) return;
    // The texture is reused while both algorithm and level match those it was made with. One made
    // for algorithm 1 at level 2 serves that pair again, but level 3 fetches another.
    if (mosaicTexture_ && algorithm == mosaicAlgorithm_ && mosaicLevel_ == mosaicTextureLevel_) return;
    mosaicTexture_ = mosaicSources_->Get(algorithm, mosaicLevel_);
    mosaicAlgorithm_ = algorithm;
    mosaicTextureLevel_ = mosaicLevel_;
}

// The palette.

void CanvasViewWnd::OnSizeLevelChanged(int preset) {
    sizePreset_ = preset;
    // Picking a preset drops the custom width, which would otherwise keep overriding it in
    // ApplyPenWidthToPalette.
    customWidth_ = 0;
    const int width = PresetPenWidth(tool_, preset);
    if (width > 0) palette_->SetPenWidth(width);
}

void CanvasViewWnd::OnColorChanged(int index) {
    colorIndex_ = index;
    // The text or tag being typed into takes it at once.
    if (IsEditingText()) AsTool(current_)->SetColor(GetToolColor(index));
}

void CanvasViewWnd::OnFontSizeChanged(int index) {
    fontIndex_ = index;
    BaseTool* tool = current_ != nullptr ? AsTool(current_) : nullptr;
    // Needs no editing state, unlike the colour: a current text or tag takes the size either way.
    if (tool != nullptr && IsTextOrTag(tool->GetToolType())) tool->SetSizeLevel(index);
}

void CanvasViewWnd::OnMosaicPenTypeChanged() { SetTool(palette_->GetMosaicToolType()); }

void CanvasViewWnd::OnMosaicAlgorithmChanged() {
    // With no texture yet there is nothing to replace; the first request reads the algorithm
    // chosen by then.
    if (mosaicTexture_) ::SetTimer(GetHWND(), kTimerMosaicSource, 20, nullptr);
}

void CanvasViewWnd::OnTextStyleChanged(int style) {
    textStyle_ = style;
    // The cast gives null for no current annotation or one of another type, so only a text tool
    // takes the style.
    if (auto* text = dynamic_cast<WuiText::CTextToolUI*>(current_)) text->SetTextStyle(style);
}

void CanvasViewWnd::OnPenWidthChanged(int width) {
    customWidth_ = width;
    // Shows the level that belongs to the width, while customWidth_ keeps the exact value for new
    // annotations.
    if (PresetPenWidth(tool_, 0) > 0) palette_->SelectSizeLevel(SizeLevelOfWidth(tool_, width));
}

// The watermark.

void CanvasViewWnd::OnWatermarkToggled(bool off) {
    watermarkOn_ = !off;
    toolBox_->SetWatermarkOn(watermarkOn_);
    // Must come before the bar closes: with tool_ at kToolNone, SetWatermarkBarOpen does not bring
    // the palette back.
    if (off) SetTool(kToolNone);
    SetWatermarkBarOpen(!off);
}

void CanvasViewWnd::SetWatermarkBarOpen(bool open) {
    if (open) {
        // Recorded only on the change from closed to open. A second call with the bar already open
        // would find the palette hidden and lose the answer.
        if (!watermarkBar_->IsVisible()) paletteBeforeWatermark_ = palette_->IsVisible();
        palette_->SetVisible(false);
        watermarkBar_->SetVisible(true);
        AttachInputMethod(true);
        tools_.ClearSelection();
        // Blocks the mouse work on the selection and also the Delete, copy, save and undo keys in
        // FilterMessage.
        state_ = kMouseBlocked;
    } else {
        watermarkBar_->SetVisible(false);
        AttachInputMethod(false);
    }
    region_->SetMouseEnabled(!open);
    // The annotations are disabled one by one along with their container, and enabled again by the
    // same loop on closing.
    for (int i = 0; i < region_->GetCount(); ++i) region_->GetItemAt(i)->SetEnabled(!open);
    if (!open) {
        // The palette returns only if it was open before and a tool is still chosen.
        // UpdateToolState then sets state_; otherwise it is set here, so kMouseBlocked does not
        // outlast the bar.
        const bool paletteBack = paletteBeforeWatermark_ && tool_ != kToolNone;
        paletteBeforeWatermark_ = false;
        if (paletteBack) {
            UpdateToolState(false);
        } else {
            state_ = StateAfterWatermarkBarClosed(false, region_->GetItemCount() > 0);
        }
    }
    toolBarRect_ = GetToolBarRect();
    toolBox_->SetPos(toolBarRect_, true);
    watermarkBarRect_ = GetWatermarkBarRect();
    watermarkBar_->SetPos(watermarkBarRect_, true);
    UpdateWatermarkOverlay(true);
}

void CanvasViewWnd::OnWatermarkTextChanged(std::wstring text) {
    watermarkText_ = std::move(text);
    UpdateWatermarkOverlay(true);
    SaveWatermarkSettings();
}

void CanvasViewWnd::OnWatermarkOpacityChanged(int opacity) {
    // Keeps the value in the range LoadWatermarkSettings accepts: 130 becomes 100 and -5 becomes
    // 0.
    watermarkOpacity_ = std::clamp(opacity, 0, 100);
    UpdateWatermarkOverlay(true);
    SaveWatermarkSettings();
}

void CanvasViewWnd::OnWatermarkColorChanged(int index) {
    watermarkColor_ = index;
    UpdateWatermarkOverlay(true);
    SaveWatermarkSettings();
}

void CanvasViewWnd::OnWatermarkCustomColorChanged(uint32_t argb) {
    // The colour is stored before the overlay is updated, so the redraw with index 7, the custom
    // entry, already finds it.
    SetCustomWatermarkColor(argb);
    watermarkColor_ = 7;
    UpdateWatermarkOverlay(true);
    SaveWatermarkSettings();
}

void CanvasViewWnd::OnWatermarkPositionChanged(int position) {
    watermarkPosition_ = position;
    UpdateWatermarkOverlay(true);
    SaveWatermarkSettings();
}

void CanvasViewWnd::SaveWatermarkSettings() {
    // The whole record is written on every change. Whether the watermark is on is not part of it,
    // as each capture starts with it off.
    WatermarkSettings record;
    record.text = watermarkText_;
    record.opacity = watermarkOpacity_;
    record.colorIndex = watermarkColor_;
    record.position = watermarkPosition_;
    record.customColor = GetCustomWatermarkColor();
    KeepWatermark(GetHWND(), record, &watermarkNotKeptTold_);
}
