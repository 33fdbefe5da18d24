#pragma once
// The small popup that shows what the capture overlay's QR action read: the
// text, a button that copies it and, for a single web link, one that opens
// it. The window stands alone once created, closes when it loses the
// activation, and deletes its object when it is destroyed (after a failed
// Create the object is left to its creator):
//
//   auto* window = new QrResultWnd();
//   if (!window->Create(nullptr, L"", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW)) {
//       delete window;
//       return;
//   }
//   window->SetResultText(text);
//   ... move it, then window->ShowWindow(true, false);
#include <string>

#include "framework/core/UIWindowImplBase.h"

namespace Wui {
class CControlUI;
}

class QrResultWnd : public Wui::WindowImplBase {
public:
    QrResultWnd() = default;

    const wchar_t* GetWindowClassName() const override { return L"qelix_qr_result"; }
    Wui::CUIString GetSkinFile() override { return L"qr_result.xml"; }
    void OnWindowDestroyed(HWND window) override;
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    const Wui::UIMessageMap* GetMessageMap() const override { return &messageMap; }

    // Shows the text; the open button only for a web link.
    void SetResultText(const std::wstring& text);
    bool IsLink() const;
    // The text as CF_UNICODETEXT; false when the clipboard took nothing.
    bool CopyText();
    // Starts the browser on the link; false for a text that is no web link
    // or a link that could not be opened.
    bool OpenLink();

    // "click" of the buttons, through the message map.
    void OnCloseClicked(Wui::UINotifyRecord& record);
    void OnCopyClicked(Wui::UINotifyRecord& record);
    void OnOpenClicked(Wui::UINotifyRecord& record);

    static const Wui::UIMessageMap messageMap;

private:
    void ShowTip(const wchar_t* tip);

    Wui::CControlUI* content_ = nullptr;
    Wui::CControlUI* openButton_ = nullptr;
    Wui::CControlUI* tip_ = nullptr;
    std::wstring text_;
    bool initialized_ = false;
};
