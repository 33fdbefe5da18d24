// The Flash control: the real player is not installed here, so only the
// failure path runs against its class; the test module's stand-in player
// takes the events connection.
#include <gtest/gtest.h>
#include <windows.h>

#include "framework/extra/UIActiveXGuids.h"
#include "framework/extra/UIFlash.h"
#include "tests/framework/activex/ActiveXKit.h"

namespace {

using ActiveXTest::CountLogged;
using ActiveXTest::CountOf;
using ActiveXTest::Logged;
using ActiveXTest::LogText;
using Wui::CFlashUI;

class Flash : public ActiveXTest::ActiveXFixture {
protected:
    ULONG Count(CFlashUI* flash) { return CountOf(static_cast<IDispatch*>(flash)); }
};

TEST_F(Flash, WithoutAPlayerNothingIsMadeAndNothingShows) {
    auto* flash = new CFlashUI();
    flash->SetBackgroundColor(0xFF336699);
    EXPECT_TRUE(IsEqualCLSID(flash->GetClassId(), Wui::kClsidFlashPlayer));
    Host(flash);
    Window().Repaint();
    EXPECT_TRUE(flash->IsCreated());
    EXPECT_EQ(flash->GetPlayer(), nullptr);
    EXPECT_EQ(flash->GetSite(), nullptr);
    EXPECT_EQ(flash->GetHostWindow(), nullptr);
    EXPECT_EQ(flash->ConnectEvents(true), S_FALSE);
    MSG key{Window().Handle(), WM_KEYDOWN, VK_TAB, 0};
    EXPECT_EQ(flash->TranslateAccelerator(&key), E_NOTIMPL);
    // The host paints nothing of its own, not even its background.
    EXPECT_EQ(Window().Rgb(100, 80), Window().Rgb(5, 5));
    EXPECT_EQ(flash->GetInterfaceByName(L"FLASH"), flash);
}

TEST_F(Flash, TheStandInPlayerTakesTheEventReceiverUntilRelease) {
    auto* flash = new CFlashUI();
    flash->SetAttribute(L"modulename", TestControl::kModuleName);
    Host(flash);
    ASSERT_NE(flash->GetPlayer(), nullptr);
    // The player asks the receiver for the events' own interface.
    EXPECT_TRUE(Logged(L"Advise events")) << LogText();
    EXPECT_EQ(Count(flash), 1u);
    DISPPARAMS none{};
    EXPECT_EQ(flash->Invoke(1958, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);

    // The release ends with the host's: the object and its site go now,
    // not when the control does.
    TestControlClearLog();
    flash->ReleaseHostedObject();
    EXPECT_TRUE(Logged(L"Unadvise")) << LogText();
    EXPECT_TRUE(Logged(L"Close 1")) << LogText();
    EXPECT_EQ(flash->GetPlayer(), nullptr);
    EXPECT_EQ(Count(flash), 0u);
    EXPECT_EQ(Alive(), 0) << LogText();
    Remove(flash);
}

TEST_F(Flash, TheReceiverAnswersOnlyItsInterfaces) {
    CFlashUI flash;
    for (const IID* id : {&Wui::kIidUnknown, &Wui::kIidDispatch, &Wui::kIidShockwaveFlashEvents}) {
        void* answer = nullptr;
        EXPECT_EQ(flash.QueryInterface(*id, &answer), S_OK);
        EXPECT_EQ(answer, static_cast<IDispatch*>(&flash));
        static_cast<IUnknown*>(answer)->Release();
    }
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(flash.QueryInterface(Wui::kIidOleObject, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(Count(&flash), 0u);
}

// With delayed creation switched off, the player is made as soon as the
// control, already in a window, is told so: before it has a position.
TEST_F(Flash, SwitchingDelayedCreationOffMakesThePlayerAtOnce) {
    Host(new Wui::CControlUI(), RECT{0, 0, 10, 10});
    auto* flash = new CFlashUI();
    Window().Root()->Add(flash);
    flash->SetAttribute(L"modulename", TestControl::kModuleName);
    EXPECT_EQ(CountLogged(L"CreateInstance"), 0);
    flash->SetAttribute(L"delaycreate", L"false");
    EXPECT_EQ(CountLogged(L"CreateInstance ok"), 1) << LogText();
    EXPECT_NE(flash->GetPlayer(), nullptr);
}

}  // namespace
