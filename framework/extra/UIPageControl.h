#pragma once
// A pager: numbered page options between a previous ("<") and a next (">")
// button, an ellipsis ("...") before the last page's option, and a "Go to"
// button with a small number box. It builds its children itself, slides
// the shown run of page numbers as the user moves, and reports the chosen
// page with "page_selected_changed" (wParam the new page, lParam the one
// before or -1). The "maxpage" attribute gives the page count and the
// number of page options ("100,6").
#include <windows.h>

#include <vector>

#include "framework/controls/UIButton.h"
#include "framework/controls/UIEdit.h"
#include "framework/controls/UIOption.h"
#include "framework/core/UIStackLayout.h"
#include "framework/extra/UIPageStrip.h"

namespace Wui {

class CPageControlUI : public CHorizontalLayoutUI {
public:
    static constexpr int kMinButtons = 5;
    // Every button is a control of its own, 30 pixels wide: more than this
    // would not fit in the 32767 pixels a window's coordinates reach.
    static constexpr int kMaxButtons = 1000;

    CPageControlUI();
    ~CPageControlUI() override;

    static CControlUI* CreateInstance();

    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    // At least one page; the button count is kept within 5 to kMaxButtons.
    // The current page stays selected while there is such a page, else
    // page 1.
    void SetPageCount(int pageCount, int buttonCount);
    int GetPageCount() const { return strip_.GetPageCount(); }
    int GetButtonCount() const { return strip_.GetButtonCount(); }
    // The selected page, -1 before the first selection.
    int GetCurrentPage() const { return currentPage_; }

    // Selects the page, sliding the numbers when it is not shown; a page out
    // of range changes nothing, or selects the first button when asked.
    void GoToPage(int page, bool selectFirstWhenInvalid);
    // Selects a shown page option (an index out of range means the first),
    // clears the number box and reports a change of page.
    void SelectPageButton(int index);
    // The shown page option showing the page, else -1.
    int FindPageButton(int page) const { return strip_.Find(page); }

    COptionUI* GetPageButton(int index) const;
    CButtonUI* GetPreviousButton() const { return previous_; }
    CButtonUI* GetNextButton() const { return next_; }
    CButtonUI* GetEllipsisButton() const { return ellipsis_; }
    CButtonUI* GetGoToButton() const { return goTo_; }
    CEditUI* GetGoToEdit() const { return edit_; }

private:
    void RebuildPageButtons();
    COptionUI* MakePageButton(int index);
    void OrderChildren();
    // The page options show the strip's numbers, and the ellipsis its gap.
    void ShowNumbers();
    void UpdateSizes();
    void ApplyPageLook(COptionUI* option) const;
    void ApplyNavigationLook(CButtonUI* button) const;
    void ApplyLooks();
    CButtonUI* MakeNavigationButton(const wchar_t* text);

    bool OnNavigation(void* record);
    bool OnPageButton(void* record);

    UIPageStrip strip_;
    CUIString group_;
    int font_ = -1;
    int buttonWidth_ = 30;
    int buttonHeight_ = 30;
    int editWidth_ = 30;
    int editHeight_ = 26;
    int currentPage_ = -1;
    int currentIndex_ = -1;
    // The layout gave the number box's limit ("editmaxchar"); else the
    // box takes as many digits as the page count has.
    bool editLimitGiven_ = false;
    DWORD selectedTextColor_ = 0xFF00FF00;
    DWORD selectedBackColor_ = 0;
    DWORD textColor_ = 0xFF000000;
    DWORD backColor_ = 0;
    DWORD hotBackColor_ = 0xFFC3C3C3;
    DWORD hotTextColor_ = 0xFF000000;
    CButtonUI* previous_ = nullptr;
    CButtonUI* next_ = nullptr;
    CButtonUI* ellipsis_ = nullptr;
    CButtonUI* goTo_ = nullptr;
    CEditUI* edit_ = nullptr;
    std::vector<COptionUI*> pages_;
};

}  // namespace Wui
