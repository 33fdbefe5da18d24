// The site objects the host gives its object: the client site's answers,
// the in-place frame, the container's enumerator, and what is left of
// them once the control has let go.
#include <gtest/gtest.h>
#include <windows.h>

#include "framework/extra/UIActiveX.h"
#include "framework/extra/UIActiveXGuids.h"
#include "framework/extra/UIActiveXSite.h"
#include "tests/framework/activex/ActiveXKit.h"

namespace {

using ActiveXTest::CountLogged;
using ActiveXTest::Logged;
using ActiveXTest::LogText;
using Wui::CActiveXCtrl;
using Wui::CActiveXUI;
using Wui::UIComPtr;

// The fixture's TearDown adds a check to all tests here: a reference left on an object of the
// module shows up as a live object.
class ActiveXSite : public ActiveXTest::ActiveXFixture {};

// An object that counts its references and notes when they ran out.
class CountedUnknown : public IUnknown {
public:
    // Identity is the one interface answered. A refused id still clears the out pointer, and a
    // granted one carries a reference the caller must release.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        *object = IsEqualIID(id, Wui::kIidUnknown) ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++count; }
    // Reaching zero sets a flag and deletes nothing, because the test keeps the object on its
    // stack and reads both fields afterwards. The count starts at 1 for the test's own reference.
    ULONG STDMETHODCALLTYPE Release() override {
        if (--count == 0) ranOut = true;
        return count;
    }
    ULONG count = 1;
    bool ranOut = false;
};

TEST_F(ActiveXSite, QueryInterfaceAnswersTheSitesInterfaces) {
    CActiveXCtrl* site = HostTestControl()->GetSite();
    ASSERT_NE(site, nullptr);
    struct Case {
        const IID* id;
        bool known;
    };
    const Case cases[] = {
        {&Wui::kIidUnknown, true},
        {&Wui::kIidOleWindow, true},
        {&Wui::kIidOleInPlaceSite, true},
        {&Wui::kIidOleInPlaceSiteEx, true},
        {&Wui::kIidOleInPlaceSiteWindowless, true},
        {&Wui::kIidOleClientSite, true},
        {&Wui::kIidOleControlSite, true},
        {&Wui::kIidObjectWithSite, true},
        {&Wui::kIidOleContainer, true},
        {&Wui::kIidDispatch, false},
        {&Wui::kIidOleInPlaceFrame, false},
    };
    // The site inherits IUnknown through several interfaces, so the cast picks one of those bases;
    // the same cast is used for later counts to keep them comparable.
    const ULONG before = ActiveXTest::CountOf(static_cast<IOleClientSite*>(site));
    for (const Case& c : cases) {
        // Starting from a non-null value shows that a refused query really writes null instead of
        // leaving the pointer alone.
        void* answer = reinterpret_cast<void*>(1);
        EXPECT_EQ(site->QueryInterface(*c.id, &answer), c.known ? S_OK : E_NOINTERFACE);
        EXPECT_EQ(answer != nullptr, c.known);
        if (answer != nullptr) {
            // A granted query must add exactly one reference. It is released right after, so the
            // next case starts from the same count again.
            EXPECT_EQ(ActiveXTest::CountOf(static_cast<IOleClientSite*>(site)), before + 1);
            static_cast<IUnknown*>(answer)->Release();
        }
    }
    EXPECT_EQ(ActiveXTest::CountOf(static_cast<IOleClientSite*>(site)), before);
}

// Without a site of its own the container is the site's; it lists the one
// object once, then nothing until it starts again.
TEST_F(ActiveXSite, TheContainerListsTheHostedObjectOnce) {
    CActiveXUI* control = HostTestControl();
    CActiveXCtrl* site = control->GetSite();
    EXPECT_EQ(site->GetContainer(nullptr), E_POINTER);
    UIComPtr<IOleContainer> container;
    ASSERT_EQ(site->GetContainer(container.Receive()), S_OK);
    // Both sides are cast to the IOleContainer base before their addresses are compared, since
    // other bases of the same site may lie at other addresses.
    EXPECT_EQ(static_cast<void*>(container.Get()), static_cast<void*>(static_cast<IOleContainer*>(site)));
    container->LockContainer(TRUE);
    EXPECT_TRUE(site->IsLocked());
    container->LockContainer(FALSE);

    UIComPtr<IEnumUnknown> objects;
    ASSERT_EQ(container->EnumObjects(OLECONTF_EMBEDDINGS, objects.Receive()), S_OK);
    auto hosted = Hosted<IUnknown>(control, Wui::kIidUnknown);
    IUnknown* found[2] = {};
    // The odd starting value makes sure the 1 read below was written by Next.
    ULONG fetched = 7;
    // Two are asked for and one comes back, with S_OK and a count of 1. The enumerator is then at
    // its end, so the next call gives S_FALSE and 0.
    ASSERT_EQ(objects->Next(2, found, &fetched), S_OK);
    EXPECT_EQ(fetched, 1u);
    UIComPtr<IUnknown> first(found[0]);
    // COM guarantees a stable pointer just for IUnknown, so both sides are queried for it before
    // they are compared.
    EXPECT_EQ(first.Query<IUnknown>(Wui::kIidUnknown).Get(), hosted.Get());
    EXPECT_EQ(objects->Next(1, found, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(objects->Reset(), S_OK);
    // The fetched count may be null when a single object is asked for. The object arrives with a
    // reference, which is given back by hand.
    ASSERT_EQ(objects->Next(1, found, nullptr), S_OK);
    found[0]->Release();
    IEnumUnknown* copy = reinterpret_cast<IEnumUnknown*>(1);
    EXPECT_EQ(objects->Clone(&copy), E_NOTIMPL);
    EXPECT_EQ(copy, nullptr);
}

// A new site is held before the old one goes: setting the same one again
// never lets it run out.
TEST_F(ActiveXSite, SetSiteHoldsTheNewSiteBeforeLettingGoOfTheOld) {
    CActiveXCtrl* site = HostTestControl()->GetSite();
    CountedUnknown outer;
    // The count goes 1 to 2 here and back to 1 when the test drops its own reference, leaving the
    // site as sole holder. Setting the same object again must go 1, 2, 1; releasing first would
    // touch 0 and set ranOut.
    site->SetSite(&outer);
    outer.Release();
    site->SetSite(&outer);
    EXPECT_FALSE(outer.ranOut);
    EXPECT_EQ(outer.count, 1u);
    UIComPtr<IUnknown> held;
    EXPECT_EQ(site->GetSite(Wui::kIidUnknown, held.ReceiveVoid()), S_OK);
    EXPECT_EQ(held.Get(), &outer);
    // The test's reference has to go first, or clearing the site would take the count from 2 to 1
    // and ranOut would stay false.
    held.Reset();
    site->SetSite(nullptr);
    EXPECT_TRUE(outer.ranOut);
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(site->GetSite(Wui::kIidUnknown, &none), E_FAIL);
    EXPECT_EQ(none, nullptr);
}

// ShowObject puts a windowless object into the window's next paint; a
// windowed one draws at once in its window, from the window's origin.
TEST_F(ActiveXSite, ShowObjectRedrawsTheObjectWhereItLives) {
    CActiveXUI* windowless = HostTestControl();
    Window().Repaint();
    // Validating the window empties its update region, so what is found after ShowObject was added
    // by that call.
    ValidateRect(Window().Handle(), nullptr);
    TestControlClearLog();
    ASSERT_EQ(windowless->GetSite()->ShowObject(), S_OK);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(Window().Handle(), &update, FALSE));
    // The bounds are those of kPlace. The comparisons allow a larger region, as long as it covers
    // the whole control.
    EXPECT_LE(update.left, 40);
    EXPECT_LE(update.top, 30);
    EXPECT_GE(update.right, 200);
    EXPECT_GE(update.bottom, 130);
    EXPECT_EQ(CountLogged(L"Draw"), 0) << L"nothing is drawn past the off-screen picture";
    Remove(windowless);

    // The settings must be in force before the host is made, because the object goes in place
    // while it is being hosted.
    ConfigureWindowed();
    CActiveXUI* windowed = HostTestControl();
    TestControlClearLog();
    ASSERT_EQ(windowed->GetSite()->ShowObject(), S_OK);
    // The size comes from kPlace: 200 - 40 = 160 wide and 130 - 30 = 100 high, at 0,0 because the
    // object has a window to itself.
    EXPECT_TRUE(Logged(L"Draw 0,0,160,100")) << LogText();
}

TEST_F(ActiveXSite, AWindowedSiteGivesDevicesAndRepaintsItsWindow) {
    ConfigureWindowed();
    CActiveXUI* control = HostTestControl();
    CActiveXCtrl* site = control->GetSite();
    EXPECT_EQ(site->GetDC(nullptr, 0, nullptr), E_POINTER);
    HDC dc = nullptr;
    ASSERT_EQ(site->GetDC(nullptr, OLEDC_PAINTBKGND, &dc), S_OK);
    EXPECT_NE(dc, nullptr);
    EXPECT_EQ(site->ReleaseDC(dc), S_OK);
    EXPECT_EQ(site->InvalidateRect(nullptr, FALSE), S_OK);
    // The non-zero start shows that the site writes the result itself.
    LRESULT result = 7;
    EXPECT_EQ(site->OnDefWindowMessage(WM_NULL, 0, 0, &result), S_OK);
    EXPECT_EQ(result, 0);
    IDispatch* extended = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(site->GetExtendedControl(&extended), E_NOINTERFACE);
    EXPECT_EQ(extended, nullptr);

    auto inPlace = Hosted<IOleInPlaceObject>(control, Wui::kIidOleInPlaceObject);
    // The control still owns the site after this, but the object is no longer in place, so repaint
    // requests fail with E_FAIL. A site that has lost its control answers E_UNEXPECTED instead.
    inPlace->InPlaceDeactivate();
    EXPECT_EQ(site->InvalidateRect(nullptr, FALSE), E_FAIL);
    EXPECT_EQ(site->InvalidateRgn(nullptr, FALSE), E_FAIL);
}

// One accelerator table for the life of the site, gone with it.
TEST_F(ActiveXSite, TheAcceleratorTableLivesAsLongAsTheSite) {
    CActiveXUI* control = HostTestControl();
    CActiveXCtrl* site = control->GetSite();
    HACCEL tables[2] = {};
    // Two rounds ask for the context anew; a table made per call would show up as two different
    // handles.
    for (HACCEL& table : tables) {
        IOleInPlaceFrame* frame = nullptr;
        IOleInPlaceUIWindow* document = reinterpret_cast<IOleInPlaceUIWindow*>(1);
        RECT pos{};
        RECT clip{};
        OLEINPLACEFRAMEINFO info{};
        ASSERT_EQ(site->GetWindowContext(&frame, &document, &pos, &clip, &info), S_OK);
        EXPECT_EQ(document, nullptr);
        EXPECT_EQ(info.cAccelEntries, 1u);
        EXPECT_EQ(info.hwndFrame, Window().Handle());
        table = info.haccel;
        // GetWindowContext hands out the frame with a reference, which each round gives back.
        frame->Release();
    }
    EXPECT_EQ(tables[0], tables[1]);
    EXPECT_EQ(tables[0], site->GetAcceleratorTable());
    // With a null buffer the call returns the number of entries, here 1. After the control is
    // removed the same call returns 0, which shows that the handle was destroyed.
    EXPECT_EQ(CopyAcceleratorTableW(tables[0], nullptr, 0), 1);
    EXPECT_EQ(site->GetWindowContext(nullptr, nullptr, nullptr, nullptr, nullptr), E_POINTER);
    Remove(control);
    EXPECT_EQ(CopyAcceleratorTableW(tables[0], nullptr, 0), 0);
}

TEST_F(ActiveXSite, TheFrameAnswersForTheWindow) {
    CActiveXUI* control = HostTestControl();
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    RECT pos{};
    RECT clip{};
    // The frame info may be null, unlike the case above where all the pointers are.
    ASSERT_EQ(control->GetSite()->GetWindowContext(&frame, &document, &pos, &clip, nullptr), S_OK);
    UIComPtr<IOleInPlaceFrame> held(frame);
    for (const IID* id : {&Wui::kIidUnknown, &Wui::kIidOleWindow, &Wui::kIidOleInPlaceUIWindow,
                          &Wui::kIidOleInPlaceFrame}) {
        void* answer = nullptr;
        EXPECT_EQ(held->QueryInterface(*id, &answer), S_OK);
        static_cast<IUnknown*>(answer)->Release();
    }
    void* none = reinterpret_cast<void*>(1);
    // Frame and site are separate COM objects: the frame refuses the client site's interface, just
    // as the site refuses the frame's.
    EXPECT_EQ(held->QueryInterface(Wui::kIidOleClientSite, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    HWND window = nullptr;
    EXPECT_EQ(held->GetWindow(&window), S_OK);
    EXPECT_EQ(window, Window().Handle());
    EXPECT_EQ(held->RequestBorderSpace(nullptr), INPLACE_E_NOTOOLSPACE);
    EXPECT_EQ(held->TranslateAccelerator(nullptr, 0), S_FALSE);
    auto active = Hosted<IOleInPlaceActiveObject>(control, Wui::kIidOleInPlaceActiveObject);
    EXPECT_EQ(held->SetActiveObject(active.Get(), L"object"), S_OK);
    // Setting the same active object twice and then null covers replacing it with itself and
    // clearing it. A reference the frame failed to give back would keep the object alive and fail
    // the count in TearDown.
    EXPECT_EQ(held->SetActiveObject(active.Get(), L"object"), S_OK);
    EXPECT_EQ(held->SetActiveObject(nullptr, nullptr), S_OK);
}

// A site whose control let go while its object stayed in place answers
// E_UNEXPECTED, as do its frames, and its window does nothing on its
// behalf; the object can still deactivate, which ends the window.
TEST_F(ActiveXSite, ASiteWithoutItsControlAnswersNothing) {
    ConfigureWindowed();
    CActiveXUI* control = HostTestControl();
    // This lets the object stay in place when the control releases it, so its host window is still
    // there below.
    control->SetObjectKeptOpen(true);
    auto object = Hosted<IOleObject>(control, Wui::kIidOleObject);
    CActiveXCtrl* site = control->GetSite();
    // The control is about to drop the site, so the test needs a reference of its own to go on
    // calling it. The Release at the end matches it.
    site->AddRef();
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    RECT pos{};
    RECT clip{};
    ASSERT_EQ(site->GetWindowContext(&frame, &document, &pos, &clip, nullptr), S_OK);
    UIComPtr<IOleInPlaceFrame> keptFrame(frame);
    // The handle is read while the control still has its window to report.
    HWND host = control->GetHostWindow();
    control->ReleaseHostedObject();
    ASSERT_TRUE(IsWindow(host));
    ASSERT_EQ(site->GetOwner(), nullptr);

    // Clearing the log here means that a DoVerb or Draw line found below can come just from the
    // messages sent next.
    TestControlClearLog();
    SendMessageW(host, WM_SETFOCUS, 0, 0);
    SendMessageW(host, WM_MOUSEACTIVATE, 0, 0);
    SendMessageW(host, WM_TIMER, 6553, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    SendMessageW(host, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    DeleteDC(dc);
    EXPECT_EQ(CountLogged(L"DoVerb"), 0) << LogText();
    EXPECT_EQ(CountLogged(L"Draw"), 0) << LogText();

    HWND window = nullptr;
    HDC deviceContext = nullptr;
    LRESULT result = 0;
    IEnumUnknown* objects = nullptr;
    IDispatch* extended = nullptr;
    EXPECT_EQ(site->GetWindow(&window), E_UNEXPECTED);
    EXPECT_EQ(site->ShowObject(), E_UNEXPECTED);
    EXPECT_EQ(site->GetCapture(), E_UNEXPECTED);
    EXPECT_EQ(site->SetCapture(TRUE), E_UNEXPECTED);
    EXPECT_EQ(site->GetFocus(), E_UNEXPECTED);
    EXPECT_EQ(site->SetFocus(TRUE), E_UNEXPECTED);
    EXPECT_EQ(site->GetDC(nullptr, 0, &deviceContext), E_UNEXPECTED);
    EXPECT_EQ(site->InvalidateRect(nullptr, FALSE), E_UNEXPECTED);
    EXPECT_EQ(site->OnDefWindowMessage(WM_NULL, 0, 0, &result), E_UNEXPECTED);
    EXPECT_EQ(site->EnumObjects(OLECONTF_EMBEDDINGS, &objects), E_UNEXPECTED);
    EXPECT_EQ(site->GetExtendedControl(&extended), E_UNEXPECTED);
    WINBOOL noRedraw = TRUE;
    EXPECT_EQ(site->OnInPlaceActivateEx(&noRedraw, 0), E_UNEXPECTED);
    // Unlike the calls around it, this one needs no control and still agrees.
    EXPECT_EQ(site->CanInPlaceActivate(), S_OK);
    // A frame kept past the control has no window to give either.
    EXPECT_EQ(keptFrame->GetWindow(&window), E_UNEXPECTED);
    keptFrame.Reset();

    // The object is still in place until now; closing it deactivates it and takes the host window
    // with it. The site is released after that, so it is there for the whole shutdown.
    object->Close(OLECLOSE_NOSAVE);
    EXPECT_FALSE(IsWindow(host));
    site->Release();
}

}  // namespace
