// Annotations changed on the overlay after they were drawn: a press picks
// them, their handles resize them, a drag moves the selected ones, a
// picture's knob turns it, and undo takes back additions, changes,
// deletions, moves and turns.
#include <gtest/gtest.h>

#include <cmath>

#include "annotate/ArrowToolUI.h"
#include "annotate/BoxToolUI.h"
#include "annotate/ImageToolUI.h"
#include "annotate/PencileUI.h"
#include "annotate/ShapeGeometry.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/ScreenCapture.h"

namespace OverlayTest {
namespace {

// A rectangle of width 1 on 100, 100 - 201, 161 (it draws 104, 104 -
// 197, 157), drawn with the rectangle tool, which is then switched off.
Wui::CControlUI* DrawRectangle(Canvas& canvas) {
    canvas.UseTool(L"rect_button", 0, 0);
    Wui::CControlUI* rectangle = canvas.Draw(POINT{103, 103}, POINT{198, 158});
    canvas.UseNoTool();
    canvas.FinishRepaint();
    return rectangle;
}

// A press on a handle drags it; the opposite corner stays.
TEST(AnnotationEditing, EachHandleResizesFromTheOppositeSide) {
    struct Case {
        int handle;
        POINT to;
        const char* drawn;
    };
    const Case cases[] = {
        {0, {80, 90}, "80,90,197,157"},    {1, {150, 60}, "104,60,197,157"},  {2, {260, 70}, "104,70,260,157"},
        {3, {130, 999}, "130,104,197,157"}, {5, {300, 0}, "104,104,300,157"},  {6, {90, 200}, "90,104,197,200"},
        {7, {10, 190}, "104,104,197,190"},  {8, {250, 230}, "104,104,250,230"}, {8, {60, 50}, "60,50,104,104"},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        Wui::CControlUI* rectangle = DrawRectangle(canvas);
        ASSERT_NE(rectangle, nullptr);
        ASSERT_EQ(Text(rectangle->GetPos()), "100,100,201,161");
        const POINT grip = Centre(ShapeHandleRect(rectangle->GetPos(), 1, 7, c.handle));
        canvas.Drag(grip, c.to, 3);
        RECT drawn = rectangle->GetPos();
        InflateRect(&drawn, -4, -4);
        EXPECT_EQ(Text(drawn), c.drawn) << "handle " << c.handle;
        EXPECT_EQ(canvas.Tools().GetSelectionCount(), 1);
    }
}

TEST(AnnotationEditing, ArrowEndsMoveByTheirSquaresButNotByTwoPixels) {
    Canvas canvas;
    canvas.UseTool(L"arrow_button", 0, 1);
    auto* arrow = dynamic_cast<CArrowToolUI*>(canvas.Draw(POINT{100, 100}, POINT{300, 200}));
    ASSERT_NE(arrow, nullptr);
    canvas.FinishRepaint();
    canvas.UseNoTool();
    // The end squares answer even when the arrow is not selected.
    EXPECT_EQ(AsTool(arrow)->HitTest(POINT{300, 200}), 1);
    EXPECT_EQ(AsTool(arrow)->HitTest(POINT{101, 101}), 0);
    EXPECT_EQ(AsTool(arrow)->HitTest(POINT{200, 150}), kHandleBody);
    EXPECT_EQ(AsTool(arrow)->HitTest(POINT{200, 120}), kHitNothing);

    canvas.Hover(300, 200);
    canvas.Press(300, 200);
    canvas.MoveTo(302, 202);
    EXPECT_EQ(arrow->GetEndPoint().x, 300);  // two pixels: nothing yet
    canvas.MoveTo(303, 203);
    EXPECT_EQ(arrow->GetEndPoint().x, 303);
    canvas.MoveTo(350, 260);
    canvas.Release(350, 260);
    EXPECT_EQ(arrow->GetEndPoint().y, 260);
    EXPECT_EQ(arrow->GetStartPoint().x, 100);
    const RECT pos = arrow->GetPos();
    EXPECT_EQ(pos.right, 350 + 1 + 3 + 20);  // the rectangle keeps room for the head

    canvas.Drag(POINT{100, 100}, POINT{60, 140}, 4);
    EXPECT_EQ(arrow->GetStartPoint().x, 60);
    EXPECT_EQ(arrow->GetEndPoint().x, 350);
}

TEST(AnnotationEditing, StrokesArePickedOnlyOnTheirLine) {
    Canvas canvas;
    canvas.UseTool(L"brush_button", 4, 1);
    auto* pen = dynamic_cast<CPencileUI*>(canvas.DrawPath({{98, 100}, {100, 100}, {200, 100}, {200, 180}}));
    ASSERT_NE(pen, nullptr);
    canvas.FinishRepaint();
    canvas.Tools().SelectShape(pen);
    canvas.FinishRepaint();
    EXPECT_EQ(AsTool(pen)->HitTest(POINT{150, 101}), kHandleBody);
    EXPECT_EQ(AsTool(pen)->HitTest(POINT{150, 140}), kHitNothing);
    // The round handles at the ends are no grips: beside the line they miss.
    EXPECT_EQ(AsTool(pen)->HitTest(POINT{97, 97}), kHitNothing);
}

// What the tool manager tells its delegate, the overlay, which hears it too.
class CountLog : public ToolsManager::Delegate {
public:
    explicit CountLog(ToolsManager::Delegate& overlay) : overlay_(overlay) {}
    void OnToolCountChanged(int count) override {
        counts.push_back(count);
        overlay_.OnToolCountChanged(count);
    }
    ScreenTexturePtr GetMosaicTexture(int toolType) override { return overlay_.GetMosaicTexture(toolType); }
    std::vector<int> counts;

private:
    ToolsManager::Delegate& overlay_;
};

TEST(AnnotationEditing, UndoTakesBackAdditionsChangesAndDeletions) {
    Canvas canvas;
    CountLog log(canvas.Get());
    canvas.Tools().SetDelegate(&log);
    canvas.UseTool(L"rect_button", 0, 1);
    Wui::CControlUI* first = canvas.Draw(POINT{100, 100}, POINT{200, 160});
    canvas.UseTool(L"circle_button", 2, 1);
    Wui::CControlUI* second = canvas.Draw(POINT{300, 100}, POINT{400, 200});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(log.counts, (std::vector<int>{1, 2}));

    canvas.Tools().Undo();  // the ellipse goes
    EXPECT_EQ(canvas.Tools().GetShapes(), std::vector<Wui::CControlUI*>{first});
    EXPECT_EQ(canvas.Region().GetItemCount(), 1);
    EXPECT_EQ(log.counts.back(), 1);

    // A drag on the rectangle's outline moves it; undo puts it back.
    canvas.FinishRepaint();
    canvas.UseNoTool();
    const std::string before = Text(first->GetPos());
    canvas.Drag(POINT{170, 101}, POINT{190, 131}, 4);
    EXPECT_EQ(Text(first->GetPos()), "117,127,223,193");
    canvas.Tools().Undo();
    EXPECT_EQ(Text(first->GetPos()), before);

    // Deleted with a width and line style of its own, it comes back with them,
    // with its id, on top of the others.
    canvas.UseTool(L"rect_button", 3, 0);
    Wui::CControlUI* third = canvas.Draw(POINT{300, 250}, POINT{380, 300});
    AsTool(first)->SetWidth(9);
    AsTool(first)->SetLineStyle(kLineDotted);
    const std::string uuid = AsTool(first)->GetUuid();
    const uint32_t color = AsTool(first)->GetColor();
    canvas.Tools().PushUndo(kUndoDeleted, first);
    canvas.Tools().RemoveShape(first);
    canvas.Region().Remove(first);
    canvas.Tools().Undo();
    ASSERT_EQ(canvas.Tools().GetShapeCount(), 2);
    Wui::CControlUI* restored = canvas.Tools().GetShapes().back();
    EXPECT_NE(restored, third);
    EXPECT_EQ(canvas.Region().GetItemAt(canvas.Region().GetItemCount() - 1), restored);
    EXPECT_EQ(AsTool(restored)->GetUuid(), uuid);
    EXPECT_EQ(AsTool(restored)->GetPenWidth(), 9);
    EXPECT_EQ(AsTool(restored)->GetSizeLevel(), -1);
    EXPECT_EQ(AsTool(restored)->GetLineStyle(), kLineDotted);
    EXPECT_EQ(AsTool(restored)->GetColor(), color);
    EXPECT_EQ(Text(restored->GetPos()), before);
    EXPECT_EQ(log.counts, (std::vector<int>{1, 2, 1, 2, 1, 2}));

    canvas.Tools().Undo();  // the third rectangle's addition
    canvas.Tools().Undo();  // the first rectangle's addition
    EXPECT_EQ(canvas.Tools().GetShapeCount(), 0);
    EXPECT_FALSE(canvas.Tools().CanUndo());
    EXPECT_EQ(log.counts.back(), 0);
    canvas.Tools().SetDelegate(&canvas.Get());
}

TEST(AnnotationEditing, OneUndoStepCoversAMoveOfEverySelectedShape) {
    Canvas canvas;
    canvas.UseTool(L"masaic_button", -1, -1);
    canvas.Click(L"rect_type_option");
    Wui::CControlUI* a = canvas.Draw(POINT{100, 100}, POINT{150, 150});
    Wui::CControlUI* b = canvas.Draw(POINT{200, 100}, POINT{250, 150});
    Wui::CControlUI* c = canvas.Draw(POINT{300, 100}, POINT{350, 150});
    ASSERT_TRUE(a && b && c);
    canvas.UseNoTool();
    canvas.Tools().SelectShape(a);
    canvas.Tools().SelectShape(b);
    const std::string beforeA = Text(a->GetPos()), beforeB = Text(b->GetPos()), beforeC = Text(c->GetPos());
    canvas.Drag(POINT{225, 125}, POINT{245, 185}, 4);  // grabs b, moves a and b
    EXPECT_EQ(a->GetPos().top, 97 + 60);
    EXPECT_EQ(b->GetPos().left, 197 + 20);
    EXPECT_EQ(Text(c->GetPos()), beforeC);

    canvas.Tools().Undo();
    EXPECT_EQ(Text(a->GetPos()), beforeA);
    EXPECT_EQ(Text(b->GetPos()), beforeB);
    EXPECT_EQ(canvas.Tools().GetShapeCount(), 3);
}

SIZE SizeOf(const RECT& r) { return SIZE{r.right - r.left, r.bottom - r.top}; }

TEST(AnnotationEditing, TheKnobTurnsAPicture) {
    Canvas canvas(RECT{0, 0, 800, 600});
    canvas->InsertPicture(QelixTest::WriteQuarterPicture(L"knob.png", 200, 100));
    ASSERT_EQ(canvas.Tools().GetShapeCount(), 1);
    auto* picture = dynamic_cast<CImageToolUI*>(canvas.Tools().GetShapes().back());
    ASSERT_NE(picture, nullptr);
    const RECT start = picture->GetPos();
    const POINT centre{(start.left + start.right) / 2, (start.top + start.bottom) / 2};
    const auto knobCentre = [&] { return Centre(picture->GetRotateKnobRect()); };
    POINT knob = knobCentre();
    EXPECT_EQ(knob.x, centre.x);
    EXPECT_EQ(knob.y, start.top - 18);
    EXPECT_EQ(picture->HitTest(knob), kHitRotationKnob);

    // Dragged a quarter round the centre, clockwise.
    canvas.Drag(knob, POINT{centre.x + 200, centre.y});
    EXPECT_DOUBLE_EQ(picture->GetAngle(), 90.0);
    EXPECT_EQ(SizeOf(picture->GetPos()).cx, 100) << "on its side";
    EXPECT_EQ(SizeOf(picture->GetPos()).cy, 200);
    canvas.FinishRepaint();
    // Turned clockwise, the top-left quarter is at the top right.
    const RECT turned = picture->GetPos();
    EXPECT_EQ(canvas.Rgb(turned.right - 6, turned.top + 6), QelixTest::kQuarterColors[0] & 0xFFFFFF);

    // A free drag ends on a tenth of a degree; with Shift it snaps to 15.
    knob = knobCentre();
    canvas.Drag(knob, POINT{centre.x + 200, centre.y + 37});
    EXPECT_DOUBLE_EQ(picture->GetAngle() * 10, std::floor(picture->GetAngle() * 10 + 0.5));
    EXPECT_NE(std::fmod(picture->GetAngle(), 15.0), 0.0);
    {
        KeyHeld shift(VK_SHIFT);
        knob = knobCentre();
        canvas.Drag(knob, POINT{centre.x + 200, centre.y + 123});
    }
    EXPECT_DOUBLE_EQ(std::fmod(picture->GetAngle(), 15.0), 0.0) << picture->GetAngle();

    // A click on the knob turns by a quarter; with Shift, back.
    const double before = picture->GetAngle();
    canvas.Click(knobCentre());
    EXPECT_DOUBLE_EQ(picture->GetAngle(), std::fmod(before + 90, 360.0));
    {
        KeyHeld shift(VK_SHIFT);
        canvas.Click(knobCentre());
    }
    EXPECT_DOUBLE_EQ(picture->GetAngle(), before);
    // Each turn was recorded: undo goes back one at a time.
    canvas.Tools().Undo();
    EXPECT_DOUBLE_EQ(picture->GetAngle(), std::fmod(before + 90, 360.0));
}

}  // namespace
}  // namespace OverlayTest
