#pragma once
// The row of column headers at the top of a list. The header lays its
// items out left to right, by their own widths or as shares of the list's
// width; each item shows a caption and state images, sends "headerclick",
// and has a separator strip at one edge that the user drags to resize the
// column.
#include <windows.h>

#include "framework/core/UIStackLayout.h"

namespace Wui {

class CListHeaderUI : public CHorizontalLayoutUI {
public:
    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    SIZE GetDesiredSize(SIZE available) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    bool IsScaleHeader() const { return scaleHeader_; }
    void SetScaleHeader(bool on) { scaleHeader_ = on; }

    // While it lives, the items of a hidden header are laid out and moved
    // as if it showed: they still give the list its columns.
    class ItemsShownWhileHidden {
    public:
        explicit ItemsShownWhileHidden(CListHeaderUI& header);
        ~ItemsShownWhileHidden();
        ItemsShownWhileHidden(const ItemsShownWhileHidden&) = delete;
        ItemsShownWhileHidden& operator=(const ItemsShownWhileHidden&) = delete;

    private:
        void SetItemsParentVisible(bool visible);

        CListHeaderUI& header_;
        const bool hidden_;
    };

private:
    bool scaleHeader_ = false;
};

class CListHeaderItemUI : public CHorizontalLayoutUI {
public:
    // `clickNotification`: the type of the notification a press outside the
    // drag strip sends.
    explicit CListHeaderItemUI(const wchar_t* clickNotification = L"headerclick");

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    void SetEnabled(bool enabled = true) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE GetDesiredSize(SIZE available) override;
    void PaintStateImage(HDC dc) override;
    void PaintText(HDC dc) override;

    // The drag strip: at the right edge, or the left for a negative width.
    RECT GetSeparatorRect() const;
    bool IsDragable() const { return draggable_; }
    void SetDragable(bool on);
    int GetSepWidth() const { return separatorWidth_; }
    void SetSepWidth(int width) { separatorWidth_ = width; }
    DWORD GetTextColor() const { return textColor_; }
    void SetTextColor(DWORD color) { textColor_ = color; }
    int GetFont() const { return font_; }
    void SetFont(int id) { font_ = id; }
    UINT GetTextStyle() const { return textStyle_; }
    void SetTextPadding(const RECT& padding);
    // Scaled by the window's DPI.
    RECT GetTextPadding() const;
    bool IsShowHtml() const { return showHtml_; }
    void SetShowHtml(bool on);
    int GetScale() const { return scale_; }
    void SetScale(int percent) { scale_ = percent; }
    UINT GetButtonState() const { return state_; }

protected:
    // The caption inside the text padding, its left edge moved right by
    // `indent` pixels.
    void PaintCaption(HDC dc, int indent);

private:
    static constexpr UINT kDragging = 0x40;

    // The strip widened into the item, where a press starts a drag.
    RECT GetGripRect() const;
    void OnDrag(POINT point);
    void RelayOutList();

    const wchar_t* clickNotification_;
    POINT lastMouse_{};
    bool draggable_ = true;
    UINT state_ = 0;
    int separatorWidth_ = 4;
    DWORD textColor_ = 0;
    int font_ = -1;
    UINT textStyle_ = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    bool showHtml_ = false;
    RECT textPadding_{2, 0, 2, 0};
    CUIString normalImage_;
    CUIString hotImage_;
    CUIString pushedImage_;
    CUIString focusedImage_;
    CUIString separatorImage_;
    CUIString separatorDest_;
    int scale_ = 0;
};

}  // namespace Wui
