/*
 * Fills the control factory with pairs of a class name and the function that creates such a
 * control. Two constant tables hold the pairs: one spells out full class names, the other holds
 * short tags that are widened to the same C...UI form while registering. RegisterControlClasses
 * walks the full names first and the tags second, handing each pair to the factory's single
 * instance. The work hangs on a function-local static, so later calls fall straight through. A new
 * control class needs its header included here and a row in the first table.
 */
#include "framework/factory/UIControlClasses.h"

#include "framework/controls/UIButton.h"
#include "framework/controls/UIColorPalette.h"
#include "framework/controls/UICombo.h"
#include "framework/controls/UIEdit.h"
#include "framework/controls/UILabel.h"
#include "framework/controls/UIList.h"
#include "framework/controls/UIListContainerElement.h"
#include "framework/controls/UIListElements.h"
#include "framework/controls/UIListHeader.h"
#include "framework/controls/UIMenu.h"
#include "framework/controls/UIOption.h"
#include "framework/controls/UIProgress.h"
#include "framework/controls/UIRichEdit.h"
#include "framework/controls/UISlider.h"
#include "framework/core/UIChildLayout.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIControlFactory.h"
#include "framework/core/UIScrollBar.h"
#include "framework/core/UIStackLayout.h"
#include "framework/core/UITabLayout.h"
#include "framework/core/UITileLayout.h"
#include "framework/extra/UIActiveX.h"
#include "framework/extra/UIAnimationTabLayout.h"
#include "framework/extra/UIComboBox.h"
#include "framework/extra/UIDateTime.h"
#include "framework/extra/UIFadeButton.h"
#include "framework/extra/UIFlash.h"
#include "framework/extra/UIGifAnim.h"
#include "framework/extra/UIGroupBox.h"
#include "framework/extra/UIHotKey.h"
#include "framework/extra/UIIPAddress.h"
#include "framework/extra/UIIPAddressEx.h"
#include "framework/extra/UIListContainerHeaderItem.h"
#include "framework/extra/UIListEx.h"
#include "framework/extra/UIListTextExtElement.h"
#include "framework/extra/UIPageControl.h"
#include "framework/extra/UIRing.h"
#include "framework/extra/UIRollText.h"
#include "framework/extra/UIText.h"
#include "framework/extra/UITreeView.h"
#include "framework/extra/UIWebBrowser.h"

namespace Wui {

namespace {

// One row of either table below. Both tables share the type but read className differently, so a
// row can't be moved from one to the other without changing its text.
struct Registration {
    // A string literal, so the pointer stays valid for the whole process and nothing frees it. In
    // kClasses it is the complete name to register; in kAliases it lacks the leading C and the
    // trailing UI.
    const wchar_t* className;
    // The address of a static CreateInstance; filling the tables creates no control. A class that
    // merely inherits CreateInstance would still compile here, but its row would then create the
    // base class.
    UIControlCreator creator;
};

// In registration order.
const Registration kClasses[] = {
    {L"CControlUI", &CControlUI::CreateInstance},
    {L"CContainerUI", &CContainerUI::CreateInstance},
    {L"CButtonUI", &CButtonUI::CreateInstance},
    {L"CComboUI", &CComboUI::CreateInstance},
    {L"CComboBoxUI", &CComboBoxUI::CreateInstance},
    {L"CDateTimeUI", &CDateTimeUI::CreateInstance},
    {L"CEditUI", &CEditUI::CreateInstance},
    {L"CActiveXUI", &CActiveXUI::CreateInstance},
    {L"CFlashUI", &CFlashUI::CreateInstance},
    {L"CGifAnimUI", &CGifAnimUI::CreateInstance},
    {L"CGroupBoxUI", &CGroupBoxUI::CreateInstance},
    {L"CIPAddressUI", &CIPAddressUI::CreateInstance},
    {L"CIPAddressExUI", &CIPAddressExUI::CreateInstance},
    {L"CLabelUI", &CLabelUI::CreateInstance},
    {L"CListUI", &CListUI::CreateInstance},
    {L"CListHeaderUI", &CListHeaderUI::CreateInstance},
    {L"CListHeaderItemUI", &CListHeaderItemUI::CreateInstance},
    {L"CListLabelElementUI", &CListLabelElementUI::CreateInstance},
    {L"CListTextElementUI", &CListTextElementUI::CreateInstance},
    {L"CListContainerElementUI", &CListContainerElementUI::CreateInstance},
    {L"CMenuUI", &CMenuUI::CreateInstance},
    {L"CMenuElementUI", &CMenuElementUI::CreateInstance},
    {L"COptionUI", &COptionUI::CreateInstance},
    {L"CCheckBoxUI", &CCheckBoxUI::CreateInstance},
    {L"CProgressUI", &CProgressUI::CreateInstance},
    {L"CRichEditUI", &CRichEditUI::CreateInstance},
    {L"CScrollBarUI", &CScrollBarUI::CreateInstance},
    {L"CSliderUI", &CSliderUI::CreateInstance},
    {L"CTextUI", &CTextUI::CreateInstance},
    {L"CTreeNodeUI", &CTreeNodeUI::CreateInstance},
    {L"CTreeViewUI", &CTreeViewUI::CreateInstance},
    {L"CWebBrowserUI", &CWebBrowserUI::CreateInstance},
    {L"CAnimationTabLayoutUI", &CAnimationTabLayoutUI::CreateInstance},
    {L"CChildLayoutUI", &CChildLayoutUI::CreateInstance},
    {L"CHorizontalLayoutUI", &CHorizontalLayoutUI::CreateInstance},
    {L"CTabLayoutUI", &CTabLayoutUI::CreateInstance},
    {L"CTileLayoutUI", &CTileLayoutUI::CreateInstance},
    {L"CVerticalLayoutUI", &CVerticalLayoutUI::CreateInstance},
    {L"CRollTextUI", &CRollTextUI::CreateInstance},
    {L"CColorPaletteUI", &CColorPaletteUI::CreateInstance},
    {L"CListExUI", &CListExUI::CreateInstance},
    {L"CListContainerHeaderItemUI", &CListContainerHeaderItemUI::CreateInstance},
    {L"CListTextExtElementUI", &CListTextExtElementUI::CreateInstance},
    {L"CHotKeyUI", &CHotKeyUI::CreateInstance},
    {L"CFadeButtonUI", &CFadeButtonUI::CreateInstance},
    {L"CRingUI", &CRingUI::CreateInstance},
    {L"CLoadingUI", &CLoadingUI::CreateInstance},
    {L"CPageControlUI", &CPageControlUI::CreateInstance},
};

// Short tags for the containers and layouts.
const Registration kAliases[] = {
    {L"Box", &CContainerUI::CreateInstance},
    {L"HBox", &CHorizontalLayoutUI::CreateInstance},
    {L"VBox", &CVerticalLayoutUI::CreateInstance},
    {L"TabBox", &CTabLayoutUI::CreateInstance},
    {L"TileBox", &CTileLayoutUI::CreateInstance},
    {L"ChildBox", &CChildLayoutUI::CreateInstance},
};

}  // namespace

void RegisterControlClasses() {
    // The initialiser of a local static runs once, and threads arriving meanwhile wait for it to
    // finish. If it throws, the static stays uninitialised and the next call starts again from the
    // first row. Nothing called from inside the lambda may call RegisterControlClasses again,
    // because re-entering the initialisation is undefined behaviour.
    static const bool registered = [] {
        CControlFactory& factory = *CControlFactory::GetInstance();
        for (const Registration& entry : kClasses) factory.RegisterControl(entry.className, entry.creator);
        for (const Registration& alias : kAliases) {
            CUIString name;
            // Gives the tag the same shape as the full names: "HBox" becomes "CHBoxUI", which
            // creates a CHorizontalLayoutUI just as "CHorizontalLayoutUI" does. None of the six
            // resulting names repeats one in kClasses.
            name.Format(L"C%lsUI", alias.className);
            // The text belongs to name, which is destroyed at the end of this pass, unlike the
            // literals registered above.
            factory.RegisterControl(name.GetData(), alias.creator);
        }
        // The value carries no information; it only gives the static something to be initialised
        // with.
        return true;
    }();
    (void)registered;
}

}  // namespace Wui
