#pragma once
// The text host of the text and tag annotations: the framework's text host,
// with the caret of a layered window drawn by the annotation itself (a
// system caret does not show there) and black never answered as a system
// colour (it would be transparent on a layered window).
#include "framework/controls/UITxtWinHost.h"

namespace WuiText {

class CTextControlUI;

class CTxtWinHost : public Wui::CTxtWinHost {
public:
    // A new host with one reference in `host`, or null when the text
    // services cannot be made.
    static void Create(CTextControlUI* owner, const CREATESTRUCTW* record, CTxtWinHost** host);

    WINBOOL TxCreateCaret(HBITMAP bitmap, INT width, INT height) override;
    WINBOOL TxShowCaret(WINBOOL show) override;
    WINBOOL TxSetCaretPos(INT x, INT y) override;
    COLORREF TxGetSysColor(int index) override;

private:
    CTxtWinHost() = default;
    bool IsLayered() const;

    CTextControlUI* owner_ = nullptr;
};

}  // namespace WuiText
