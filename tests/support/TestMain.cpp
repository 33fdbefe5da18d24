// The main of every test executable: COM and GDI+ are started once for the
// whole run (GDI+ not in a child run, see ChildRun.h), modal system dialogs
// fail the test instead of waiting, and layouts can name every framework
// control class.
#include <gtest/gtest.h>
#include <objbase.h>
#include <gdiplus.h>

#include "framework/factory/UIControlClasses.h"
#include "tests/support/ChildRun.h"
#include "tests/support/ScriptedDialogs.h"

int wmain(int argc, wchar_t** argv) {
    testing::InitGoogleTest(&argc, argv);
    CoInitialize(nullptr);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (!QelixTest::IsChildRun()) Gdiplus::GdiplusStartup(&token, &input, nullptr);
    QelixTest::RefuseSystemDialogs();
    Wui::RegisterControlClasses();

    int result = RUN_ALL_TESTS();

    if (token != 0) Gdiplus::GdiplusShutdown(token);
    CoUninitialize();
    return result;
}
