/*
 * Runs a pager whose page buttons show a window of numbers worked out by strip_, with previous,
 * next, ellipsis, go-to and a number edit around them. Clicks reach OnNavigation and OnPageButton,
 * which ask strip_ for the index of the button to select. That call may renumber the strip, so
 * ShowNumbers follows it, and SelectPageButton then turns the index into the current page and
 * notifies. pages_ and strip_ must agree on the number of buttons; RebuildPageButtons restores
 * this after a Reset.
 */
#include "framework/extra/UIPageControl.h"

#include <algorithm>
#include <string>

#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIDelegate.h"
#include "framework/core/UIPaintManager.h"

namespace Wui {

namespace {

using Handler = CDelegate<CPageControlUI, CPageControlUI>;

bool IsType(const UINotifyRecord& record, const wchar_t* type) { return record.type.CompareNoCase(type) == 0; }

// The number of decimal digits of a positive number.
UINT DigitsOf(int number) { return static_cast<UINT>(std::to_wstring(number).size()); }

}  // namespace

CPageControlUI::CPageControlUI() {
    // The object's address in the name keeps the options of two pagers in one window from forming
    // a single group.
    group_.Format(L"PAGE_OPT_GROUP_%p", static_cast<void*>(this));
    previous_ = MakeNavigationButton(L"<");
    next_ = MakeNavigationButton(L">");
    ellipsis_ = MakeNavigationButton(L"...");
    goTo_ = MakeNavigationButton(L"Go to");
    edit_ = new CEditUI();
    edit_->SetNumberOnly(true);
    Add(edit_);
    // Comes last because the rebuild it starts orders and sizes all the children made above.
    SetPageCount(1, 6);
}

// The children go while their handlers still have a pager to call.
CPageControlUI::~CPageControlUI() {
    SetDefersChildDeletion(false);
    RemoveAll();
}

CControlUI* CPageControlUI::CreateInstance() { return new CPageControlUI(); }

CButtonUI* CPageControlUI::MakeNavigationButton(const wchar_t* text) {
    auto* button = new CButtonUI();
    button->SetText(text);
    ApplyNavigationLook(button);
    button->notifySource.Add(Handler(this, &CPageControlUI::OnNavigation));
    Add(button);
    return button;
}

COptionUI* CPageControlUI::MakePageButton(int index) {
    auto* option = new COptionUI();
    option->SetGroup(group_.GetData());
    // The tag is the button's index in pages_, not its page number: the number changes as the
    // strip moves, the index does not. OnPageButton reads it back.
    option->SetTag(static_cast<uint64_t>(index));
    ApplyPageLook(option);
    option->notifySource.Add(Handler(this, &CPageControlUI::OnPageButton));
    Add(option);
    return option;
}

COptionUI* CPageControlUI::GetPageButton(int index) const {
    return index >= 0 && index < static_cast<int>(pages_.size()) ? pages_[static_cast<size_t>(index)] : nullptr;
}

void CPageControlUI::ApplyPageLook(COptionUI* option) const {
    ApplyNavigationLook(option);
    option->SetTextColor(textColor_);
    option->SetBackgroundColor(backColor_);
    option->SetSelectedTextColor(selectedTextColor_);
    option->SetSelectedBkColor(selectedBackColor_);
}

void CPageControlUI::ApplyNavigationLook(CButtonUI* button) const {
    button->SetFont(font_);
    button->SetHotBkColor(hotBackColor_);
    button->SetHotTextColor(hotTextColor_);
}

void CPageControlUI::ApplyLooks() {
    for (CButtonUI* button : {previous_, next_, ellipsis_, goTo_}) ApplyNavigationLook(button);
    for (COptionUI* option : pages_) ApplyPageLook(option);
    edit_->SetFont(font_);
    Invalidate();
}

void CPageControlUI::SetPageCount(int pageCount, int buttonCount) {
    pageCount = std::max(pageCount, 1);
    buttonCount = std::min(std::max(buttonCount, kMinButtons), kMaxButtons);
    // Unchanged counts must not reach Reset, which would start the numbering over.
    if (pageCount == GetPageCount() && buttonCount == static_cast<int>(pages_.size())) return;
    strip_.Reset(pageCount, buttonCount);
    RebuildPageButtons();
}

void CPageControlUI::RebuildPageButtons() {
    const size_t count = static_cast<size_t>(strip_.GetButtonCount());
    while (pages_.size() < count) pages_.push_back(MakePageButton(static_cast<int>(pages_.size())));
    // Surplus buttons go from the end, so the tags of those that stay still equal their indexes.
    while (pages_.size() > count) {
        Remove(pages_.back());
        pages_.pop_back();
    }
    OrderChildren();
    ShowNumbers();
    // For 120 pages the edit takes three digits. Once "editmaxchar" has been set, that limit stays
    // whatever the page count.
    if (!editLimitGiven_) edit_->SetMaxChar(DigitsOf(strip_.GetPageCount()));
    UpdateSizes();
    // The numbers start again: the current page keeps its selection when
    // there still is such a page.
    const bool kept = currentPage_ >= 1 && currentPage_ <= strip_.GetPageCount();
    GoToPage(kept ? currentPage_ : 1, true);
}

void CPageControlUI::OrderChildren() {
    // With six page buttons the order is previous, buttons 0 to 4, ellipsis, button 5, next,
    // go-to, edit. At least one page button must exist, since the last one is taken out
    // separately.
    std::vector<CControlUI*> order{previous_};
    order.insert(order.end(), pages_.begin(), pages_.end() - 1);
    order.push_back(ellipsis_);
    order.push_back(pages_.back());
    order.insert(order.end(), {next_, goTo_, edit_});
    // Places are filled from the front, so a later move does not shift the children already in
    // place.
    for (size_t i = 0; i < order.size(); ++i) SetItemIndex(order[i], static_cast<int>(i));
}

void CPageControlUI::ShowNumbers() {
    for (size_t i = 0; i < pages_.size(); ++i) {
        const int index = static_cast<int>(i);
        pages_[i]->SetText(std::to_wstring(strip_.GetNumber(index)).c_str());
        // Buttons beyond the shown count are only hidden; they stay in pages_ with their tags.
        pages_[i]->SetVisible(index < strip_.GetShownCount());
    }
    ellipsis_->SetVisible(strip_.IsEllipsisShown());
}

void CPageControlUI::UpdateSizes() {
    for (CButtonUI* button : {previous_, next_, ellipsis_}) {
        button->SetFixedWidth(buttonWidth_);
        button->SetFixedHeight(buttonHeight_);
    }
    for (COptionUI* option : pages_) {
        option->SetFixedWidth(buttonWidth_);
        option->SetFixedHeight(buttonHeight_);
    }
    goTo_->SetFixedWidth(buttonWidth_ + 10);
    goTo_->SetFixedHeight(buttonHeight_);
    goTo_->SetPadding(RECT{buttonWidth_ + 10, 0, 0, 0});
    edit_->SetFixedWidth(editWidth_);
    edit_->SetFixedHeight(editHeight_);
    // The top padding centres the edit beside the buttons: for heights of 24 and 18 it is 3.
    edit_->SetPadding(RECT{5, (buttonHeight_ - editHeight_) / 2, 0, 0});
    // Fixed widths are 96-DPI lengths: the border enters unscaled.
    CPaintManagerUI* manager = GetManager();
    const int border = manager != nullptr ? manager->GetDpiScaler()->Unscale(GetBorderSize()) : GetBorderSize();
    // The five extra widths are previous, next, ellipsis, go-to and the go-to button's left
    // padding; the 25 is 10 more for its width, 10 for its padding and 5 for the edit's. With 6
    // buttons of 30, an edit of 40 and a border of 1 the sum is 330 + 40 + 25 + 2 = 397. A change
    // to the sizes above has to be repeated here.
    SetFixedWidth((GetButtonCount() + 5) * buttonWidth_ + editWidth_ + 25 + 2 * border);
}

void CPageControlUI::SelectPageButton(int index) {
    edit_->SetText(L"");
    if (index < 0 || index >= strip_.GetShownCount()) index = 0;
    for (size_t i = 0; i < pages_.size(); ++i) pages_[i]->Selected(static_cast<int>(i) == index, false);
    currentIndex_ = index;
    const int page = strip_.GetNumber(index);
    // Pages are compared, not indexes: after a renumbering the same page may sit on another
    // button, and that is no change to report.
    if (page == currentPage_) return;
    const int previous = currentPage_;
    // Stored before the notification goes out, so a handler that asks the pager already sees the
    // new page; the previous one travels in lParam.
    currentPage_ = page;
    if (CPaintManagerUI* manager = GetManager()) {
        manager->SendNotify(this, L"page_selected_changed", static_cast<WPARAM>(page), previous);
    }
}

void CPageControlUI::GoToPage(int page, bool selectFirstWhenInvalid) {
    // A negative index means the strip has no such page. The go-to button passes false for the
    // second argument, so a bad entry leaves the selection and the typed text as they were.
    const int index = strip_.GoTo(page);
    if (index < 0) {
        if (selectFirstWhenInvalid) SelectPageButton(0);
        return;
    }
    ShowNumbers();
    SelectPageButton(index);
}

bool CPageControlUI::OnNavigation(void* parameter) {
    const auto& record = *static_cast<UINotifyRecord*>(parameter);
    if (!IsType(record, L"click")) return true;
    if (record.sender == goTo_) {
        GoToPage(ReadInteger(edit_->GetText().GetData()), false);
        return true;
    }
    // Any sender other than go-to and previous lands in Next, so the ellipsis steps forward just
    // as the next button does.
    const int target = record.sender == previous_ ? strip_.Previous(currentIndex_) : strip_.Next(currentIndex_);
    ShowNumbers();
    if (target >= 0) SelectPageButton(target);
    return true;
}

bool CPageControlUI::OnPageButton(void* parameter) {
    const auto& record = *static_cast<UINotifyRecord*>(parameter);
    const auto* option = static_cast<COptionUI*>(record.sender->GetInterfaceByName(L"Option"));
    // An option that loses its selection can report "selectchanged" too; only the one now selected
    // moves the pager.
    if (!IsType(record, L"selectchanged") || option == nullptr || !option->IsSelected()) return true;
    // Pick may shift the numbers, so the button to select is the index it returns, which need not
    // be the one pressed.
    const int target = strip_.Pick(static_cast<int>(option->GetTag()));
    ShowNumbers();
    SelectPageButton(target);
    return true;
}

void CPageControlUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    struct Colour {
        const wchar_t* name;
        DWORD* field;
    };
    const Colour colours[] = {
        {L"pageselectedtextcolor", &selectedTextColor_}, {L"pageselectedbkcolor", &selectedBackColor_},
        {L"pagetextcolor", &textColor_},                 {L"pagebkcolor", &backColor_},
        {L"pagehotbkcolor", &hotBackColor_},             {L"pagehottextcolor", &hotTextColor_},
    };
    for (const Colour& colour : colours) {
        if (!IsAttributeName(name, colour.name)) continue;
        *colour.field = ParseColorText(value);
        ApplyLooks();
        return;
    }
    if (IsAttributeName(name, L"maxpage")) {
        // Starts from the current counts, which stand for whatever ReadIntegers leaves unwritten.
        LONG counts[2] = {GetPageCount(), GetButtonCount()};
        ReadIntegers(value, counts, 2);
        SetPageCount(counts[0], counts[1]);
    } else if (IsAttributeName(name, L"font")) {
        font_ = ReadInteger(value);
        ApplyLooks();
    } else if (IsAttributeName(name, L"gotoeditbordercolor")) {
        edit_->SetBorderColor(ParseColorText(value));
    } else if (IsAttributeName(name, L"gotoeditbordersize")) {
        edit_->SetBorderSize(ReadInteger(value));
    } else if (IsAttributeName(name, L"editmaxchar")) {
        // Clamped before the cast, because -1 as a UINT would become 4294967295.
        edit_->SetMaxChar(static_cast<UINT>(std::max(ReadInteger(value), 0)));
        editLimitGiven_ = true;
    } else {
        CHorizontalLayoutUI::SetAttribute(name, value);
    }
}

}  // namespace Wui
