// Skin images are decoded once for the process, yet a window shows an image
// file as it is when the window is made, whichever windows showed that name
// before; and a picture several windows show stays with each of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/UISkinFiles.h"
#include "framework/core/UIWindowImplBase.h"
#include "libs/zip/ZipWriter.h"
#include "tests/support/HostTools.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace {

// The dot covers a white background.
constexpr char kLayout[] =
    "<Window size=\"80,60\"><Control bkcolor=\"#FFFFFFFF\" bkimage=\"dot.png\"/></Window>";

std::wstring Folder() {
    static const std::wstring folder = QelixTest::OutputPath(L"skin-images");
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

bool SaveDot(uint32_t color, const std::wstring& path) {
    const std::vector<uint32_t> pixels(16, color);
    return QelixTest::SaveBgraPng(pixels.data(), 4, 4, path);
}

// The skin: an archive in memory with the layout and a dot of the colour.
bool UseArchive(uint32_t color) {
    const std::wstring made = Folder() + L"\\made.png";
    std::vector<BYTE> dot;
    if (!SaveDot(color, made) || Wui::CUISkinFiles::ReadWholeFile(made.c_str(), dot, 1 << 20) != nullptr) return false;
    Zip::Writer writer;
    writer.AddEntry("dot.xml", kLayout, sizeof kLayout - 1, Zip::Compression::Deflated, Zip::DosDateTime{});
    writer.AddEntry("dot.png", dot.data(), dot.size(), Zip::Compression::Deflated, Zip::DosDateTime{});
    std::vector<unsigned char> archive;
    if (writer.Finish(archive) != Zip::Status::Ok) return false;
    Wui::CUISkinFiles::SetArchive(L"", nullptr);
    return Wui::CUISkinFiles::OpenArchiveFromMemory(archive.data(), static_cast<DWORD>(archive.size()), nullptr);
}

// The skin: a folder with the layout and a dot of the colour.
bool UseFolder(uint32_t color) {
    QelixTest::UseSkinFolder(Folder());
    std::ofstream layout((Folder() + L"\\dot.xml").c_str(), std::ios::binary);
    layout << kLayout;
    layout.close();
    return layout.good() && SaveDot(color, Folder() + L"\\dot.png");
}

class DotWindow : public Wui::WindowImplBase {
public:
    ~DotWindow() override {
        if (IsWindow(GetHWND())) DestroyWindow(GetHWND());
    }
    const wchar_t* GetWindowClassName() const override { return L"QelixDotWnd"; }
    Wui::CUIString GetSkinFile() override { return Wui::CUIString(L"dot.xml"); }

    bool Open() {
        if (Create(nullptr, L"dot", WS_POPUP, 0, 40, 40, 10, 10) == nullptr) return false;
        ShowWindow(true, false);
        UpdateWindow(GetHWND());
        QelixTest::PumpFor(50);
        return true;
    }

    // The colour the middle of the window shows on the screen.
    uint32_t ShownColor(const wchar_t* screenshot) {
        const QelixTest::Picture shown = QelixTest::ClientPicture(GetHWND());
        QelixTest::SavePicture(shown, screenshot);
        return shown.IsEmpty() ? 0xDEADBEEF : shown.Rgb(40, 30);
    }
};

TEST(SkinImages, AWindowShowsTheImageFileAsItIsNowNotAsAnEarlierWindowShowedIt) {
    QelixTest::ParkCursor();
    struct Case {
        const char* what;
        bool (*use)(uint32_t color);
    };
    const Case cases[] = {{"skin archive replaced", UseArchive}, {"file in the skin folder rewritten", UseFolder}};
    for (const Case& c : cases) {
        ASSERT_TRUE(c.use(0xFFFF0000)) << c.what;
        {
            DotWindow window;
            ASSERT_TRUE(window.Open()) << c.what;
            EXPECT_EQ(window.ShownColor(L"skin-images-before.png"), 0xFF0000u) << c.what;
        }
        ASSERT_TRUE(c.use(0xFF0000FF)) << c.what;
        DotWindow window;
        ASSERT_TRUE(window.Open()) << c.what;
        EXPECT_EQ(window.ShownColor(L"skin-images-after.png"), 0x0000FFu) << c.what << ": the old picture shows";
    }
}

// The window that decoded a picture closes: the window showing it too and
// the next window to show it still do.
TEST(SkinImages, APictureOutlivesTheWindowThatDecodedIt) {
    QelixTest::ParkCursor();
    ASSERT_TRUE(UseArchive(0xFF00A000));
    auto first = std::make_unique<DotWindow>();
    DotWindow second;
    ASSERT_TRUE(first->Open());
    ASSERT_TRUE(second.Open());
    first.reset();

    second.GetManager().InvalidateWindow();
    UpdateWindow(second.GetHWND());
    EXPECT_EQ(second.ShownColor(L"skin-images-left-open.png"), 0x00A000u);
    DotWindow next;
    ASSERT_TRUE(next.Open());
    EXPECT_EQ(next.ShownColor(L"skin-images-next.png"), 0x00A000u);
}

}  // namespace
