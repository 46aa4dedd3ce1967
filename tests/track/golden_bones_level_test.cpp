// Golden bones in the game scene: the counter, the pick-ups on the track, the tally at the
// level's end with its progress screen, and the golden look of the runner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "content/Collectibles.h"
#include "content/GameContent.h"
#include "content/PhysicsLayers.h"
#include "core/Constant.h"
#include "core/GameTrace.h"
#include "core/SceneId.h"
#include "economy/CoinManager.h"
#include "economy/ParticleCollectionEffect.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "engine/services/Services.h"
#include "engine/ui/CameraView.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiParticles.h"
#include "fight/RobotManager.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "presentation/UIManager.h"
#include "runner/PlayerMovemennt.h"
#include "support/EngineFixture.h"
#include "track/Bones.h"
#include "track/CharacterView.h"
#include "track/EnvironmentData.h"
#include "track/GoldBoneCalculator.h"
#include "track/GoldBonesGroupIdentifier.h"
#include "track/GoldBonesManager.h"
#include "track/GoldenBoneMappingData.h"
#include "track/GoldenBoneProgress3DView.h"
#include "track/GoldenBoneProgressView.h"
#include "track/TemporaryBones.h"

namespace {

using engine::GameObject;

// Builds the exact rich text the counter should hold, with the collected count in yellow and the
// slash and total in white. Counter(1, 10) gives
// "<color=#fff000>1</color><color=#ffffff>/10</color>". The tests compare the whole string, so a
// change to the markup fails them just as a wrong number does.
std::string Counter(int collected, int total) {
    return "<color=#fff000>" + std::to_string(collected) + "</color><color=#ffffff>/" +
           std::to_string(total) + "</color>";
}

// Runs each test in the real game scene, with preferences held in memory and a trace file of its
// own. The game keeps its level state in static fields that outlive a scene, so SetUp puts them
// back to known values before anything is loaded.
class GoldenBonesLevelTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        content::RegisterGameContent();
        // Level 1 is what the trace check in the first test expects to read back.
        GameManager::currentLevel = 1;
        GameManager::isLevelComplete = false;
        GameManager::isTutorialEnd = false;
        VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
        VantorInit::_gameFeatures = GameFeatureType::None;
        // A parameterised test has a slash in its name, as in "AddsTheLevelsBones.../Capped",
        // which the file system would take for a folder. The process id in the file name keeps
        // test runs going on at the same time from writing to one file.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        trace = std::filesystem::temp_directory_path() /
                ("marrow_golden_" + std::to_string(::getpid()) + "_" + name + ".jsonl");
        std::string error;
        ASSERT_TRUE(GameTrace::Open(trace, error)) << error;
    }
    // The trace is closed before its file is removed. Traced() may have closed it already.
    void TearDown() override {
        GameTrace::Close();
        std::filesystem::remove(trace);
        engine::Services::Reset();
        engine::PlayerPrefs::Install(nullptr);
    }

    // Loads the game scene and runs three frames so that its objects have started before a test
    // looks at them. Saved values that the scene reads while loading must be set before this call.
    // A second call loads the scene again, so references from the first one must not be used
    // afterwards.
    GameManager& Level() {
        Constant::Set_FirstTime(0);
        world().LoadScene(SceneId::Game);
        Frames(3);
        GameManager* gm = GameManager::instance;
        EXPECT_NE(gm, nullptr);
        return *gm;
    }

    // Returns the trace lines with the given event name, in the order they were written. It closes
    // the trace first so that the file is complete on disk. Later events are therefore not
    // recorded, and a test calls this after the actions it wants to see.
    std::vector<nlohmann::json> Traced(const std::string& event) {
        GameTrace::Close();
        std::vector<nlohmann::json> out;
        std::ifstream in(trace);
        std::string line;
        while (std::getline(in, line)) {
            auto j = nlohmann::json::parse(line);
            if (j["event"] == event) out.push_back(j);
        }
        return out;
    }

    // A bone can still be found after it has been marked as destroyed, so those are left out and
    // the count covers the bones still on the track.
    static std::vector<GoldBonesManager*> TrackBones() {
        std::vector<GoldBonesManager*> out;
        for (auto* b : engine::World::Current().FindObjectsOfType<GoldBonesManager>())
            if (!b->gameObject().destroyed()) out.push_back(b);
        return out;
    }

    std::filesystem::path trace;
};

TEST_F(GoldenBonesLevelTest, TheRunnersBodyPicksUpABoneAndTheCounterCountsIt) {
    GameManager& gm = Level();
    ASSERT_EQ(gm.totalCounterOfGoldBones, 10);
    EXPECT_EQ(gm.collectedGoldBonesText->text, Counter(0, 10));
    const auto bones = TrackBones();
    ASSERT_EQ(bones.size(), 10u);  // two groups of five

    // Something tagged "Player" where a bone floats: the runner's body as it passes.
    engine::Ref<GameObject> bone(bones[0]->gameObject());
    GameObject& body = GameObject::Create("Body");
    body.tag = "Player";
    // The body is put exactly on the bone, so the two boxes overlap without any movement.
    body.transform().SetPosition(bone->transform().position());
    body.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.size = {2.4f, 7, 1.4f}});
    Frames(2);
    // The reference may already be empty or may still point to an object marked as destroyed.
    // Either one counts as picked up.
    EXPECT_FALSE(bone && !bone->destroyed());
    EXPECT_EQ(gm.currentCollectedGoldBones, 1);
    EXPECT_EQ(gm.collectedGoldBonesText->text, Counter(1, 10));
    // One icon leaves for the golden-bone counter.
    ParticleCollectionEffect* fx = UIManager::Instance->goldBoneCollectionEffect.get();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->iconsInFlight(), 1);

    const auto lines = Traced("golden_bone");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["level"], 1);
    EXPECT_EQ(lines[0]["total"], 0);  // the saved total grows at the level's end
}

// Hears every trigger its object takes part in.
struct TriggerEar : engine::Component {
    // Keeps the name and not the collider, so a failure message can still say who was met after
    // that object is gone.
    void OnTriggerEnter(engine::Collider& other) override {
        heard.push_back(other.gameObject().name);
    }
    std::vector<std::string> heard;
};

// Puts bones and a wall on top of each other and expects silence, then puts the runner's body on
// one of the same bones and expects a pick-up. The second half shows that the silence comes from
// the layers and not from a bone that reacts to nothing.
TEST_F(GoldenBonesLevelTest, TrackBonesMeetNeitherEachOtherNorTheBoundaryWalls) {
    Level();
    const auto bones = TrackBones();
    ASSERT_GE(bones.size(), 2u);
    GameObject* wall = engine::World::Current().FindWithTag("boundary");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->layer, content::kBoundaryLayer);
    // A second bone where one floats, and a wall moved onto another.
    GameObject& extra = engine::Templates::Instantiate(content::kGoldBoneTemplate);
    extra.transform().SetPosition(bones[0]->transform().position());
    wall->transform().SetPosition(bones[1]->transform().position());
    // The new bone and the track's bones get an ear. The wall needs none, because a meeting with
    // it would be heard by the bone it stands on.
    std::vector<TriggerEar*> ears{&extra.AddComponent<TriggerEar>()};
    for (GoldBonesManager* b : bones) {
        EXPECT_EQ(b->gameObject().layer, content::kGoldBoneLayer);
        ears.push_back(&b->gameObject().AddComponent<TriggerEar>());
    }
    Frames(3);
    // The message after << is evaluated when the check fails, so front() is not called on an empty
    // list.
    for (const TriggerEar* ear : ears) EXPECT_TRUE(ear->heard.empty()) << ear->heard.front();

    // The runner's body still picks the new bone up.
    engine::Ref<GameObject> bone(extra);
    GameObject& body = GameObject::Create("Body");
    body.tag = "Player";
    body.transform().SetPosition(extra.transform().position());
    body.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.size = {2.4f, 7, 1.4f}});
    Frames(2);
    EXPECT_FALSE(bone && !bone->destroyed());
}

TEST_F(GoldenBonesLevelTest, MorePickUpsThanTheLevelHoldsStopTheCounterAndHideTheGroups) {
    GameManager& gm = Level();
    // Calls the counting step directly, without bodies or bones. Ten calls fill the counter to
    // 10/10 but do not yet mark the level as fully collected.
    for (int i = 0; i < 10; ++i) gm.GoldBoneCalculation();
    EXPECT_EQ(gm.collectedGoldBonesText->text, Counter(10, 10));
    EXPECT_FALSE(gm.isAllGoldBonesCollected());
    for (const auto& g : gm.env_Data->goldBonesGenerationPoints)
        EXPECT_TRUE(g->gameObject().activeSelf());
    // The eleventh call goes past the total of 10. It sets the flag and hides the groups, while
    // the text stays at 10/10.
    gm.GoldBoneCalculation();
    EXPECT_TRUE(gm.isAllGoldBonesCollected());
    EXPECT_EQ(gm.collectedGoldBonesText->text, Counter(10, 10));
    for (const auto& g : gm.env_Data->goldBonesGenerationPoints)
        EXPECT_FALSE(g->gameObject().activeSelf());
}

// The tally at the level's end, with the numbers the progress screen starts from.
struct TallyCase {
    const char* name;
    int needed;
    int saved;
    int collected;
    int savedAfter;
    bool unlocked;
    int initialPercent;
    int newPercent;
};

// GoogleTest picks this up for its messages, so a failed case is shown by name and not as raw
// bytes.
void PrintTo(const TallyCase& c, std::ostream* os) {
    *os << c.name;
}

class GoldBoneTallyTest : public GoldenBonesLevelTest,
                          public ::testing::WithParamInterface<TallyCase> {};

TEST_P(GoldBoneTallyTest, AddsTheLevelsBonesToTheSavedTotalAndOpensTheProgressScreen) {
    const TallyCase c = GetParam();
    // The old total is saved before the scene loads, and the level's count is set by hand
    // afterwards, so no bone has to be picked up.
    Constant::Set_CurrentCollectedGoldenBones(c.saved);
    GameManager& gm = Level();
    gm.currentCollectedGoldBones = c.collected;
    auto* tally = world().FindObjectOfType<GoldBoneCalculator>(true);
    ASSERT_NE(tally, nullptr);
    GameObject* tallyObject = &tally->gameObject();
    EXPECT_EQ(tallyObject->name, "GoldBoneCalculator");
    EXPECT_FALSE(tallyObject->activeSelf());  // until the level-end flow enables it
    // Must be set before the object is enabled, because enabling it is what runs the tally.
    tally->totalBonesCounter = c.needed;

    // A confetti burst of the robot's, waiting hidden.
    GameObject& burstObject = GameObject::Create("Confetti");
    auto& burst = burstObject.AddComponent<engine::ParticleSystem>();
    // With this off, merely showing the object does not start the burst. If it plays later,
    // something started it on purpose.
    burst.playOnAwake = false;
    burstObject.SetActive(false);
    RobotManager::instance->finalConfitie.emplace_back(burst);

    // The tally runs inside this call. The saved total and the panel are checked straight after
    // it, with no frame between.
    tallyObject->SetActive(true);
    EXPECT_EQ(Constant::Get_CurrentCollectedGoldenBones(), c.savedAfter);
    EXPECT_EQ(Constant::Get_IsGoldenBoneUnlocked(), c.unlocked ? 1 : 0);
    EXPECT_FALSE(gm.player->mainCoins->activeSelf());
    EXPECT_FALSE(gm.player->boneCounter->activeSelf());
    GoldenBoneProgressView* view = tally->panel();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->initialHumanProgressValue, c.initialPercent);
    EXPECT_EQ(view->humanGoldenBoneProgress, c.newPercent);
    // The panel gets the level's full count even when the total is capped. In the Capped case it
    // shows 15, although just 10 were added to the saved 90.
    EXPECT_EQ(view->totalCollectedGoldenBones, c.collected);
    EXPECT_EQ(view->mainCoins->text, CoinManager::instance->mainCoins.ToString());

    // Enabled again (a flow that toggles it): the level's bones are not added twice.
    tallyObject->SetActive(false);
    tallyObject->SetActive(true);
    EXPECT_EQ(Constant::Get_CurrentCollectedGoldenBones(), c.savedAfter);
    EXPECT_EQ(tally->panel(), view);

    for (int i = 0; i < 120 && !view->finished(); ++i) Frames(1);
    ASSERT_TRUE(view->finished());
    EXPECT_EQ(view->goldenHumanProgress->text, std::to_string(c.newPercent) + "%");
    EXPECT_EQ(view->confetti.front()->IsAlive(), c.newPercent >= 100);
    EXPECT_EQ(burstObject.activeSelf() && burst.isPlaying(), c.newPercent >= 100);
    // The golden human shows through its own camera.
    ASSERT_NE(view->figure(), nullptr);
    EXPECT_NE(view->figureView->camera.get(), nullptr);
    // The figure follows the whole percentage and not the exact fraction, so 1 of 3 gives 0.33 and
    // not 0.3333.
    EXPECT_NEAR(view->figure()->currentProgress(), static_cast<float>(c.newPercent) / 100.0f,
                1e-5f);

    const auto lines = Traced("golden_bone");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["reason"], "tally");
    EXPECT_EQ(lines.back()["total"], c.savedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoldBoneTallyTest,
    ::testing::Values(
        // 90 of 100 and 15 more: capped at 100, unlocked, 90 % to 100 % with confetti.
        TallyCase{"Capped", 100, 90, 15, 100, true, 90, 100},
        // Percentages truncate: 1 of 3 is 33 %.
        TallyCase{"Truncated", 3, 0, 1, 1, false, 0, 33},
        // Nothing collected: the percentages stay.
        TallyCase{"NoneCollected", 100, 40, 0, 40, false, 40, 40},
        // A broken saved total below zero counts as none.
        TallyCase{"NegativeSaved", 100, -7, 5, 5, false, 0, 5}),
    [](const ::testing::TestParamInfo<TallyCase>& i) { return std::string(i.param.name); });

// The golden look: only once unlocked, on the bones of the whole figure (those on the body and
// those still to be won) and their twins; organs keep their colours.
TEST_F(GoldenBonesLevelTest, TheUnlockedGoldenHumanRunsWithGoldenBones) {
    // Gives the material on the first mesh of a part. The tests compare the material object
    // itself, not its colour.
    auto boneLook = [](const GameManager& gm, int part) {
        return gm.characterView->GetBone(part).meshes.front()->sharedMaterial;
    };
    {
        // The inner block ends the use of this scene's references before Level() loads the scene
        // again below.
        GameManager& gm = Level();
        ASSERT_FALSE(gm.goldenBoneMappingData->mappings.empty());
        const auto& gold = gm.goldenBoneMappingData->mappings.front().goldenMaterial;
        EXPECT_NE(boneLook(gm, 0), gold);
    }
    // Set before the second load, since the look is checked on the freshly loaded runner.
    Constant::Set_IsGoldenBoneUnlocked(1);
    GameManager& gm = Level();
    const auto& gold = gm.goldenBoneMappingData->mappings.front().goldenMaterial;
    EXPECT_EQ(boneLook(gm, 0), gold);   // on the body
    EXPECT_EQ(boneLook(gm, 22), gold);  // still to be won: the skull of a later upgrade
    const TemporaryBones& twin = gm.characterView->GetTempBone(0);
    bool twinGold = false;
    // The argument true includes inactive children, so the twin can be checked while it is hidden.
    // One golden renderer is enough.
    for (auto* r : twin.gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        twinGold = twinGold || r->sharedMaterial == gold;
    EXPECT_TRUE(twinGold);
    // An organ keeps its colour.
    for (const auto& mesh : gm.characterView->GetBone(17).meshes)
        EXPECT_NE(mesh->sharedMaterial, gold);
}

}  // namespace
