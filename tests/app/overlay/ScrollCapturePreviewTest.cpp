// What the overlay shows during a scrolling capture, as the screen shows
// it: a selection that leaves the preview, the toast, the tool box or the
// size label no room beside it (a tall one, the whole screen) still
// stitches the page alone, row for row, and a black page previews black,
// not see-through.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/HostTools.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SentInput.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

constexpr uint32_t kPreviewFrame = 0x00A200;
constexpr int kNotchRows = 60;

// A page of numbered lines two pixels high: the first columns hold the
// line's number, the rest blocks of colour unlike those of every other
// line. Blue never falls below 0x40, so nothing on it is the preview's
// green frame.
uint32_t NumberedLineColor(int x, int y) {
    const uint32_t line = static_cast<uint32_t>(y / 2);
    if (x < 24) return (line & 0xFF) << 16 | (line >> 8 & 0xFF) << 8 | 0x40;
    uint32_t hash = line * 2654435761u ^ static_cast<uint32_t>(x / 6) * 40503u;
    hash ^= hash >> 13;
    hash *= 0x5bd1e995u;
    return ((hash ^ (hash >> 15)) & 0xFFFFFF) | 0x40;
}

// The page in a maximised window of its own, scrolled kNotchRows a wheel
// notch: with a title bar and a frame, or borderless (a page shown full
// screen).
class MaximisedPage {
public:
    explicit MaximisedPage(DWORD style = WS_OVERLAPPEDWINDOW)
        : window_(RECT{100, 100, 700, 500}, [](int x, int y) { return NumberedLineColor(x, y + offset_); }) {
        offset_ = 0;
        const HWND handle = window_.Handle();
        SetWindowLongPtrW(handle, GWL_STYLE, style | WS_VISIBLE);
        pattern_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure)));
        ShowWindow(handle, SW_MAXIMIZE);
        RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        QelixTest::PumpFor(100);
    }

    HWND Handle() const { return window_.Handle(); }
    RECT ClientRect() const { return window_.ClientRect(); }
    static int Offset() { return offset_; }
    void ScrollToTop() const {
        offset_ = 0;
        RedrawWindow(window_.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_MOUSEWHEEL) return CallWindowProcW(pattern_, window, message, wParam, lParam);
        offset_ = std::max(offset_ - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * kNotchRows, 0);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }

    static int offset_;
    static WNDPROC pattern_;
    PatternWindow window_;
};
int MaximisedPage::offset_ = 0;
WNDPROC MaximisedPage::pattern_ = nullptr;

RECT OnScreen(const Overlay& overlay, RECT client) {
    MapWindowPoints(overlay.Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

// One notch of the real wheel and the stitch step after it (with its
// retries, when the image grows).
void TurnTheWheel(Overlay& overlay) {
    INPUT wheel{};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
    const int before = ImageHeight(overlay.Get());
    ASSERT_TRUE(QelixTest::SendInputs({wheel}));
    QelixTest::PumpUntil([&] { return ImageHeight(overlay.Get()) != before; }, 2000);
    QelixTest::PumpFor(50);
}

TEST(ScrollCapturePreview, WithNoRoomBesideTheSelectionTheImageHoldsEachRowOnceAndNoPreview) {
    ClearSettingsFile();
    MaximisedPage page;
    ASSERT_TRUE(IsZoomed(page.Handle()));
    const RECT client = page.ClientRect();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Nearly the whole screen: less room on every side than the preview needs.
    const POINT from{std::max<LONG>(client.left, 0) + 12, client.top + 40};
    const POINT to{std::min<LONG>(client.right, screenWidth) - 14, std::min<LONG>(client.bottom, screenHeight) - 60};
    Overlay overlay;
    overlay.Select(from, to);
    overlay->OnLongCaptureClicked();
    ASSERT_TRUE(overlay->IsLongCaptureActive());
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return overlay->GetStitchedImage() != nullptr; }, 1500));
    RECT selection;
    overlay->GetSelectionScreenRect(&selection);
    const RECT preview = OnScreen(overlay, overlay.PosOf(L"preview"));
    RECT overlap;
    ASSERT_TRUE(IntersectRect(&overlap, &preview, &selection)) << Text(preview) << " " << Text(selection);
    const POINT centre = Centre(selection);
    SetCursorPos(centre.x, centre.y);

    constexpr int kTurns = 6;
    for (int i = 0; i < kTurns; ++i) TurnTheWheel(overlay);
    ASSERT_EQ(MaximisedPage::Offset(), kTurns * kNotchRows);
    const int expectedHeight = selection.bottom - selection.top + kTurns * kNotchRows;
    QelixTest::PumpUntil([&] { return ImageHeight(overlay.Get()) == expectedHeight; }, 1500);
    const Picture image = ReadPicture(overlay->GetStitchedImage());
    QelixTest::SaveBgraPng(image.pixels.data(), image.width, image.height,
                           QelixTest::ArtifactPath(L"scroll-capture-maximised.png"));
    ASSERT_EQ(image.width, selection.right - selection.left);
    EXPECT_EQ(image.height, expectedHeight);
    EXPECT_EQ(CountDifferences(image, image.width, NumberedLineColor, client, selection), 0);
    const RECT whole{0, 0, image.width, image.height};
    EXPECT_EQ(image.Count(whole, [](uint32_t rgb) { return Near(rgb, kPreviewFrame, 24); }), 0);
}

// The long image the overlay put on the clipboard as it closed.
Picture CopiedImage() {
    if (!OpenClipboard(nullptr)) return Picture{};
    HBITMAP copied = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    const Picture image = copied != nullptr ? ReadPicture(copied) : Picture{};
    CloseClipboard();
    return image;
}

// A selection too tall for the toast, the tool box and the size label to
// find room above or below it, and one of the whole screen over a
// maximised page: they lie over the page there while it is grabbed, and
// none of their pixels may reach the long image that Return copies.
TEST(ScrollCapturePreview, NothingTheOverlayShowsOverTheSelectionIsInTheLongImage) {
    ClearSettingsFile();
    MaximisedPage page(WS_POPUP);
    ASSERT_TRUE(IsZoomed(page.Handle()));
    const RECT client = page.ClientRect();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_EQ(Text(client), Text(RECT{0, 0, screenWidth, screenHeight}));
    struct Case {
        const char* name;
        const wchar_t* artifact;
        POINT from, to;  // the selection dragged, in client coordinates of the overlay
    };
    const Case cases[] = {
        {"tall", L"scroll-capture-tall.png", POINT{820, screenHeight - 984}, POINT{1100, screenHeight - 10}},
        {"whole screen", L"scroll-capture-whole-screen.png", POINT{0, 0}, POINT{screenWidth, screenHeight}},
    };
    for (const Case& c : cases) {
        const char* const name = c.name;
        page.ScrollToTop();
        Overlay overlay;
        overlay.Select(c.from, c.to);
        overlay->OnLongCaptureClicked();
        ASSERT_TRUE(overlay->IsLongCaptureActive()) << name;
        ASSERT_TRUE(QelixTest::PumpUntil([&] { return overlay->GetStitchedImage() != nullptr; }, 1500)) << name;
        const RECT selected = SelectionOf(overlay), toast = overlay.PosOf(L"toast");
        RECT overlap;
        ASSERT_TRUE(IntersectRect(&overlap, &toast, &selected)) << name << ": the toast lies beside the selection";
        RECT selection;
        overlay->GetSelectionScreenRect(&selection);
        const POINT centre = Centre(selection);
        SetCursorPos(centre.x, centre.y);

        constexpr int kTurns = 6;
        for (int i = 0; i < kTurns; ++i) TurnTheWheel(overlay);
        ASSERT_EQ(MaximisedPage::Offset(), kTurns * kNotchRows) << name;
        EXPECT_NE(overlay.ToastText(), L"长图拼接不上，请放慢滚动速度") << name;
        ASSERT_TRUE(PressKeys("Return", [&] { return !overlay.IsOpen(); })) << name;
        const Picture image = CopiedImage();
        QelixTest::SaveBgraPng(image.pixels.data(), image.width, image.height, QelixTest::ArtifactPath(c.artifact));
        ASSERT_EQ(image.width, selection.right - selection.left) << name;
        EXPECT_EQ(image.height, selection.bottom - selection.top + kTurns * kNotchRows) << name;
        EXPECT_EQ(CountDifferences(image, image.width, NumberedLineColor, client, selection), 0) << name;
    }
}

// Console text: light grey strokes on pure black.
uint32_t ConsoleColor(int x, int y) {
    const bool ink = y % 16 >= 4 && y % 16 < 12 && (x / 3 + y / 16 * 7) % 5 < 2 && x % 60 < 48;
    return ink ? 0xC0C0C0 : 0x000000;
}

TEST(ScrollCapturePreview, ABlackPagePreviewsBlackOverAWhiteWindow) {
    ClearSettingsFile();
    const RECT around{100, 80, 1300, 800};
    PatternWindow white(around, [](int, int) { return 0xFFFFFFu; });
    // The console ends just right of the selection: the preview beside it
    // lies over the white window.
    const RECT selected{180, 160, 640, 540};
    PatternWindow console(RECT{160, 140, selected.right + 4, 560}, ConsoleColor);
    Overlay overlay;
    overlay.Select(POINT{selected.left, selected.top}, POINT{selected.right, selected.bottom});
    overlay->OnLongCaptureClicked();
    ASSERT_TRUE(overlay->IsLongCaptureActive());
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return overlay->GetStitchedImage() != nullptr; }, 1500));
    QelixTest::PumpFor(200);
    const RECT preview = OnScreen(overlay, overlay.PosOf(L"preview"));
    ASSERT_GE(preview.left, selected.right + 4) << Text(preview);
    ASSERT_LE(preview.right, around.right);
    ASSERT_LE(preview.bottom, around.bottom);

    const Picture screen = GrabScreen();
    const Picture shown = Crop(screen, around);
    QelixTest::SaveBgraPng(shown.pixels.data(), shown.width, shown.height,
                           QelixTest::ArtifactPath(L"scroll-capture-preview-dark.png"));
    const RECT inside = Deflated(preview, 2);
    const int area = (inside.right - inside.left) * (inside.bottom - inside.top);
    EXPECT_EQ(screen.Count(inside, [](uint32_t rgb) { return Near(rgb, 0xFFFFFF, 0x30); }), 0);
    EXPECT_GT(screen.Count(inside, 0x000000u), area / 2);
}

}  // namespace
}  // namespace OverlayTest
