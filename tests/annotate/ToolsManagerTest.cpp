// The tool manager on its own: ids, selection, searches, removals and the
// restoring of deleted mosaics, with shapes placed in a window. Also the
// mosaic sources the shapes share.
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

// Keeps the reported counts in order and answers a texture request with the one texture a test has
// set, whatever number is asked for; until then the pointer is empty.
class CountLog : public ToolsManager::Delegate {
public:
    void OnToolCountChanged(int count) override { counts.push_back(count); }
    ScreenTexturePtr GetMosaicTexture(int) override { return texture; }
    std::vector<int> counts;
    ScreenTexturePtr texture;
};

// The negative height makes the rows run from the top down, so pixel i lies in row i / width. The
// low bits vary with i % 97, which gives the picture some detail to pixelate instead of one flat
// colour.
Wui::UIBitmapHandle Screen(int width, int height, uint32_t color) {
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits));
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) pixels[i] = color | static_cast<uint32_t>(i % 97);
    return bitmap;
}

TEST(ToolsManager, RemovedShapesLeaveTheSelection) {
    CanvasWindow window;
    Wui::CControlUI* kept = window.AddShape(kToolMosaicRect, RECT{97, 97, 153, 153});
    Wui::CControlUI* gone = window.AddShape(kToolMosaicRect, RECT{197, 97, 253, 153});
    window.Tools().SelectShape(kept);
    window.Tools().SelectShape(gone);
    // The undo entry is made while the shape is still in the manager, and the region lets go of
    // the control last, since that leads to its deletion.
    window.Tools().PushUndo(kUndoDeleted, gone);
    window.Tools().RemoveShape(gone);
    window.Region().Remove(gone);
    EXPECT_EQ(window.Tools().GetSelection(), std::vector<Wui::CControlUI*>{kept});
    EXPECT_FALSE(window.Tools().IsSelected(gone));
    window.Tools().MoveSelection(5, 5, RECT{0, 0, 640, 420});
    window.Tools().SelectShape(kept);
    QelixTest::PumpFor(20);  // the removed control is deleted now
    window.Tools().MoveSelection(5, 5, RECT{0, 0, 640, 420});
    // Two moves of 5 make 10. Selecting the kept shape a second time must not list it twice, or
    // the second move would shift it by 10 and end at 112.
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
    // Takes the number after the last id of the set, the one a plain counter would give next, so
    // the fresh shape has to step past an id already in use.
    std::string next = std::to_string(std::stoul(*ids.rbegin()) + 1);
    AsTool(restored)->SetUuid(next);
    window.Region().Add(restored);
    window.Tools().AddShape(restored, false);
    Wui::CControlUI* fresh = CreateToolByType(kToolRectangle, 0xFFFF0000, 1);
    window.Region().Add(fresh);
    window.Tools().AddShape(fresh, true);
    window.Tools().PushUndo(kUndoAdded, fresh);
    EXPECT_NE(AsTool(fresh)->GetUuid(), AsTool(restored)->GetUuid());
    // Undoing the addition has to remove the fresh rectangle and leave the ellipse, which would be
    // in doubt if they shared an id.
    window.Tools().Undo();
    EXPECT_EQ(window.Tools().GetShapes().back(), restored);
    window.Tools().Undo();  // the last of the fifty
    // The ellipse was added without an undo entry, so the second undo passes over it: 52 shapes
    // less two leaves 49 rectangles and the ellipse.
    EXPECT_EQ(window.Tools().GetShapeCount(), 50);
    EXPECT_EQ(window.Tools().FindShapeByUuid(AsTool(restored)->GetUuid()), restored);
}

TEST(ToolsManager, SearchesAnswerInListOrder) {
    CanvasWindow window;
    EXPECT_EQ(Text(window.Tools().GetShapesBounds()), "0,0,0,0");
    Wui::CControlUI* older = window.AddShape(kToolMosaicRect, RECT{97, 97, 203, 203});
    Wui::CControlUI* newer = window.AddShape(kToolMosaicRect, RECT{147, 147, 253, 253});
    // Both shapes cover (175, 175), and the one added first is the answer.
    EXPECT_EQ(window.Tools().FindShapeAtPoint(POINT{175, 175}), older);
    EXPECT_EQ(window.Tools().FindShapeAtPoint(POINT{230, 230}), newer);
    EXPECT_EQ(window.Tools().FindShapeAtPoint(POINT{50, 50}), nullptr);
    // A shape has to lie wholly inside the rectangle: the newer one overlaps it but reaches 253,
    // past 210.
    EXPECT_EQ(window.Tools().FindShapesInRect(RECT{90, 90, 210, 210}), std::vector<Wui::CControlUI*>{older});
    EXPECT_EQ(Text(window.Tools().GetShapesBounds()), "97,97,253,253");
    window.AddShape(kToolPen, RECT{});  // made, not placed yet: nowhere
    EXPECT_EQ(Text(window.Tools().GetShapesBounds()), "97,97,253,253");
    window.Tools().SelectShape(newer);
    EXPECT_EQ(Text(window.Tools().GetSelectionBounds()), "147,147,253,253");
    // A selection wider than the limit does not jump the other way.
    window.Tools().MoveSelection(30, 0, RECT{150, 0, 240, 400});
    // The selection is 106 wide and the limit 90. Its left side would need +3 and its right side
    // -13, so no move satisfies both and it stays where it was.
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
    Wui::CControlUI* mosaic = window.AddShape(kToolMosaicRect, RECT{97, 97, 203, 203});
    static_cast<CMosaicRectToolUI*>(mosaic)->SetTextureBitmap(log.texture);
    const uint32_t shown = window.Pixel(150, 150);
    EXPECT_NE(shown & 0xFFFFFF, 0xFFFFFFu);
    window.Tools().PushUndo(kUndoDeleted, mosaic);
    window.Tools().RemoveShape(mosaic);
    window.Region().Remove(mosaic);
    // White is the bare canvas, which is why the check before the removal asks for any other
    // colour.
    EXPECT_EQ(window.Pixel(150, 150) & 0xFFFFFF, 0xFFFFFFu);
    window.Tools().Undo();
    // The shape is looked up again because the control removed above is on its way to deletion;
    // the old pointer must not be used after the undo.
    auto* restored = dynamic_cast<CMosaicRectToolUI*>(window.Tools().GetShapes().back());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetTexture(), log.texture);
    EXPECT_EQ(window.Pixel(150, 150), shown);
    // The log is declared after the window and so is destroyed first; the manager must drop its
    // pointer before that.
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
    // The four holders are the local pointer and the three shapes. The cache adds no count of its
    // own, so it does not keep a source alive.
    EXPECT_EQ(pixelated.use_count(), 4);
    std::weak_ptr<const ScreenTexture> watch = pixelated;
    pixelated.reset();
    first.SetTextureBitmap(nullptr);
    second.SetTextureBitmap(nullptr);
    box.SetTextureBitmap(nullptr);
    EXPECT_TRUE(watch.expired());  // the last holder let it go
    // Asking again after the source has expired has to give a usable one, not an empty pointer.
    EXPECT_TRUE(sources.Get(1, 10));
}

}  // namespace
