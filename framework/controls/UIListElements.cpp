/*
 * Implements the one-line list items, which leave selection, index and state to an item core and
 * take fonts, colours and columns from the owner's list info. Events go to the item core first,
 * then to the owner, then to the plain control. The text element draws one cell per column and,
 * while drawing markup, records where the links lie. Its cursor, click and hover handling reads
 * those records, so links respond only as the last drawing left them.
 */
#include "framework/controls/UIListElements.h"

#include <cwchar>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIResources.h"

namespace Wui {

namespace {

bool IsName(const wchar_t* name, const wchar_t* key) { return _wcsicmp(name, key) == 0; }

}  // namespace

bool CListElementUI::Activate() { return item_.Activated(CControlUI::Activate()); }

void CListElementUI::SetVisible(bool visible) {
    // The base state changes first, so that the core is told about the new state and not the old
    // one.
    CControlUI::SetVisible(visible);
    item_.OnVisibilityChanged();
}

void CListElementUI::SetEnabled(bool enabled) {
    CControlUI::SetEnabled(enabled);
    item_.OnEnabledChanged();
}

int CListElementUI::GetIndex() const { return item_.GetIndex(); }
void CListElementUI::SetIndex(int index) { item_.SetIndex(index); }
IListOwnerUI* CListElementUI::GetOwner() { return item_.GetOwner(); }
void CListElementUI::SetOwner(CControlUI* owner) { item_.SetOwner(owner); }
bool CListElementUI::IsSelected() const { return item_.IsSelected(); }
bool CListElementUI::Select(bool select) { return item_.Select(select); }
bool CListElementUI::SetSelectedSilently(bool select) { return item_.SetSelectedSilently(select); }
bool CListElementUI::IsExpanded() const { return false; }
bool CListElementUI::Expand(bool) { return false; }
void CListElementUI::DrawItemText(HDC dc, const RECT& rect) { item_.DrawText(dc, rect); }

CControlUI* CListLabelElementUI::CreateInstance() { return new CListLabelElementUI(); }

const wchar_t* CListLabelElementUI::GetClassName() const { return L"ListLabelElementUI"; }

void* CListLabelElementUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr) {
        // The cast must come before the pointer becomes void*, since the item interface can lie at
        // another address than the control base.
        if (IsName(name, L"ListItem")) return static_cast<IListItemUI*>(this);
        if (IsName(name, L"ListElement") || IsName(name, L"ListLabelElement")) return this;
    }
    return CControlUI::GetInterfaceByName(name);
}

UINT CListLabelElementUI::GetInputFlags() const { return kInputListElement; }

void CListLabelElementUI::HandleEvent(UIEventRecord& event) {
    if (item_.HandleEvent(event, false)) return;
    if (!item_.PassToOwner(event)) CControlUI::HandleEvent(event);
}

void CListLabelElementUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name != nullptr && IsName(name, L"selected")) {
        Select(true);
        return;
    }
    CControlUI::SetAttribute(name, value);
}

// Adds the scaled top and bottom padding and 8 pixels to the font height: a font 16 high with
// paddings of 2 and 2 gives 16 + 2 + 2 + 8 = 28. Without a manager there is no font to measure and
// the result is 0.
int CListLabelElementUI::GetTextHeight(const UIListInfo& info) const {
    CPaintManagerUI* manager = GetManager();
    if (manager == nullptr) return 0;
    const RECT padding = manager->GetDpiScaler()->GetScaledRect(info.textPadding);
    return manager->GetFontInfoById(info.font)->metrics.tmHeight + padding.top + padding.bottom + 8;
}

SIZE CListLabelElementUI::GetDesiredSize(SIZE available) {
    const UIListInfo* info = item_.GetInfo();
    // Without list info, as when no look can be had from an owner, the item takes no room.
    if (info == nullptr) return SIZE{0, 0};
    SIZE size = GetFixedSize();
    // A fixed size of 0 means not set: the width then fills what is available and the height
    // follows the text.
    if (size.cx == 0) size.cx = available.cx;
    if (size.cy == 0) size.cy = GetTextHeight(*info);
    return size;
}

bool CListLabelElementUI::PaintContent(HDC dc, const RECT&, CControlUI*) {
    // The text is drawn over the background, so the order matters.
    DrawItemBackground(dc, GetPos());
    DrawItemText(dc, GetPos());
    return true;
}

void CListLabelElementUI::DrawItemBackground(HDC dc, const RECT& rect) { item_.DrawBackground(dc, rect, false); }

CControlUI* CListTextElementUI::CreateInstance() { return new CListTextElementUI(); }

const wchar_t* CListTextElementUI::GetClassName() const { return L"ListTextElementUI"; }

void* CListTextElementUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsName(name, L"ListTextElement")) return this;
    return CListLabelElementUI::GetInterfaceByName(name);
}

UINT CListTextElementUI::GetInputFlags() const {
    // The link count comes from the last drawing, so a row asks for cursor events only once it has
    // been drawn with links, and not while disabled.
    return IsEnabled() && linkCount_ > 0 ? kInputListElement | kInputSetCursor : kInputListElement;
}

void CListTextElementUI::SetOwner(CControlUI* owner) {
    CListLabelElementUI::SetOwner(owner);
    // The list interface is looked up once here and kept for events, sizes and cell texts. It
    // stays null for an owner that does not offer it, and each user of it checks for that.
    ownerList_ = owner != nullptr ? static_cast<IListUI*>(owner->GetInterfaceByName(L"IList")) : nullptr;
}

const wchar_t* CListTextElementUI::GetText(int column) const {
    // A column never set reads as empty text, like one out of range.
    return column >= 0 && column < static_cast<int>(columnTexts_.size()) ? columnTexts_[column].GetData() : L"";
}

void CListTextElementUI::SetText(int column, const wchar_t* text) {
    if (column < 0 || column >= kMaxListColumns) return;
    // Grows just far enough: setting column 2 first also creates columns 0 and 1 with empty texts.
    // Columns outside 0 to kMaxListColumns - 1 are ignored.
    if (column >= static_cast<int>(columnTexts_.size())) columnTexts_.resize(column + 1);
    columnTexts_[column].Assign(text);
    InvalidateListItem(this);
}

void CListTextElementUI::SetTextColor(int column, DWORD color) {
    if (column < 0 || column >= kMaxListColumns) return;
    // Columns skipped by the growth get colour 0.
    if (column >= static_cast<int>(columnColors_.size())) columnColors_.resize(column + 1, 0);
    columnColors_[column] = color;
    InvalidateListItem(this);
}

int CListTextElementUI::LinkAt(POINT point) const {
    // Only the first linkCount_ rectangles are current. PtInRect leaves out the right and bottom
    // edges, so two links that touch do not both match.
    for (int i = 0; i < linkCount_; ++i) {
        if (PtInRect(&linkRects_[i], point)) return i;
    }
    return -1;
}

bool CListTextElementUI::HandOnMouseEvent(UIEventRecord& event) {
    // Applies just to mouse events of a row with its mouse disabled; everything else stays with
    // the row.
    if (!IsMouseEvent(event.type) || IsMouseEnabled()) return false;
    if (ownerList_ != nullptr) {
        ownerList_->HandleEvent(event);
    } else {
        CListLabelElementUI::HandleEvent(event);
    }
    return true;
}

bool CListTextElementUI::HandleLinkEvent(UIEventRecord& event) {
    const int link = LinkAt(event.mouse);
    switch (event.type) {
        case UIEventType::SetCursor:
            if (link < 0) return false;
            ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return true;
        case UIEventType::ButtonUp:
            // A release over a link ends here, so the row's own handling does not see it. The
            // link's index, counted across all columns of the row, goes along with the
            // notification.
            if (link < 0 || !IsEnabled()) return false;
            if (GetManager() != nullptr) GetManager()->SendNotify(this, L"link", link);
            return true;
        case UIEventType::MouseMove:
            // Repaints only when the hovered link changes, not on each move. The event still goes
            // on, because the row needs it for its own hover state.
            if (linkCount_ > 0 && link != hotLink_) {
                hotLink_ = link;
                InvalidateListItem(this);
            }
            return false;
        case UIEventType::MouseLeave:
            if (linkCount_ > 0 && hotLink_ != -1) {
                hotLink_ = -1;
                InvalidateListItem(this);
            }
            return false;
        default:
            return false;
    }
}

void CListTextElementUI::HandleEvent(UIEventRecord& event) {
    // Handing on comes before the link test, so the links of a row with its mouse disabled do not
    // respond.
    if (HandOnMouseEvent(event) || HandleLinkEvent(event)) return;
    CListLabelElementUI::HandleEvent(event);
}

int CListTextElementUI::GetCellIndent(int) const { return 0; }

SIZE CListTextElementUI::GetDesiredSize(SIZE) {
    // The available width is not used: without a fixed width the result is 0 wide. The height
    // comes from the owner list's info, so without a list an unset height stays 0.
    SIZE size = GetFixedSize();
    const UIListInfo* info = ownerList_ != nullptr ? ownerList_->GetListInfo() : nullptr;
    if (info != nullptr && size.cy == 0) size.cy = GetTextHeight(*info);
    return size;
}

void CListTextElementUI::DrawItemText(HDC dc, const RECT& rect) {
    const UIListInfo* info = item_.GetInfo();
    CPaintManagerUI* manager = GetManager();
    if (info == nullptr || manager == nullptr) return;
    IListCellTextProvider* provider = ownerList_ != nullptr ? ownerList_->GetCellTextProvider() : nullptr;
    const RECT padding = manager->GetDpiScaler()->GetScaledRect(info->textPadding);
    // Each drawing collects the links anew; the count then runs on from column to column.
    linkCount_ = 0;
    for (int i = 0; i < info->columnCount; ++i) {
        const RECT& column = info->columns[i];
        // The sides come from the column and the top and bottom from the row. A column from 100 to
        // 200 with side paddings of 4 and no indent gives a cell from 104 to 196.
        RECT cell{column.left + padding.left + GetCellIndent(i), rect.top + padding.top, column.right - padding.right,
                  rect.bottom - padding.bottom};
        CUIString text;
        DWORD color = 0;
        if (provider != nullptr) {
            // One state is passed on, the strongest: disabled before selected, selected before
            // hot.
            const int state = !IsEnabled()  ? IListCellTextProvider::kCellDisabled
                              : IsSelected() ? IListCellTextProvider::kCellSelected
                              : IsHot()      ? IListCellTextProvider::kCellHot
                                             : IListCellTextProvider::kCellNormal;
            text.Assign(provider->GetItemText(this, GetIndex(), i));
            color = provider->GetItemTextColor(this, GetIndex(), i, state);
        } else {
            text = IsResourceText() ? CUIResources::Get().GetText(GetText(i)) : CUIString(GetText(i));
            // Without any column colours the look's text colour applies. Once one is set, each
            // column uses its own entry, or 0 past the end of the vector.
            color = columnColors_.empty() ? info->textColor
                    : i < static_cast<int>(columnColors_.size()) ? columnColors_[i]
                                                                  : 0;
            // The later test wins, which gives the same order of strength as for a provider:
            // disabled over selected over hot.
            if (IsHot()) color = info->hotTextColor;
            if (IsSelected()) color = info->selectedTextColor;
            if (!IsEnabled()) color = info->disabledTextColor;
        }
        if (info->showHtml) {
            // Goes in as the number of free slots and comes back as the number of links found. If
            // the first column had 3 links, the second starts at slot 3 with room for 5.
            int links = kMaxLinks - linkCount_;
            CUIRenderer::DrawMarkupText(dc, manager, cell, text.GetData(), color, &linkRects_[linkCount_],
                                        &linkTexts_[linkCount_], links, info->font, info->textStyle);
            linkCount_ += links;
        } else {
            CUIRenderer::DrawPlainText(dc, manager, cell, text.GetData(), color, info->font, info->textStyle);
        }
    }
    // Clears the slots this drawing did not fill, so that no rectangle or text of an earlier
    // drawing is left behind.
    for (int i = linkCount_; i < kMaxLinks; ++i) {
        linkRects_[i] = RECT{};
        linkTexts_[i].Empty();
    }
}

}  // namespace Wui
