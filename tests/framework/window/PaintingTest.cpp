// The paint pass: layout, the first notifications, the off-screen picture,
// layered composition with per-pixel alpha, and DPI changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/UIContainer.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIStackLayout.h"
#include "tests/support/ControlKit.h"
#include "tests/support/DesktopState.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestWindow.h"

namespace {

using QelixTest::ManagedWindow;
using QelixTest::Place;
using QelixTest::TestContainer;
using Wui::CControlUI;

// Keeps the type of each notification in order of arrival, so a test can compare the whole
// sequence. The text is copied into a wstring, so nothing here depends on how long the record
// lives.
struct Types : Wui::INotifyUI {
    std::vector<std::wstring> seen;
    void Notify(Wui::UINotifyRecord& record) override { seen.push_back(record.type.GetData()); }
};

// A pixel of the window's off-screen picture as 0xAARRGGBB.
uint32_t Offscreen(ManagedWindow& window, int x, int y) {
    // The index needs x and y inside the client area and a picture of exactly that size; neither
    // is checked. Tests that resize a window have to let it paint again before reading.
    RECT client{};
    GetClientRect(window.Handle(), &client);
    const auto* bits = reinterpret_cast<const uint32_t*>(window.Manager().GetOffscreenBits());
    if (bits == nullptr) {
        // ADD_FAILURE marks the test as failed but lets it run on, because the fatal ASSERT macros
        // cannot be used in a function that returns a value. The return value is just a
        // conspicuous filler.
        ADD_FAILURE() << "nothing painted yet";
        return 0xDEADBEEF;
    }
    // The rows are stored bottom-up, so y is flipped before it is multiplied by the width. In a
    // 120x80 client area, pixel (15, 15) is in stored row 80 - 1 - 15 = 64, at index 64 * 120 + 15
    // = 7695.
    return bits[static_cast<size_t>(client.bottom - 1 - y) * client.right + x];
}

CControlUI* Block(const wchar_t* color, int x, int y, int width, int height) {
    CControlUI* control = Place(new CControlUI(), x, y, width, height);
    control->SetAttribute(L"bkcolor", color);
    return control;
}

// UpdateWindow sends WM_PAINT at once, but only if something is invalid, which is why the
// invalidation comes first. The short pump afterwards handles whatever the paint has posted to the
// queue.
void Repaint(ManagedWindow& window) {
    window.Manager().InvalidateWindow();
    UpdateWindow(window.Handle());
    QelixTest::PumpFor(20);
}

TEST(PaintPass, FirstPaintSendsWindowInitAtOnceAndWindowSizeAfter) {
    ManagedWindow window(120, 80);
    Types types;
    // The notifier has to be in place before the window is shown, or the notification of the first
    // paint would be missed.
    window.Manager().AddNotifier(&types);
    window.Manager().AttachRoot(new Wui::CContainerUI());
    ShowWindow(window.Handle(), SW_SHOWNORMAL);
    UpdateWindow(window.Handle());
    // Checked before any message is pumped: "windowinit" has to arrive inside UpdateWindow itself,
    // while "windowsize" turns up only once the queue has run.
    EXPECT_EQ(types.seen, std::vector<std::wstring>{L"windowinit"});
    QelixTest::PumpFor(30);
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas
    // inside braces.
    EXPECT_EQ(types.seen, (std::vector<std::wstring>{L"windowinit", L"windowsize"}));

    // A resize lays the tree out again; only the first layout is "windowinit".
    SetWindowPos(window.Handle(), nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
    UpdateWindow(window.Handle());
    QelixTest::PumpFor(30);
    EXPECT_EQ(types.seen, (std::vector<std::wstring>{L"windowinit", L"windowsize", L"windowsize"}));
    // The recorder is declared after the window and so is destroyed before it. Without this call
    // the manager would be left with a pointer to a dead object while the window closes.
    window.Manager().RemoveNotifier(&types);
}

TEST(PaintPass, TheTreeIsPaintedOffScreenAndWithoutARootTheWindowIsBlack) {
    ManagedWindow window(120, 80);
    ShowWindow(window.Handle(), SW_SHOWNORMAL);
    HDC dc = GetDC(window.Handle());
    RECT client{0, 0, 120, 80};
    // White goes straight onto the window first, so that the black read below can only come from
    // the paint pass and not from what the window showed before. The invalidation passes FALSE, so
    // it asks for no background erase either.
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    InvalidateRect(window.Handle(), nullptr, FALSE);
    UpdateWindow(window.Handle());
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 0));
    ReleaseDC(window.Handle(), dc);

    auto* root = new TestContainer();
    root->SetAttribute(L"bkcolor", L"#FF0000FF");
    root->Add(Block(L"#FFFF0000", 10, 10, 30, 20));
    window.Show(root);
    // The mask drops the alpha byte, as only the colour matters here. The block spans x 10 to 39
    // and y 10 to 29, so (15, 15) is inside it and (60, 60) shows the root's blue.
    EXPECT_EQ(Offscreen(window, 15, 15) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Offscreen(window, 60, 60) & 0xFFFFFF, 0x0000FFu);

    // WM_PRINTCLIENT paints the same picture into the DC it brings.
    BYTE* bits = nullptr;
    // The bitmap holder is declared before the DC and so is destroyed after it. GDI does not
    // delete a bitmap that is still selected into a DC.
    Wui::UIBitmapHandle picture(Wui::CUIRenderer::CreateDib32(nullptr, 120, 80, &bits));
    Wui::UIMemoryDc canvas(nullptr);
    canvas.SelectBitmap(picture.Get());
    SendMessageW(window.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Get()), PRF_CLIENT);
    EXPECT_EQ(QelixTest::PixelAt(picture.Get(), 15, 15) & 0xFFFFFF, 0xFF0000u);
}

// A window of the size of one closed before paints into the picture that
// window left: what the new window does not paint must not show the old one.
TEST(PaintPass, AWindowShowsNothingOfAClosedWindowOfItsSize) {
    {
        ManagedWindow first(120, 80);
        auto* root = new TestContainer();
        root->SetAttribute(L"bkcolor", L"#FFFF0000");
        first.Show(root);
        // Makes sure the first window really left red at a place the second one does not paint;
        // otherwise the checks further down would prove nothing.
        ASSERT_EQ(Offscreen(first, 100, 60) & 0xFFFFFF, 0xFF0000u);
    }
    ManagedWindow second(120, 80);
    auto* root = new TestContainer();
    // The root has no background colour and the block covers just the left half, so nothing in the
    // second tree paints x 60 to 119. That strip is where old pixels would show.
    root->Add(Block(L"#FF0000FF", 0, 0, 60, 80));
    second.Show(root);
    const QelixTest::Picture shown = QelixTest::ClientPicture(second.Handle());
    QelixTest::SavePicture(shown, L"painting-after-closed-window.png");
    ASSERT_FALSE(shown.IsEmpty());
    EXPECT_EQ(shown.Rgb(30, 40), 0x0000FFu);
    EXPECT_EQ(shown.Count(RECT{60, 0, 120, 80}, 0xFF0000u), 0) << "the closed window's picture shows through";
    // The full value is compared, alpha included: an unpainted pixel has to be cleared to zero,
    // not merely be free of red.
    EXPECT_EQ(Offscreen(second, 100, 60), 0u);
}

// VirtualQuery asks about the address without reading through it, so this also works once the
// memory has been released. It returns the number of bytes it filled in, hence the comparison with
// the structure's size.
bool IsCommitted(const void* address) {
    MEMORY_BASIC_INFORMATION memory{};
    return VirtualQuery(address, &memory, sizeof memory) == sizeof memory && memory.State == MEM_COMMIT;
}

// The picture a closed window leaves for the next window of its size goes
// back to the system once no such window came for a while: a program
// resting in the tray keeps no window-sized bitmap.
TEST(PaintPass, TheSparePictureOfAClosedWindowIsGivenBack) {
    const BYTE* bits = nullptr;
    {
        ManagedWindow closed(640, 400);
        closed.Show(new TestContainer());
        // The address outlives the window on purpose. After the block closes it is only handed to
        // IsCommitted and must not be dereferenced.
        bits = closed.Manager().GetOffscreenBits();
        ASSERT_NE(bits, nullptr);
    }
    EXPECT_TRUE(IsCommitted(bits)) << "kept for the next window of its size";
    // Giving the picture back takes time and needs messages to be handled, so the test pumps until
    // it happens, for at most ten seconds.
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return !IsCommitted(bits); }, 10000));
}

// What the system keeps to show a window (a copy of its pixels as large as
// the window) goes with the window, without waiting for another window to
// be drawn; the window's spare off-screen picture goes after a while.
TEST(PaintPass, TheMemoryOfAClosedWindowGoesWithIt) {
    constexpr int kWidth = 1600, kHeight = 1000;
    const size_t before = QelixTest::WorkingSetBytes();
    {
        ManagedWindow window(kWidth, kHeight);
        window.Show(new TestContainer());
    }
    // One picture of this size takes 1600 * 1000 * 4 = 6,400,000 bytes. The limit allows growth of
    // a third of that, about 2.1 MB, which leaves room for unrelated allocations but not for a
    // whole window-sized copy that stays resident.
    const size_t allowed = before + size_t{kWidth} * kHeight * 4 / 3;
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return QelixTest::WorkingSetBytes() < allowed; }, 6000))
        << "working set " << QelixTest::WorkingSetBytes() / 1024 << " KB, " << before / 1024 << " KB before the window";
}

// The two requests sit in different branches and at different depths: the leaf is the root's first
// child, while the inner control is inside the box that follows. A search that stopped at the leaf
// would leave the inner control 30 wide.
TEST(PaintPass, EveryPendingLayoutIsDoneNotOnlyTheFirstFound) {
    ManagedWindow window(200, 100);
    auto* root = new TestContainer();
    auto* leaf = Place(new CControlUI(), 0, 0, 20, 20);
    auto* box = new TestContainer();
    auto* inner = Place(new CControlUI(), 0, 0, 30, 10);
    box->Add(inner);
    root->Add(leaf);
    root->Add(Place(box, 50, 0, 100, 50));
    window.Show(root);
    ASSERT_EQ(inner->GetWidth(), 30);

    leaf->RequestLayout();
    inner->SetFixedWidth(60);
    // Nothing is invalidated by hand: the two requests themselves have to make the window due for
    // a paint, or UpdateWindow would do nothing.
    UpdateWindow(window.Handle());
    EXPECT_FALSE(leaf->IsLayoutPending());
    EXPECT_EQ(inner->GetWidth(), 60);
}

TEST(PaintPass, PostPaintControlsDrawLastAndAreForgottenWhenDeleted) {
    // The count is kept in the test rather than in the control, so it can still be read after the
    // control has been deleted.
    struct Overlay : CControlUI {
        int* painted;
        explicit Overlay(int* counter) : painted(counter) {}
        void PaintOverlay(HDC, const RECT&) override { ++*painted; }
    };
    ManagedWindow window(80, 60);
    auto* root = new Wui::CContainerUI();
    int painted = 0;
    auto* overlay = new Overlay(&painted);
    root->Add(overlay);
    window.Show(root);
    EXPECT_TRUE(window.Manager().AddAfterPaintControl(overlay));
    // Adding the control a second time is refused, and the count of 1 after the next repaint
    // confirms that it is drawn once per pass.
    EXPECT_FALSE(window.Manager().AddAfterPaintControl(overlay));
    Repaint(window);
    EXPECT_EQ(painted, 1);
    // With deferred deletion off, Remove frees the overlay immediately. The following repaint
    // would then call into freed memory if the manager still listed it.
    root->SetDefersChildDeletion(false);
    root->Remove(overlay);  // deleted at once
    Repaint(window);
    EXPECT_EQ(painted, 1);
    // The pointer is dangling by now and serves only as a value to look up. False means that
    // deleting the control had already taken it off the list.
    EXPECT_FALSE(window.Manager().RemoveAfterPaintControl(overlay));
}

// The window's first focus shows on the screen without a second pass over
// the whole window: a mark drawn straight onto the window beside the
// focused control outlives the repaint of the control.
TEST(PaintPass, TheFirstFocusRepaintsOnlyTheFocusedControl) {
    QelixTest::ParkCursor();
    ManagedWindow window(160, 100);
    auto* root = new TestContainer();
    root->SetAttribute(L"bkcolor", L"#FFFFFFFF");
    auto* field = new QelixTest::ProbeControl(L"field", nullptr, Wui::kInputTabStop);
    field->ApplyAttributeString(L"bordersize=\"2\" bordercolor=\"#FF808080\" focusbordercolor=\"#FFFF0000\"");
    root->Add(Place(field, 20, 20, 60, 30));
    window.Manager().AttachRoot(root);
    ShowWindow(window.Handle(), SW_SHOWNORMAL);
    // The first full paint must be over before the mark is drawn, since that paint would wipe it
    // out.
    ASSERT_TRUE(QelixTest::PumpUntilPainted(window.Handle()));
    const RECT mark{110, 60, 130, 80};
    {
        Wui::UIWindowDc dc(window.Handle());
        // The mark goes onto the window and not into the off-screen picture, so copying the
        // picture over this area would erase it. It lies clear of the field, which covers x 20 to
        // 79 and y 20 to 49.
        Wui::CUIRenderer::FillRect(dc.Get(), mark, 0xFF00C000);
    }
    QelixTest::PumpFor(100);

    const QelixTest::Picture shown = QelixTest::ClientPicture(window.Handle());
    QelixTest::SavePicture(shown, L"painting-first-focus.png");
    ASSERT_FALSE(shown.IsEmpty());
    EXPECT_EQ(window.Manager().GetFocusControl(), field);
    // The border is 2 thick and the field starts at y 20, so row 21 is still within the top
    // border; it is red with the focus and grey without.
    EXPECT_EQ(shown.Rgb(50, 21), 0xFF0000u) << "no focus border";
    // The mark is 20 by 20, so all 400 of its pixels must have survived.
    EXPECT_EQ(shown.Count(mark, 0x00C000u), 400) << "the whole window was painted again";
}

TEST(PaintPass, InvalidationsOfABatchReachTheWindowWhenTheLastBatchCloses) {
    ManagedWindow window(200, 120);
    window.Show(new Wui::CContainerUI());
    // Clears whatever showing the window left invalid, so that the update region starts out empty
    // and later holds nothing but the batch's rectangles.
    UpdateWindow(window.Handle());
    Wui::CPaintManagerUI& manager = window.Manager();
    auto pending = [&window] {
        // GetUpdateRgn fills a region that already exists, so an empty one is created for it
        // first.
        Wui::UIRegionHandle region(CreateRectRgn(0, 0, 0, 0));
        GetUpdateRgn(window.Handle(), region.Get(), FALSE);
        return region;
    };
    // The first rectangle is repeated at the end, so a duplicate must not upset the result.
    const RECT rects[] = {{10, 10, 30, 20}, {150, 5, 190, 15}, {40, 60, 90, 110}, {10, 10, 30, 20}};
    {
        Wui::CPaintManagerUI::InvalidateBatch outer(&manager);
        {
            Wui::CPaintManagerUI::InvalidateBatch inner(&manager);
            for (const RECT& rect : rects) manager.Invalidate(rect);
        }
        RECT box{};
        EXPECT_EQ(GetRgnBox(pending().Get(), &box), NULLREGION) << "an inner batch closed";
        // Invalidated after the inner batch has closed but while the outer one is open, so it must
        // be held back like the others.
        manager.Invalidate(RECT{120, 80, 140, 100});
    }
    Wui::UIRegionHandle expected(CreateRectRgn(120, 80, 140, 100));
    for (const RECT& rect : rects) {
        Wui::UIRegionHandle one(CreateRectRgnIndirect(&rect));
        CombineRgn(expected.Get(), expected.Get(), one.Get(), RGN_OR);
    }
    // The regions must match exactly. One bounding box around everything, (10, 5) to (190, 110),
    // would fail, because it would repaint the gaps between the rectangles too.
    EXPECT_TRUE(EqualRgn(pending().Get(), expected.Get()));
}

// Says it is opaque over its whole place but leaves a hole in the middle
// unpainted: the hole shows what was painted under it in this pass, or what
// the picture held before.
class HoleyPicture : public CControlUI {
public:
    // In window coordinates, and centred in the place the test below gives the control: (20, 20)
    // to (50, 40) has its middle at (35, 30), the pixel read to see what lies under the picture.
    static constexpr RECT kHole{33, 28, 37, 32};
    bool IsOpaqueOver(const RECT& area) override { return Wui::CUIRect(GetPos()).Encloses(area); }
    bool PaintContent(HDC dc, const RECT& paintRect, CControlUI*) override {
        // The excluded rectangle is part of the DC's clipping, so it has to be undone before
        // returning; otherwise controls painted later into the same DC would skip the hole as
        // well.
        const int saved = SaveDC(dc);
        ExcludeClipRect(dc, kHole.left, kHole.top, kHole.right, kHole.bottom);
        Wui::CUIRenderer::FillRect(dc, paintRect, 0xFFFF0000);
        RestoreDC(dc, saved);
        return true;
    }
};

// What a picture covers whole is not painted under it again; whatever it
// does not cover is, also where one paint reaches both.
TEST(PaintPass, ContainersPaintNothingUnderAPictureThatCoversWhatIsRepainted) {
    constexpr uint32_t kGreen = 0x00FF00, kYellow = 0xFFFF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
    const RECT picture{20, 20, 50, 40};
    // In the first case (17, 17) lies outside the repainted area, so it keeps its old green. In
    // the third, the bounding box of both rectangles reaches past the picture, yet the hole must
    // stay green: coverage has to be judged for each part of the region, not for the box around
    // it.
    const struct {
        const char* name;
        std::vector<RECT> repainted;
        uint32_t hole;    // under the picture, once the box turned yellow
        POINT outside;    // a repainted pixel outside the picture
        uint32_t there;
    } cases[] = {
        {"the picture alone", {picture}, kGreen, {17, 17}, kGreen},
        {"the picture and the box around it", {{15, 15, 55, 45}}, kYellow, {17, 17}, kYellow},
        {"the picture and a place far from it", {picture, {80, 60, 90, 70}}, kGreen, {85, 65}, kWhite},
    };
    for (const auto& c : cases) {
        ManagedWindow window(120, 80);
        auto* root = new Wui::CContainerUI();
        root->SetAttribute(L"bkcolor", L"#FF0000FF");
        auto* box = new Wui::CContainerUI();
        box->SetAttribute(L"bkcolor", L"#FF00FF00");
        auto* holey = new HoleyPicture();
        root->Add(box);
        box->Add(holey);
        box->SetFloat(true);
        holey->SetFloat(true);
        window.Show(root);
        // Both controls float, so the places set here are meant to hold through the repaint
        // instead of being assigned by the parent's layout.
        box->SetPos(RECT{10, 10, 70, 50});
        holey->SetPos(picture);
        Repaint(window);
        ASSERT_EQ(Offscreen(window, 35, 30) & 0xFFFFFF, kGreen) << c.name;
        ASSERT_EQ(Offscreen(window, 30, 25) & 0xFFFFFF, 0xFF0000u) << c.name;
        ASSERT_EQ(Offscreen(window, 85, 65) & 0xFFFFFF, kBlue) << c.name;

        box->SetAttribute(L"bkcolor", L"#FFFFFF00");
        root->SetAttribute(L"bkcolor", L"#FFFFFFFF");
        // Drops any invalidation caused by the colour changes, so that the next paint covers
        // exactly the rectangles of this case.
        ValidateRect(window.Handle(), nullptr);
        for (const RECT& rect : c.repainted) InvalidateRect(window.Handle(), &rect, FALSE);
        UpdateWindow(window.Handle());
        EXPECT_EQ(Offscreen(window, 35, 30) & 0xFFFFFF, c.hole) << c.name;
        EXPECT_EQ(Offscreen(window, 30, 25) & 0xFFFFFF, 0xFF0000u) << c.name;
        EXPECT_EQ(Offscreen(window, c.outside.x, c.outside.y) & 0xFFFFFF, c.there) << c.name;
    }
}

TEST(Dpi, ChangingTheDpiScalesTheWindowAboutItsCorner) {
    ManagedWindow window(100, 100);
    SetWindowPos(window.Handle(), nullptr, 30, 40, 400, 300, SWP_NOZORDER);
    // The expected sizes assume a start at 96 DPI: 144 / 96 = 1.5, so 400x300 becomes 600x450
    // while the top left corner stays at (30, 40).
    window.Manager().SetDpi(144);
    RECT frame{};
    GetWindowRect(window.Handle(), &frame);
    EXPECT_EQ(frame.left, 30);
    EXPECT_EQ(frame.top, 40);
    EXPECT_EQ(frame.right - frame.left, 600);
    EXPECT_EQ(frame.bottom - frame.top, 450);

    ShowWindow(window.Handle(), SW_MAXIMIZE);
    GetWindowRect(window.Handle(), &frame);
    // A maximized window must keep its rectangle when the DPI changes; scaling it would detach it
    // from the screen area it fills.
    window.Manager().SetDpi(96);
    RECT after{};
    GetWindowRect(window.Handle(), &after);
    EXPECT_TRUE(EqualRect(&frame, &after));
}

// A negative lfHeight gives the character height without internal leading, so a font of size 12 at
// 96 DPI reads as -12. The structure is zeroed first, so 0 comes back if the handle is not a font.
LONG FontHeight(HFONT font) {
    LOGFONTW description{};
    GetObjectW(font, sizeof description, &description);
    return description.lfHeight;
}

TEST(Dpi, TheDpiInForceKeepsTheFontsAndTheWindow) {
    ManagedWindow window(100, 100);
    SetWindowPos(window.Handle(), nullptr, 30, 40, 400, 300, SWP_NOZORDER);
    HFONT own = window.Manager().AddFont(1, L"Arial", 12, false, false, false);
    window.Manager().SetDefaultFont(L"Arial", 10, false, false, false);
    HFONT defaultFont = window.Manager().GetDefaultFontInfo()->font.Get();

    // Setting the DPI already in force must change nothing. Comparing the handles shows that the
    // fonts were not even rebuilt with the same properties, which matters to anyone still holding
    // one.
    window.Manager().SetDpi(window.Manager().GetDpiScaler()->GetDpi());
    EXPECT_EQ(window.Manager().GetFontById(1), own);
    EXPECT_EQ(window.Manager().GetDefaultFontInfo()->font.Get(), defaultFont);
    RECT frame{};
    GetWindowRect(window.Handle(), &frame);
    const RECT placed{30, 40, 430, 340};
    EXPECT_TRUE(EqualRect(&frame, &placed));
}

TEST(Dpi, ADpiChangeRebuildsOnlyThatWindowsOwnFonts) {
    ManagedWindow one(60, 40);
    ManagedWindow two(60, 40);
    HFONT own = one.Manager().AddFont(1, L"Arial", 12, false, false, false);
    // The last argument makes this font a shared one. Other windows may use it too, so a DPI
    // change in one window must leave both its handle and its height alone.
    HFONT shared = one.Manager().AddFont(2, L"Arial", 12, true, false, false, true);
    HFONT otherOwn = two.Manager().AddFont(1, L"Arial", 12, false, false, false);
    one.Manager().SetDefaultFont(L"Arial", 10, false, false, false);
    two.Manager().SetDefaultFont(L"Arial", 10, false, false, false);
    HFONT otherDefault = two.Manager().GetDefaultFontInfo()->font.Get();

    one.Manager().SetDpi(144);
    // Sizes scale by 144 / 96: 12 becomes 18 and the default font's 10 becomes 15.
    EXPECT_EQ(FontHeight(one.Manager().GetFontById(1)), -18);
    EXPECT_EQ(FontHeight(one.Manager().GetDefaultFontInfo()->font.Get()), -15);
    // The stored text metrics have to be refreshed along with the handle, or text would be
    // measured with the old font's height.
    EXPECT_EQ(one.Manager().GetFontInfoById(1)->metrics.tmHeight > 12, true);
    EXPECT_EQ(one.Manager().GetFontById(2), shared);
    EXPECT_EQ(FontHeight(shared), -12);
    EXPECT_EQ(two.Manager().GetFontById(1), otherOwn);
    EXPECT_EQ(two.Manager().GetDefaultFontInfo()->font.Get(), otherDefault);
    EXPECT_EQ(GetObjectType(own), 0u);  // the old handle is gone
}

// A layered window: a grey GDI line, a black GDI line and empty space.
class Layered : public ::testing::Test {
protected:
    // The window member is already built when this body runs, although it is declared further
    // down. Layering is switched on before the window is first shown, and each test hands the root
    // to the window through Show.
    Layered() {
        QelixTest::ParkCursor();
        root = new Wui::CVerticalLayoutUI();
        root->SetChildPadding(10);
        root->Add(Line(L"#FF808080"));
        root->Add(Line(L"#FF000000"));
        window.Manager().SetLayered(true);
    }

    // 10 high, 10 apart.
    static CControlUI* Line(const wchar_t* color) {
        auto* line = new CControlUI();
        // Only the top edge has a border, so each line is a single row of pixels: the grey one at
        // y 0, the black one at y 20 after 10 of height and 10 of padding.
        line->ApplyAttributeString(L"height=\"10\" bordersize=\"0,1,0,0\"");
        line->SetAttribute(L"bordercolor", color);
        return line;
    }

    // A 100x60 image of premultiplied grey at alpha 0x80.
    void AddHalfAlphaImage(const wchar_t* name) {
        BYTE* bits = nullptr;
        HBITMAP image = Wui::CUIRenderer::CreateDib32(nullptr, 100, 60, &bits);
        auto* pixels = reinterpret_cast<uint32_t*>(bits);
        // Premultiplied means the colour is already scaled by alpha: grey 0x80 at alpha 0x80 is
        // stored as 128 * 128 / 255, about 64 or 0x40.
        std::fill(pixels, pixels + 100 * 60, 0x80404040u);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(window.Manager().AddBitmapImage(name, image, 100, 60, true), nullptr);
    }

    ManagedWindow window{100, 60, WS_POPUP, 0, 200, 200};
    Wui::CVerticalLayoutUI* root;
};

TEST_F(Layered, GdiPixelsBecomeOpaqueUnlessBlack) {
    window.Show(root);
    EXPECT_TRUE(window.Manager().IsLayered());
    EXPECT_NE(GetWindowLongPtrW(window.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    EXPECT_EQ(Offscreen(window, 50, 0), 0xFF808080u);
    // GDI writes colour with alpha 0, so a black pixel is all zeros and cannot be told from one
    // never painted. It therefore stays transparent, while the grey pixel above was raised to
    // alpha 0xFF.
    EXPECT_EQ(Offscreen(window, 50, 20), 0u);
    EXPECT_EQ(Offscreen(window, 50, 40), 0u);
}

TEST_F(Layered, TheLayeredImageGivesEveryPixelItsAlpha) {
    AddHalfAlphaImage(L"mask");
    window.Manager().SetLayeredImage(L"file='mask' dest='0,0,50,60'");
    window.Show(root);
    QelixTest::PumpFor(30);
    EXPECT_EQ(Offscreen(window, 10, 0), 0x80404040u);  // grey 0x80 scaled by alpha 0x80
    // Nothing is painted here, so the pixel gets the image's alpha over black. The image's own
    // grey does not appear: it supplies alpha, not colour.
    EXPECT_EQ(Offscreen(window, 10, 40), 0x80000000u);
    // The grey line does run through x 75, but the image's destination ends at x 50, so the line
    // is scaled away to nothing.
    EXPECT_EQ(Offscreen(window, 75, 0), 0u);  // outside the image: transparent
}

TEST_F(Layered, NativeChildWindowsAreComposedOpaque) {
    window.Show(root);
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 60, 30, 30, 20, window.Handle(), nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    EXPECT_TRUE(window.Manager().AddLayeredChildWindow(child, nullptr));
    Repaint(window);
    // Only alpha is compared, as the colour of a STATIC control depends on the system's settings.
    // The pixel (70, 40) lies within the child, which covers x 60 to 89 and y 30 to 49.
    EXPECT_EQ(Offscreen(window, 70, 40) >> 24, 0xFFu);
    EXPECT_TRUE(window.Manager().RemoveLayeredChildWindow(child));
    EXPECT_FALSE(window.Manager().RemoveLayeredChildWindow(child));
    Repaint(window);
    // The child still exists and is still visible; it is gone from the picture only because it is
    // no longer registered.
    EXPECT_EQ(Offscreen(window, 70, 40), 0u);
    DestroyWindow(child);
}

TEST_F(Layered, SwitchingBackLetsTheWindowPaintNormally) {
    // A green window lies behind: the layered window lets it show through
    // its transparent pixels, a normal one covers it with its own picture.
    ManagedWindow backdrop(100, 60, WS_POPUP, 0, 200, 200);
    // Shown first and at the same screen position, so the layered window comes to lie on top of
    // it.
    backdrop.Show(Block(L"#FF00C000", 0, 0, 100, 60));
    window.Show(root);
    EXPECT_EQ(QelixTest::WindowPicture(window.Handle()).Rgb(50, 20), 0x00C000u);  // the black line is see-through

    window.Manager().SetLayered(false);
    EXPECT_FALSE(window.Manager().IsLayered());
    EXPECT_EQ(GetWindowLongPtrW(window.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    Repaint(window);
    EXPECT_EQ(Offscreen(window, 50, 40) >> 24, 0u);
    EXPECT_EQ(Offscreen(window, 50, 0), 0x808080u);  // no alpha pass any more: GDI's alpha stays 0
    // The screen shows the window's picture, every pixel of it.
    const QelixTest::Picture shown = QelixTest::WindowPicture(window.Handle());
    ASSERT_EQ(shown.width, 100);
    ASSERT_EQ(shown.height, 60);
    int differing = 0;
    for (int y = 0; y < 60; ++y) {
        // Differences are added up rather than checked one by one, so a mismatch gives one failure
        // instead of up to 6000.
        for (int x = 0; x < 100; ++x) differing += shown.Rgb(x, y) != (Offscreen(window, x, y) & 0xFFFFFF);
    }
    EXPECT_EQ(differing, 0);
    // The same pixel showed the green backdrop while the window was layered; now the black line
    // itself is visible.
    EXPECT_EQ(shown.Rgb(50, 20), 0x000000u);
}

TEST(LayeredSwitch, OpacityMakesTheWholeWindowTranslucent) {
    ManagedWindow window(50, 50, WS_POPUP);
    window.Manager().SetOpacity(128);
    EXPECT_NE(GetWindowLongPtrW(window.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    BYTE alpha = 0;
    DWORD flags = 0;
    // This call succeeds only for a window whose opacity was set as a whole, not for one fed with
    // per-pixel pictures, so it also shows which kind of layering is in use.
    ASSERT_TRUE(GetLayeredWindowAttributes(window.Handle(), nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
    EXPECT_FALSE(window.Manager().IsLayered());  // per-pixel layering is a switch of its own
}

TEST(LayeredSwitch, AChildWindowCannotBecomeLayered) {
    QelixTest::TestWindow parent(100, 100);
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent.Handle(), nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    // Declared after the parent and so destroyed before it, while the child window still exists.
    // The child needs no DestroyWindow of its own, as it goes with its parent.
    Wui::CPaintManagerUI manager;
    manager.Init(child);
    manager.SetLayered(true);
    EXPECT_FALSE(manager.IsLayered());
    Wui::CPaintManagerUI unbound;
    // A manager with no window has nothing to apply the style to, so the request must leave its
    // state unchanged too.
    unbound.SetLayered(true);
    EXPECT_FALSE(unbound.IsLayered());
}

}  // namespace
