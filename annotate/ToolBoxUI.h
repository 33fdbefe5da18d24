#pragma once
// The tool box: the button bar beside the selection that chooses the
// annotation tool and starts the finishing actions. It keeps no capture
// logic: every press goes to its owner through its Delegate, and the
// owner steers it through setters.
//
// The tools share one option group. The action options (pin, scrolling
// capture, GIF, watermark) show a state that only their owner sets: a
// click reports to the owner and leaves the state as the owner last set
// it. While a recording runs, clicks other than GIF, exit, save and finish
// are dropped and change nothing.
#include <windows.h>

#include "framework/controls/UIButton.h"
#include "framework/controls/UIOption.h"
#include "annotate/BarUI.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UIListeners.h"

class CToolBoxUI : public CBarUI, public Wui::INotifyUI {
public:
    // A tool's bool is its selected state when the click is reported, before
    // the click toggles it: true means the click unselects the tool. The
    // watermark's is the state its owner last set.
    class Delegate {
    public:
        virtual void OnExitClicked() {}
        virtual void OnFinishClicked() {}
        virtual void OnRectangleToolClicked(bool) {}
        virtual void OnEllipseToolClicked(bool) {}
        virtual void OnTextToolClicked(bool) {}
        virtual void OnBrushToolClicked(bool) {}
        virtual void OnHighlighterToolClicked(bool) {}
        virtual void OnMosaicToolClicked(bool) {}
        virtual void OnArrowToolClicked(bool) {}
        virtual void OnOrderToolClicked(bool) {}
        virtual void OnUndoClicked() {}
        virtual void OnSaveClicked() {}
        virtual void OnPinClicked() {}
        virtual void OnLongCaptureClicked() {}
        virtual void OnGifClicked() {}
        virtual void OnQrCodeClicked() {}
        virtual void OnWatermarkToggled(bool) {}
        virtual void OnEditClicked() {}
        virtual void OnPictureClicked() {}
        virtual ~Delegate() = default;
    };

    CToolBoxUI() = default;
    ~CToolBoxUI() override;

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    void OnBuildLayout() override;
    void HandleEvent(Wui::UIEventRecord& event) override;
    void Notify(Wui::UINotifyRecord& record) override;

    void SetDelegate(Delegate* delegate) { delegate_ = delegate; }
    // Also shows the GIF button selected while recording.
    void SetRecording(bool recording);
    bool IsRecording() const { return recording_; }
    void SetWatermarkOn(bool on);
    // Shows a tool the owner chose or dropped by itself (a tool type, 0 for
    // none) as the selected tool button; a click on a tool button shows
    // its own change. Called while the owner answers a click on a tool
    // button (refusing it, say), it also holds once that click's own
    // toggle is done.
    void ShowTool(int toolType);
    // Only pin, edit, save, exit and finish stay visible in this mode.
    void SetLongCaptureMode(bool on);
    bool IsLongCaptureMode() const { return longCaptureMode_; }
    // The owner disables scrolling capture while annotations exist.
    void SetLongCaptureEnabled(bool enabled);

private:
    enum Button {
        kRect, kCircle, kArrow, kBrush, kHighlighter, kMosaic, kText, kOrder, kPicture,
        kPin, kScroll, kGif, kWatermark, kQrCode, kUndo, kEdit, kSave, kExit, kFinish, kButtonCount
    };

    Wui::CButtonUI* Get(Button which) const { return buttons_[which]; }
    Wui::COptionUI* GetOption(Button which) const;
    int IndexOf(const Wui::CControlUI* control) const;
    bool IsTool(int index) const { return index >= kRect && index <= kPicture; }
    bool IsAction(int index) const { return index >= kPin && index <= kWatermark; }
    // The state the owner set for an action option.
    bool OwnerState(int index) const;
    void SetOptionState(Button which, bool selected, bool notify);
    void ReportClick(int index);
    void OnSelectChanged(Wui::CControlUI* sender);
    // The clicked tool option's coming toggle is undone once its
    // "selectchanged" arrives: `shown` (or no tool) is selected instead.
    void OverrideClickToggle(int index, Wui::COptionUI* shown);
    Wui::COptionUI* SelectedTool() const;
    void ArrangeSpacers();

    Wui::CButtonUI* buttons_[kButtonCount] = {};
    Wui::CControlUI* separators_[2] = {};
    Delegate* delegate_ = nullptr;
    bool recording_ = false;
    bool longCaptureMode_ = false;
    bool watermarkOn_ = false;
    // Set while the bar changes option states itself.
    bool settingStates_ = false;
    // The tool option whose click the owner is being told of, or -1.
    int reportedTool_ = -1;
    // A tool click whose toggle is undone (dropped while recording, or
    // answered by the owner with ShowTool), and the tool shown instead.
    Wui::COptionUI* overriddenClick_ = nullptr;
    Wui::COptionUI* toolAfterClick_ = nullptr;
};
