// Pictures of shown frames kept for later rounds of playing: back as they
// were, within the store's budget, forgotten when the size changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "editor/ShownFrameStore.h"

namespace {

using Picture = std::vector<std::uint32_t>;

// A 4 x 4 picture with no two neighbours alike: it packs no smaller.
Picture Speckled(std::uint32_t seed) {
    Picture picture(16);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = seed * 1000 + static_cast<std::uint32_t>(i);
    return picture;
}

Picture Restored(const ShownFrameStore& store, int frame, bool* kept) {
    Picture picture(16, 0xDEADBEEF);
    *kept = store.Restore(frame, picture.data());
    return picture;
}

TEST(ShownFrameStore, KeepsPicturesWithinItsBudgetUntilTheSizeChanges) {
    // Room for two speckled pictures (17 words each), not three.
    ShownFrameStore store(2 * 17 * 4 + 10);
    store.Reset(5, SIZE{4, 4});
    bool kept = false;
    Restored(store, 0, &kept);
    EXPECT_FALSE(kept) << "nothing kept yet";
    store.Keep(0, Speckled(0).data());
    store.Keep(0, Speckled(9).data());   // kept already: neither replaced nor counted twice
    store.Keep(3, Speckled(3).data());
    store.Keep(4, Speckled(4).data());   // past the budget
    store.Keep(7, Speckled(7).data());   // no such frame
    const struct {
        int frame;
        bool kept;
    } cases[] = {{0, true}, {3, true}, {4, false}, {1, false}, {-1, false}, {7, false}};
    for (const auto& c : cases) {
        const Picture picture = Restored(store, c.frame, &kept);
        EXPECT_EQ(kept, c.kept) << "frame " << c.frame;
        if (c.kept) {
            EXPECT_EQ(picture, Speckled(static_cast<std::uint32_t>(c.frame))) << "frame " << c.frame;
        }
    }

    // Flat pictures pack small: many fit where two speckled ones did.
    store.Reset(5, SIZE{4, 4});
    Restored(store, 0, &kept);
    EXPECT_FALSE(kept) << "forgotten with the old size";
    for (int frame = 0; frame < 5; ++frame) store.Keep(frame, Picture(16, 0xFF000000u + frame).data());
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(Restored(store, frame, &kept), Picture(16, 0xFF000000u + frame));
        EXPECT_TRUE(kept) << "frame " << frame;
    }
}

}  // namespace
