// The QR result window opened as the capture overlay opens it: the text
// shown, copied (read back from the clipboard) and, for a web link only,
// opened through the system-dialog seam. Its picture is kept as
// build/artifacts/qr-result.png.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "app/shell/ClipboardOutput.h"
#include "editor/QrResultWnd.h"
#include "framework/core/UIControl.h"
#include "tests/support/DesktopState.h"
#include "tests/support/HostTools.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace {

const std::wstring kLink = L"https://qelix.example/文档?id=42";

// A result window as the overlay makes it: topmost, shown without taking
// the activation. The window deletes its object when it goes.
class ResultWindow {
public:
    // If Create fails, handle_ stays null and the rest is skipped, so a test that wants a clear
    // failure asserts Handle() before it reads a control.
    explicit ResultWindow(const std::wstring& text) : window_(new QrResultWnd()) {
        handle_ = window_->Create(nullptr, L"", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
        if (handle_ == nullptr) return;
        window_->SetResultText(text);
        RECT frame{};
        GetWindowRect(handle_, &frame);
        // Only the position changes: the width and height are those just read back from the
        // window, so the size checks still see what the window chose for itself.
        MoveWindow(handle_, 80, 60, frame.right - frame.left, frame.bottom - frame.top, FALSE);
        window_->ShowWindow(true, false);
        UpdateWindow(handle_);
        QelixTest::PumpFor(60);
    }
    // Many tests end with the window already closed by a button or by deactivation; IsWindow then
    // fails and nothing is destroyed twice.
    ~ResultWindow() {
        if (IsWindow(handle_)) DestroyWindow(handle_);
    }

    HWND Handle() const { return handle_; }
    QrResultWnd* Window() const { return window_; }
    bool IsOpen() const { return IsWindow(handle_) != FALSE; }

    // Goes through window_, so it may be called only while the window is open. TextOf and IsShown
    // use the result without a null check, so the name must exist in the window's layout.
    Wui::CControlUI* Control(const wchar_t* name) const { return window_->GetManager().FindControlByName(name); }
    std::wstring TextOf(const wchar_t* name) const { return Control(name)->GetText().GetData(); }
    bool IsShown(const wchar_t* name) const { return Control(name)->IsVisible(); }

    // A click in the middle of the named control, then whatever it posted.
    void Click(const wchar_t* name) {
        const RECT rect = Control(name)->GetPos();
        const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        // SendMessageW returns only after the window has handled each message, so move, press and
        // release arrive in that order; the pump afterwards runs anything they posted.
        SendMessageW(handle_, WM_MOUSEMOVE, 0, point);
        SendMessageW(handle_, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageW(handle_, WM_LBUTTONUP, 0, point);
        QelixTest::PumpFor(30);
    }

private:
    QrResultWnd* window_;
    // Keeps its value after the window is gone, which is why IsOpen asks IsWindow instead of
    // comparing with null.
    HWND handle_ = nullptr;
};

using QelixTest::ClipboardText;

class QrResultWndTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QelixTest::UseEmbeddedSkin());
        QelixTest::ParkCursor();
    }
};

TEST_F(QrResultWndTest, ShowsTheTextAtTheMainMonitorsScale) {
    QelixTest::ScriptedDialogs dialogs;
    ResultWindow result(kLink);
    ASSERT_NE(result.Handle(), nullptr);
    const int dpi = QelixTest::ScreenDpi();
    RECT client{};
    GetClientRect(result.Handle(), &client);
    // The expected size is 460 by 300 at 96 dpi, scaled by the screen: at 144 dpi it is 690 by
    // 450.
    EXPECT_EQ(client.right, MulDiv(460, dpi, 96));
    EXPECT_EQ(client.bottom, MulDiv(300, dpi, 96));
    EXPECT_EQ(result.TextOf(L"content_edit"), kLink);
    EXPECT_EQ(result.TextOf(L"title_text"), L"识别结果");
    EXPECT_TRUE(result.IsShown(L"open_button"));
    EXPECT_NE(GetActiveWindow(), result.Handle());
    EXPECT_TRUE(QelixTest::SaveWindowPng(result.Handle(), QelixTest::ArtifactPath(L"qr-result.png")));
}

TEST_F(QrResultWndTest, CopyPutsTheTextOnTheClipboardAndSaysSo) {
    QelixTest::TestWindow other(40, 30);
    // Known earlier content, so the later comparison can pass only if the click really replaced
    // it.
    ASSERT_TRUE(CopyTextToClipboard(L"before", other.Handle()));
    ResultWindow result(L"第一行\r\n第二行 text");
    result.Click(L"copy_button");
    EXPECT_EQ(ClipboardText(), L"第一行\r\n第二行 text");
    EXPECT_EQ(result.TextOf(L"tip_text"), L"已复制到剪贴板");
    EXPECT_TRUE(result.IsOpen());
}

TEST_F(QrResultWndTest, CopyIntoABusyClipboardSaysItFailed) {
    QelixTest::TestWindow other(40, 30);
    ASSERT_TRUE(CopyTextToClipboard(L"before", other.Handle()));
    ResultWindow result(L"二维码内容");
    HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The clipboard is held by a second thread because the thread that opens it must also close
    // it, and the test thread has to stay free to click. The events order the two: the copy is
    // tried after opened is set, and the clipboard is let go once release is set.
    std::thread holder([&] {
        OpenClipboard(nullptr);
        SetEvent(opened);
        WaitForSingleObject(release, 10000);
        CloseClipboard();
    });
    WaitForSingleObject(opened, 10000);
    EXPECT_FALSE(result.Window()->CopyText());
    result.Click(L"copy_button");
    // The holder uses both events and the clipboard, so it is joined before the handles are closed
    // and before ClipboardText reads the content back.
    SetEvent(release);
    holder.join();
    CloseHandle(opened);
    CloseHandle(release);
    EXPECT_NE(result.TextOf(L"tip_text"), L"已复制到剪贴板");
    EXPECT_FALSE(result.TextOf(L"tip_text").empty());
    EXPECT_EQ(ClipboardText(), L"before");
}

TEST_F(QrResultWndTest, OpensOnlyWebLinksThroughTheSeam) {
    struct Case {
        std::wstring text;
        const wchar_t* opened;  // null: no open button
    };
    const Case cases[] = {
        {kLink, L"https://qelix.example/文档?id=42"},
        {L"WWW.qelix.example/a", L"http://WWW.qelix.example/a"},
        {L"ftp://qelix.example/file", nullptr},
        {L"https://a.example\nhttps://b.example", nullptr},
        {L"http://qelix.example/\" --new-window file:///C:/", nullptr},
        {L"只是一段文字", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        // Made anew for each case, so the launch count starts from zero and exactly one launch is
        // expected per link.
        QelixTest::ScriptedDialogs dialogs;
        ResultWindow result(c.text);
        ASSERT_EQ(result.IsShown(L"open_button"), c.opened != nullptr);
        if (c.opened == nullptr) {
            // With the button hidden there is nothing to click, so the method is called directly
            // to show that it refuses by itself.
            EXPECT_FALSE(result.Window()->OpenLink());
            EXPECT_TRUE(dialogs.shellLaunches.empty());
            continue;
        }
        result.Click(L"open_button");
        ASSERT_EQ(dialogs.shellLaunches.size(), 1u);
        EXPECT_EQ(dialogs.shellLaunches[0].target, c.opened);
        EXPECT_EQ(dialogs.shellLaunches[0].parameters, L"");
        EXPECT_TRUE(QelixTest::PumpUntil([&] { return !result.IsOpen(); }));
    }
}

TEST_F(QrResultWndTest, ALinkThatWouldNotOpenKeepsTheWindowAndSaysSo) {
    QelixTest::ScriptedDialogs dialogs;
    dialogs.shellOpenAnswer = false;
    ResultWindow result(kLink);
    result.Click(L"open_button");
    EXPECT_EQ(dialogs.shellLaunches.size(), 1u);
    // Fatal on purpose: the next line reads a control through an object that is deleted once the
    // window closes.
    ASSERT_TRUE(result.IsOpen());
    EXPECT_FALSE(result.TextOf(L"tip_text").empty());
}

TEST_F(QrResultWndTest, ClosesByEitherButtonAndWhenItLosesTheActivation) {
    for (const wchar_t* button : {L"close_button", L"close_ok_button"}) {
        ResultWindow result(L"文字");
        result.Click(button);
        EXPECT_TRUE(QelixTest::PumpUntil([&] { return !result.IsOpen(); })) << button;
    }
    ResultWindow result(L"文字");
    // Activation comes first to show that WM_ACTIVATE alone does not close the window; only the
    // WA_INACTIVE that follows does.
    SendMessageW(result.Handle(), WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    QelixTest::PumpFor(30);
    EXPECT_TRUE(result.IsOpen());
    SendMessageW(result.Handle(), WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return !result.IsOpen(); }));
}

}  // namespace
