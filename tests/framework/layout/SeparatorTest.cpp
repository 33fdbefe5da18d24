// Dragging the separator of a vertical or horizontal layout resizes it.
#include <gtest/gtest.h>

#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIStackLayout.h"
#include "tests/support/ControlKit.h"
#include "tests/support/LayoutKit.h"

namespace {

using QelixTest::EdgesOf;
using QelixTest::LayoutScene;
using Wui::CStackLayoutUI;
using Wui::UIEventRecord;
using Wui::UIEventType;

// The event goes straight into HandleEvent, so the test alone decides which control gets it; a
// move past the section's edges still reaches the section.
void Send(Wui::CControlUI& control, UIEventType type, POINT mouse) {
    UIEventRecord event;
    event.type = type;
    event.mouse = mouse;
    control.HandleEvent(event);
}

// A section 100 long with a separator of 4 at its far end, first in a
// layout of the same kind.
struct Sectioned {
    bool vertical;
    // Members are initialised in the order they are declared, and scene is built from root, so
    // root has to stay ahead of it.
    CStackLayoutUI* root;
    LayoutScene scene;
    CStackLayoutUI* section;

    Sectioned(bool isVertical, int dpi, const wchar_t* attributes)
        : vertical(isVertical),
          root(MakeLayout(isVertical)),
          scene(root, dpi),
          section(MakeLayout(isVertical)) {
        section->ApplyAttributeString(attributes);
        section->SetAttribute(vertical ? L"height" : L"width", L"100");
        section->SetAttribute(vertical ? L"sepheight" : L"sepwidth", L"4");
        root->Add(section);
        // The second child comes after the section, which therefore starts at 0 on the axis.
        scene.AddChild(L"");
        scene.LayOut(300, 300);
    }
    static CStackLayoutUI* MakeLayout(bool isVertical) {
        if (isVertical) return new Wui::CVerticalLayoutUI();
        return new Wui::CHorizontalLayoutUI();
    }
    // A point at the given distance along the axis, 10 across.
    POINT At(int along) const { return vertical ? POINT{10, along} : POINT{along, 10}; }
    // Because the section starts at 0, its far edge is also its length: bottom or right is 100
    // after the first layout at 96 DPI.
    int Length() const { return vertical ? section->GetPos().bottom : section->GetPos().right; }
    // The size the section asks for at the next layout, as opposed to the rect it has now, which
    // Length reads.
    int Fixed() const { return vertical ? section->GetFixedHeight() : section->GetFixedWidth(); }
};

TEST(Separator, ADragStopsAtTheMinimumLength) {
    for (bool vertical : {true, false}) {
        Sectioned s(vertical, 96, vertical ? L"sepimm=\"true\" minheight=\"50\"" : L"sepimm=\"true\" minwidth=\"50\"");
        // The separator takes 96 to 100, so 98 grabs it 2 short of the far edge. The move to 90 is
        // 8 back and gives 100 - 8 = 92.
        Send(*s.section, UIEventType::ButtonDown, s.At(98));
        ASSERT_TRUE(s.section->IsDragging());
        Send(*s.section, UIEventType::MouseMove, s.At(90));
        EXPECT_EQ(s.Length(), 92) << vertical;
        // A move of 148 back would give a length of -48; the minimum of 50 holds instead.
        Send(*s.section, UIEventType::MouseMove, s.At(-50));  // far above the top
        EXPECT_EQ(s.Length(), 50) << vertical;
        Send(*s.section, UIEventType::MouseMove, s.At(-60));
        EXPECT_EQ(s.Length(), 50) << vertical;
        // Released still beyond the limit: the fixed size must be the limited 50 and not a length
        // worked out afresh from the mouse.
        Send(*s.section, UIEventType::ButtonUp, s.At(-60));
        EXPECT_FALSE(s.section->IsDragging());
        EXPECT_EQ(s.Fixed(), 50) << vertical;
    }
}

// Without "sepimm" the drag from 98 to 140 adds 42 only to the band: its far edge goes from 100 to
// 142 and, being 4 thick, it covers 138 to 142. The section's own rect stays at 100 until the
// button is released.
TEST(Separator, WithoutImmediateResizingTheBandMovesAndTheSizeFollowsAtTheRelease) {
    Sectioned s(true, 96, L"");
    Send(*s.section, UIEventType::ButtonDown, s.At(98));
    Send(*s.section, UIEventType::MouseMove, s.At(140));
    EXPECT_EQ(EdgesOf(s.section->GetPos()), (QelixTest::Edges{0, 0, 300, 100}));
    EXPECT_EQ(EdgesOf(s.section->GetSeparatorBand(true)), (QelixTest::Edges{0, 138, 300, 142}));

    BYTE* bits = nullptr;
    Wui::UIBitmapHandle canvas(Wui::CUIRenderer::CreateDib32(nullptr, 300, 300, &bits));
    Wui::UIMemoryDc dc(nullptr);
    dc.SelectBitmap(canvas.Get());
    s.section->PaintOverlay(dc.Get(), RECT{0, 0, 300, 300});
    // The top byte is the alpha. Row 140 lies in the moved band, while row 98, where the separator
    // was grabbed, must stay unpainted.
    EXPECT_EQ(QelixTest::PixelAt(canvas.Get(), 10, 140) >> 24, 0xAAu);
    EXPECT_EQ(QelixTest::PixelAt(canvas.Get(), 10, 98) >> 24, 0u);

    Send(*s.section, UIEventType::ButtonUp, s.At(140));
    EXPECT_EQ(EdgesOf(s.section->GetPos()), (QelixTest::Edges{0, 0, 300, 142}));
    // The release has already set the rect to 142. Another layout shows that the fixed size was
    // changed too, since otherwise the section would fall back to 100.
    s.scene.LayOut(300, 300);
    EXPECT_EQ(s.Length(), 142);
}

// The drag tracks device pixels; the fixed size it leaves is a 96-DPI
// value that reads back as the dragged length.
TEST(Separator, DraggedLengthsAreStoredAt96DpiInBothLayouts) {
    for (bool vertical : {true, false}) {
        Sectioned s(vertical, 144, L"sepimm=\"true\"");
        // The attribute's 100 is scaled by 144 / 96 to 150 device pixels, so the drag below starts
        // from there and its 30 pixels lead to 180.
        ASSERT_EQ(s.Length(), 150);
        Send(*s.section, UIEventType::ButtonDown, s.At(148));
        Send(*s.section, UIEventType::MouseMove, s.At(178));
        Send(*s.section, UIEventType::ButtonUp, s.At(178));
        // 180 device pixels are 120 at 96 DPI, and the getter scales them back to 180. A length
        // stored without the conversion would be scaled twice and read 270.
        EXPECT_EQ(s.Fixed(), 180) << vertical;
        s.scene.LayOut(300, 300);
        EXPECT_EQ(s.Length(), 180) << vertical;
    }
}

TEST(Separator, TheVerticalBandStaysInsideTheLayoutTheHorizontalOneNeedNot) {
    struct Case {
        bool vertical;
        const wchar_t* size;
        QelixTest::Edges band;
    };
    // The layout is 100 x 50. A positive size puts the band at the far edge, a negative one at the
    // near edge. Vertical 4 gives 50 - 4 = 46 to 50; vertical 80 would start at -30 and is held at
    // 0. Horizontal 120 keeps its start of 100 - 120 = -20, and -120 runs on to 120.
    const Case cases[] = {
        {true, L"4", {0, 46, 100, 50}},    {true, L"-4", {0, 0, 100, 4}},
        {true, L"80", {0, 0, 100, 50}},    {true, L"-80", {0, 0, 100, 50}},
        {false, L"4", {96, 0, 100, 50}},   {false, L"-4", {0, 0, 4, 50}},
        {false, L"120", {-20, 0, 100, 50}}, {false, L"-120", {0, 0, 120, 50}},
    };
    for (const Case& c : cases) {
        Wui::CVerticalLayoutUI vertical;
        Wui::CHorizontalLayoutUI horizontal;
        // One operand is cast to the base class because two different layout classes have no
        // common type for the conditional operator.
        CStackLayoutUI& layout = c.vertical ? static_cast<CStackLayoutUI&>(vertical) : horizontal;
        layout.SetAttribute(c.vertical ? L"sepheight" : L"sepwidth", c.size);
        layout.SetPos(RECT{0, 0, 100, 50});
        EXPECT_EQ(EdgesOf(layout.GetSeparatorBand(false)), c.band) << c.vertical << " " << c.size;
        EXPECT_EQ(layout.GetInputFlags(), Wui::kInputSetCursor);
    }
    Wui::CVerticalLayoutUI plain;
    // The cursor flag needs both a separator and an enabled layout: this one first lacks the
    // separator, then has it but is disabled.
    EXPECT_EQ(plain.GetInputFlags(), 0u);
    plain.SetAttribute(L"sepheight", L"4");
    plain.SetEnabled(false);
    EXPECT_EQ(plain.GetInputFlags(), 0u);
}

}  // namespace
