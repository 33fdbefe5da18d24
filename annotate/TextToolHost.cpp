/*
 * Chooses who handles the caret calls of the text services: the owning annotation in a layered
 * window, the base host in any other. The owner is used without a null check, so it has to outlive
 * its calls.
 */
#include "annotate/TextToolHost.h"

#include "annotate/TextControlUI.h"
#include "framework/core/UIPaintManager.h"

namespace WuiText {

void CTxtWinHost::Create(CTextControlUI* owner, const CREATESTRUCTW* record, CTxtWinHost** host) {
    *host = nullptr;
    auto* made = new CTxtWinHost();
    // Set before Init, so that a callback made during it already finds the owner.
    made->owner_ = owner;
    if (!made->Init(owner, record)) {
        delete made;
        return;
    }
    *host = made;
}

bool CTxtWinHost::IsLayered() const {
    Wui::CPaintManagerUI* manager = owner_->GetManager();
    return manager != nullptr && manager->IsLayered();
}

WINBOOL CTxtWinHost::TxCreateCaret(HBITMAP bitmap, INT width, INT height) {
    if (!IsLayered()) return Wui::CTxtWinHost::TxCreateCaret(bitmap, width, height);
    return owner_->CreateOwnCaret(bitmap, width, height);
}

WINBOOL CTxtWinHost::TxShowCaret(WINBOOL show) {
    if (!IsLayered()) return Wui::CTxtWinHost::TxShowCaret(show);
    const bool editable = !owner_->IsReadOnly() && owner_->IsVisible() && owner_->IsEnabled();
    if (editable) return owner_->ShowOwnCaret(show != FALSE);
    // A control that is read-only, hidden or disabled loses its caret even when asked to show it.
    owner_->HideOwnCaret();
    return TRUE;
}

WINBOOL CTxtWinHost::TxSetCaretPos(INT x, INT y) {
    if (!IsLayered()) return Wui::CTxtWinHost::TxSetCaretPos(x, y);
    return owner_->SetOwnCaretPos(x, y);
}

COLORREF CTxtWinHost::TxGetSysColor(int index) {
    const COLORREF color = GetSysColor(index);
    // One step of blue keeps the colour visually black without being zero.
    return color == 0 ? RGB(0, 0, 1) : color;
}

}  // namespace WuiText
