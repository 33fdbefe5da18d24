// The web-browser control: with the system's browser (which has no page
// engine here, so every navigation ends in an error), and with the test
// module's stand-in browser under the browser's class id, whose
// navigations happen at once and whose documents take a UI handler.
#include <gtest/gtest.h>
#include <windows.h>
#include <exdispid.h>

#include <string>
#include <vector>

#include "framework/core/UIPaintManager.h"
#include "framework/extra/UIActiveXGuids.h"
#include "framework/extra/UIActiveXSite.h"
#include "framework/extra/UIWebBrowser.h"
#include "tests/framework/activex/ActiveXKit.h"
#include "tests/support/TestWindow.h"

namespace {

using ActiveXTest::CountLogged;
using ActiveXTest::CountOf;
using ActiveXTest::FirstLogged;
using ActiveXTest::Logged;
using ActiveXTest::LogText;
using Wui::CWebBrowserUI;
using Wui::UIComPtr;

// Unwraps a by-reference variant by calling itself, so VT_BYREF | VT_VARIANT around a VT_BSTR
// gives the string inside. A null pointer or another type gives a marker text instead of a
// failure: VT_I4 becomes "(vt 3)", and a VT_BSTR whose pointer is null becomes "(vt 8)". A wrong
// argument thus shows up as readable text in the recorded event.
std::wstring TextOf(const VARIANT* value) {
    if (value == nullptr) return L"(null)";
    if (value->vt == (VT_BYREF | VT_VARIANT)) return TextOf(value->pvarVal);
    if (value->vt == VT_BSTR && value->bstrVal != nullptr) return value->bstrVal;
    return L"(vt " + std::to_wstring(value->vt) + L")";
}

// Writes down what reaches it; cancels what it is told to.
class RecordingSink : public Wui::IWebBrowserEventSink {
public:
    void BeforeNavigate2(CWebBrowserUI*, IDispatch*, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                         VARIANT_BOOL* cancel) override {
        events.push_back(L"BeforeNavigate2 " + TextOf(url));
        // The flag is written only to cancel; otherwise the value the browser passed in stands.
        if (cancelNavigation) *cancel = VARIANT_TRUE;
    }
    void NavigateError(CWebBrowserUI*, IDispatch*, VARIANT* url, VARIANT*, VARIANT*, VARIANT_BOOL*) override {
        events.push_back(L"NavigateError " + TextOf(url));
    }
    void NavigateComplete2(CWebBrowserUI*, IDispatch*, VARIANT* url) override {
        events.push_back(L"NavigateComplete2 " + TextOf(url));
    }
    void NewWindow3(CWebBrowserUI*, IDispatch**, VARIANT_BOOL* cancel, DWORD flags, BSTR, BSTR url) override {
        // The address comes before the flags, which are added in decimal, so a test can match the
        // whole event as one string. Both string arguments of the other events end up in text the
        // same way, so url must not be null here.
        events.push_back(L"NewWindow3 " + std::wstring(url) + L" " + std::to_wstring(flags));
        *cancel = VARIANT_TRUE;
    }
    void CommandStateChange(CWebBrowserUI*, long, VARIANT_BOOL) override { events.push_back(L"CommandStateChange"); }
    void TitleChange(CWebBrowserUI*, BSTR title) override { events.push_back(L"TitleChange " + std::wstring(title)); }
    void DocumentComplete(CWebBrowserUI*, IDispatch*, VARIANT* url) override {
        events.push_back(L"DocumentComplete " + TextOf(url));
    }
    // S_OK differs from the S_FALSE that the control answers without a sink, so the result alone
    // tells who answered.
    HRESULT ShowContextMenu(CWebBrowserUI*, DWORD, POINT*, IUnknown*, IDispatch*) override {
        events.push_back(L"ShowContextMenu");
        return S_OK;
    }
    HRESULT Download(CWebBrowserUI*, IMoniker*, IBindCtx*, DWORD, LONG, BINDINFO*, LPCOLESTR, LPCOLESTR,
                     UINT codePage) override {
        // The code page is the one argument kept, because the test passes null or zero for the
        // others.
        events.push_back(L"Download " + std::to_wstring(codePage));
        return S_OK;
    }

    // Matches the whole event text; HasPrefix below is for events whose tail is not fixed or does
    // not matter.
    bool Has(const std::wstring& event) const {
        for (const std::wstring& seen : events) {
            if (seen == event) return true;
        }
        return false;
    }
    bool HasPrefix(const std::wstring& prefix) const {
        for (const std::wstring& seen : events) {
            // compare looks at no more characters than the event has, so an event shorter than the
            // prefix simply does not match.
            if (seen.compare(0, prefix.size(), prefix) == 0) return true;
        }
        return false;
    }
    // One event to a line, for the failure messages.
    std::wstring All() const {
        std::wstring all;
        for (const std::wstring& seen : events) all += seen + L"\n";
        return all;
    }

    // Kept in order of arrival, so a test can compare the whole list and check order and
    // completeness at once.
    std::vector<std::wstring> events;
    bool cancelNavigation = false;
};

class WebBrowser : public ActiveXTest::ActiveXFixture {
protected:
    // A browser control hosting the module's stand-in browser.
    CWebBrowserUI* HostStandIn(const wchar_t* attributes = L"") {
        ConfigureWindowed();
        auto* browser = new CWebBrowserUI();
        // Module name, attributes and sink are all set before Host. A control with autonavi opens
        // its home page while it is being hosted, so anything set later would miss that
        // navigation.
        browser->SetAttribute(L"modulename", TestControl::kModuleName);
        browser->ApplyAttributeString(attributes);
        browser->SetEventSink(&sink);
        return Host(browser);
    }
    // Reads the control's reference count through its IDispatch base. It is zero when no COM
    // client holds the control: the control's own lifetime does not depend on this count, which is
    // why tests can put one on the stack.
    ULONG Count(CWebBrowserUI* browser) { return CountOf(static_cast<IDispatch*>(browser)); }

    // googletest builds a new fixture for each test, so events gather over one test and do not
    // reach the next. Within a test they stay until cleared.
    RecordingSink sink;
};

// The system's browser ------------------------------------------------------

TEST_F(WebBrowser, TheSystemBrowserIsHostedInAWindowAndReportsItsNavigation) {
    auto* browser = new CWebBrowserUI();
    browser->SetEventSink(&sink);
    Host(browser);
    ASSERT_NE(browser->GetWebBrowser2(), nullptr);
    EXPECT_FALSE(browser->GetSite()->IsWindowless());
    EXPECT_EQ(ActiveXTest::ClassOf(browser->GetHostWindow()), L"ActiveXWnd");
    // The browser's connection holds the control's event receiver.
    EXPECT_GT(Count(browser), 0u);

    browser->Navigate(L"about:blank");
    QelixTest::PumpFor(50);
    EXPECT_TRUE(sink.Has(L"BeforeNavigate2 about:blank")) << sink.All();
    EXPECT_TRUE(sink.Has(L"CommandStateChange")) << sink.All();
    // Only the prefix is checked, so the test does not depend on the address the error is reported
    // for.
    EXPECT_TRUE(sink.HasPrefix(L"NavigateError ")) << sink.All();

    // Releasing drops the browser pointer, the browser's references to the control and the created
    // state, but not the control itself. It therefore still has to be removed afterwards.
    browser->ReleaseHostedObject();
    EXPECT_EQ(browser->GetWebBrowser2(), nullptr);
    EXPECT_EQ(Count(browser), 0u);
    EXPECT_FALSE(browser->IsCreated());
    Remove(browser);
}

TEST_F(WebBrowser, TheSystemBrowserGoesWithItsControl) {
    auto* browser = new CWebBrowserUI();
    browser->SetEventSink(&sink);
    Host(browser);
    // The handle is fetched while the control exists, because the control cannot be asked for it
    // after Remove.
    HWND host = browser->GetHostWindow();
    ASSERT_TRUE(IsWindow(host));
    Remove(browser);
    EXPECT_FALSE(IsWindow(host));
    // Messages left over from the closed browser run here, when the control is already gone, so a
    // late call into it would happen inside this test.
    QelixTest::PumpFor(50);
}

// The stand-in browser ------------------------------------------------------

TEST_F(WebBrowser, ANavigationReportsItsEventsAndMakesTheControlTheDocumentsUIHandler) {
    CWebBrowserUI* browser = HostStandIn();
    EXPECT_TRUE(Logged(L"Advise dispatch")) << LogText();
    // Hosting has already written to the log; clearing it makes the event count below cover this
    // navigation alone.
    TestControlClearLog();
    browser->Navigate(L"http://page.test/");
    const std::vector<std::wstring> expected = {
        L"BeforeNavigate2 http://page.test/",
        L"NavigateComplete2 http://page.test/",
        L"TitleChange http://page.test/",
        L"DocumentComplete http://page.test/",
    };
    // Comparing the whole list also fails on an extra event, such as a NavigateError, and on a
    // changed order.
    EXPECT_EQ(sink.events, expected);
    EXPECT_EQ(CountLogged(L"Event "), 4) << LogText();
    for (const std::wstring& line : ActiveXTest::LogLines()) {
        // Each event line has to contain 0x00000000, the value of S_OK. The sink's list alone
        // would not show an event that was delivered but answered with an error.
        if (line.compare(0, 6, L"Event ") == 0) {
            EXPECT_NE(line.find(L"0x00000000"), std::wstring::npos) << line;
        }
    }
    EXPECT_TRUE(Logged(L"SetUIHandler set")) << LogText();

    // Each new document gets the handler again.
    TestControlClearLog();
    // The log was cleared after the first page, so a match here can only come from the second
    // navigation.
    browser->Navigate(L"http://next.test/");
    EXPECT_TRUE(Logged(L"SetUIHandler set")) << LogText();

    // Release: the handler and the events go before the browser closes.
    TestControlClearLog();
    browser->ReleaseHostedObject();
    // The positions in the log give the order of the calls. An entry that is missing yields a
    // negative position, which would pass as "earlier than Close", so the two assertions come
    // before the comparisons. A missing Close fails the comparisons by itself.
    const int handlerGone = FirstLogged(L"SetUIHandler null");
    const int unadvised = FirstLogged(L"Unadvise");
    const int closed = FirstLogged(L"Close");
    ASSERT_GE(handlerGone, 0) << LogText();
    ASSERT_GE(unadvised, 0) << LogText();
    EXPECT_LT(handlerGone, closed);
    EXPECT_LT(unadvised, closed);
    EXPECT_EQ(Count(browser), 0u);
    EXPECT_EQ(Alive(), 0) << LogText();
    Remove(browser);
}

TEST_F(WebBrowser, TheDestructorTakesTheUIHandlerBackBeforeTheBrowserCloses) {
    CWebBrowserUI* browser = HostStandIn();
    browser->Navigate(L"http://page.test/");
    // With the sink detached, the order checked below is the work of the control's own teardown.
    browser->SetEventSink(nullptr);
    TestControlClearLog();
    Remove(browser);
    // Asserted first, since a missing entry would have a negative position and slip through the
    // comparison that follows.
    ASSERT_GE(FirstLogged(L"SetUIHandler null"), 0) << LogText();
    EXPECT_LT(FirstLogged(L"SetUIHandler null"), FirstLogged(L"Close")) << LogText();
    EXPECT_LT(FirstLogged(L"Unadvise"), FirstLogged(L"Close")) << LogText();
}

TEST_F(WebBrowser, TheSinkCanCancelANavigationAndANewWindow) {
    CWebBrowserUI* browser = HostStandIn();
    browser->Navigate(L"newwindow:http://popup.test/");
    EXPECT_TRUE(sink.Has(L"NewWindow3 newwindow:http://popup.test/ 6")) << sink.All();
    EXPECT_TRUE(Logged(L"NewWindow3 cancel=1")) << LogText();

    sink.cancelNavigation = true;
    // The earlier navigation may have left events behind, and the check for a missing
    // NavigateComplete2 must see only the blocked one.
    sink.events.clear();
    browser->Navigate(L"http://blocked.test/");
    EXPECT_TRUE(Logged(L"Navigation cancelled")) << LogText();
    EXPECT_FALSE(sink.HasPrefix(L"NavigateComplete2")) << sink.All();

    // Without a sink nothing is cancelled.
    browser->SetEventSink(nullptr);
    // Cleared so that the line looked for belongs to the navigation made without a sink.
    TestControlClearLog();
    browser->Navigate(L"newwindow:http://popup.test/");
    EXPECT_TRUE(Logged(L"NewWindow3 cancel=0")) << LogText();
}

// The home page opens when the control gets its first position, with the
// control connected already (the handler comes with the page's events).
TEST_F(WebBrowser, AutoNavigateOpensTheHomePage) {
    struct Case {
        const wchar_t* autonavi;
        bool opens;
    };
    // Both spellings of "true" switch the navigation on, while "yes" is not understood and counts
    // as off.
    const Case cases[] = {{L"TRUE", true}, {L"true", true}, {L"yes", false}};
    for (const Case& c : cases) {
        const std::wstring attributes =
            std::wstring(L"homepage=\"http://home.test/\" autonavi=\"") + c.autonavi + L"\"";
        CWebBrowserUI* browser = HostStandIn(attributes.c_str());
        EXPECT_EQ(browser->IsAutoNavigate(), c.opens) << c.autonavi;
        // Compared with the expected flag and not just tested for true, so the "yes" case also
        // proves that nothing was opened.
        EXPECT_EQ(Logged(L"Navigate2 http://home.test/"), c.opens) << c.autonavi << L"\n" << LogText();
        EXPECT_EQ(Logged(L"SetUIHandler set"), c.opens) << c.autonavi << L"\n" << LogText();
        Remove(browser);
    }
}

TEST_F(WebBrowser, WithoutABrowserNothingIsNavigatedOrTranslated) {
    CWebBrowserUI browser;
    browser.Navigate(L"http://page.test/");
    // There is no object whose events could be connected yet, and the control says so with
    // E_PENDING instead of failing hard.
    EXPECT_EQ(browser.ConnectEvents(true), E_PENDING);
    MSG key{nullptr, WM_KEYDOWN, VK_TAB, 0};
    // A key press without a browser gives E_NOTIMPL, while the mouse move below gives S_FALSE. The
    // kind of message is thus looked at before the browser is.
    EXPECT_EQ(browser.TranslateAccelerator(&key), E_NOTIMPL);
    MSG move{nullptr, WM_MOUSEMOVE, 0, 0};
    EXPECT_EQ(browser.TranslateAccelerator(&move), S_FALSE);
    EXPECT_EQ(browser.GetInterfaceByName(L"webbrowser"), &browser);
}

// Key presses go to the browser only while the focus is inside it.
TEST_F(WebBrowser, KeysInsideTheBrowserGoToItFirst) {
    CWebBrowserUI* browser = HostStandIn();
    const auto inner = ActiveXTest::ChildrenOfClass(browser->GetHostWindow(), L"QelixTestControlWindow");
    ASSERT_EQ(inner.size(), 1u);
    SetForegroundWindow(Window().Handle());
    SetFocus(inner[0]);
    // The routing depends on where the focus is, so the test stops here if the focus could not be
    // moved.
    ASSERT_EQ(GetFocus(), inner[0]);
    MSG key{inner[0], WM_KEYDOWN, VK_TAB, 0};
    // The call starts at the window's paint manager, which passes the message to the control,
    // which in turn asks the browser. 0x0100 in the log is WM_KEYDOWN, so the key arrived
    // unchanged.
    EXPECT_TRUE(Window().Manager().TranslateAccelerator(&key));
    EXPECT_TRUE(Logged(L"TranslateAccelerator 0x0100")) << LogText();
    MSG move{inner[0], WM_MOUSEMOVE, 0, 0};
    EXPECT_EQ(browser->TranslateAccelerator(&move), S_FALSE);

    SetFocus(Window().Handle());
    // From here on the log must stay without a TranslateAccelerator line: with the focus outside,
    // the browser must not even be asked, neither by the control directly nor through the manager.
    TestControlClearLog();
    key.hwnd = Window().Handle();
    EXPECT_EQ(browser->TranslateAccelerator(&key), S_FALSE);
    EXPECT_FALSE(Window().Manager().TranslateAccelerator(&key));
    EXPECT_EQ(CountLogged(L"TranslateAccelerator"), 0) << LogText();

    // Released, the control no longer listens to the window's loop.
    browser->ReleaseHostedObject();
    SetFocus(inner[0]);
    EXPECT_FALSE(Window().Manager().TranslateAccelerator(&key));
}

// The event receiver checks what it is given before it reads it.
TEST_F(WebBrowser, EventsWithWrongArgumentsAreRefused) {
    // Never hosted: the test calls Invoke itself, in the place of a browser.
    CWebBrowserUI browser;
    browser.SetEventSink(&sink);
    BSTR title = SysAllocString(L"title");
    VARIANTARG titleArgument;
    VariantInit(&titleArgument);
    titleArgument.vt = VT_BSTR;
    titleArgument.bstrVal = title;
    VARIANTARG number;
    VariantInit(&number);
    number.vt = VT_I4;
    number.lVal = 3;
    // DISPPARAMS holds arguments in reverse, so element 0 is the last one. For CommandStateChange
    // this means command 3 and then a string where a VARIANT_BOOL belongs; for NavigateComplete2
    // it means a number where the browser object belongs.
    VARIANTARG pair[2] = {titleArgument, number};  // last first: (3, title)
    struct Case {
        DISPID member;
        const IID* id;
        VARIANTARG* arguments;
        UINT count;
        HRESULT expected;
    };
    // A call must name IID_NULL even if all else fits. The count has to match the event:
    // BeforeNavigate2 takes seven arguments and NewWindow3 five, so shorter lists are refused
    // before anything is read from them. A status text is accepted, whereas a progress change is
    // not a known member.
    const Case cases[] = {
        {DISPID_TITLECHANGE, &IID_NULL, &titleArgument, 1, S_OK},
        {DISPID_TITLECHANGE, &Wui::kIidDispatch, &titleArgument, 1, E_INVALIDARG},
        {DISPID_TITLECHANGE, &IID_NULL, nullptr, 0, DISP_E_BADPARAMCOUNT},
        {DISPID_TITLECHANGE, &IID_NULL, &number, 1, DISP_E_TYPEMISMATCH},
        {DISPID_COMMANDSTATECHANGE, &IID_NULL, &titleArgument, 1, DISP_E_BADPARAMCOUNT},
        {DISPID_COMMANDSTATECHANGE, &IID_NULL, pair, 2, DISP_E_TYPEMISMATCH},
        {DISPID_NAVIGATECOMPLETE2, &IID_NULL, pair, 2, DISP_E_TYPEMISMATCH},
        {DISPID_BEFORENAVIGATE2, &IID_NULL, pair, 2, DISP_E_BADPARAMCOUNT},
        {DISPID_NEWWINDOW3, &IID_NULL, &titleArgument, 1, DISP_E_BADPARAMCOUNT},
        {DISPID_STATUSTEXTCHANGE, &IID_NULL, &titleArgument, 1, S_OK},
        {DISPID_PROGRESSCHANGE, &IID_NULL, nullptr, 0, DISP_E_MEMBERNOTFOUND},
    };
    for (const Case& c : cases) {
        // No named arguments: the second and the last field stay empty.
        DISPPARAMS parameters{c.arguments, nullptr, c.count, 0};
        EXPECT_EQ(browser.Invoke(c.member, *c.id, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr),
                  c.expected)
            << c.member << L" with " << c.count;
    }
    // Exactly one event got through. The refused calls never reached the sink, and the status text
    // was accepted without being passed on.
    EXPECT_EQ(sink.events, std::vector<std::wstring>{L"TitleChange title"});
    // titleArgument and pair[0] share this one string, so it is freed once here and neither
    // variant is cleared.
    SysFreeString(title);
}

TEST_F(WebBrowser, ScriptErrorsShowNoDialog) {
    CWebBrowserUI browser;
    struct Case {
        const GUID* group;
        DWORD command;
        HRESULT expected;
    };
    // The group is judged before the command: a foreign or null group gives UNKNOWNGROUP even for
    // the script error command, and only inside the known group does another command give
    // NOTSUPPORTED.
    const Case cases[] = {
        {&Wui::kCommandGroupDocHost, OLECMDID_SHOWSCRIPTERROR, S_OK},
        {&Wui::kCommandGroupDocHost, OLECMDID_PRINT, OLECMDERR_E_NOTSUPPORTED},
        {&Wui::kIidDispatch, OLECMDID_SHOWSCRIPTERROR, OLECMDERR_E_UNKNOWNGROUP},
        {nullptr, OLECMDID_SHOWSCRIPTERROR, OLECMDERR_E_UNKNOWNGROUP},
    };
    for (const Case& c : cases) {
        VARIANT out;
        VariantInit(&out);
        EXPECT_EQ(browser.Exec(c.group, c.command, 0, nullptr, &out), c.expected) << c.command;
        // A refused command leaves the result as it was, VT_EMPTY. For a script error VARIANT_TRUE
        // tells the browser to go on running scripts.
        EXPECT_EQ(out.vt, c.expected == S_OK ? VT_BOOL : VT_EMPTY) << c.command;
        if (c.expected == S_OK) {
            EXPECT_EQ(out.boolVal, VARIANT_TRUE);
        }
    }
    // The result pointer is optional, and the command succeeds without one.
    EXPECT_EQ(browser.Exec(&Wui::kCommandGroupDocHost, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, nullptr), S_OK);
    EXPECT_EQ(browser.QueryStatus(nullptr, 0, nullptr, nullptr), OLECMDERR_E_NOTSUPPORTED);
}

// The document host's answers without a sink; out pointers are cleared
// before anything else.
TEST_F(WebBrowser, TheUIHandlerAnswersForTheHost) {
    CWebBrowserUI browser;
    DOCHOSTUIINFO info{sizeof info};
    // One flag is set beforehand to show that GetHostInfo adds its two border flags to those
    // present and does not overwrite them.
    info.dwFlags = DOCHOSTUIFLAG_DIALOG;
    EXPECT_EQ(browser.GetHostInfo(&info), S_OK);
    EXPECT_EQ(info.dwFlags, static_cast<DWORD>(DOCHOSTUIFLAG_DIALOG | DOCHOSTUIFLAG_NO3DBORDER |
                                               DOCHOSTUIFLAG_NO3DOUTERBORDER));
    EXPECT_EQ(browser.ShowContextMenu(0, nullptr, nullptr, nullptr), S_FALSE);
    // This is the document host's overload with three arguments, not the one-argument call used
    // for the window's messages. S_FALSE leaves the key to the browser.
    EXPECT_EQ(browser.TranslateAccelerator(nullptr, nullptr, 0), S_FALSE);
    EXPECT_EQ(browser.ShowUI(0, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(browser.HideUI(), S_OK);
    EXPECT_EQ(browser.UpdateUI(), S_OK);
    EXPECT_EQ(browser.EnableModeless(TRUE), E_NOTIMPL);
    EXPECT_EQ(browser.ResizeBorder(nullptr, nullptr, FALSE), E_NOTIMPL);
    // The address 1 is only a non-null mark and is never followed. It proves that the method
    // itself writes null, so a caller that looks at the pointer after a refusal finds nothing to
    // release.
    IDropTarget* target = reinterpret_cast<IDropTarget*>(1);
    EXPECT_EQ(browser.GetDropTarget(nullptr, &target), S_FALSE);
    EXPECT_EQ(target, nullptr);
    IDispatch* external = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(browser.GetExternal(&external), S_FALSE);
    EXPECT_EQ(external, nullptr);
    LPWSTR translated = reinterpret_cast<LPWSTR>(1);
    EXPECT_EQ(browser.TranslateUrl(0, const_cast<LPWSTR>(L"http://a/"), &translated), E_NOTIMPL);
    EXPECT_EQ(translated, nullptr);
    IDataObject* data = reinterpret_cast<IDataObject*>(1);
    EXPECT_EQ(browser.FilterDataObject(nullptr, &data), E_NOTIMPL);
    EXPECT_EQ(data, nullptr);
    UINT count = 9;
    EXPECT_EQ(browser.GetTypeInfoCount(&count), E_NOTIMPL);
    EXPECT_EQ(count, 0u);

    // With a sink, the sink answers.
    browser.SetEventSink(&sink);
    EXPECT_EQ(browser.ShowContextMenu(0, nullptr, nullptr, nullptr), S_OK);
    EXPECT_TRUE(sink.Has(L"ShowContextMenu"));
}

TEST_F(WebBrowser, TheSecurityAndDownloadServicesAreTheControls) {
    CWebBrowserUI browser;
    browser.SetEventSink(&sink);
    void* none = reinterpret_cast<void*>(1);
    // The service is known but the interface asked of it is not, so the call fails and still
    // clears the out pointer.
    EXPECT_EQ(browser.QueryService(Wui::kIidInternetSecurityManager, Wui::kIidDispatch, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    UIComPtr<IInternetSecurityManager> security;
    ASSERT_EQ(browser.QueryService(Wui::kIidInternetSecurityManager, Wui::kIidInternetSecurityManager,
                                   security.ReceiveVoid()),
              S_OK);
    DWORD zone = 77;
    // INET_E_DEFAULT_ACTION hands the decision back to the browser's standard security manager.
    // The zone keeps its 77, so the control claims no zone of its own.
    EXPECT_EQ(security->MapUrlToZone(L"http://a/", &zone, 0), INET_E_DEFAULT_ACTION);
    EXPECT_EQ(zone, 77u);
    DWORD policy = 0;
    EXPECT_EQ(security->ProcessUrlAction(L"http://a/", URLACTION_SCRIPT_RUN, reinterpret_cast<BYTE*>(&policy),
                                         sizeof policy, nullptr, 0, 0, 0),
              INET_E_DEFAULT_ACTION);
    IInternetSecurityMgrSite* securitySite = reinterpret_cast<IInternetSecurityMgrSite*>(1);
    // Unlike the zone, a pointer result is cleared even though the answer is the default one.
    EXPECT_EQ(security->GetSecuritySite(&securitySite), INET_E_DEFAULT_ACTION);
    EXPECT_EQ(securitySite, nullptr);
    security.Reset();

    UIComPtr<IDownloadManager> downloads;
    ASSERT_EQ(browser.QueryService(Wui::kIidDownloadManager, Wui::kIidDownloadManager, downloads.ReceiveVoid()),
              S_OK);
    // The code page goes from the interface through the control to the sink unchanged, and the
    // S_OK is the sink's answer.
    EXPECT_EQ(downloads->Download(nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 65001), S_OK);
    EXPECT_TRUE(sink.Has(L"Download 65001")) << sink.All();
    // Both holders are emptied by hand so that the count is read with no reference outstanding.
    // Zero then shows that each QueryService call gave out a reference that its holder's release
    // balanced.
    downloads.Reset();
    EXPECT_EQ(Count(&browser), 0u);
}

}  // namespace
