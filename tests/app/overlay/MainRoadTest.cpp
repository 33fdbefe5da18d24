// The main road as a user walks it: the overlay opened as the main window
// opens it, a selection dragged and a rectangle drawn with the real pointer
// (xdotool on the X side), Ctrl+C, and what the X clipboard then holds; the
// save dialog's five formats, pinning and reading a QR code, each checked
// by an independent tool. Screenshots: build/artifacts/main-road-*.png.
#include <gtest/gtest.h>

#include "annotate/ClipPreview.h"
#include "app/shell/ToolColors.h"
#include "editor/QrResultWnd.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/support/HostTools.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/QrImages.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

using QelixTest::ShellQuote;
using QelixTest::UnixPath;

// Screen coordinates, 600 by 450 pixels. At 96 DPI the insets in SelectionOver leave a selection
// of 530 by 400, which still holds the rectangle drawn in the first test.
constexpr RECT kKnown{300, 200, 900, 650};

// The selection the tests drag over the known window, in client coordinates.
RECT SelectionOver(const PatternWindow& known, const Overlay& overlay) {
    // ClientRect answers in screen coordinates, so the rectangle is mapped from the screen
    // (nullptr) to the overlay as two points, its top-left and bottom-right corners.
    RECT client = known.ClientRect();
    MapWindowPoints(nullptr, overlay.Handle(), reinterpret_cast<POINT*>(&client), 2);
    // Left and right insets differ, and so do top and bottom, so an edge taken from the wrong side
    // changes the result. At 96 DPI a client area of 300,200,900,650 gives 330,220,860,620.
    return RECT{client.left + Scaled(30), client.top + Scaled(20), client.right - Scaled(40),
                client.bottom - Scaled(30)};
}

// The clipboard as the X side reads it (Wine hands it over a little later).
bool ReadXClipboardImage(const std::wstring& file) {
    // Fifty tries with a pause of 100 ms make about five seconds, plus the time xclip itself
    // takes.
    for (int attempt = 0; attempt < 50; ++attempt) {
        QelixTest::RunHost("xclip -o -selection clipboard -t image/bmp > " + ShellQuote(UnixPath(file)));
        // The shell creates the output file even when xclip delivers nothing, so the size decides
        // and not the file's presence. A BMP's file header takes 14 bytes and the basic info
        // header 40, so more than 54 means pixel data follows.
        if (ShellTest::ReadFileBytes(file).size() > 54) return true;
        Sleep(100);
    }
    return false;
}

// The raw file holds four bytes a pixel and no header, so its reader has to be told the width and
// height separately.
std::wstring RawFileOf(const Picture& picture, const std::wstring& name) {
    const std::wstring raw = ShellTest::FreshPath(name);
    const std::vector<uint8_t> bytes = RgbaBytes(picture);
    ShellTest::WriteFileBytes(raw, bytes.data(), bytes.size());
    return raw;
}

// The image file in PNG form among the screenshots.
void KeepAsArtifact(const std::wstring& file, const std::wstring& name) {
    // PIL picks the output format from the extension of the artifact's name. The command's result
    // is not looked at, so a failed conversion does not change the test's outcome.
    QelixTest::RunHost(std::string(QelixTest::kHostPython) + " -c 'import sys; from PIL import Image; "
                       "Image.open(sys.argv[1]).save(sys.argv[2])' " + ShellQuote(UnixPath(file)) + " " +
                       ShellQuote(UnixPath(QelixTest::ArtifactPath(name))));
}

TEST(MainRoad, SelectDrawAndCopyWithTheRealPointerAndKeyboard) {
    ClearSettingsFile();
    PatternWindow known(kKnown);
    // Grabbed after the known window has painted and before the overlay covers it, so this is the
    // undimmed picture the copy is compared with.
    const Picture screen = GrabScreen();
    Overlay overlay;
    ASSERT_TRUE(overlay.IsOpen());

    const RECT wanted = SelectionOver(known, overlay);
    // Waits for the toolbar as well as the selection, because the next step reads a button's
    // position from it.
    ASSERT_TRUE(XInput(XDragWords(overlay.ToScreen(POINT{wanted.left, wanted.top}),
                                  overlay.ToScreen(POINT{wanted.right, wanted.bottom})),
                       [&] { return overlay->HasSelection() && overlay.IsShown(L"toolbar"); }));
    RECT selection;
    overlay->GetSelectionRect(&selection);
    EXPECT_EQ(Text(selection), Text(wanted));
    overlay.SaveScreenshot(L"main-road-select.png");

    const POINT rectangleButton = overlay.ToScreen(Centre(overlay.PosOf(L"rect_button")));
    ASSERT_TRUE(XInput("mousemove " + std::to_string(rectangleButton.x) + " " + std::to_string(rectangleButton.y) +
                           " sleep 0.05 click 1",
                       [&] { return overlay->GetToolType() == kToolRectangle; }));
    // Measured from the selection the overlay reports, in client coordinates. At 96 DPI the box is
    // 200 by 130 pixels and starts 60,50 inside the selection.
    const RECT box{selection.left + Scaled(60), selection.top + Scaled(50), selection.left + Scaled(260),
                   selection.top + Scaled(180)};
    // The drag counts as finished when the shape is in the list and no annotation is current any
    // more; only then are the screenshot and Ctrl+C due.
    ASSERT_TRUE(XInput(XDragWords(overlay.ToScreen(POINT{box.left, box.top}),
                                  overlay.ToScreen(POINT{box.right, box.bottom})),
                       [&] {
                           return overlay->GetToolsManager().GetShapeCount() == 1 &&
                                  overlay->GetCurrentAnnotation() == nullptr;
                       }));
    overlay.SaveScreenshot(L"main-road-rectangle.png");

    ASSERT_TRUE(XInput("key ctrl+c", [&] { return !overlay.IsOpen(); }));
    const std::wstring copied = ShellTest::FreshPath(L"main-road-clipboard.bmp");
    ASSERT_TRUE(ReadXClipboardImage(copied));
    KeepAsArtifact(copied, L"main-road-clipboard.png");
    // The selection is in the overlay's client coordinates yet indexes the screen picture
    // directly, so both must have the same origin.
    const std::wstring raw = RawFileOf(Crop(screen, selection), L"main-road-screen.rgba");
    // The script gets the copied image, the raw reference, the selection's size, the box relative
    // to the selection, a scaled length of 12 and the colour. At 96 DPI the numbers are 530 400 60
    // 50 260 180 12.
    const auto check = QelixTest::RunHost(
        std::string(QelixTest::kHostPython) + " " +
        ShellQuote(QelixTest::SourceUnixPath("tests/app/overlay/check_capture.py")) + " " +
        ShellQuote(UnixPath(copied)) + " " + ShellQuote(UnixPath(raw)) + " " +
        std::to_string(selection.right - selection.left) + " " + std::to_string(selection.bottom - selection.top) +
        " " + std::to_string(box.left - selection.left) + " " + std::to_string(box.top - selection.top) + " " +
        std::to_string(box.right - selection.left) + " " + std::to_string(box.bottom - selection.top) + " " +
        std::to_string(Scaled(12)) + " " + ([] {
            char hex[8];
            // The mask drops the top byte, so exactly six digits and the terminator are written,
            // which fit the eight characters.
            std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(GetToolColor(0) & 0xFFFFFF));
            return std::string(hex);
        })());
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

// One known window and one screen grab serve all the formats, while each format opens an overlay
// of its own, because saving closes it.
TEST(MainRoad, CtrlSWritesEveryFormatOfTheDialog) {
    struct Case {
        DWORD filterIndex;
        const wchar_t* name;
        std::string checkMode;  // check_image.py's mode and its extra words (the PDF's DPI comes later)
    };
    const std::string dpi = std::to_string(QelixTest::ScreenDpi());
    const Case cases[] = {
        {1, L"截图-road.png", "format PNG"},
        {2, L"截图-road.bmp", "format BMP"},
        {3, L"截图-road.jpg", "format JPEG 4"},
        {4, L"截图-road.webp", "webp"},
        // The pattern's one-pixel diagonals soften when the page is drawn.
        {5, L"截图-road.pdf", "pdf 12"},
    };
    ClearSettingsFile();
    PatternWindow known(kKnown);
    const Picture screen = GrabScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checkMode);
        Overlay overlay;
        ASSERT_TRUE(overlay.IsOpen());
        const RECT wanted = SelectionOver(known, overlay);
        overlay.Select(POINT{wanted.left, wanted.top}, POINT{wanted.right, wanted.bottom});
        // Set up before the key is pressed, since Ctrl+S opens the file dialog that takes these
        // answers.
        QelixTest::ScriptedDialogs dialogs;
        dialogs.fileAnswer = ShellTest::FreshPath(c.name);
        dialogs.filterIndexAnswer = c.filterIndex;
        overlay.Key('S', true);
        ASSERT_TRUE(overlay.WaitClosed());
        ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
        // Splits at the first space: "format JPEG 4" gives the mode "format" and the words "JPEG
        // 4". In "webp" there is no space, so find returns npos, the mode is the whole string, and
        // npos + 1 wraps to 0, which makes the words the whole string too.
        const std::string mode = c.checkMode.substr(0, c.checkMode.find(' '));
        const std::string words = c.checkMode.substr(c.checkMode.find(' ') + 1);
        // Only the modes "pdf" and "format" pass words on, so the repeated "webp" is dropped. At
        // 96 DPI the PDF case passes "96 12".
        const std::string extra = mode == "pdf" ? dpi + " " + words : mode == "format" ? words : "";
        const Picture part = Crop(screen, wanted);
        const auto check = ShellTest::CheckImage(mode, dialogs.fileAnswer, RgbaBytes(part), part.width, part.height,
                                                 extra);
        EXPECT_EQ(check.exitCode, 0) << check.output;
    }
}

TEST(MainRoad, PinShowsTheSelectionInAPinnedWindow) {
    ClearSettingsFile();
    PatternWindow known(kKnown);
    const Picture screen = GrabScreen();
    // Declared outside the block, because the overlay is gone by the time the pinned window is
    // compared with it.
    RECT pinnedAt{};
    {
        Overlay overlay;
        ASSERT_TRUE(overlay.IsOpen());
        const RECT wanted = SelectionOver(known, overlay);
        overlay.Select(POINT{wanted.left, wanted.top}, POINT{wanted.right, wanted.bottom});
        // Read before the click, which closes the overlay and its selection with it.
        overlay->GetSelectionScreenRect(&pinnedAt);
        overlay.Click(L"ding_button");
        ASSERT_TRUE(overlay.WaitClosed());
    }
    // Found by class name alone, so a pinned window left over from another test could be taken for
    // this one; the test therefore destroys its own at the end.
    HWND window = FindWindowW(L"ClipPreview", nullptr);
    ASSERT_NE(window, nullptr);
    auto* pinned = reinterpret_cast<ClipPreview*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    RECT frame{};
    GetWindowRect(window, &frame);
    // The whole window, not just its client area, has to cover the selection exactly, so a frame
    // around the picture would fail here.
    EXPECT_EQ(Text(frame), Text(pinnedAt));
    const Picture shown = PaintedPicture(pinned->GetManager(), window);
    const Picture expected = Crop(screen, pinnedAt);
    ASSERT_EQ(shown.width, expected.width);
    ASSERT_EQ(shown.height, expected.height);
    int differences = 0;
    // Both sizes were asserted equal above, so each x and y is valid in both pictures.
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) differences += shown.Rgb(x, y) != expected.Rgb(x, y);
    }
    EXPECT_EQ(differences, 0);
    SavePicture(shown, L"main-road-pin.png");
    DestroyWindow(window);
    QelixTest::PumpFor(10);
}

TEST(MainRoad, QrOpensTheResultWindowWithTheText) {
    const std::wstring link = L"https://qelix.example/文档?id=7";
    // The same link as above in UTF-8: E6 96 87 and E6 A1 A3 are the two Chinese characters. The
    // question mark is no hex digit, so it ends the last escape.
    const QelixTest::GreyImage code =
        QelixTest::MakeQrImage("main-road-code", "https://qelix.example/\xE6\x96\x87\xE6\xA1\xA3?id=7", "--scale 4");
    ASSERT_GT(code.width, 0);
    ClearSettingsFile();
    // The lambda refers to the code image, which is declared earlier and so outlives the window
    // that paints from it. Points beyond the image are white.
    PatternWindow shown(kKnown, [&code](int x, int y) -> uint32_t {
        if (x >= code.width || y >= code.height) return 0xFFFFFF;
        const uint32_t grey = code.pixels[static_cast<size_t>(y) * code.width + x];
        return grey << 16 | grey << 8 | grey;
    });
    {
        Overlay overlay;
        ASSERT_TRUE(overlay.IsOpen());
        const RECT wanted = SelectionOver(shown, overlay);
        // The image is painted from the client area's top-left corner. At 96 DPI the selection
        // starts 10 pixels inside it on both axes and ends 50 past its width and 40 past its
        // height, so the code's margin has to cover those first 10 pixels.
        overlay.Select(POINT{wanted.left - Scaled(20), wanted.top - Scaled(10)},
                       POINT{wanted.left + code.width + Scaled(20), wanted.top + code.height + Scaled(20)});
        overlay.Click(L"qrcode_button");
        ASSERT_TRUE(overlay.WaitClosed());
    }
    HWND window = FindWindowW(L"qelix_qr_result", nullptr);
    ASSERT_NE(window, nullptr);
    auto* result = reinterpret_cast<QrResultWnd*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    auto textOf = [result](const wchar_t* name) {
        return std::wstring(result->GetManager().FindControlByName(name)->GetText().GetData());
    };
    EXPECT_EQ(textOf(L"content_edit"), link);
    SavePicture(PaintedPicture(result->GetManager(), window), L"main-road-qr.png");

    // Sent rather than posted, so each handler has returned before the next message goes out; the
    // pump afterwards deals with what the handlers queued.
    auto click = [&](const wchar_t* name) {
        const RECT rect = result->GetManager().FindControlByName(name)->GetPos();
        const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        SendMessageW(window, WM_MOUSEMOVE, 0, point);
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageW(window, WM_LBUTTONUP, 0, point);
        QelixTest::PumpFor(30);
    };
    click(L"copy_button");
    EXPECT_EQ(QelixTest::ClipboardText(), link);

    // In place before the open button is clicked, so that the launch is recorded here and can be
    // compared with the link.
    QelixTest::ScriptedDialogs dialogs;
    click(L"open_button");
    ASSERT_EQ(dialogs.shellLaunches.size(), 1u);
    EXPECT_EQ(dialogs.shellLaunches[0].target, link);
    // The window may already have closed itself after the click, so the handle is checked first.
    if (IsWindow(window)) DestroyWindow(window);
    QelixTest::PumpFor(10);
}

}  // namespace
}  // namespace OverlayTest
