// The shop's unlock preview figure: its parts by number.
#include <gtest/gtest.h>

#include "content/GalleryUi.h"
#include "content/GameContent.h"
#include "economy/UnlockCharacterView.h"
#include "support/EngineFixture.h"
#include "track/UnlockedBones.h"

namespace {

class UnlockPreviewTest : public testing_support::EngineTest {};

TEST_F(UnlockPreviewTest, UnlockPreviewListsEveryPartByNumberAndTheOnesBelowAPart) {
    content::RegisterResources();
    UnlockCharacterView& view = content::BuildUnlockCharacterView(nullptr);
    ASSERT_EQ(view.unlockedBonesArray.size(), 81u);
    for (int id = 0; id < 81; ++id) {
        // ASSERT rather than EXPECT, since a missing part must end the test before the next line
        // dereferences null.
        ASSERT_NE(view.GetBone(id), nullptr) << id;
        EXPECT_EQ(view.GetBone(id)->boneNumber, id);
    }
    // Numbers run from 0 to 80, so -1 and 81 are the nearest misses on either side.
    EXPECT_EQ(view.GetBone(-1), nullptr);
    EXPECT_EQ(view.GetBone(81), nullptr);

    // The bound is exclusive and the order ascending: 5 gives parts 0 to 4, while 200 simply gives
    // all 81.
    const auto below = view.GetBonesLessThanBoneId(5);
    ASSERT_EQ(below.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(below[static_cast<std::size_t>(i)]->boneNumber, i);
    EXPECT_TRUE(view.GetBonesLessThanBoneId(0).empty());
    EXPECT_EQ(view.GetBonesLessThanBoneId(200).size(), 81u);
}

}  // namespace
