// The tool manager: ids, selection, moves, and undo of additions, changes,
// deletions and moves of several shapes, in a window drawn by posted mouse
// messages. Also the mosaic sources the shapes share.
#include <gtest/gtest.h>

#include <set>

#include "annotate/BoxToolUI.h"
#include "annotate/MosaicToolUI.h"
#include "annotate/ToolFactory.h"
#include "framework/core/UIRenderer.h"
#include "tests/annotate/AnnotateKit.h"
#include "tests/support/TestWindow.h"

namespace {

using AnnotateTest::CanvasWindow;
using AnnotateTest::Text;

class CountLog : public ToolsManager::Delegate {
public:
    void OnToolCountChanged(int count) override { counts.push_back(count); }
    ScreenTexturePtr GetMosaicTexture(int) override { return texture; }
    std::vector<int> counts;
    ScreenTexturePtr texture;
};

Wui::UIBitmapHandle Screen(int width, int height, uint32_t color) {
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits));
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) pixels[i] = color | static_cast<uint32_t>(i % 97);
    return bitmap;
}

TEST(ToolsManager, UndoTakesBackAdditionsChangesAndDeletions) {
    CanvasWindow window;
    CountLog log;
    window.Tools().SetDelegate(&log);
    window.UseTool(kToolRectangle, 0xFFFF0000, 1);
    Wui::CControlUI* first = window.Draw(POINT{100, 100}, POINT{200, 160});
    window.UseTool(kToolEllipse, 0xFF0000FF, 1);
    Wui::CControlUI* second = window.Draw(POINT{300, 100}, POINT{400, 200});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(log.counts, (std::vector<int>{1, 2}));

    window.Tools().Undo();  // the ellipse goes
    EXPECT_EQ(window.Tools().GetShapes(), std::vector<Wui::CControlUI*>{first});
    EXPECT_EQ(window.Region().GetItemCount(), 1);
    EXPECT_EQ(log.counts.back(), 1);

    // A drag on the rectangle's outline moves it; undo puts it back.
    window.FinishRepaint();
    window.UseTool(0);
    const std::string before = Text(first->GetPos());
    window.Drag(POINT{170, 101}, POINT{190, 131}, 4);
    EXPECT_EQ(Text(first->GetPos()), "117,127,223,193");
    window.Tools().Undo();
    EXPECT_EQ(Text(first->GetPos()), before);

    // Deleted with a width and line style of its own, it comes back with them,
    // with its id, on top of the others.
    window.UseTool(kToolRectangle, 0xFF00FF00, 0);
    Wui::CControlUI* third = window.Draw(POINT{300, 250}, POINT{380, 300});
    AsTool(first)->SetWidth(9);
    AsTool(first)->SetLineStyle(kLineDotted);
    const std::string uuid = AsTool(first)->GetUuid();
    window.Tools().PushUndo(kUndoDeleted, first);
    window.Tools().RemoveShape(first);
    window.Region().Remove(first);
    window.Tools().Undo();
    ASSERT_EQ(window.Tools().GetShapeCount(), 2);
    Wui::CControlUI* restored = window.Tools().GetShapes().back();
    EXPECT_NE(restored, third);
    EXPECT_EQ(window.Region().GetItemAt(window.Region().GetItemCount() - 1), restored);
    EXPECT_EQ(AsTool(restored)->GetUuid(), uuid);
    EXPECT_EQ(AsTool(restored)->GetPenWidth(), 9);
    EXPECT_EQ(AsTool(restored)->GetSizeLevel(), -1);
    EXPECT_EQ(AsTool(restored)->GetLineStyle(), kLineDotted);
    EXPECT_EQ(AsTool(restored)->GetColor(), 0xFFFF0000u);
    EXPECT_EQ(Text(restored->GetPos()), before);
    EXPECT_EQ(log.counts, (std::vector<int>{1, 2, 1, 2, 1, 2}));

    window.Tools().Undo();  // the third rectangle's addition
    window.Tools().Undo();  // the first rectangle's addition
    EXPECT_EQ(window.Tools().GetShapeCount(), 0);
    EXPECT_FALSE(window.Tools().CanUndo());
    EXPECT_EQ(log.counts.back(), 0);
    window.Tools().SetDelegate(nullptr);
}

TEST(ToolsManager, OneUndoStepCoversAMoveOfEverySelectedShape) {
    CanvasWindow window;
    window.UseTool(kToolMosaicRect, 0xFFFF0000, 1);
    Wui::CControlUI* a = window.Draw(POINT{100, 100}, POINT{150, 150});
    Wui::CControlUI* b = window.Draw(POINT{200, 100}, POINT{250, 150});
    Wui::CControlUI* c = window.Draw(POINT{300, 100}, POINT{350, 150});
    ASSERT_TRUE(a && b && c);
    window.UseTool(0);
    window.Tools().SelectShape(a);
    window.Tools().SelectShape(b);
    const std::string beforeA = Text(a->GetPos()), beforeB = Text(b->GetPos()), beforeC = Text(c->GetPos());
    window.Drag(POINT{225, 125}, POINT{245, 185}, 4);  // grabs b, moves a and b
    EXPECT_EQ(a->GetPos().top, 97 + 60);
    EXPECT_EQ(b->GetPos().left, 197 + 20);
    EXPECT_EQ(Text(c->GetPos()), beforeC);

    window.Tools().Undo();
    EXPECT_EQ(Text(a->GetPos()), beforeA);
    EXPECT_EQ(Text(b->GetPos()), beforeB);
    EXPECT_EQ(window.Tools().GetShapeCount(), 3);
}

TEST(ToolsManager, RemovedShapesLeaveTheSelection) {
    CanvasWindow window;
    window.UseTool(kToolMosaicRect);
    Wui::CControlUI* kept = window.Draw(POINT{100, 100}, POINT{150, 150});
    Wui::CControlUI* gone = window.Draw(POINT{200, 100}, POINT{250, 150});
    window.Tools().SelectShape(kept);
    window.Tools().SelectShape(gone);
    window.Tools().PushUndo(kUndoDeleted, gone);
    window.Tools().RemoveShape(gone);
    window.Region().Remove(gone);
    EXPECT_EQ(window.Tools().GetSelection(), std::vector<Wui::CControlUI*>{kept});
    EXPECT_FALSE(window.Tools().IsSelected(gone));
    window.Tools().MoveSelection(5, 5, RECT{0, 0, 640, 420});
    window.Tools().SelectShape(kept);
    QelixTest::PumpFor(20);  // the removed control is deleted now
    window.Tools().MoveSelection(5, 5, RECT{0, 0, 640, 420});
    EXPECT_EQ(kept->GetPos().left, 97 + 10);
}

TEST(ToolsManager, IdsAreUniqueEvenWithinOneTick) {
    CanvasWindow window;
    std::set<std::string> ids;
    for (int i = 0; i < 50; ++i) {
        Wui::CControlUI* shape = CreateToolByType(kToolRectangle, 0xFFFF0000, 1);
        window.Region().Add(shape);
        window.Tools().AddShape(shape, true);
        window.Tools().PushUndo(kUndoAdded, shape);
        ids.insert(AsTool(shape)->GetUuid());
    }
    EXPECT_EQ(ids.size(), 50u);
    // A shape restored with an id taken later is never confused with it.
    Wui::CControlUI* restored = CreateToolByType(kToolEllipse, 0xFFFF0000, 1);
    std::string next = std::to_string(std::stoul(*ids.rbegin()) + 1);
    AsTool(restored)->SetUuid(next);
    window.Region().Add(restored);
    window.Tools().AddShape(restored, false);
    Wui::CControlUI* fresh = CreateToolByType(kToolRectangle, 0xFFFF0000, 1);
    window.Region().Add(fresh);
    window.Tools().AddShape(fresh, true);
    window.Tools().PushUndo(kUndoAdded, fresh);
    EXPECT_NE(AsTool(fresh)->GetUuid(), AsTool(restored)->GetUuid());
    window.Tools().Undo();
    EXPECT_EQ(window.Tools().GetShapes().back(), restored);
    window.Tools().Undo();  // the last of the fifty
    EXPECT_EQ(window.Tools().GetShapeCount(), 50);
    EXPECT_EQ(window.Tools().FindShapeByUuid(AsTool(restored)->GetUuid()), restored);
}

TEST(ToolsManager, SearchesAnswerInListOrder) {
    CanvasWindow window;
    EXPECT_EQ(Text(window.Tools().GetShapesBounds()), "0,0,0,0");
    Wui::CControlUI* older = window.AddShape(kToolMosaicRect, RECT{97, 97, 203, 203});
    Wui::CControlUI* newer = window.AddShape(kToolMosaicRect, RECT{147, 147, 253, 253});
    EXPECT_EQ(window.Tools().FindShapeAtPoint(POINT{175, 175}), older);
    EXPECT_EQ(window.Tools().FindShapeAtPoint(POINT{230, 230}), newer);
    EXPECT_EQ(window.Tools().FindShapeAtPoint(POINT{50, 50}), nullptr);
    EXPECT_EQ(window.Tools().FindShapesInRect(RECT{90, 90, 210, 210}), std::vector<Wui::CControlUI*>{older});
    EXPECT_EQ(Text(window.Tools().GetShapesBounds()), "97,97,253,253");
    window.AddShape(kToolPen, RECT{});  // made, not placed yet: nowhere
    EXPECT_EQ(Text(window.Tools().GetShapesBounds()), "97,97,253,253");
    window.Tools().SelectShape(newer);
    EXPECT_EQ(Text(window.Tools().GetSelectionBounds()), "147,147,253,253");
    // A selection wider than the limit does not jump the other way.
    window.Tools().MoveSelection(30, 0, RECT{150, 0, 240, 400});
    EXPECT_EQ(newer->GetPos().left, 147);

    // Tearing down takes every shape out of the region and forgets them all.
    window.Tools().RemoveAllFromContainer();
    EXPECT_EQ(window.Region().GetItemCount(), 0);
    EXPECT_EQ(window.Tools().GetShapeCount(), 0);
    EXPECT_EQ(window.Tools().GetSelectionCount(), 0);
}

TEST(ToolsManager, RestoredMosaicsShowTheCurrentTexture) {
    CanvasWindow window;
    Wui::UIBitmapHandle screen = Screen(640, 420, 0xFF204060);
    MosaicSourceCache sources(screen.Get());
    CountLog log;
    log.texture = sources.Get(1, 8);
    ASSERT_TRUE(log.texture);
    window.Tools().SetDelegate(&log);
    window.SetMosaicTexture(log.texture);
    window.UseTool(kToolMosaicRect);
    Wui::CControlUI* mosaic = window.Draw(POINT{100, 100}, POINT{200, 200});
    const uint32_t shown = window.Pixel(150, 150);
    EXPECT_NE(shown & 0xFFFFFF, 0xFFFFFFu);
    window.Tools().PushUndo(kUndoDeleted, mosaic);
    window.Tools().RemoveShape(mosaic);
    window.Region().Remove(mosaic);
    EXPECT_EQ(window.Pixel(150, 150) & 0xFFFFFF, 0xFFFFFFu);
    window.Tools().Undo();
    auto* restored = dynamic_cast<CMosaicRectToolUI*>(window.Tools().GetShapes().back());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetTexture(), log.texture);
    EXPECT_EQ(window.Pixel(150, 150), shown);
    window.Tools().SetDelegate(nullptr);
}

TEST(MosaicSources, ShapesShareOneSourcePerAlgorithmAndLevel) {
    Wui::UIBitmapHandle screen = Screen(320, 200, 0xFF808080);
    MosaicSourceCache sources(screen.Get());
    ScreenTexturePtr pixelated = sources.Get(1, 10);
    ASSERT_TRUE(pixelated);
    EXPECT_EQ(sources.Get(1, 10), pixelated);
    EXPECT_NE(sources.Get(1, 12), pixelated);
    EXPECT_NE(sources.Get(2, 10), pixelated);

    CMosaicToolUI first, second;
    CMosaicRectToolUI box;
    first.SetTextureBitmap(sources.Get(1, 10));
    second.SetTextureBitmap(sources.Get(1, 10));
    box.SetTextureBitmap(sources.Get(1, 10));
    EXPECT_EQ(pixelated.use_count(), 4);
    std::weak_ptr<const ScreenTexture> watch = pixelated;
    pixelated.reset();
    first.SetTextureBitmap(nullptr);
    second.SetTextureBitmap(nullptr);
    box.SetTextureBitmap(nullptr);
    EXPECT_TRUE(watch.expired());  // the last holder let it go
    EXPECT_TRUE(sources.Get(1, 10));
}

}  // namespace
