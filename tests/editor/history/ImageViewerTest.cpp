// The full-screen image viewer: its zoom, pan and toolbar geometry as
// plain numbers, and the window driven by sent messages: opening fitted,
// paging past unreadable files, wheel, double click, toolbar, dragging and
// the ways it closes. Its picture is kept as build/artifacts/image-viewer.png.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/ImageViewerView.h"
#include "editor/ImageViewerWnd.h"
#include "tests/editor/history/HistoryKit.h"
#include "tests/support/HostTools.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestWindow.h"

namespace {

// Checks the image viewer on two levels. The ImageViewerView tests need no window: they set a
// surface and a picture size and compare zoom, pan and button rectangles with worked numbers. The
// ImageViewerTest fixture writes four files, opens the real window on them and sends it mouse and
// key messages, then reads the outcome from the same view object, the list index or the surface
// pixels. One viewer exists at a time, so a test that opens a second one has to wait until the
// first has closed.
bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// Fit comes last because the zoom and the centred pan it sets depend on both the surface and the
// picture size.
ImageViewerView MakeView(int width, int height, double scale = 1.0) {
    ImageViewerView view;
    view.SetSurface(1920, 1080, scale);
    view.SetPicture(width, height);
    view.Fit();
    return view;
}

// The zoom is the smaller of the two surface-to-picture ratios, capped at 1, and the pan centres
// the result. For 3840 by 1080 the ratios are 0.5 and 1, so the picture becomes 1920 by 540 and
// its top is (1080 - 540) / 2 = 270. For 200000 by 10 the ratio 0.0096 is raised to 0.02, which
// makes it 4000 wide and puts its left edge at -1040.
TEST(ImageViewerView, FitsLargePicturesAndShowsSmallOnesAtFullSize) {
    struct Case {
        int width, height;
        double zoom, panX, panY;
    };
    const Case cases[] = {
        {800, 600, 1.0, 560, 240},
        {3840, 1080, 0.5, 0, 270},
        {1000, 4320, 0.25, 835, 0},
        {200000, 10, 0.02, -1040, 539.9},  // never below 2 %
    };
    for (const Case& c : cases) {
        const ImageViewerView view = MakeView(c.width, c.height);
        EXPECT_DOUBLE_EQ(view.GetZoom(), c.zoom) << c.width << "x" << c.height;
        EXPECT_NEAR(view.GetPanX(), c.panX, 1e-9) << c.width << "x" << c.height;
        EXPECT_NEAR(view.GetPanY(), c.panY, 1e-9) << c.width << "x" << c.height;
    }
}

// For a width of 800 the pan may run from 60 - 800 = -740 to 1920 - 60 = 1860, and for a height of
// 600 from -540 to 1020. A picture smaller than 60 pixels has to stay on screen whole, so one 20
// high stops at 1080 - 20 = 1060.
TEST(ImageViewerView, PanningKeeps60PixelsOrTheWholePictureOnScreen) {
    struct Case {
        int width, height;
        double panX, panY, clampedX, clampedY;
    };
    const Case cases[] = {
        {800, 600, -1000, 2000, -740, 1020},
        {800, 600, 1900, -600, 1860, -540},
        {30, 20, -5, 1075, 0, 1060},
        {800, 600, 100, 100, 100, 100},
    };
    for (const Case& c : cases) {
        ImageViewerView view = MakeView(c.width, c.height);
        view.SetPan(c.panX, c.panY);
        view.ClampPan();
        EXPECT_DOUBLE_EQ(view.GetPanX(), c.clampedX) << c.panX;
        EXPECT_DOUBLE_EQ(view.GetPanY(), c.clampedY) << c.panY;
    }
}

TEST(ImageViewerView, ZoomKeepsThePointUnderTheCursorAndStaysInItsRange) {
    ImageViewerView view = MakeView(800, 600);
    // The fitted picture starts at 560, 240, so the cursor is at picture point -460, -140. At
    // double zoom that point lies 920 and 280 pixels before the picture's start, which gives a pan
    // of 100 + 920 and 100 + 280.
    EXPECT_TRUE(view.SetZoomAt(POINT{100, 100}, 2.0));
    EXPECT_DOUBLE_EQ(view.GetPanX(), 1020);
    EXPECT_DOUBLE_EQ(view.GetPanY(), 380);
    // The zoom is 2 already, so nothing changes and the result is false.
    EXPECT_FALSE(view.SetZoomAt(POINT{5, 5}, 2.0));
    EXPECT_TRUE(view.SetZoomAt(POINT{960, 540}, 1000));
    EXPECT_DOUBLE_EQ(view.GetZoom(), 32);
    EXPECT_TRUE(view.SetZoomAt(POINT{960, 540}, 0.0001));
    EXPECT_DOUBLE_EQ(view.GetZoom(), 0.02);

    // A new view is needed because the steps above left this one at the smallest zoom.
    view = MakeView(800, 600);
    EXPECT_TRUE(view.ZoomBy(1.25));  // about the surface's centre
    EXPECT_DOUBLE_EQ(view.GetZoom(), 1.25);
    EXPECT_DOUBLE_EQ(view.GetPanX(), 460);
    EXPECT_DOUBLE_EQ(view.GetPanY(), 165);
}

// At scale 1 the bar is 208 by 52, centred, with its bottom 46 pixels above the surface's; the
// close button is 32 square and 16 from the top and right edges. At 1.5 these become 312 by 78,
// 69, 48 and 24.
TEST(ImageViewerView, ToolbarAndCloseButtonFollowTheScale) {
    struct Case {
        double scale;
        ViewerToolbar toolbar;
        RECT close;
    };
    const Case cases[] = {
        {1.0,
         {{856, 982, 1064, 1034}, {866, 990, 902, 1026}, {902, 982, 976, 1034}, {976, 990, 1012, 1026},
          {1016, 989, 1054, 1027}},
         {1872, 16, 1904, 48}},
        {0.75,  // below 100 % counts as 100 %
         {{856, 982, 1064, 1034}, {866, 990, 902, 1026}, {902, 982, 976, 1034}, {976, 990, 1012, 1026},
          {1016, 989, 1054, 1027}},
         {1872, 16, 1904, 48}},
        {1.5,
         {{804, 933, 1116, 1011}, {819, 945, 873, 999}, {873, 933, 984, 1011}, {984, 945, 1038, 999},
          {1044, 944, 1101, 1001}},
         {1848, 24, 1896, 72}},
    };
    for (const Case& c : cases) {
        const ImageViewerView view = MakeView(100, 100, c.scale);
        const ViewerToolbar toolbar = view.GetToolbarLayout();
        EXPECT_TRUE(Same(toolbar.bar, c.toolbar.bar)) << c.scale;
        EXPECT_TRUE(Same(toolbar.zoomOut, c.toolbar.zoomOut)) << c.scale;
        EXPECT_TRUE(Same(toolbar.label, c.toolbar.label)) << c.scale;
        EXPECT_TRUE(Same(toolbar.zoomIn, c.toolbar.zoomIn)) << c.scale;
        EXPECT_TRUE(Same(toolbar.fit, c.toolbar.fit)) << c.scale;
        EXPECT_TRUE(Same(view.GetCloseRect(), c.close)) << c.scale;
    }
    const ImageViewerView view = MakeView(100, 100);
    // Left and top edges belong to a button, right and bottom edges do not: 866 hits zoom out
    // while 902 is already the label, and 1053, 1026 is the last pixel of the fit button.
    EXPECT_EQ(view.HitToolbarButton(POINT{866, 1000}), kViewerZoomOut);
    EXPECT_EQ(view.HitToolbarButton(POINT{902, 1000}), kViewerNoButton);  // the label
    EXPECT_EQ(view.HitToolbarButton(POINT{1011, 1000}), kViewerZoomIn);
    EXPECT_EQ(view.HitToolbarButton(POINT{1053, 1026}), kViewerFit);
    EXPECT_EQ(view.HitToolbarButton(POINT{1063, 1000}), kViewerNoButton);  // the margin
    EXPECT_TRUE(view.IsOnClose(POINT{1872, 16}));
    EXPECT_FALSE(view.IsOnClose(POINT{1904, 16}));
}

class ImageViewerTest : public testing::Test {
protected:
    // The second path gets a PNG signature without a size behind it, so paging has an unreadable
    // file to skip between readable ones. The list keeps its place, so the large picture has index
    // 2.
    void SetUp() override {
        QelixTest::ParkCursor();
        const std::wstring folder = HistoryTest::FreshFolder(L"viewer");
        paths_ = {HistoryTest::WriteImage(folder + L"\\small.png", 800, 600, 0x2F6FDE), folder + L"\\broken.png",
                  HistoryTest::WriteImage(folder + L"\\large.png", 3000, 1500, 0xE5484D),
                  HistoryTest::WriteImage(folder + L"\\last.jpg", 200, 100, 0x30A46C)};
        HistoryTest::WriteBytes(paths_[1], "\x89PNG but nothing after it");
    }
    void TearDown() override {
        // A viewer left open would survive into the next test, where a request to open would keep
        // it instead of showing the new list.
        if (ImageViewerWnd* viewer = ImageViewerWnd::GetInstance()) DestroyWindow(viewer->GetHWND());
    }

    // A failed expectation does not stop the test here and viewer_ may be null, so callers assert
    // on the result before using Handle or View.
    ImageViewerWnd* Open(int index) {
        EXPECT_TRUE(OpenImageViewer(paths_, index));
        viewer_ = ImageViewerWnd::GetInstance();
        return viewer_;
    }
    HWND Handle() const { return viewer_->GetHWND(); }
    const ImageViewerView& View() const { return viewer_->GetView(); }
    // The point is packed into two 16-bit halves, so its coordinates have to lie between -32768
    // and 32767. SendMessageW returns once the window has handled the message, so the new state
    // can be checked straight away.
    void Send(UINT message, POINT point, WPARAM wParam = 0) {
        SendMessageW(Handle(), message, wParam, MAKELPARAM(point.x, point.y));
    }
    void Click(POINT point) {
        Send(WM_LBUTTONDOWN, point, MK_LBUTTON);
        Send(WM_LBUTTONUP, point);
    }
    void Key(WPARAM key) { SendMessageW(Handle(), WM_KEYDOWN, key, 0); }
    // Pumps messages until the instance is gone, as closing need not be finished when the sent
    // message returns. It does not reset viewer_, so Handle and View must not be used again before
    // the next Open.
    bool Closes() {
        return QelixTest::PumpUntil([] { return ImageViewerWnd::GetInstance() == nullptr; }, 2000);
    }
    POINT PictureCentre() const {
        const RECT picture = View().GetPictureRect();
        return POINT{(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2};
    }

    std::vector<std::wstring> paths_;
    ImageViewerWnd* viewer_ = nullptr;
};

TEST_F(ImageViewerTest, CoversTheMonitorAndKeepsAPicture) {
    ASSERT_NE(Open(2), nullptr);
    RECT window{};
    GetWindowRect(Handle(), &window);
    EXPECT_TRUE(Same(window, viewer_->GetMonitorRect()));
    // The mask combines the layered (0x80000), tool window (0x80) and topmost (0x8) extended
    // styles; all three have to be set.
    EXPECT_EQ(GetWindowLongW(Handle(), GWL_EXSTYLE) & 0x80088, 0x80088);
    // On a 1920 by 1080 monitor this is the smallest of 1, 0.64 and 0.72, so 0.64.
    EXPECT_DOUBLE_EQ(View().GetZoom(), std::min(1.0, std::min(static_cast<double>(View().GetSurfaceWidth()) / 3000,
                                                              static_cast<double>(View().GetSurfaceHeight()) / 1500)));
    // The dimmed desktop: black at alpha 0x96, premultiplied.
    const uint32_t* pixels = viewer_->GetSurfacePixels();
    const RECT picture = View().GetPictureRect();
    // Column 2 of row 2 lies beside the picture. The next check looks 20 pixels inside the
    // picture's lower right corner, away from the centred toolbar, and expects the file's colour
    // at full alpha.
    EXPECT_EQ(pixels[static_cast<size_t>(View().GetSurfaceWidth()) * 2 + 2], 0x96000000u);
    EXPECT_EQ(pixels[static_cast<size_t>(View().GetSurfaceWidth()) * (picture.bottom - 20) + picture.right - 20],
              0xFFE5484Du);
    EXPECT_TRUE(QelixTest::SaveBgraPng(pixels, View().GetSurfaceWidth(), View().GetSurfaceHeight(),
                                       QelixTest::ArtifactPath(L"image-viewer.png")));
    // A second request leaves the open viewer as it is.
    EXPECT_TRUE(OpenImageViewer(paths_, 0));
    EXPECT_EQ(ImageViewerWnd::GetInstance(), viewer_);
    // The index is still 2 although the request asked for 0.
    EXPECT_EQ(viewer_->GetIndex(), 2);
}

// The index counts places in the list, unreadable files included. Right from 0 skips 1 and lands
// on 2; on the way back Page Up goes from 3 to 2, and Left skips 1 again to reach 0.
TEST_F(ImageViewerTest, KeysPageThroughTheListSkippingUnreadableFiles) {
    ASSERT_NE(Open(0), nullptr);
    EXPECT_DOUBLE_EQ(View().GetZoom(), 1.0);
    Key(VK_RIGHT);
    EXPECT_EQ(viewer_->GetIndex(), 2);
    Key(VK_NEXT);
    EXPECT_EQ(viewer_->GetIndex(), 3);
    Key(VK_RIGHT);  // the end: no wrapping
    EXPECT_EQ(viewer_->GetIndex(), 3);
    Key(VK_PRIOR);
    Key(VK_LEFT);
    EXPECT_EQ(viewer_->GetIndex(), 0);
    Key(VK_ESCAPE);
    EXPECT_TRUE(Closes());
}

TEST_F(ImageViewerTest, WheelAndDoubleClickZoomAboutThePointer) {
    // The large picture is used because its fitted zoom is below 1 on a monitor smaller than the
    // picture, so the fitted and full-size states can be told apart.
    ASSERT_NE(Open(2), nullptr);
    const double fitted = View().GetZoom();
    const POINT centre = PictureCentre();
    Send(WM_LBUTTONDBLCLK, centre, MK_LBUTTON);
    EXPECT_DOUBLE_EQ(View().GetZoom(), 1.0);
    Send(WM_LBUTTONDBLCLK, centre, MK_LBUTTON);
    EXPECT_DOUBLE_EQ(View().GetZoom(), fitted);

    const double panX = View().GetPanX();
    // A wheel delta of 120 is one notch, and one notch multiplies the zoom by 1.15.
    Send(WM_MOUSEWHEEL, centre, MAKEWPARAM(0, 120));
    EXPECT_NEAR(View().GetZoom(), fitted * 1.15, 1e-9);
    // The picture point under the pointer stays there.
    EXPECT_NEAR((centre.x - View().GetPanX()) / View().GetZoom(), (centre.x - panX) / fitted, 1e-6);
    // Three notches down after one up leave two down, hence the power of -2. The delta is signed
    // but travels in an unsigned 16-bit half, which is why it is cast.
    Send(WM_MOUSEWHEEL, centre, MAKEWPARAM(0, static_cast<WORD>(-360)));
    EXPECT_NEAR(View().GetZoom(), fitted * std::pow(1.15, -2), 1e-9);
    // Sixty notches would divide the zoom by more than 4000, far past the lower limit, so it has
    // to stop at exactly 0.02.
    for (int i = 0; i < 60; ++i) Send(WM_MOUSEWHEEL, centre, MAKEWPARAM(0, static_cast<WORD>(-120)));
    EXPECT_DOUBLE_EQ(View().GetZoom(), 0.02);
}

TEST_F(ImageViewerTest, ToolbarButtonsActOnlyWhenReleasedOnThemselves) {
    ASSERT_NE(Open(0), nullptr);
    const ViewerToolbar toolbar = View().GetToolbarLayout();
    const POINT zoomIn{(toolbar.zoomIn.left + toolbar.zoomIn.right) / 2, (toolbar.zoomIn.top + toolbar.zoomIn.bottom) / 2};
    const POINT label{(toolbar.label.left + toolbar.label.right) / 2, (toolbar.label.top + toolbar.label.bottom) / 2};
    // The press lands on zoom in but the release on the label, so no zoom may happen.
    Send(WM_LBUTTONDOWN, zoomIn, MK_LBUTTON);
    Send(WM_MOUSEMOVE, label, MK_LBUTTON);
    Send(WM_LBUTTONUP, label);
    EXPECT_DOUBLE_EQ(View().GetZoom(), 1.0);
    Click(zoomIn);
    EXPECT_DOUBLE_EQ(View().GetZoom(), 1.25);
    const POINT fit{(toolbar.fit.left + toolbar.fit.right) / 2, (toolbar.fit.top + toolbar.fit.bottom) / 2};
    // The small picture's fitted zoom is 1, so fitting undoes the 1.25 step.
    Click(fit);
    EXPECT_DOUBLE_EQ(View().GetZoom(), 1.0);
    Click(label);  // the label is no button and closes nothing
    EXPECT_NE(ImageViewerWnd::GetInstance(), nullptr);
}

TEST_F(ImageViewerTest, DraggingPansAndAClickBesideThePictureCloses) {
    ASSERT_NE(Open(0), nullptr);
    const POINT start = PictureCentre();
    const double panX = View().GetPanX();
    Send(WM_LBUTTONDOWN, start, MK_LBUTTON);
    // The pointer moves far past the limit, so the pan has to be held at the edge and not follow
    // it.
    Send(WM_MOUSEMOVE, POINT{start.x - 5000, start.y}, MK_LBUTTON);
    Send(WM_LBUTTONUP, POINT{start.x - 5000, start.y});
    EXPECT_DOUBLE_EQ(View().GetPanX(), -(800 - 60));  // 60 pixels stay on screen
    // With the pan at -740 the 800 pixel picture covers only columns 0 to 59, so column 30 still
    // grabs it. Moving right by 740 plus the first pan brings it back exactly, which works only if
    // the drag counts from the limited pan and not from where the pointer had gone.
    Send(WM_LBUTTONDOWN, POINT{30, 500}, MK_LBUTTON);  // on what is left of the picture
    Send(WM_MOUSEMOVE, POINT{30 + static_cast<int>(panX) + 740, 500}, MK_LBUTTON);
    Send(WM_LBUTTONUP, POINT{30 + static_cast<int>(panX) + 740, 500});
    EXPECT_DOUBLE_EQ(View().GetPanX(), panX);
    Click(PictureCentre());  // on the picture: stays
    EXPECT_NE(ImageViewerWnd::GetInstance(), nullptr);
    // The same click closes the viewer here because the point is outside the picture, the toolbar
    // and the close button.
    Click(POINT{10, 10});  // beside it
    EXPECT_TRUE(Closes());
}

TEST_F(ImageViewerTest, ARightClickOrTheCloseButtonCloses) {
    ASSERT_NE(Open(0), nullptr);
    // The right button closes even over the picture, where a left click does not.
    Send(WM_RBUTTONUP, PictureCentre());
    // Waiting here matters beyond the check: opening while the first viewer still exists would
    // keep that one.
    EXPECT_TRUE(Closes());
    ASSERT_NE(Open(0), nullptr);
    const RECT close = View().GetCloseRect();
    Click(POINT{(close.left + close.right) / 2, (close.top + close.bottom) / 2});
    EXPECT_TRUE(Closes());
}

TEST_F(ImageViewerTest, APictureThatCannotBeShownOpensNothing) {
    // With a single unreadable file there is no neighbour to page to, and an empty list has
    // nothing to show; both have to report false and leave neither an instance nor a window
    // behind.
    EXPECT_FALSE(OpenImageViewer({paths_[1]}, 0));
    EXPECT_FALSE(OpenImageViewer({}, 0));
    EXPECT_EQ(ImageViewerWnd::GetInstance(), nullptr);
    EXPECT_EQ(FindWindowW(L"qelix_image_viewer", nullptr), nullptr);
    // An index past the end shows the last picture.
    EXPECT_TRUE(OpenImageViewer(paths_, 99));
    // Four paths make 3 the last index. The instance is fetched directly because this test does
    // not go through Open, so viewer_ is still null.
    EXPECT_EQ(ImageViewerWnd::GetInstance()->GetIndex(), 3);
}

}  // namespace
