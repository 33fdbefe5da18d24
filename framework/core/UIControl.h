#pragma once
// The base of every control: a windowless rectangle inside a window whose
// paint manager owns the tree, routes input to it, delivers its timers and
// notifications, and paints it. Lengths a control stores are 96-DPI values;
// the getters of lengths answer them scaled by the window's DPI. Positions
// are device pixels of the window's client area.
#include <windows.h>

#include <cstdint>

#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIDelegate.h"
#include "framework/core/UIEvents.h"
#include "framework/core/UIRect.h"
#include "framework/core/UIString.h"
#include "framework/core/UIStringMap.h"

namespace Wui {

class CPaintManagerUI;
class CControlUI;

// Flags of FindControl.
enum : UINT {
    kFindVisible = 0x1,          // only visible controls
    kFindEnabled = 0x2,          // only enabled controls
    kFindHitTest = 0x4,          // data points to a POINT inside the control, which takes mouse input
    kFindUpdateTest = 0x8,       // a container whose own answer is not null skips its subtree
    kFindTopFirst = 0x10,        // children from the last to the first
    kFindMeFirst = 0x80000000,   // a container is asked before its children
};

// Bits of GetInputFlags.
enum : UINT {
    kInputTabStop = 0x1,
    kInputSetCursor = 0x2,
    kInputListElement = 0x4,
};

// Answers a control (ending the search) or null (going on).
using FindControlCallback = CControlUI* (*)(CControlUI* control, void* data);

struct UIFloatPercent {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    static CControlUI* CreateInstance();

    virtual CUIString GetName() const;
    virtual void SetName(const wchar_t* name);
    virtual const wchar_t* GetClassName() const;
    virtual void* GetInterfaceByName(const wchar_t* name);
    virtual UINT GetInputFlags() const;
    virtual bool Activate();
    virtual CPaintManagerUI* GetManager() const;
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool initialize = true);
    virtual CControlUI* GetParent() const;
    virtual CUIString GetText() const;
    virtual void SetText(const wchar_t* text);
    virtual bool IsResourceText() const;
    virtual void SetResourceText(bool on);
    virtual bool IsDragEnabled() const;
    virtual void SetDragEnabled(bool on);
    virtual bool IsDropEnabled() const;
    virtual void SetDropEnabled(bool on);
    virtual bool IsRichEvent() const;
    virtual void SetRichEvent(bool on);

    // Geometry.
    virtual CUIRect GetRelativePos() const;
    virtual CUIRect GetClientPos() const;
    virtual const CUIRect& GetPos() const;
    virtual void SetPos(const RECT& rect, bool invalidate = true);
    virtual void Move(SIZE offset, bool invalidate = true);
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual int GetX() const;
    virtual int GetY() const;
    virtual CUIRect GetPadding() const;
    virtual void SetPadding(const RECT& padding);
    virtual POINT GetFloatPosition() const;
    virtual void SetFloatPosition(int x, int y);
    virtual SIZE GetFixedSize() const;
    virtual int GetFixedWidth() const;
    virtual void SetFixedWidth(int width);
    virtual int GetFixedHeight() const;
    virtual void SetFixedHeight(int height);
    virtual int GetMinWidth() const;
    virtual void SetMinWidth(int width);
    virtual int GetMaxWidth() const;
    virtual void SetMaxWidth(int width);
    virtual int GetMinHeight() const;
    virtual void SetMinHeight(int height);
    virtual int GetMaxHeight() const;
    virtual void SetMaxHeight(int height);
    virtual UIFloatPercent GetFloatPercent() const;
    virtual void SetFloatPercent(const UIFloatPercent& percent);
    virtual void SetFloatAlign(UINT bits);
    virtual UINT GetFloatAlign() const;

    // Tooltip, cursor, shortcut and application data.
    virtual CUIString GetToolTip() const;
    virtual void SetToolTip(const wchar_t* text);
    virtual void SetToolTipWidth(int width);
    virtual int GetToolTipWidth() const;
    virtual WORD GetCursor() const;
    virtual void SetCursor(WORD cursor);
    virtual wchar_t GetShortcut() const;
    virtual void SetShortcut(wchar_t shortcut);
    virtual bool IsMenuEnabled() const;
    virtual void SetMenuEnabled(bool on);
    virtual const CUIString& GetUserData() const;
    virtual void SetUserData(const wchar_t* text);
    virtual uint64_t GetTag() const;
    virtual void SetTag(uint64_t tag);

    // State.
    virtual bool IsVisible() const;
    // The control's own visible flag, apart from its parents' visibility:
    // whether it is shown once they are.
    bool GetVisibleFlag() const { return visible_; }
    virtual void SetVisible(bool visible = true);
    virtual void SetParentVisible(bool visible);
    virtual bool IsEnabled() const;
    virtual void SetEnabled(bool enabled = true);
    virtual bool IsMouseEnabled() const;
    virtual void SetMouseEnabled(bool enabled = true);
    virtual bool IsKeyboardEnabled() const;
    virtual void SetKeyboardEnabled(bool enabled = true);
    virtual bool IsFocused() const;
    virtual void SetFocus();
    virtual bool IsFloat() const;
    virtual void SetFloat(bool on = true);

    // Behaviour.
    virtual CControlUI* FindControl(FindControlCallback callback, void* data, UINT flags);
    virtual void Initialize();
    virtual void OnInitialize();
    virtual void DispatchEvent(UIEventRecord& event);
    virtual void HandleEvent(UIEventRecord& event);
    virtual void SetAttribute(const wchar_t* name, const wchar_t* value);
    virtual SIZE GetDesiredSize(SIZE available);

    // Painting: Paint clips to the control and runs PaintContent, whose
    // steps run in the order they are declared here.
    virtual bool Paint(HDC dc, const RECT& dirty, CControlUI* stop);
    virtual bool PaintContent(HDC dc, const RECT& paintRect, CControlUI* stop);
    virtual void PaintBackgroundColor(HDC dc);
    virtual void PaintBackgroundImage(HDC dc);
    virtual void PaintStateImage(HDC dc);
    virtual void PaintForegroundColor(HDC dc);
    virtual void PaintForegroundImage(HDC dc);
    virtual void PaintText(HDC dc);
    virtual void PaintBorder(HDC dc);
    // Called after the whole tree is painted, for controls on the manager's
    // post-paint list.
    virtual void PaintOverlay(HDC dc, const RECT& dirty);
    // True when its paint covers every pixel of `area` (within its place)
    // with opaque ones: what lies beneath it there need not be painted.
    virtual bool IsOpaqueOver(const RECT& area);

    void ApplyAttributeString(const wchar_t* list);
    void AddCustomAttribute(const wchar_t* name, const wchar_t* value);
    const wchar_t* GetCustomAttribute(const wchar_t* name);
    void RemoveAllCustomAttributes();

    DWORD GetBackgroundColor() const { return backColor_; }
    void SetBackgroundColor(DWORD color);
    DWORD GetBorderColor() const { return borderColor_; }
    void SetBorderColor(DWORD color);
    DWORD GetFocusBorderColor() const { return focusBorderColor_; }
    int GetBorderSize() const;
    void SetBorderSize(int size);
    SIZE GetBorderRound() const;
    const wchar_t* GetBackgroundImage() const { return backImage_.GetData(); }
    void SetBackgroundImage(const wchar_t* image);
    const wchar_t* GetForegroundImage() const { return foreImage_.GetData(); }
    void SetForegroundImage(const wchar_t* image);
    DWORD GetForegroundColor() const { return foreColor_; }
    void SetGradient(const wchar_t* direction);
    bool IsLayoutPending() const { return layoutPending_; }
    CUIString GetVirtualWindowName() const;
    DWORD AdjustColorByHsl(DWORD color) const;
    // Draws an image attribute string in the control's position, limited to
    // the part being painted; false when nothing could be drawn.
    bool DrawImageSpec(HDC dc, const wchar_t* image, const wchar_t* modify = nullptr);

    void Invalidate();
    void RequestLayout();
    void RequestParentLayout();

    // Fired with the control after OnInitialize, when it is destroyed, and
    // after each SetPos while it has a manager.
    CUIEventSource initSource;
    CUIEventSource destroySource;
    CUIEventSource sizeSource;
    // Fired with each UIEventRecord before HandleEvent; a delegate that
    // answers false keeps the event from it.
    CUIEventSource eventSource;
    // Fired with each UINotifyRecord this control sends, before the window's
    // listeners hear of it.
    CUIEventSource notifySource;

protected:
    // The part of the position being painted in the current pass.
    const CUIRect& GetPaintRect() const { return paintRect_; }
    int Scale(int value) const;
    // Whether SetText turns the mark "{\n}" into a line break; a control
    // that keeps what the user typed stores its text as given.
    virtual bool ConvertsLineBreakMarks() const { return true; }
    // The border's own geometry (size, round corners, sides, style) in
    // another colour.
    void PaintBorderInColor(HDC dc, DWORD color);
    void SetFocused(bool focused) { focused_ = focused; }
    // The setter of the own visible flag: it skips the layout request and
    // focus change of SetVisible.
    void SetVisibleFlag(bool visible) { visible_ = visible; }

private:
    void ApplyStyle(const wchar_t* styleName);
    void SetColor(DWORD& field, DWORD color);
    void SetBorderSides(const RECT& sides);
    void InvalidateClipped(RECT rect);

    CPaintManagerUI* manager_ = nullptr;
    CControlUI* parent_ = nullptr;
    CUIString virtualWindow_;
    CUIString name_;
    bool layoutPending_ = true;
    bool menuEnabled_ = false;
    CUIRect position_;
    CUIRect padding_;
    POINT fixedPosition_{};
    SIZE fixedSize_{};
    SIZE minSize_{};
    SIZE maxSize_{9999, 9999};
    bool visible_ = true;
    bool parentVisible_ = true;
    bool enabled_ = true;
    bool mouseEnabled_ = true;
    bool keyboardEnabled_ = true;
    bool focused_ = false;
    bool float_ = false;
    UIFloatPercent floatPercent_;
    UINT floatAlign_ = 0;
    bool firingSize_ = false;
    bool richEvent_ = false;
    bool dragEnabled_ = false;
    bool dropEnabled_ = false;
    bool resourceText_ = false;
    CUIString text_;
    CUIString toolTip_;
    wchar_t shortcut_ = 0;
    CUIString userData_;
    uint64_t tag_ = 0;
    CUIString gradient_;
    DWORD backColor_ = 0;
    DWORD backColor2_ = 0;
    DWORD backColor3_ = 0;
    DWORD foreColor_ = 0;
    CUIString backImage_;
    CUIString foreImage_;
    DWORD borderColor_ = 0;
    DWORD focusBorderColor_ = 0;
    bool colorHsl_ = false;
    int borderSize_ = 0;
    int borderStyle_ = 0;
    int toolTipWidth_ = 300;
    WORD cursor_ = 0;
    SIZE borderRound_{};
    CUIRect paintRect_;
    CUIRect borderSides_;
    CUIStringMap customAttributes_;
};

}  // namespace Wui
