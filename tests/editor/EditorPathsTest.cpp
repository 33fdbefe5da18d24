// The image editor's path rules: offered names, the extension a chosen
// filter writes, and which picture paths a project may read.
#include <gtest/gtest.h>

#include <string>

#include "app/shell/OutputSettings.h"
#include "editor/EditorPaths.h"

namespace {

// Both kinds of slash separate folders. In "C:\v1.2\shot" the last dot stands before the last
// separator, so nothing is replaced and ".png" is added at the end.
TEST(EditorPaths, FileNamesAndExtensionsEndAtTheLastSeparator) {
    EXPECT_EQ(FileNameOf(L"C:\\截图\\shot.png"), L"shot.png");
    EXPECT_EQ(FileNameOf(L"C:/a/b.qelix"), L"b.qelix");
    EXPECT_EQ(FileNameOf(L"bare.jpg"), L"bare.jpg");
    EXPECT_EQ(ReplaceExtension(L"C:\\a\\shot.jpg", L".png"), L"C:\\a\\shot.png");
    EXPECT_EQ(ReplaceExtension(L"C:\\v1.2\\shot", L".png"), L"C:\\v1.2\\shot.png");
    EXPECT_EQ(ReplaceExtension(L"C:/v1.2/shot", L".qelix"), L"C:/v1.2/shot.qelix");
}

// A known extension that does not suit the filter is replaced, an unknown one is kept as part of
// the name with the right one added after it, and a missing one is added. Case does not matter in
// recognising ".PNG", and ".jpeg" already suits the JPEG filter.
TEST(EditorPaths, TheChosenFilterDecidesTheExtensionOnlyAmongKnownOnes) {
    struct Case {
        const wchar_t* chosen;
        int filter;
        const wchar_t* written;
    };
    const Case cases[] = {
        {L"C:\\out\\shot.png", kExportFilterBmp, L"C:\\out\\shot.bmp"},
        {L"C:\\out\\shot.png", kExportFilterJpeg, L"C:\\out\\shot.jpg"},
        {L"C:\\out\\shot.PNG", kExportFilterWebP, L"C:\\out\\shot.webp"},
        {L"C:\\out\\shot.webp", kExportFilterPdf, L"C:\\out\\shot.pdf"},
        // The PNG filter keeps any extension a writer knows.
        {L"C:\\out\\shot.jpg", kExportFilterPng, L"C:\\out\\shot.jpg"},
        {L"C:\\out\\shot.jpeg", kExportFilterJpeg, L"C:\\out\\shot.jpeg"},
        // No BMP bytes in a ".gif", no PNG in "v1.2".
        {L"C:\\out\\shot.gif", kExportFilterBmp, L"C:\\out\\shot.gif.bmp"},
        {L"C:\\out\\report v1.2", kExportFilterPng, L"C:\\out\\report v1.2.png"},
        {L"C:\\out\\shot", kExportFilterWebP, L"C:\\out\\shot.webp"},
        // A dot in a folder name is no extension.
        {L"C:\\版本.1\\截图", kExportFilterJpeg, L"C:\\版本.1\\截图.jpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(FixExportPathForFilter(c.chosen, c.filter), c.written) << c.chosen;
    EXPECT_EQ(FixProjectPath(L"C:\\a\\shot.png"), L"C:\\a\\shot.qelix");
    EXPECT_EQ(FixProjectPath(L"C:\\a.b\\shot"), L"C:\\a.b\\shot.qelix");
    // An extension that is already right keeps the case it was typed in.
    EXPECT_EQ(FixProjectPath(L"C:\\a\\shot.QELIX"), L"C:\\a\\shot.QELIX");
}

// Without a path the export name comes from the save-as pattern and format; with one, it is the
// document's name without folder or extension. The month 5 and day 6 are padded to "0506".
TEST(EditorPaths, OfferedNamesFollowTheDocument) {
    OutputSettings settings;
    settings.saveas_name = L"图_$yyyy$MM$dd";
    settings.saveas_format = kFormatWebP;
    SYSTEMTIME now{};
    now.wYear = 2024;
    now.wMonth = 5;
    now.wDay = 6;
    EXPECT_EQ(DefaultExportName(L"", settings, now), L"图_20240506.webp");
    // Whatever the save-as format, a document proposes PNG.
    EXPECT_EQ(DefaultExportName(L"D:\\pics\\shot.jpg", settings, now), L"shot.png");
    EXPECT_EQ(DefaultExportName(L"D:\\v1.2\\scroll", settings, now), L"scroll.png");
    EXPECT_EQ(DefaultProjectName(L""), L"qelix.qelix");
    EXPECT_EQ(DefaultProjectName(L"D:\\pics\\shot.jpg"), L"shot.qelix");
    // A document that is already a project is offered its whole path, not just a name, so that
    // saving points back at the same file.
    EXPECT_EQ(DefaultProjectName(L"D:\\pics\\old.QELIX"), L"D:\\pics\\old.QELIX");
}

// A path passes when a drive letter, a colon and a slash begin it, alone or after "\\?\".
// "C:logo.png" fails because Windows resolves it against the current folder of that drive, and
// "\\?\UNC\" is the long form of a network share. The device form "\\.\" is refused even with a
// drive letter behind it.
TEST(EditorPaths, ProjectPicturesAreReadOnlyFromLocalDrives) {
    struct Case {
        const wchar_t* path;
        bool local;
    };
    const Case cases[] = {
        {L"C:\\pictures\\logo.png", true},
        {L"c:/pictures/logo.png", true},
        {L"\\\\?\\C:\\pictures\\logo.png", true},
        {L"\\\\server\\share\\logo.png", false},
        {L"//server/share/logo.png", false},
        {L"\\\\?\\UNC\\server\\share\\logo.png", false},
        {L"\\\\.\\C:\\logo.png", false},
        {L"logo.png", false},
        {L"C:logo.png", false},
        {L"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsLocalFilePath(c.path), c.local) << testing::PrintToString(c.path);
}

}  // namespace
