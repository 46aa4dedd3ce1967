// The runner figure built from the body-part table: parts, twins, covered meshes, the level
// record of shown and hidden parts, the loose twins' flight and hop, and the animator.
#include "content/Figure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/FigurePose.h"
#include "content/GameContent.h"
#include "core/GameTrace.h"
#include "engine/base/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"
#include "track/BodyPartsTable.h"
#include "track/Bones.h"
#include "track/CharacterView.h"
#include "track/GateBonesManager.h"
#include "track/GateModelManager.h"
#include "track/TemporaryBones.h"
#include "track/UnlockedBones.h"

namespace {

using engine::GameObject;
using engine::Vec3;

class FigureTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterResources();
        engine::Random::Rules().Seed(7);
        runner = &GameObject::Create("Runner");
        GameObject& parentObj = GameObject::Create("PlayerParent", &runner->transform());
        mesh = &GameObject::Create("PlayerMesh", &parentObj.transform());
        body = content::BuildRunnerBody(*runner, *mesh);
        view = body.view.get();
    }

    // The meshes of part `n` that draw now.
    int Drawn(int n) const {
        int count = 0;
        for (const auto& m : view->GetBone(n).meshes)
            if (m->isActiveAndEnabled()) ++count;
        return count;
    }
    engine::MeshRenderer& SkinShape(const std::string& name) const {
        for (const auto& m : view->GetBone(38).meshes)
            if (m->gameObject().name == "Male_39." + name) return *m;
        throw std::out_of_range(name);
    }

    GameObject* runner = nullptr;
    GameObject* mesh = nullptr;
    content::RunnerBody body;
    CharacterView* view = nullptr;
};

TEST_F(FigureTest, EveryPartAndTwinIsReachableByNumberAndStartsHidden) {
    ASSERT_EQ(view->mainStructure.size(), 81u);
    ASSERT_EQ(view->tempBoneList.size(), 81u);
    for (int n = 0; n < 81; ++n) {
        Bones& b = view->GetBone(n);
        EXPECT_EQ(b.boneNumber, n);
        EXPECT_EQ(b.gameObject().name, EnumManager::kGateBonesNames[static_cast<std::size_t>(n)]);
        EXPECT_FALSE(b.shown());
        EXPECT_FALSE(b.meshes.empty()) << n;
        EXPECT_EQ(view->GetTempBone(n).boneNum, n);
        EXPECT_FALSE(view->GetTempBone(n).gameObject().activeSelf());
    }
    EXPECT_TRUE(view->GetActiveBoneList().empty());
    EXPECT_EQ(view->GetDisableBoneList().size(), 81u);
    EXPECT_THROW(view->GetBone(81), std::out_of_range);
    EXPECT_THROW(view->GetTempBone(-1), std::out_of_range);
    EXPECT_TRUE(body.animator);
    EXPECT_TRUE(view->GetBone(38).isSkin);
    EXPECT_TRUE(view->GetBone(41).isShorts);
}

}  // namespace
