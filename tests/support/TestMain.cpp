// The main of every test executable: COM and GDI+ are started once for the
// whole run, and modal system dialogs fail the test instead of waiting.
#include <gtest/gtest.h>
#include <objbase.h>
#include <gdiplus.h>

#include "tests/support/ScriptedDialogs.h"

int wmain(int argc, wchar_t** argv) {
    testing::InitGoogleTest(&argc, argv);
    CoInitialize(nullptr);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    QelixTest::RefuseSystemDialogs();

    int result = RUN_ALL_TESTS();

    Gdiplus::GdiplusShutdown(token);
    CoUninitialize();
    return result;
}
