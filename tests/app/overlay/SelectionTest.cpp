// The overlay's mouse through its window: hovering proposes the window
// under the cursor, the left button draws, moves and nudges the selection
// and draws annotations, the right button draws an outline or cancels; the
// bars are placed where the placement rules say, near every screen edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "annotate/BaseTool.h"
#include "annotate/CanvasContainerUI.h"
#include "app/overlay/OverlayGeometry.h"
#include "app/shell/AppSettings.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

// A point on a handle of the region (not its body).
POINT RegionHandlePoint(const Overlay& overlay) {
    const RECT region = overlay->GetRegion()->GetPos();
    for (int d = 0; d < 12; ++d) {
        const POINT point{region.right - 1 - d, region.bottom - 1 - d};
        const int handle = overlay->GetRegion()->HitTest(point);
        if (handle != kHandleBody && handle != -1) return point;
    }
    return POINT{};
}

TEST(Selection, AClickWhileHoveringTakesTheWindowUnderTheCursor) {
    ClearSettingsFile();
    PatternWindow known(RECT{260, 180, 620, 470});
    Overlay overlay;
    ASSERT_TRUE(overlay.IsOpen());
    RECT expected = known.ClientRect();
    MapWindowPoints(nullptr, overlay.Handle(), reinterpret_cast<POINT*>(&expected), 2);
    const POINT inside = Centre(expected);
    overlay.Hover(inside.x, inside.y);
    EXPECT_TRUE(overlay.IsShown(L"desktopmaskborder"));
    EXPECT_EQ(overlay->GetMouseState(), kMouseHover);
    overlay.Press(inside.x, inside.y);
    EXPECT_EQ(overlay->GetMouseState(), kMouseNewSelection);
    overlay.Release(inside.x, inside.y);
    EXPECT_TRUE(overlay->HasSelection());
    EXPECT_EQ(Text(SelectionOf(overlay)), Text(expected));
    EXPECT_TRUE(overlay.IsShown(L"toolbar"));
    EXPECT_FALSE(overlay.IsShown(L"desktopmaskborder"));
}

// Element detection on or off for the length of a scope.
class ElementDetection {
public:
    explicit ElementDetection(bool on) { GetAppSettings().SetDetectElement(on); }
    ~ElementDetection() { GetAppSettings().SetDetectElement(false); }
    ElementDetection(const ElementDetection&) = delete;
    ElementDetection& operator=(const ElementDetection&) = delete;
};

RECT ScreenRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

TEST(Selection, WithElementDetectionAClickTakesTheElementElseTheWindowUnderTheCursor) {
    // There is no UI Automation here: detection finds elements through the
    // windows' accessible objects, and where those offer nothing smaller
    // than the window the overlay takes the window itself.
    ClearSettingsFile();
    PatternWindow plain(RECT{700, 180, 940, 400});  // its accessible objects are as large as it
    QelixTest::TestWindow framed(300, 200);          // its client object lies inside its frame
    SetWindowPos(framed.Handle(), HWND_TOP, 260, 180, 0, 0, SWP_NOSIZE);
    HWND button = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 150, 120, 100, 40,
                                  framed.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    QelixTest::PumpFor(50);
    RECT client{};
    GetClientRect(framed.Handle(), &client);
    MapWindowPoints(framed.Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    const POINT besideTheButton{client.left + 40, client.top + 40};

    struct Case {
        const char* what;
        bool detect;
        POINT at;       // screen
        RECT expected;  // screen
    };
    const Case cases[] = {
        {"the framed window's client area, beside its button", true, besideTheButton, client},
        {"the button, a child window", true, Centre(ScreenRectOf(button)), ScreenRectOf(button)},
        {"a window with nothing smaller inside", true, Centre(plain.ClientRect()), ScreenRectOf(plain.Handle())},
        {"without detection, the client area gives the whole window", false, besideTheButton,
         ScreenRectOf(framed.Handle())},
    };
    for (const Case& c : cases) {
        ElementDetection detection(c.detect);
        Overlay overlay;
        ASSERT_TRUE(overlay.IsOpen()) << c.what;
        POINT at = c.at;
        ScreenToClient(overlay.Handle(), &at);
        overlay.Click(at);
        RECT expected = c.expected;
        MapWindowPoints(nullptr, overlay.Handle(), reinterpret_cast<POINT*>(&expected), 2);
        EXPECT_TRUE(overlay->HasSelection()) << c.what;
        EXPECT_EQ(Text(SelectionOf(overlay)), Text(expected)) << c.what;
    }
}

// Each case starts from a fresh overlay holding the selection kSelection
// (scaled) and ends in the given state.
struct Step {
    const char* what;
    std::function<void(Overlay&, const RECT& selection)> act;
    int state;
    bool open = true;
    bool hasSelection = true;
    std::function<void(Overlay&, const RECT& selection)> check = nullptr;
};

TEST(Selection, WhatTheButtonsDo) {
    const std::vector<Step> steps = {
        {"a press on the body of a region without annotations",
         [](Overlay& o, const RECT& s) { o.Press(s.left + Scaled(50), s.top + Scaled(50)); }, kMouseMoveRegion},
        {"a drag of the body moves the region but not past the left edge",
         [](Overlay& o, const RECT& s) {
             o.Drag(POINT{s.left + Scaled(50), s.top + Scaled(50)},
                    POINT{s.left + Scaled(50) - s.left - Scaled(100), s.top + Scaled(80)});
         },
         kMouseMoveRegion, true, true,
         [](Overlay& o, const RECT& s) {
             EXPECT_EQ(Text(SelectionOf(o)),
                       Text(RECT{0, s.top + Scaled(30), s.right - s.left, s.bottom + Scaled(30)}));
         }},
        {"a press on a handle of the region", [](Overlay& o, const RECT&) {
             const POINT handle = RegionHandlePoint(o);
             o.Press(handle.x, handle.y);
         },
         kMouseResize, true, true, [](Overlay& o, const RECT&) { EXPECT_FALSE(o.IsShown(L"toolbar")); }},
        {"with a tool, a press outside the selection keeps drawing",
         [](Overlay& o, const RECT& s) {
             o.Click(L"rect_button");
             o.Drag(POINT{s.right + Scaled(30), s.top + Scaled(10)}, POINT{s.right + Scaled(90), s.top + Scaled(60)});
         },
         kMouseDraw, true, true,
         [](Overlay& o, const RECT& s) {
             EXPECT_EQ(Text(SelectionOf(o)), Text(s));
             // The box is held inside the selection, at its right edge.
             ASSERT_EQ(o->GetToolsManager().GetShapeCount(), 1);
             const RECT box = o->GetToolsManager().GetShapes()[0]->GetPos();
             EXPECT_EQ(Text(box), Text(RECT{s.right - 3, s.top + Scaled(10) - 3, s.right + 3, s.top + Scaled(60) + 3}));
         }},
        {"a rectangle drawn inside the selection",
         [](Overlay& o, const RECT& s) {
             o.Click(L"rect_button");
             o.Drag(POINT{s.left + Scaled(30), s.top + Scaled(30)}, POINT{s.left + Scaled(120), s.top + Scaled(90)});
         },
         kMouseDraw, true, true,
         [](Overlay& o, const RECT&) { EXPECT_EQ(o->GetToolsManager().GetShapeCount(), 1); }},
        {"a 2-pixel rectangle or pen stroke leaves nothing",
         [](Overlay& o, const RECT& s) {
             o.Click(L"rect_button");
             o.Drag(POINT{s.left + 40, s.top + 40}, POINT{s.left + 42, s.top + 42});
             o.Click(L"brush_button");
             o.Drag(POINT{s.left + 60, s.top + 60}, POINT{s.left + 61, s.top + 62});
         },
         kMouseDraw, true, true,
         [](Overlay& o, const RECT&) { EXPECT_EQ(o->GetToolsManager().GetShapeCount(), 0); }},
        {"a text click leaves a text box being edited; a second tool click ends it and the empty box goes",
         [](Overlay& o, const RECT& s) {
             o.Click(L"text_button");
             o.Click(POINT{s.left + Scaled(40), s.top + Scaled(40)});
             EXPECT_EQ(o->GetToolsManager().GetShapeCount(), 1);
             EXPECT_NE(o->GetCurrentAnnotation(), nullptr);
             o.Press(s.left + Scaled(200), s.top + Scaled(150));
             o.Release(s.left + Scaled(200), s.top + Scaled(150));
         },
         kMouseDraw, true, true,
         [](Overlay& o, const RECT&) {
             EXPECT_EQ(o->GetToolsManager().GetShapeCount(), 0);
             EXPECT_EQ(o->GetCurrentAnnotation(), nullptr);
             EXPECT_EQ(o->GetToolsManager().GetSelectionCount(), 0);
         }},
        {"switching the tool off returns to a new selection's state",
         [](Overlay& o, const RECT&) {
             o.Click(L"rect_button");
             EXPECT_TRUE(o.IsShown(L"palette_bar"));
             o.Click(L"rect_button");
         },
         kMouseNewSelection, true, true, [](Overlay& o, const RECT&) { EXPECT_FALSE(o.IsShown(L"palette_bar")); }},
        {"a right click outside a selection without annotations drops it",
         [](Overlay& o, const RECT& s) { o.RightClick(s.right + Scaled(40), s.bottom + Scaled(80)); }, kMouseHover,
         true, false, [](Overlay& o, const RECT&) { EXPECT_FALSE(o.IsShown(L"toolbar")); }},
        {"a right click inside the selection changes nothing",
         [](Overlay& o, const RECT& s) { o.RightClick(s.left + Scaled(40), s.top + Scaled(40)); }, kMouseNewSelection},
        {"a right click outside a selection with annotations closes the overlay",
         [](Overlay& o, const RECT& s) {
             o.Click(L"rect_button");
             o.Drag(POINT{s.left + Scaled(30), s.top + Scaled(30)}, POINT{s.left + Scaled(120), s.top + Scaled(90)});
             o.RightClick(s.right + Scaled(40), s.bottom + Scaled(80));
         },
         kMouseDraw, false},
        {"the arrow keys nudge the selection, not past the screen's edge",
         [](Overlay& o, const RECT&) {
             o.Key(VK_RIGHT);
             o.Key(VK_DOWN);
             o.Key(VK_DOWN);
         },
         kMouseNewSelection, true, true,
         [](Overlay& o, const RECT& s) {
             RECT moved = s;
             OffsetRect(&moved, 1, 2);
             EXPECT_EQ(Text(SelectionOf(o)), Text(moved));
         }},
    };
    ClearSettingsFile();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Overlay overlay;
        ASSERT_TRUE(overlay.IsOpen());
        const RECT selection{Scaled(120), Scaled(100), Scaled(560), Scaled(420)};
        overlay.Select(POINT{selection.left, selection.top}, POINT{selection.right, selection.bottom});
        ASSERT_EQ(Text(SelectionOf(overlay)), Text(selection));
        step.act(overlay, selection);
        if (!step.open) {
            EXPECT_TRUE(overlay.WaitClosed());
            continue;
        }
        QelixTest::PumpFor(20);
        ASSERT_TRUE(overlay.IsOpen());
        EXPECT_EQ(overlay->GetMouseState(), step.state);
        EXPECT_EQ(overlay->HasSelection(), step.hasSelection);
        if (step.check) step.check(overlay, selection);
    }
}

TEST(Selection, RubberBandStopsAtTheScreensEdgeAndArrowsStopThere) {
    ClearSettingsFile();
    Overlay overlay;
    ASSERT_TRUE(overlay.IsOpen());
    overlay.Select(POINT{Scaled(200), Scaled(150)}, POINT{-Scaled(60), -Scaled(40)});
    EXPECT_EQ(Text(SelectionOf(overlay)), Text(RECT{0, 0, Scaled(200), Scaled(150)}));
    overlay.Key(VK_LEFT);
    overlay.Key(VK_UP);
    EXPECT_EQ(Text(SelectionOf(overlay)), Text(RECT{0, 0, Scaled(200), Scaled(150)}));
}

TEST(Selection, TheRightButton) {
    ClearSettingsFile();
    {
        Overlay overlay;
        overlay.RightClick(Scaled(300), Scaled(300));
        EXPECT_TRUE(overlay.WaitClosed()) << "a short right click without a selection closes";
    }
    {
        Overlay overlay;
        overlay.RightClick(Scaled(300), Scaled(300), 600);
        QelixTest::PumpFor(20);
        ASSERT_TRUE(overlay.IsOpen()) << "a long right press returns to hovering";
        EXPECT_EQ(overlay->GetMouseState(), kMouseHover);
    }
    {
        PatternWindow known(RECT{0, 0, Scaled(700), Scaled(600)});
        const Picture screen = GrabScreen();
        Overlay overlay;
        overlay.RightDrag({{Scaled(300), Scaled(200)}, {Scaled(500), Scaled(220)}, {Scaled(520), Scaled(420)},
                           {Scaled(280), Scaled(400)}});
        ASSERT_TRUE(overlay.IsOpen());
        EXPECT_TRUE(overlay->HasSelection()) << "an outline makes a free-form selection";
        EXPECT_EQ(overlay->GetRegion()->GetSelectionMode(), 1);
        EXPECT_TRUE(overlay.IsShown(L"toolbar"));
        // The region spans the outline's box widened by 5 pixels; the
        // selection lies inside the region's inset.
        const int widen = 5 - overlay->GetRegion()->GetInset().left;
        EXPECT_EQ(Text(SelectionOf(overlay)),
                  Text(RECT{Scaled(280) - widen, Scaled(200) - widen, Scaled(520) + widen, Scaled(420) + widen}));
        // Inside the outline the screen shows as it is; inside its box but
        // outside the outline it stays dimmed.
        const POINT inside{Scaled(400), Scaled(300)}, outside{Scaled(285), Scaled(205)};
        EXPECT_EQ(overlay.Rgb(inside.x, inside.y), screen.Rgb(inside.x, inside.y));
        EXPECT_TRUE(IsDimmedOf(overlay.Rgb(outside.x, outside.y), screen.Rgb(outside.x, outside.y)));
        overlay.SaveScreenshot(QelixTest::ScreenDpi() == 96 ? L"overlay-free-form-100.png"
                                                            : L"overlay-free-form-150.png");
    }
}

// The overlay's client rectangle: the virtual screen's size.
RECT OverlayClientRect() {
    Overlay probe;
    RECT client{};
    GetClientRect(probe.Handle(), &client);
    probe->Close(1);
    probe.WaitClosed();
    return client;
}

// The bars as the window places them equal the placement rules, with the
// selection near each edge of the screen.
TEST(Selection, TheBarsFollowTheSelectionToEveryEdge) {
    ClearSettingsFile();
    const RECT client = OverlayClientRect();
    const int w = client.right, h = client.bottom;
    const RECT selections[] = {
        {Scaled(200), Scaled(150), Scaled(700), Scaled(450)},  // room around it
        {Scaled(200), h - Scaled(200), Scaled(700), h},        // at the bottom edge
        {0, Scaled(5), Scaled(150), Scaled(300)},              // narrow, at the left and top edges
        {w - Scaled(300), Scaled(200), w, Scaled(500)},        // at the right edge
        {0, 0, w, h},                                          // the whole screen
    };
    Wui::CUIDpi dpi;
    dpi.SetScaleFromDpi(QelixTest::ScreenDpi());
    for (const RECT& wanted : selections) {
        SCOPED_TRACE(Text(wanted));
        Overlay overlay;
        ASSERT_TRUE(overlay.IsOpen());
        overlay.Select(POINT{wanted.left, wanted.top}, POINT{wanted.right, wanted.bottom});
        overlay.Click(L"circle_button");
        const RECT selection = SelectionOf(overlay);
        ASSERT_EQ(Text(selection), Text(wanted));
        BarState bars;
        bars.paletteVisible = true;
        bars.toolType = kToolEllipse;
        const OverlaySpace space{selection, w, h};
        const RECT toolBar = PlaceToolBar(space, bars, dpi);
        EXPECT_EQ(Text(overlay.PosOf(L"toolbar")), Text(toolBar));
        EXPECT_EQ(Text(overlay.PosOf(L"palette_bar")), Text(PlacePalette(space, bars, toolBar, dpi)));
        const RECT label = overlay.PosOf(L"size_label");
        EXPECT_EQ(label.left, selection.left + Scaled(2));
        EXPECT_EQ(label.bottom - label.top, Scaled(18));
        for (const wchar_t* name : {L"toolbar", L"palette_bar", L"size_label"}) {
            const RECT pos = overlay.PosOf(name);
            EXPECT_TRUE(pos.left >= 0 && pos.top >= 0 && pos.bottom <= h) << Text(pos);
        }
    }
}

// The size read-out of a selection near the screen's right edge shows its
// whole text on the screen: as many white text pixels as the same read-out
// of a selection with room around it, over the same plain backdrop.
TEST(Selection, TheSizeLabelNearTheRightEdgeShowsItsWholeText) {
    ClearSettingsFile();
    const RECT client = OverlayClientRect();
    PatternWindow backdrop(client, [](int, int) { return 0x20405Au; });
    const SIZE size{Scaled(30), Scaled(21)};
    struct Shown {
        std::wstring text;
        RECT label;
        int textPixels;
    };
    auto selectAt = [&](POINT corner, const wchar_t* artifact) {
        Overlay overlay;
        overlay.Select(corner, POINT{corner.x + size.cx, corner.y + size.cy});
        QelixTest::PumpFor(100);
        const RECT label = overlay.PosOf(L"size_label");
        const Picture screen = GrabScreen();
        if (artifact != nullptr) SavePicture(screen, artifact);
        // Every column of the screen in the label's rows above the
        // selection's handles (which the edge may cut): a part of the text
        // past the edge is no pixel of it.
        const RECT rows{0, label.top, screen.width, std::min<LONG>(label.bottom, corner.y - Scaled(6))};
        const int white = screen.Count(rows, [](uint32_t rgb) {
            return (rgb & 0xFF) > 0xC0 && ((rgb >> 8) & 0xFF) > 0xC0 && ((rgb >> 16) & 0xFF) > 0xC0;
        });
        return Shown{overlay.Control(L"size_label")->GetText().GetData(), label, white};
    };
    const Shown withRoom = selectAt(POINT{Scaled(400), Scaled(300)}, nullptr);
    const Shown atTheEdge =
        selectAt(POINT{client.right - Scaled(32), Scaled(300)}, L"overlay-size-label-right-edge.png");
    ASSERT_EQ(atTheEdge.text, withRoom.text);
    ASSERT_GT(withRoom.textPixels, 20);
    // A cut text loses most of a character.
    EXPECT_NEAR(atTheEdge.textPixels, withRoom.textPixels, 6) << Text(atTheEdge.label);
    EXPECT_LE(atTheEdge.label.right, client.right) << Text(atTheEdge.label);
}

// The pointer rests on the screen's last column and row at most: a real
// drag that ends there, or a handle dragged there, takes them in.
TEST(Selection, ARealDragToTheScreensLastPixelTakesItIn) {
    ClearSettingsFile();
    const RECT client = OverlayClientRect();
    const int w = client.right, h = client.bottom;
    const RECT wanted{w - Scaled(420), h - Scaled(280), w, h};
    struct Case {
        const char* what;
        RECT before;  // the selection the drag starts from; empty for none
    };
    const Case cases[] = {
        {"a new selection", RECT{}},
        {"the bottom right handle", RECT{wanted.left, wanted.top, w - Scaled(100), h - Scaled(100)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Overlay overlay;
        ASSERT_TRUE(overlay.IsOpen());
        POINT from{wanted.left, wanted.top};
        if (!IsRectEmpty(&c.before)) {
            overlay.Select(POINT{c.before.left, c.before.top}, POINT{c.before.right, c.before.bottom});
            from = RegionHandlePoint(overlay);
        }
        ASSERT_TRUE(XDrag(overlay.ToScreen(from), overlay.ToScreen(POINT{w - 1, h - 1})));
        EXPECT_EQ(Text(SelectionOf(overlay)), Text(wanted));
        const std::wstring size = std::to_wstring(Scaled(420)) + L" X " + std::to_wstring(Scaled(280));
        EXPECT_EQ(std::wstring(overlay.Control(L"size_label")->GetText().GetData()), size);
    }
}

// An annotation drawn near the screen's edge may widen the selection to
// hold it (an arrow's rectangle has room for its head), but the selection
// stays on the screen and never shrinks.
TEST(Selection, DrawingNearTheScreensEdgeKeepsTheSelectionOnTheScreen) {
    ClearSettingsFile();
    const RECT client = OverlayClientRect();
    const int w = client.right, h = client.bottom;
    const RECT topLeft{0, 0, Scaled(400), Scaled(300)}, bottomRight{w - Scaled(400), h - Scaled(300), w, h};
    struct Case {
        const char* what;
        RECT selection;
        POINT from, to;  // of the arrow
    };
    const Case cases[] = {
        {"from the left edge", topLeft, {8, Scaled(100)}, {Scaled(200), Scaled(100)}},
        {"from the top edge", topLeft, {Scaled(200), 10}, {Scaled(200), Scaled(200)}},
        {"to beyond the top left corner", topLeft, {Scaled(200), Scaled(150)}, {-50, -50}},
        {"from the right edge", bottomRight, {w - 8, h - Scaled(100)}, {w - Scaled(200), h - Scaled(100)}},
        {"from the bottom edge", bottomRight, {w - Scaled(200), h - 10}, {w - Scaled(200), h - Scaled(200)}},
        {"to beyond the bottom right corner", bottomRight, {w - Scaled(200), h - Scaled(150)}, {w + 50, h + 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Overlay overlay;
        ASSERT_TRUE(overlay.IsOpen());
        overlay.Select(POINT{c.selection.left, c.selection.top}, POINT{c.selection.right, c.selection.bottom});
        ASSERT_EQ(Text(SelectionOf(overlay)), Text(c.selection));
        overlay.Click(L"arrow_button");
        overlay.Drag(c.from, c.to);
        EXPECT_EQ(overlay->GetToolsManager().GetShapeCount(), 1);
        const RECT selection = SelectionOf(overlay);
        EXPECT_TRUE(selection.left >= 0 && selection.top >= 0 && selection.right <= w && selection.bottom <= h)
            << Text(selection);
        RECT both{};
        UnionRect(&both, &selection, &c.selection);
        EXPECT_EQ(Text(both), Text(selection)) << "the selection holds what was selected";
    }
}

}  // namespace
}  // namespace OverlayTest
