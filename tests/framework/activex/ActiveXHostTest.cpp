// The ActiveX host control with the test control: how the object is made,
// set up, activated windowless or in a window, fed messages, painted,
// deactivated, activated again and released.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "framework/core/UIControlFactory.h"
#include "framework/core/UIPaintManager.h"
#include "framework/extra/UIActiveX.h"
#include "framework/extra/UIActiveXGuids.h"
#include "framework/extra/UIActiveXSite.h"
#include "tests/framework/activex/ActiveXKit.h"
#include "tests/support/HostTools.h"
#include "tests/support/TestWindow.h"

namespace {

using ActiveXTest::CountLogged;
using ActiveXTest::FirstLogged;
using ActiveXTest::Logged;
using ActiveXTest::LogText;
using Wui::CActiveXUI;

class ActiveXHost : public ActiveXTest::ActiveXFixture {};

TEST_F(ActiveXHost, TheFactoryMakesTheThreeHosts) {
    struct Case {
        const wchar_t* name;
        const wchar_t* className;
    };
    const Case cases[] = {
        {L"CActiveXUI", L"ActiveXUI"},
        {L"CWebBrowserUI", L"WebBrowserUI"},
        {L"CFlashUI", L"FlashUI"},
    };
    for (const Case& c : cases) {
        Wui::CControlUI* control = Wui::CControlFactory::GetInstance()->CreateControl(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_STREQ(control->GetClassName(), c.className);
        EXPECT_EQ(control->GetInterfaceByName(L"ActiveX"), static_cast<CActiveXUI*>(control)) << c.name;
        delete control;
    }
}

TEST_F(ActiveXHost, TheObjectIsMadeByModuleNameClassIdOrProgId) {
    struct Case {
        const wchar_t* what;
        const wchar_t* classId;
        const wchar_t* module;
    };
    const Case cases[] = {
        // A class only the module serves here (loaded already, by the test).
        {L"module by file name", ActiveXTest::kFlashClsidText, TestControl::kModuleName},
        {L"registered class id", TestControl::kClsidText, L""},
        {L"ProgID", TestControl::kProgId, L""},
        // A module that is not there: the registry still has the class.
        {L"missing module", TestControl::kClsidText, L"no-such-module.dll"},
    };
    for (const Case& c : cases) {
        TestControlClearLog();
        auto* control = new CActiveXUI();
        control->SetAttribute(L"modulename", c.module);
        ASSERT_TRUE(control->SetClassId(c.classId)) << c.what;
        Host(control);
        EXPECT_TRUE(Hosted<IOleObject>(control, Wui::kIidOleObject)) << c.what;
        EXPECT_EQ(CountLogged(L"CreateInstance ok"), 1) << c.what;
        EXPECT_TRUE(Logged(L"DoVerb -5")) << c.what << L"\n" << LogText();
        Remove(control);
        EXPECT_EQ(Alive(), 0) << c.what << L"\n" << LogText();
    }
}

// The module a layout names comes from the system folder only: a name
// with a folder, even that of the module itself, is not loaded, and neither
// is a module beside the program, where whoever may write to its folder
// could have put one (it would leave a mark as it is loaded).
TEST_F(ActiveXHost, AModuleIsTakenFromTheSystemFolderOnly) {
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::wstring folder = std::wstring(program).substr(0, std::wstring(program).rfind(L'\\'));
    const std::wstring planted = folder + L"\\qelix_beside.dll";
    ASSERT_TRUE(CopyFileW(QelixTest::WindowsPath(QELIX_PLANTED_LIBRARY).c_str(), planted.c_str(), FALSE));
    DeleteFileW((planted + L".mark").c_str());
    std::wstring slashed = ActiveXTest::ModulePath();
    std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
    const std::wstring names[] = {ActiveXTest::ModulePath(), slashed, L"qelix_beside.dll"};
    for (const std::wstring& name : names) {
        auto* control = new CActiveXUI();
        control->SetAttribute(L"modulename", name.c_str());
        // A class only the test module serves.
        ASSERT_TRUE(control->SetClassId(ActiveXTest::kFlashClsidText));
        Host(control);
        EXPECT_FALSE(Hosted<IOleObject>(control, Wui::kIidOleObject)) << name;
        Remove(control);
    }
    EXPECT_EQ(GetModuleHandleW(L"qelix_beside.dll"), nullptr);
    EXPECT_EQ(GetFileAttributesW((planted + L".mark").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ActiveXHost, AClassIdTextThatNamesNoClassChangesNothing) {
    CActiveXUI control;
    ASSERT_TRUE(control.SetClassId(TestControl::kClsidText));
    for (const wchar_t* text : {L"{not a class id}", L"No.Such.ProgId", L"", L"{00000000-0000-0000-0000-000000000000}"}) {
        EXPECT_FALSE(control.SetClassId(text)) << text;
        EXPECT_TRUE(IsEqualCLSID(control.GetClassId(), TestControl::kClsid)) << text;
    }
    // Attribute names are this control's only in lower case.
    control.SetAttribute(L"CLSID", ActiveXTest::kFlashClsidText);
    EXPECT_TRUE(IsEqualCLSID(control.GetClassId(), TestControl::kClsid));
    EXPECT_STREQ(control.GetCustomAttribute(L"CLSID"), ActiveXTest::kFlashClsidText);
    control.SetAttribute(L"delaycreate", L"True");
    EXPECT_FALSE(control.IsDelayedCreation());
    control.SetAttribute(L"delaycreate", L"true");
    EXPECT_TRUE(control.IsDelayedCreation());
}

TEST_F(ActiveXHost, NothingIsMadeBeforeTheFirstPosition) {
    auto* control = new CActiveXUI();
    control->SetAttribute(L"clsid", TestControl::kClsidText);
    EXPECT_FALSE(control->IsCreated());
    EXPECT_EQ(CountLogged(L"CreateInstance"), 0);
    Host(control);
    EXPECT_TRUE(control->IsCreated());
    EXPECT_EQ(CountLogged(L"CreateInstance ok"), 1);
}

// Without a window to activate in, creation waits: the object is made and
// activated once the control has a place in a window.
TEST_F(ActiveXHost, CreationWaitsForAWindow) {
    auto* control = new CActiveXUI();
    control->SetAttribute(L"clsid", TestControl::kClsidText);
    control->SetAttribute(L"delaycreate", L"false");
    EXPECT_FALSE(control->IsCreated());
    EXPECT_EQ(CountLogged(L"CreateInstance"), 0);
    Host(control);
    EXPECT_EQ(CountLogged(L"CreateInstance ok"), 1);
    EXPECT_TRUE(Logged(L"DoVerb -5")) << LogText();
    ASSERT_NE(control->GetSite(), nullptr);
    EXPECT_TRUE(control->GetSite()->IsInPlaceActive());
}

TEST_F(ActiveXHost, SwitchingDelayedCreationOffInAWindowCreatesAtOnce) {
    auto* control = new CActiveXUI();
    Host(control);
    control->SetAttribute(L"clsid", TestControl::kClsidText);
    EXPECT_EQ(CountLogged(L"CreateInstance"), 0);
    control->SetDelayedCreation(false);
    EXPECT_EQ(CountLogged(L"CreateInstance ok"), 1);
    // A new class id now makes the new object at once, and the old one goes.
    control->SetAttribute(L"clsid", TestControl::kProgId);
    EXPECT_EQ(CountLogged(L"CreateInstance ok"), 2);
    EXPECT_TRUE(Logged(L"Close 1")) << LogText();
}

TEST_F(ActiveXHost, AFailedCreationIsNotTriedAgainOnTheNextPosition) {
    TestControl::Settings settings;
    settings.failInitNew = true;
    Configure(settings);
    CActiveXUI* failing = HostTestControl();
    EXPECT_TRUE(failing->IsCreated());
    EXPECT_EQ(CountLogged(L"InitNew"), 1);
    EXPECT_EQ(CountLogged(L"DoVerb"), 0);
    failing->SetPos(RECT{10, 10, 100, 60});
    EXPECT_EQ(CountLogged(L"CreateInstance"), 1);

    // A class nobody serves: nothing is made, nothing is drawn.
    auto* absent = new CActiveXUI();
    absent->SetAttribute(L"clsid", ActiveXTest::kFlashClsidText);
    absent->SetBackgroundColor(0xFF102030);
    Host(absent, RECT{220, 30, 300, 90});
    EXPECT_TRUE(absent->IsCreated());
    EXPECT_EQ(absent->QueryHostedInterface(Wui::kIidOleObject, nullptr), E_POINTER);
    void* none = nullptr;
    EXPECT_EQ(absent->QueryHostedInterface(Wui::kIidOleObject, &none), E_PENDING);
    EXPECT_EQ(Window().Rgb(250, 60), 0xFFFFFFu & Window().Rgb(5, 5));
}

// The client site goes to the object before its initialisation only when
// the object asks for that; an object invisible at run time is not
// activated.
TEST_F(ActiveXHost, TheSetUpFollowsTheObjectsMiscStatus) {
    struct Case {
        DWORD misc;
        bool siteFirst;
        bool activated;
    };
    const Case cases[] = {
        {0, false, true},
        {OLEMISC_SETCLIENTSITEFIRST, true, true},
        {OLEMISC_INVISIBLEATRUNTIME, false, false},
    };
    for (const Case& c : cases) {
        TestControl::Settings settings;
        settings.miscStatus = c.misc;
        Configure(settings);
        CActiveXUI* control = HostTestControl();
        const int site = FirstLogged(L"SetClientSite set");
        const int init = FirstLogged(L"InitNew");
        ASSERT_GE(site, 0) << c.misc;
        EXPECT_EQ(site < init, c.siteFirst) << c.misc;
        EXPECT_EQ(FirstLogged(L"SetHostNames UIActiveX") > init, true) << c.misc;
        EXPECT_EQ(Logged(L"DoVerb -5"), c.activated) << c.misc;
        EXPECT_TRUE(Logged(L"SetSite set")) << c.misc;
        Remove(control);
    }
}

// A listener of "showactivex" hears of the object before it is activated.
TEST_F(ActiveXHost, ShowActiveXIsSentBeforeActivation) {
    struct Listener : Wui::INotifyUI {
        std::wstring logAtNotice;
        void Notify(Wui::UINotifyRecord& record) override {
            if (record.type.Equals(L"showactivex")) logAtNotice = LogText();
        }
    } listener;
    Window().Manager().AddNotifier(&listener);
    HostTestControl();
    Window().Manager().RemoveNotifier(&listener);
    EXPECT_NE(listener.logAtNotice.find(L"SetHostNames"), std::wstring::npos) << listener.logAtNotice;
    EXPECT_EQ(listener.logAtNotice.find(L"DoVerb"), std::wstring::npos) << listener.logAtNotice;
}

// Windowless: no native window; the object paints into the window's
// off-screen picture at the control's place.
TEST_F(ActiveXHost, AWindowlessObjectDrawsIntoTheOffScreenPicture) {
    CActiveXUI* control = HostTestControl();
    Window().Repaint();
    Wui::CActiveXCtrl* site = control->GetSite();
    ASSERT_NE(site, nullptr);
    EXPECT_TRUE(site->IsWindowless());
    EXPECT_TRUE(site->IsInPlaceActive());
    EXPECT_EQ(control->GetHostWindow(), Window().Handle());
    EXPECT_TRUE(ActiveXTest::ChildrenOfClass(Window().Handle(), L"ActiveXWnd").empty());
    EXPECT_TRUE(Logged(L"Draw 40,30,200,130")) << LogText();
    const uint32_t color = 0x2080E0;  // the module's RGB(0x20, 0x80, 0xE0)
    EXPECT_EQ(Window().Rgb(41, 31), color);
    EXPECT_EQ(Window().Rgb(199, 129), color);
    EXPECT_NE(Window().Rgb(39, 31), color);
    EXPECT_NE(Window().Rgb(200, 129), color);
    HDC dc = reinterpret_cast<HDC>(1);
    EXPECT_EQ(site->GetDC(nullptr, 0, &dc), S_FALSE);
    EXPECT_EQ(dc, nullptr);
}

// The window context of a windowless object has the control's place in
// the window (the rectangles are never left as the caller passed them).
TEST_F(ActiveXHost, GetWindowContextFillsBothRectangles) {
    struct Case {
        bool windowless;
        const wchar_t* rects;
    };
    const Case cases[] = {
        {true, L"pos=40,30,200,130 clip=40,30,200,130"},
        {false, L"pos=0,0,160,100 clip=0,0,160,100"},
    };
    for (const Case& c : cases) {
        TestControl::Settings settings;
        settings.windowless = c.windowless;
        Configure(settings);
        CActiveXUI* control = HostTestControl();
        const std::vector<std::wstring> lines = ActiveXTest::LogLines();
        const int at = FirstLogged(L"GetWindowContext");
        ASSERT_GE(at, 0);
        const std::wstring& line = lines[static_cast<size_t>(at)];
        EXPECT_NE(line.find(c.rects), std::wstring::npos) << line;
        EXPECT_NE(line.find(L"entries=1"), std::wstring::npos) << line;
        wchar_t frame[32];
        swprintf(frame, 32, L"frame=%p", static_cast<void*>(Window().Handle()));
        EXPECT_NE(line.find(frame), std::wstring::npos) << line;
        Remove(control);
    }
}

TEST_F(ActiveXHost, AWindowedObjectLivesInAChildWindowOverTheControl) {
    ConfigureWindowed();
    CActiveXUI* control = HostTestControl();
    HWND host = control->GetHostWindow();
    ASSERT_TRUE(IsWindow(host));
    EXPECT_EQ(ActiveXTest::ClassOf(host), L"ActiveXWnd");
    EXPECT_EQ(GetParent(host), Window().Handle());
    EXPECT_FALSE(control->GetSite()->IsWindowless());
    RECT place{};
    Window().Manager().GetWindowRectInClient(place, host);
    EXPECT_EQ(place.left, 40);
    EXPECT_EQ(place.top, 30);
    EXPECT_EQ(place.right, 200);
    EXPECT_EQ(place.bottom, 130);
    // The object's rectangles start at the window's origin.
    EXPECT_TRUE(Logged(L"SetObjectRects 0,0,160,100")) << LogText();
    EXPECT_FALSE(Logged(L"SetObjectRects 40,30,200,130")) << LogText();
    EXPECT_EQ(ActiveXTest::ChildrenOfClass(host, L"QelixTestControlWindow").size(), 1u);

    control->SetPos(RECT{50, 40, 150, 90});
    Window().Manager().GetWindowRectInClient(place, host);
    EXPECT_EQ(place.left, 50);
    EXPECT_EQ(place.right, 150);
    EXPECT_TRUE(Logged(L"SetObjectRects 0,0,100,50")) << LogText();

    control->SetVisible(false);
    EXPECT_FALSE(IsWindowVisible(host));
    control->SetVisible(true);
    EXPECT_TRUE(IsWindowVisible(host));

    // The window prints what the object draws.
    EXPECT_EQ(ActiveXTest::PrintedPixel(host, 50, 25), RGB(0x20, 0x80, 0xE0));
}

// The system caret does not show in a layered window: the object's window
// draws the caret of the focused window into its printed picture, and the
// caret blinks with the window's timer.
TEST_F(ActiveXHost, ALayeredWindowGetsTheCaretDrawnIntoTheObjectsPicture) {
    TestControl::Settings settings;
    settings.windowless = false;
    settings.color = RGB(0xFF, 0xFF, 0xFF);
    Configure(settings);
    Window().Manager().SetLayered(true);
    ASSERT_TRUE(Window().Manager().IsLayered());
    CActiveXUI* control = HostTestControl();
    HWND host = control->GetHostWindow();
    Wui::CActiveXWnd* window = control->GetSite()->GetWindowObject();
    ASSERT_NE(window, nullptr);
    const auto inner = ActiveXTest::ChildrenOfClass(host, L"QelixTestControlWindow");
    ASSERT_EQ(inner.size(), 1u);
    ASSERT_TRUE(CreateCaret(inner[0], nullptr, 1, 12));
    SetCaretPos(30, 20);

    const auto printedAt = [host](int x, int y) { return ActiveXTest::PrintedPixel(host, x, y); };
    EXPECT_FALSE(window->IsCaretShown());
    EXPECT_EQ(printedAt(30, 25), RGB(0xFF, 0xFF, 0xFF));
    SendMessageW(host, WM_TIMER, 6553, 0);
    EXPECT_TRUE(window->IsCaretShown());
    EXPECT_EQ(printedAt(30, 25), RGB(0, 0, 0));
    EXPECT_EQ(printedAt(31, 25), RGB(0xFF, 0xFF, 0xFF));
    SendMessageW(host, WM_TIMER, 6553, 0);
    EXPECT_EQ(printedAt(30, 25), RGB(0xFF, 0xFF, 0xFF));
    DestroyCaret();
}

// Focus on the object's window makes the object UI-active; a click
// activates it unless it never takes the UI; the wheel ends there.
TEST_F(ActiveXHost, TheHostWindowActivatesItsObject) {
    for (const DWORD misc : {0ul, static_cast<unsigned long>(OLEMISC_NOUIACTIVATE)}) {
        TestControl::Settings settings;
        settings.windowless = false;
        settings.miscStatus = misc;
        Configure(settings);
        CActiveXUI* control = HostTestControl();
        HWND host = control->GetHostWindow();
        TestControlClearLog();
        SendMessageW(host, WM_SETFOCUS, 0, 0);
        EXPECT_TRUE(control->GetSite()->IsFocused());
        EXPECT_TRUE(Logged(L"DoVerb -4")) << LogText();
        EXPECT_TRUE(control->GetSite()->IsUIActive());
        SendMessageW(host, WM_KILLFOCUS, 0, 0);
        EXPECT_FALSE(control->GetSite()->IsFocused());
        const LRESULT answer = SendMessageW(host, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(Window().Handle()),
                                            MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        EXPECT_EQ(answer != 0, misc == 0) << misc;
        EXPECT_EQ(SendMessageW(host, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0), 0);
        Remove(control);
    }
}

TEST_F(ActiveXHost, AnObjectWithoutTheWindowlessInterfaceGetsAWindow) {
    TestControl::Settings settings;
    settings.refuseWindowless = true;
    Configure(settings);
    CActiveXUI* control = HostTestControl();
    ASSERT_NE(control->GetSite(), nullptr);
    EXPECT_FALSE(control->GetSite()->IsWindowless());
    EXPECT_TRUE(control->GetSite()->IsInPlaceActive());
    EXPECT_EQ(ActiveXTest::ClassOf(control->GetHostWindow()), L"ActiveXWnd");
}

// Deactivation ends the window and the filter and gives back the running
// lock; the object can be activated again, in a new live window.
TEST_F(ActiveXHost, DeactivationAndReactivation) {
    for (const bool windowless : {true, false}) {
        TestControl::Settings settings;
        settings.windowless = windowless;
        Configure(settings);
        CActiveXUI* control = HostTestControl();
        HWND first = control->GetHostWindow();
        EXPECT_TRUE(Logged(L"LockRunning 1 (1)")) << LogText();

        auto inPlace = Hosted<IOleInPlaceObject>(control, Wui::kIidOleInPlaceObject);
        ASSERT_TRUE(inPlace);
        inPlace->InPlaceDeactivate();
        EXPECT_FALSE(control->GetSite()->IsInPlaceActive());
        EXPECT_EQ(control->GetHostWindow(), nullptr);
        EXPECT_EQ(control->GetSite()->GetWindowObject(), nullptr);
        EXPECT_TRUE(Logged(L"LockRunning 0 (0)")) << LogText();
        if (!windowless) {
            EXPECT_FALSE(IsWindow(first));
        }
        TestControlClearLog();
        Window().Mouse(WM_MOUSEMOVE, 50, 40);
        EXPECT_EQ(CountLogged(L"Message"), 0) << L"the filter goes with the activation";

        auto object = Hosted<IOleObject>(control, Wui::kIidOleObject);
        Wui::UIComPtr<IOleClientSite> clientSite;
        object->GetClientSite(clientSite.Receive());
        RECT pos = control->GetPos();
        EXPECT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, clientSite.Get(), 0, Window().Handle(), &pos),
                  S_OK);
        EXPECT_TRUE(control->GetSite()->IsInPlaceActive());
        EXPECT_FALSE(Logged(L"CreateWindow failed")) << LogText();
        EXPECT_TRUE(IsWindow(control->GetHostWindow()));
        Window().Mouse(WM_MOUSEMOVE, 50, 40);
        EXPECT_EQ(CountLogged(L"Message 0x0200"), windowless ? 1 : 0) << LogText();
        inPlace.Reset();
        object.Reset();
        clientSite.Reset();
        Remove(control);
        EXPECT_EQ(Alive(), 0) << LogText();
    }
}

// Releasing the control deactivates and closes the object and drops its
// site, the object's site first.
TEST_F(ActiveXHost, ReleasingClosesTheObject) {
    CActiveXUI* control = HostTestControl();
    TestControlClearLog();
    control->ReleaseHostedObject();
    EXPECT_EQ(control->GetSite(), nullptr);
    EXPECT_EQ(control->GetHostWindow(), nullptr);
    EXPECT_LT(FirstLogged(L"SetSite null"), FirstLogged(L"Close 1")) << LogText();
    EXPECT_LT(FirstLogged(L"Close 1"), FirstLogged(L"SetClientSite null")) << LogText();
    EXPECT_TRUE(Logged(L"InPlaceDeactivate")) << LogText();
    EXPECT_TRUE(Logged(L"LockRunning 0 (0)")) << LogText();
    EXPECT_EQ(Alive(), 0) << LogText();
}

// An object kept open is released without being closed; one that keeps
// only its client site is still deactivated: by the site's last release.
TEST_F(ActiveXHost, TheSitesLastReleaseDeactivatesAnObjectStillInPlace) {
    for (const bool windowless : {true, false}) {
        TestControl::Settings settings;
        settings.windowless = windowless;
        settings.dropsInPlaceSite = true;
        Configure(settings);
        CActiveXUI* control = HostTestControl();
        control->SetObjectKeptOpen(true);
        HWND host = control->GetHostWindow();
        TestControlClearLog();
        control->ReleaseHostedObject();
        EXPECT_FALSE(Logged(L"Close 1")) << LogText();
        EXPECT_TRUE(Logged(L"InPlaceDeactivate")) << LogText();
        EXPECT_FALSE(Logged(L"Deleted while active")) << LogText();
        EXPECT_EQ(Alive(), 0) << LogText();
        if (!windowless) {
            EXPECT_FALSE(IsWindow(host));
        }
        Remove(control);
    }
}

// A window that ends with its parent leaves no dead window behind.
TEST_F(ActiveXHost, AHostWindowEndedFromOutsideIsMadeAgain) {
    ConfigureWindowed();
    CActiveXUI* control = HostTestControl();
    HWND first = control->GetHostWindow();
    DestroyWindow(first);
    EXPECT_EQ(control->GetHostWindow(), nullptr);
    HWND window = nullptr;
    EXPECT_EQ(control->GetSite()->GetWindow(&window), S_OK);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(control->GetHostWindow(), window);
}

// The window's messages for a windowless object: mouse messages in its hit
// area (or while it holds the capture), key messages while the control has
// the focus, nothing while it is hidden.
class WindowlessInput : public ActiveXTest::ActiveXFixture {
protected:
    void SetUp() override {
        ActiveXFixture::SetUp();
        TestControl::Settings settings;
        settings.hitArea = RECT{0, 0, 60, 50};  // (40, 30) to (100, 80) in the window
        Configure(settings);
        control = HostTestControl();
        TestControlClearLog();
    }
    void TearDown() override {
        QelixTest::ParkCursor();
        ActiveXFixture::TearDown();
    }
    int Seen(UINT message) {
        wchar_t line[32];
        swprintf(line, 32, L"Message 0x%04X", message);
        return CountLogged(line);
    }

    CActiveXUI* control = nullptr;
};

TEST_F(WindowlessInput, MouseMessagesInTheHitAreaReachTheObjectAndEndThere) {
    struct Case {
        int x;
        int y;
        bool reaches;
    };
    const Case cases[] = {
        {41, 31, true},
        {99, 79, true},
        {100, 60, false},  // in the control, out of the hit area
        {150, 100, false},
        {10, 10, false},   // out of the control
    };
    for (const Case& c : cases) {
        TestControlClearLog();
        Window().Mouse(WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
        EXPECT_EQ(Seen(WM_LBUTTONDOWN), c.reaches ? 1 : 0) << c.x << L"," << c.y;
        Window().Mouse(WM_LBUTTONUP, c.x, c.y);
    }
    // A message the object takes never reaches the manager's controls.
    Window().Mouse(WM_LBUTTONDOWN, 50, 40, MK_LBUTTON);
    EXPECT_NE(Window().Manager().GetFocusControl(), control);
    Window().Mouse(WM_LBUTTONUP, 50, 40);
}

TEST_F(WindowlessInput, TheCaptureBringsMouseMessagesFromAnywhere) {
    ASSERT_EQ(control->GetSite()->SetCapture(TRUE), S_OK);
    EXPECT_EQ(control->GetSite()->GetCapture(), S_OK);
    EXPECT_EQ(GetCapture(), Window().Handle());
    Window().Mouse(WM_MOUSEMOVE, 10, 10);
    EXPECT_EQ(Seen(WM_MOUSEMOVE), 1);
    control->GetSite()->SetCapture(FALSE);
    EXPECT_EQ(control->GetSite()->GetCapture(), S_FALSE);
    Window().Mouse(WM_MOUSEMOVE, 10, 10);
    EXPECT_EQ(Seen(WM_MOUSEMOVE), 1);
}

TEST_F(WindowlessInput, AControlThatTakesNoMouseInputPassesItOn) {
    control->SetMouseEnabled(false);
    Window().Mouse(WM_MOUSEMOVE, 50, 40);
    EXPECT_EQ(Seen(WM_MOUSEMOVE), 0);
}

// WM_SETCURSOR carries no point: the hit test uses where the pointer is.
TEST_F(WindowlessInput, TheCursorIsAskedWhereThePointerIs) {
    POINT screen{50, 40};
    ClientToScreen(Window().Handle(), &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageW(Window().Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Window().Handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(Seen(WM_SETCURSOR), 1) << LogText();

    POINT outside{150, 100};
    ClientToScreen(Window().Handle(), &outside);
    SetCursorPos(outside.x, outside.y);
    SendMessageW(Window().Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Window().Handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(Seen(WM_SETCURSOR), 1) << LogText();
}

// The wheel's point is on the screen: it is hit-tested in the client area.
TEST_F(WindowlessInput, TheWheelIsHitTestedAtItsClientPoint) {
    // Read as a client point, the screen point would miss the hit area.
    POINT screen{95, 75};
    ClientToScreen(Window().Handle(), &screen);
    const RECT hitArea{40, 30, 100, 80};
    ASSERT_FALSE(PtInRect(&hitArea, screen));
    Window().Wheel(95, 75, true);
    EXPECT_EQ(Seen(WM_MOUSEWHEEL), 1) << LogText();
    Window().Wheel(150, 100, true);
    EXPECT_EQ(Seen(WM_MOUSEWHEEL), 1) << LogText();
}

TEST_F(WindowlessInput, KeysReachTheObjectOnlyWhileTheControlHasTheFocus) {
    Window().Key(VK_RIGHT);
    EXPECT_EQ(Seen(WM_KEYDOWN), 0);
    ASSERT_EQ(control->GetSite()->SetFocus(TRUE), S_OK);
    EXPECT_TRUE(control->IsFocused());
    EXPECT_EQ(control->GetSite()->GetFocus(), S_OK);
    Window().Key(VK_RIGHT);
    EXPECT_EQ(Seen(WM_KEYDOWN), 1);
}

TEST_F(WindowlessInput, AHiddenObjectTakesNoInput) {
    control->GetSite()->SetFocus(TRUE);
    control->SetVisible(false);
    Window().Mouse(WM_LBUTTONDOWN, 50, 40, MK_LBUTTON);
    Window().Mouse(WM_LBUTTONUP, 50, 40);
    Window().Key(VK_RIGHT);
    EXPECT_EQ(CountLogged(L"Message"), 0) << LogText();
}

// What the object does not take goes on to the window's controls.
TEST_F(WindowlessInput, AMessageTheObjectRefusesGoesOn) {
    Remove(control);
    TestControl::Settings settings;
    settings.messageAnswer = S_FALSE;
    Configure(settings);
    control = HostTestControl();
    TestControlClearLog();
    Window().Mouse(WM_LBUTTONDOWN, 50, 40, MK_LBUTTON);
    EXPECT_EQ(Seen(WM_LBUTTONDOWN), 1);
    Window().Mouse(WM_LBUTTONUP, 50, 40);
    EXPECT_EQ(Window().Manager().GetFocusControl(), control);
}

}  // namespace
