// What controls do with their state: events, positions, repaint and layout
// requests, the painting chain and tree search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/UIContainer.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIStackLayout.h"
#include "tests/support/ControlKit.h"
#include "tests/support/TestWindow.h"

namespace {

using QelixTest::EventLog;
using QelixTest::PixelAt;
using QelixTest::ProbeControl;
using Wui::CContainerUI;
using Wui::CControlUI;
using Wui::CPaintManagerUI;
using Wui::UIEventRecord;
using Wui::UIEventType;

// A 64x64 bitmap to paint into, zeroed.
struct Canvas {
    // Members are initialised in the order of their declaration. If bits came after bitmap, its
    // null would overwrite the pointer that CreateDib32 had just stored.
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle bitmap{Wui::CUIRenderer::CreateDib32(nullptr, 64, 64, &bits)};
    // The DC is declared last and so is destroyed first. GDI does not delete a bitmap that is
    // still selected into a DC.
    Wui::UIMemoryDc dc{nullptr};
    Canvas() { dc.SelectBitmap(bitmap.Get()); }
    uint32_t At(int x, int y) const { return PixelAt(bitmap.Get(), x, y); }
};

// Records are kept as copies, so a test can look at them after the dispatch has returned.
struct Listener : Wui::INotifyUI {
    std::vector<Wui::UINotifyRecord> records;
    void Notify(Wui::UINotifyRecord& record) override { records.push_back(record); }
};

// A delegate target with a fixed answer. The count shows that it was asked even when its answer
// keeps the event from the control.
struct Veto {
    bool answer;
    int calls = 0;
    bool OnEvent(void*) {
        ++calls;
        return answer;
    }
};

UIEventRecord Event(UIEventType type) {
    UIEventRecord event;
    event.type = type;
    return event;
}

// Pixels are 0xAARRGGBB, and the cast drops everything above the low byte: 0xFF123456 shifted
// right by 16 is 0xFF12, which leaves 0x12.
uint8_t Red(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 16); }
uint8_t Green(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 8); }
uint8_t Blue(uint32_t pixel) { return static_cast<uint8_t>(pixel); }

// The delegates of eventSource run before the control's own handling, and a false from them ends
// the dispatch.
TEST(ControlEvents, ADelegateAnsweringFalseKeepsTheEventFromTheControl) {
    struct Case {
        int delegates;  // 0: none
        bool answer;
        size_t handled;
    };
    // With no delegate, or one that answers true, the control logs the event once. With false the
    // log stays empty although the delegate was called.
    for (const Case& c : {Case{0, true, 1}, Case{1, true, 1}, Case{1, false, 0}}) {
        EventLog log;
        ProbeControl control(L"c", &log);
        Veto veto{c.answer};
        if (c.delegates > 0) control.eventSource.Add(Wui::CDelegate<Veto, Veto>(&veto, &Veto::OnEvent));
        UIEventRecord event = Event(UIEventType::ButtonDown);
        control.DispatchEvent(event);
        EXPECT_EQ(log.size(), c.handled) << c.delegates << c.answer;
        EXPECT_EQ(veto.calls, c.delegates);
    }
}

// A control whose parent logs the events passed on to it, in a window
// whose notifications are kept.
class ChildOfProbe : public ::testing::Test {
protected:
    // The child gets its parent through SetManager and is not added to it, so events can travel
    // upwards while the child stays an ordinary member of the fixture.
    ChildOfProbe() {
        manager.AddNotifier(&listener);
        child.SetManager(&manager, &parent, false);
    }

    // The order of these members matters: the parent is given the address of the log, so the log
    // must exist before it, and the manager and listener outlive the controls that use them.
    CPaintManagerUI manager;
    Listener listener;
    EventLog log;
    ProbeControl parent{L"parent", &log};
    CControlUI child;
};

// A control without a menu passes the event up and sends no notification. With a menu it does the
// reverse, so exactly one side hears of it.
TEST_F(ChildOfProbe, ContextMenuGoesToTheParentUnlessTheControlHasAMenu) {
    UIEventRecord event = Event(UIEventType::ContextMenu);
    event.wParam = 5;
    child.HandleEvent(event);
    EXPECT_EQ(QelixTest::Describe(log), std::vector<std::wstring>{L"parent:ContextMenu"});
    EXPECT_TRUE(listener.records.empty());

    // The log still holds the first event, and only an empty one can show that the second did not
    // go up.
    log.clear();
    child.SetAttribute(L"menu", L"true");
    child.HandleEvent(event);
    EXPECT_TRUE(log.empty());
    // An assertion and not an expectation, because the lines below index the record.
    ASSERT_EQ(listener.records.size(), 1u);
    EXPECT_STREQ(listener.records[0].type.GetData(), L"menu");
    EXPECT_EQ(listener.records[0].sender, &child);
    EXPECT_EQ(listener.records[0].wParam, 5u);
}

// None of the three events reaches the parent. Focus changes only set or clear a flag and send no
// notification, so the timer's record is the single one.
TEST_F(ChildOfProbe, FocusAndTimerEventsAreTheControlsOwn) {
    UIEventRecord focus = Event(UIEventType::SetFocus);
    child.HandleEvent(focus);
    EXPECT_TRUE(child.IsFocused());
    UIEventRecord kill = Event(UIEventType::KillFocus);
    child.HandleEvent(kill);
    EXPECT_FALSE(child.IsFocused());
    UIEventRecord timer = Event(UIEventType::Timer);
    timer.wParam = 7;
    child.HandleEvent(timer);
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(listener.records.size(), 1u);
    EXPECT_STREQ(listener.records[0].type.GetData(), L"timer");
    EXPECT_EQ(listener.records[0].wParam, 7u);
}

TEST(ControlGeometry, SetPosNormalisesAndFiresTheSizeSourceOnce) {
    CPaintManagerUI manager;
    // The delegate moves the control again from inside its own size event. Without a guard against
    // that, SetPos and OnSize would call each other until the stack ran out.
    struct Resizer {
        CControlUI* control;
        int calls = 0;
        bool OnSize(void*) {
            ++calls;
            control->SetPos(RECT{1, 1, 5, 5});
            return true;
        }
    };
    CControlUI resized;
    resized.SetManager(&manager, nullptr, false);
    Resizer resizer{&resized};
    resized.sizeSource.Add(Wui::CDelegate<Resizer, Resizer>(&resizer, &Resizer::OnSize));
    resized.SetPos(RECT{30, 10, 20, 5});
    // The inner SetPos takes effect but does not fire the source again. The outer call must not
    // put its own rectangle back afterwards, so left is 1.
    EXPECT_EQ(resizer.calls, 1);
    EXPECT_EQ(resized.GetPos().left, 1);  // the delegate's own SetPos stands

    CControlUI control;
    // A right or bottom edge that lies before its opposite is pulled up to it and not swapped.
    // 30,10,20,5 becomes the empty rectangle 30,10,30,10.
    control.SetPos(RECT{30, 10, 20, 5});
    const Wui::CUIRect& pos = control.GetPos();
    EXPECT_EQ(pos.left, 30);
    EXPECT_EQ(pos.right, 30);
    EXPECT_EQ(pos.top, 10);
    EXPECT_EQ(pos.bottom, 10);
}

TEST(ControlGeometry, RepaintRequestsAreCutToEveryAncestor) {
    // A real window is needed because the result is read back from the system's update region.
    QelixTest::TestWindow window(200, 200);
    CPaintManagerUI manager;
    manager.Init(window.Handle());
    CContainerUI outer;
    outer.SetManager(&manager, nullptr, false);
    auto* inner = new CContainerUI();
    auto* leaf = new CControlUI();
    outer.Add(inner);
    inner->Add(leaf);
    outer.SetPos(RECT{0, 0, 200, 200});
    inner->SetPos(RECT{10, 10, 60, 60});

    struct Case {
        RECT leaf;
        bool invalidates;
        RECT expected;
    };
    // inner covers 10 to 60 on both axes. A leaf from 40 to 100 is cut to 40 to 60, one from 70 to
    // 90 has nothing left and asks for no repaint, and one from 20 to 30 passes whole.
    const Case cases[] = {
        {{40, 40, 100, 100}, true, {40, 40, 60, 60}},
        {{70, 70, 90, 90}, false, {}},  // scrolled out of its parent
        {{20, 20, 30, 30}, true, {20, 20, 30, 30}},
    };
    for (const Case& c : cases) {
        leaf->SetPos(c.leaf, false);
        // Validating the window drops whatever is already waiting to be repainted, so that the
        // update rectangle below comes from Invalidate alone.
        ValidateRect(window.Handle(), nullptr);
        leaf->Invalidate();
        RECT update{};
        EXPECT_EQ(GetUpdateRect(window.Handle(), &update, FALSE) != FALSE, c.invalidates);
        if (c.invalidates) {
            EXPECT_TRUE(EqualRect(&update, &c.expected)) << update.left << "," << update.top;
        }
    }
    // The leaf goes back to a place that did invalidate above. Its hidden parent is now the only
    // reason for the request to vanish.
    inner->SetVisible(false);
    leaf->SetPos(RECT{20, 20, 30, 30}, false);
    ValidateRect(window.Handle(), nullptr);
    leaf->Invalidate();
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(window.Handle(), &update, FALSE));
}

TEST(ControlGeometry, ParentLayoutRequestsMarkTheParent) {
    CPaintManagerUI manager;
    CContainerUI parent;
    parent.SetManager(&manager, nullptr, false);
    auto* child = new CControlUI();
    parent.Add(child);
    // Positioning the parent settles the request that adding the child may have left. The
    // assertion below makes sure the test starts from a clear flag.
    parent.SetPos(RECT{0, 0, 50, 50});
    ASSERT_FALSE(parent.IsLayoutPending());
    // The child's width takes part in the parent's arrangement, so it is the parent that has to be
    // laid out again.
    child->SetFixedWidth(10);
    EXPECT_TRUE(parent.IsLayoutPending());
}

// The focus event is handed over directly, so a hidden control can get the flag. Showing it must
// not bring that old focus back to life.
TEST(ControlState, ShowingAFocusedHiddenControlClearsItsFocus) {
    CControlUI control;
    control.SetVisible(false);
    UIEventRecord focus = Event(UIEventType::SetFocus);
    control.HandleEvent(focus);
    ASSERT_TRUE(control.IsFocused());
    control.SetVisible(true);
    EXPECT_FALSE(control.IsFocused());
}

TEST(ControlSearch, HitTestsSkipControlsThatTakeNoMouseInput) {
    CControlUI control;
    control.SetPos(RECT{0, 0, 10, 10});
    POINT inside{5, 5};
    // The callback accepts whatever control it is offered, so a null result can only come from the
    // flags or the point.
    auto answer = [](CControlUI* found, void*) { return found; };
    EXPECT_EQ(control.FindControl(answer, &inside, Wui::kFindHitTest), &control);
    // Each step switches one more property off and searches with the flag that looks at it. The
    // last search has no flags and still finds the control, although it is disabled, hidden and
    // closed to the mouse.
    control.SetMouseEnabled(false);
    EXPECT_EQ(control.FindControl(answer, &inside, Wui::kFindHitTest), nullptr);
    control.SetEnabled(false);
    EXPECT_EQ(control.FindControl(answer, &inside, Wui::kFindEnabled), nullptr);
    control.SetVisible(false);
    EXPECT_EQ(control.FindControl(answer, &inside, Wui::kFindVisible), nullptr);
    EXPECT_EQ(control.FindControl(answer, &inside, 0), &control);
}

// The control is 40 high, so the colours meet at row 20. The upper half runs from the first colour
// to the second and the lower half from the second to the third, both from left to right.
TEST(ControlPainting, HorizontalThreeColourBackgroundPaintsTwoGradients) {
    CPaintManagerUI manager;
    CControlUI control;
    control.SetManager(&manager, nullptr, false);
    control.ApplyAttributeString(
        L"bkcolor=\"#FF000000\" bkcolor2=\"#FFFFFFFF\" bkcolor3=\"#FF000000\" gradient=\"HOR\"");
    control.SetPos(RECT{0, 0, 64, 40});
    Canvas canvas;
    ASSERT_TRUE(control.Paint(canvas.dc.Get(), RECT{0, 0, 64, 64}, nullptr));
    // The sample points lie one pixel inside the edges, where a gradient has already moved a
    // little from its end colour. The bounds of 40 and 215 leave room for that.
    EXPECT_LT(Red(canvas.At(1, 5)), 40);
    EXPECT_GT(Red(canvas.At(62, 5)), 215);
    EXPECT_GT(Red(canvas.At(1, 35)), 215);
    EXPECT_LT(Red(canvas.At(62, 35)), 40);
    EXPECT_EQ(canvas.At(1, 50), 0u);  // below the control
}

// Only a 10 by 10 corner is asked for. An opaque colour fills just that part, while a translucent
// one fills the control's full 40 by 40, so the pixel at 30,30 tells them apart.
TEST(ControlPainting, TranslucentBackgroundsCoverTheWholeControl) {
    struct Case {
        const wchar_t* color;
        bool outsideDirtyPainted;
    };
    for (const Case& c : {Case{L"#80FF0000", true}, Case{L"#FFFF0000", false}}) {
        CPaintManagerUI manager;
        CControlUI control;
        control.SetManager(&manager, nullptr, false);
        control.SetAttribute(L"bkcolor", c.color);
        control.SetPos(RECT{0, 0, 40, 40});
        Canvas canvas;
        control.Paint(canvas.dc.Get(), RECT{0, 0, 10, 10}, nullptr);
        EXPECT_NE(Red(canvas.At(5, 5)), 0) << c.color;
        EXPECT_EQ(Red(canvas.At(30, 30)) != 0, c.outsideDirtyPainted) << c.color;
    }
}

TEST(ControlPainting, BordersTakeTheFocusColourExceptForSideLines) {
    struct Case {
        const wchar_t* attributes;
        bool focused;
        int x, y;
        bool green;  // focus colour, else the blue border colour
    };
    // The sampled pixel lies on a border: 20,0 on the top, 0,20 on the left and 39,20 on the
    // right. A four-number size such as 0,3,0,0 draws single sides, which keep the border colour
    // in spite of the focus. A later single number returns to a border all round, so the right
    // edge is blue.
    const Case cases[] = {
        {L"bordersize=\"2\" borderround=\"8,8\"", true, 20, 0, true},
        {L"bordersize=\"2\" borderround=\"8,8\"", false, 20, 0, false},
        {L"bordersize=\"2\"", true, 0, 20, true},
        {L"bordersize=\"0,3,0,0\"", true, 20, 0, false},
        {L"bordersize=\"3,0,0,0\" bordersize=\"2\"", false, 39, 20, false},  // uniform again
    };
    for (const Case& c : cases) {
        CPaintManagerUI manager;
        CControlUI control;
        control.SetManager(&manager, nullptr, false);
        control.ApplyAttributeString(L"bordercolor=\"#FF0000FF\" focusbordercolor=\"#FF00FF00\"");
        control.ApplyAttributeString(c.attributes);
        control.SetPos(RECT{0, 0, 40, 40});
        if (c.focused) {
            UIEventRecord focus = Event(UIEventType::SetFocus);
            control.HandleEvent(focus);
        }
        Canvas canvas;
        control.Paint(canvas.dc.Get(), RECT{0, 0, 64, 64}, nullptr);
        const uint32_t pixel = canvas.At(c.x, c.y);
        // Both channels are checked because an unpainted pixel has neither. Testing green alone
        // would let a missing border pass as blue.
        EXPECT_EQ(Green(pixel) > 128, c.green) << c.attributes << std::hex << " " << pixel;
        EXPECT_EQ(Blue(pixel) > 128, !c.green) << c.attributes << std::hex << " " << pixel;
    }
}

TEST(ControlPainting, PaintingStopsAtTheStopControl) {
    CControlUI control;
    control.SetAttribute(L"bkcolor", L"#FFFF0000");
    control.SetPos(RECT{0, 0, 40, 40});
    Canvas canvas;
    // False tells the caller that the stop control was reached, and that control itself is not
    // painted. A control outside the paint area also draws nothing but answers true, so painting
    // goes on with the next one.
    EXPECT_FALSE(control.Paint(canvas.dc.Get(), RECT{0, 0, 64, 64}, &control));
    EXPECT_EQ(canvas.At(5, 5), 0u);
    EXPECT_TRUE(control.Paint(canvas.dc.Get(), RECT{50, 50, 64, 64}, nullptr));  // outside: nothing to do
    EXPECT_EQ(canvas.At(5, 5), 0u);
}

TEST(RenderToBitmap, TreesRenderUpToTheStopControlAndUnderTheBackground) {
    CPaintManagerUI manager;
    auto* root = new Wui::CHorizontalLayoutUI();
    auto* red = new CControlUI();
    auto* green = new CControlUI();
    red->ApplyAttributeString(L"bkcolor=\"#FFFF0000\" width=\"20\" height=\"20\"");
    green->ApplyAttributeString(L"bkcolor=\"#FF00FF00\" width=\"20\" height=\"20\"");
    root->Add(red);
    root->Add(green);
    ASSERT_TRUE(manager.AttachRoot(root));
    // The horizontal layout places red at 0 to 20 and green at 20 to 40, so x = 5 samples red and
    // x = 25 samples green.
    root->SetPos(RECT{0, 0, 40, 20});

    Wui::UIBitmapHandle whole(Wui::CUIRenderer::RenderControlToBitmap(&manager, RECT{0, 0, 40, 20}, nullptr));
    ASSERT_TRUE(whole);
    // The mask removes the alpha byte, which is not what is being compared.
    EXPECT_EQ(PixelAt(whole.Get(), 5, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(PixelAt(whole.Get(), 25, 5) & 0xFFFFFF, 0x00FF00u);

    Wui::UIBitmapHandle stopped(Wui::CUIRenderer::RenderControlToBitmap(&manager, RECT{0, 0, 40, 20}, green));
    // What comes before the stop control is painted, and from green on the bitmap keeps its black.
    EXPECT_EQ(PixelAt(stopped.Get(), 5, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(PixelAt(stopped.Get(), 25, 5) & 0xFFFFFF, 0u);

    Wui::UIBitmapHandle covered(
        Wui::CUIRenderer::RenderControlToBitmap(&manager, RECT{0, 0, 40, 20}, nullptr, 0xFF0000FF));
    // The colour is laid over the finished tree. Being opaque, it hides the red control
    // completely.
    EXPECT_EQ(PixelAt(covered.Get(), 5, 5) & 0xFFFFFF, 0x0000FFu);

    // Only the rect is copied: a 10x10 bitmap of the green control's middle.
    Wui::UIBitmapHandle part(Wui::CUIRenderer::RenderRootToBitmap(&manager, green, RECT{25, 5, 35, 15}));
    BITMAP info{};
    GetObjectW(part.Get(), sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 10);
    EXPECT_EQ(info.bmHeight, 10);
    // Pixel 0,0 of the part is point 25,5 of the tree, inside green. Without that shift the pixel
    // would be red.
    EXPECT_EQ(PixelAt(part.Get(), 0, 0) & 0xFFFFFF, 0x00FF00u);
    // Without a manager or a root there is nothing to render, and the caller gets a null bitmap.
    EXPECT_EQ(Wui::CUIRenderer::RenderRootToBitmap(nullptr, green, RECT{0, 0, 5, 5}), nullptr);
    EXPECT_EQ(Wui::CUIRenderer::RenderRootToBitmap(&manager, nullptr, RECT{0, 0, 5, 5}), nullptr);
}

}  // namespace
