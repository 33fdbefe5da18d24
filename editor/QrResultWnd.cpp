/*
 * Shows the text of recognized QR codes in a small window with buttons to copy it, open it as a
 * link or close. The text is kept in text_, and SetResultText carries it to the controls that
 * InitWindow looks up. Button clicks arrive through the message map, and their outcome is shown as
 * a tip or closes the window.
 */
#include "editor/QrResultWnd.h"

#include "app/shell/ClipboardOutput.h"
#include "editor/WebLink.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIDpi.h"
#include "framework/core/UISystemDialogs.h"

namespace {

const Wui::UIMessageMapEntry kQrResultEntries[] = {
    Wui::OnNotify(L"click", L"close_button", &QrResultWnd::OnCloseClicked),
    Wui::OnNotify(L"click", L"close_ok_button", &QrResultWnd::OnCloseClicked),
    Wui::OnNotify(L"click", L"copy_button", &QrResultWnd::OnCopyClicked),
    Wui::OnNotify(L"click", L"open_button", &QrResultWnd::OnOpenClicked),
    Wui::kEndOfMessageMap,
};

}  // namespace

const Wui::UIMessageMap QrResultWnd::messageMap{&Wui::WindowImplBase::messageMap, kQrResultEntries};

void QrResultWnd::OnWindowDestroyed(HWND window) {
    Wui::WindowImplBase::OnWindowDestroyed(window);
    // The object owns itself once InitWindow has run, so it must come from new, and nothing may
    // touch it after this line.
    if (initialized_) delete this;
}

void QrResultWnd::InitWindow() {
    initialized_ = true;
    manager_.SetDpi(Wui::CUIDpi::GetMainMonitorDpi());
    content_ = manager_.FindControlByName(L"content_edit");
    openButton_ = manager_.FindControlByName(L"open_button");
    tip_ = manager_.FindControlByName(L"tip_text");
    // Text set before the controls existed was only stored, so it is applied now.
    SetResultText(text_);
}

LRESULT QrResultWnd::HandleCustomMessage(UINT message, WPARAM wParam, LPARAM, bool& handled) {
    // Losing activation dismisses the window like a popup; the message still counts as unhandled,
    // so normal processing goes on.
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) Close(1);
    handled = false;
    return 0;
}

void QrResultWnd::SetResultText(const std::wstring& text) {
    text_ = text;
    if (content_ != nullptr) content_->SetText(text_.c_str());
    if (openButton_ != nullptr) openButton_->SetVisible(IsLink());
}

bool QrResultWnd::IsLink() const { return IsWebLink(text_); }

bool QrResultWnd::CopyText() { return CopyTextToClipboard(text_, GetHWND()); }

bool QrResultWnd::OpenLink() {
    const std::wstring address = WebLinkAddress(text_);
    return !address.empty() && Wui::SystemDialogs().ShellOpen(address.c_str(), nullptr);
}

void QrResultWnd::OnCloseClicked(Wui::UINotifyRecord&) { Close(1); }

void QrResultWnd::OnCopyClicked(Wui::UINotifyRecord&) {
    ShowTip(CopyText() ? L"已复制到剪贴板" : L"复制失败，剪贴板正被占用，请重试");
}

void QrResultWnd::OnOpenClicked(Wui::UINotifyRecord&) {
    if (OpenLink()) {
        Close(1);
    } else {
        ShowTip(L"无法打开这个链接");
    }
}

void QrResultWnd::ShowTip(const wchar_t* tip) {
    if (tip_ != nullptr) tip_->SetText(tip);
}
