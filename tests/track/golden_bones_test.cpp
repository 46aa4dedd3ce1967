/*
 * Checks the golden bones piece by piece in small hand-built worlds, without loading the game
 * scene. The track tests step a bone through fixed frames to follow its sway, its pick-up by a
 * tagged body and whether a fast body can jump past it. The material test needs just mapping data
 * and one renderer. The progress tests register small icon and figure templates and fill in a
 * panel's fields before its first frame. After that, each arriving icon moves the percentage, the
 * bone count and the figure together until the panel is finished.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/Collectibles.h"
#include "content/GameContent.h"
#include "core/SceneId.h"
#include "economy/ParticleCollectionEffect.h"
#include "engine/Engine.h"
#include "engine/base/Math.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "engine/services/Services.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiParticles.h"
#include "presentation/GameExtensionUtility.h"
#include "presentation/UIManager.h"
#include "runner/RunnerSettings.h"
#include "support/EngineFixture.h"
#include "track/GoldBonesManager.h"
#include "track/GoldenBoneMappingData.h"
#include "track/GoldenBoneProgress3DView.h"
#include "track/GoldenBoneProgressView.h"
#include "track/SetupGoldenBones.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// A thirtieth of a second per frame, so the loops of 90 frames below cover three seconds.
constexpr float kDt = 1.0f / 30.0f;

// ---- the bone on the track -------------------------------------------------------------------

class GoldBonesManagerTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Install(nullptr);
        // The pointer is taken before the object is moved into Services, which owns it from then
        // on. It is valid until TearDown resets the services.
        auto recording = std::make_unique<engine::RecordingHaptics>();
        haptics = recording.get();
        engine::Services::Install(std::move(recording));
    }
    void TearDown() override {
        engine::Services::Reset();
        engine::PlayerPrefs::Install(nullptr);
    }

    // Builds a bone by hand with a trigger box of 3 units a side and remembers it in the field
    // bone, so that a test can ask later whether it still exists.
    GoldBonesManager& Bone(const Vec3& at) {
        GameObject& go = GameObject::Create("GoldBone");
        go.transform().SetPosition(at);
        go.AddComponent<engine::BoxCollider>(
            engine::BoxColliderDef{.size = {3, 3, 3}, .isTrigger = true});
        bone = go;
        return go.AddComponent<GoldBonesManager>();
    }

    // A checked reference, because a picked-up bone is destroyed while the test still asks about
    // it.
    engine::Ref<GameObject> bone;
    engine::RecordingHaptics* haptics = nullptr;
};

TEST_F(GoldBonesManagerTest, SwaysBackAndForthAndBobsOnTheFixedClock) {
    GoldBonesManager& b = Bone({0, 2.5f, 10});
    float lowest = 0.0f, highest = 0.0f;
    int turns = 0;
    float last = 0.0f;
    float lastStep = 0.0f;
    for (int i = 0; i < 90; ++i) {
        Frames(1, kDt);
        float yaw = bone->transform().localEulerAngles().y;
        // Angles come back as 0 to 360, so a turn to the left reads as 330. This makes it -30, so
        // that the steps between frames and the lowest and highest values make sense.
        if (yaw > 180.0f) yaw -= 360.0f;
        const float step = yaw - last;
        // Two steps in a row with opposite signs mean that the bone turned back between them. The
        // first frame has no earlier step to compare with.
        if (i > 0 && step * lastStep < 0.0f) ++turns;
        lastStep = step;
        last = yaw;
        lowest = std::min(lowest, yaw);
        highest = std::max(highest, yaw);
        // The height follows the fixed clock and not the frame time, so the expected value is
        // worked out from the same clock.
        const float fixed = static_cast<float>(engine::Time::S().fixedTime);
        EXPECT_NEAR(bone->transform().position().y,
                    2.5f + b.amplitude * std::sin(fixed * engine::Mathf::PI * b.frequency), 1e-4f);
    }
    // 225 degrees a second with the defaults, turning back a little past 30 degrees either way.
    EXPECT_NEAR(highest, 37.5f, 8.0f);
    EXPECT_NEAR(lowest, -37.5f, 8.0f);
    // Three seconds at that speed cover 675 degrees, and one swing from side to side is about 75.
    // That makes roughly nine turns, so six leaves room for a wider swing.
    EXPECT_GE(turns, 6);
}

// Two bodies of the same size stand in the same place, one after the other. They differ in their
// tag, so the tag alone decides whether the bone is taken.
TEST_F(GoldBonesManagerTest, OnlyTheRunnersBodyPicksItUpAndOnlyOnce) {
    engine::Screen::SetSize(1080, 1920);
    GameObject& cam = GameObject::Create("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<engine::Camera>();
    // The golden-bone counter's icon effect.
    engine::Templates::Register("TestIcon", []() -> GameObject& {
        return engine::ui::CreateUiObject("TestIcon", nullptr);
    });
    GameObject& canvas = engine::ui::CreateUiObject("Canvas", nullptr);
    canvas.AddComponent<engine::ui::Canvas>();
    GameObject& fxGo = engine::ui::CreateUiObject("GoldFx", &canvas.transform());
    engine::ui::RectOf(fxGo).StretchToParent();
    auto& fx = fxGo.AddComponent<ParticleCollectionEffect>();
    fx.particleTemplate = "TestIcon";
    fx.fromPosition = engine::ui::RectOf(engine::ui::CreateUiObject("From", &fxGo.transform()));
    fx.targetPosition =
        engine::ui::RectOf(engine::ui::CreateUiObject("Counter", &canvas.transform()));
    GameObject& hub = GameObject::Create("UIManager");
    // The pick-up effect is reached through the UIManager, so the test gives it one that holds
    // nothing but this effect.
    hub.AddComponent<UIManager>().goldBoneCollectionEffect = fx;
    // Vibration is switched on in the preferences, so that the pick-up gives the heavy impact
    // counted below.
    engine::PlayerPrefs::SetInt("Haptic", 1);

    Bone({0, 2.5f, 10});
    auto body = [](const char* tag, const Vec3& at) -> GameObject& {
        GameObject& go = GameObject::Create(tag);
        go.tag = tag;
        go.transform().SetPosition(at);
        go.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.size = {1, 7, 1}});
        return go;
    };
    body("Untagged", {0, 3.5f, 10});
    Frames(3, kDt);
    ASSERT_TRUE(bone);
    EXPECT_EQ(fx.iconsInFlight(), 0);

    body("Player", {0, 3.5f, 10});
    Frames(1, kDt);
    EXPECT_FALSE(bone && !bone->destroyed());
    EXPECT_EQ(fx.iconsInFlight(), 1);  // one icon, no delay
    EXPECT_EQ(haptics->heavyImpacts, 1);
    // The body stays where it is for three more frames. The count must still be one, which shows
    // that a single pick-up does not repeat while the overlap would last.
    Frames(3, kDt);
    EXPECT_EQ(haptics->heavyImpacts, 1);
}

// At ten frames a second the body jumps a long way between two positions and touches nothing in
// between. The bone's box must be deep enough that one of the positions falls inside it.
TEST_F(GoldBonesManagerTest, NoFrameUpTo100MsStepsOverTheTracksBone) {
    content::RegisterResources();
    content::RegisterCollectibleTemplates();
    // The distance the runner covers in one frame of 100 ms at the speed from the settings. A
    // higher speed there makes this test stricter.
    const float step = RunnerSettings::Load().speedd * 0.1f;
    // A thin body, so the bone's own depth must do; every phase of the steps against the bone,
    // along the track and across it (the track runs any way past the unturned bone).
    for (const Vec3 dir : {Vec3(0, 0, 1), Vec3(1, 0, 0), glm::normalize(Vec3(1, 0, 1))}) {
        // Shifts the starting point by an eighth of a step at a time, so the positions fall
        // differently around the bone in each round.
        for (float phase = 0.0f; phase < step; phase += step / 8.0f) {
            SCOPED_TRACE(phase);
            GameObject& b = engine::Templates::Instantiate(content::kGoldBoneTemplate);
            b.transform().SetPosition({0, 2.5f, 0});
            engine::Ref<GameObject> ref(b);
            GameObject& body = GameObject::Create("Body");
            body.tag = "Player";
            body.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.size = {0.2f, 7, 0.2f}});
            for (float d = -12.0f + phase; d < 12.0f && ref && !ref->destroyed(); d += step) {
                // The body is placed and not pushed, so just these separate positions can overlap
                // the bone.
                body.transform().SetPosition(dir * d + Vec3(0, 3.5f, 0));
                Frames(1, 0.1f);
            }
            EXPECT_TRUE(!ref || ref->destroyed());
            engine::Destroy(body);
            if (ref) engine::Destroy(*ref);
            // Gives the engine a frame to finish removing both objects, so a leftover body cannot
            // pick up the bone of the next round.
            Frames(1, 0.1f);
        }
    }
}

// ---- the golden look -------------------------------------------------------------------------

TEST(GoldenMaterials, MappingsAreFoundByMaterialOrPartAndOnlyAMatchIsReplaced) {
    // This test has no fixture, so it needs an engine of its own before it creates game objects.
    engine::Engine engine;
    auto white = engine::Material::Create("White", engine::Color::White());
    auto ivory = engine::Material::Create("Ivory", engine::Color::Hex(0xefe6cf));
    auto gold = engine::Material::Create("Gold", engine::Color::Hex(0xffc531));
    auto data = std::make_shared<GoldenBoneMappingData>();
    data->mappings.push_back({EnumManager::GateBones::PELVIS_03, ivory, gold});
    // Both entries start from ivory but lead to different materials. The result therefore tells
    // which entry was found: ivory must give gold from the first, and the rib cage must give white
    // from the second.
    data->mappings.push_back({EnumManager::GateBones::RIB_CAGE_05, ivory, white});
    const SetupGoldenBones setup(data);

    // The first match wins either way.
    ASSERT_NE(setup.FindMappingByPartMaterial(ivory.get()), nullptr);
    EXPECT_EQ(setup.FindMappingByPartMaterial(ivory.get())->goldenMaterial, gold);
    // White appears in the data as a result and not as a starting material, so searching for it
    // finds nothing.
    EXPECT_EQ(setup.FindMappingByPartMaterial(white.get()), nullptr);
    EXPECT_EQ(setup.FindMappingByPartMaterial(nullptr), nullptr);
    EXPECT_EQ(setup.FindMappingByPartId(EnumManager::GateBones::RIB_CAGE_05)->goldenMaterial,
              white);
    EXPECT_EQ(setup.FindMappingByPartId(EnumManager::GateBones::FEMUR_BONE_LEFT_02), nullptr);
    // Without mapping data a search gives null, so callers need no check of their own for missing
    // data.
    EXPECT_EQ(SetupGoldenBones(nullptr).FindMappingByPartMaterial(ivory.get()), nullptr);

    auto& r = GameObject::Create("Part").AddComponent<engine::MeshRenderer>(nullptr, ivory);
    // The renderer has ivory, not white. A replacement that does not match returns false and
    // leaves the material alone.
    EXPECT_FALSE(GameExtensionUtility::ReplaceMaterial(r, true, white, gold));
    EXPECT_EQ(r.sharedMaterial, ivory);
    // The renderer's own list: it has no copy of its own, so nothing there is ivory.
    EXPECT_FALSE(GameExtensionUtility::ReplaceMaterial(r, false, ivory, gold));
    EXPECT_EQ(r.sharedMaterial, ivory);
    EXPECT_TRUE(GameExtensionUtility::ReplaceMaterial(r, true, ivory, gold));
    EXPECT_EQ(r.sharedMaterial, gold);
}

// ---- the progress screen ---------------------------------------------------------------------

class GoldenBoneProgressTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Install(nullptr);
        engine::Screen::SetSize(1080, 1920);
        engine::Templates::Register("TestBoneIcon", []() -> GameObject& {
            return engine::ui::CreateUiObject("TestBoneIcon", nullptr);
        });
        // A figure with one mesh at each of three heights, and a mask that rises 0 .. 9.
        engine::Templates::Register("TestHuman", [this]() -> GameObject& {
            GameObject& root = GameObject::Create("TestHuman");
            auto& v = root.AddComponent<GoldenBoneProgress3DView>();
            v.maskingObject = GameObject::Create("Mask", &root.transform());
            v.startPos = {0, 0, 0};
            v.endPos = {0, 9, 0};
            for (float y : {1.0f, 4.0f, 7.0f}) {
                GameObject& part = GameObject::Create("Part", &root.transform());
                part.transform().SetLocalPosition({0, y, 0});
                auto& r = part.AddComponent<engine::MeshRenderer>(nullptr, white);
                // Each entry names a renderer with its plain and its golden material, which lets
                // the figure switch a part both ways.
                v.fillParts.push_back({r, white, gold});
            }
            return root;
        });
        nextScene = -1;
        // Stands for the game scene without building one. Loading it changes nextScene from -1 to
        // 2, which is all the test needs to see.
        engine::World::Current().RegisterScene(SceneId::Game, "Game", [this] { nextScene = 2; });
    }
    void TearDown() override { engine::PlayerPrefs::Install(nullptr); }

    // Builds the panel and sets its fields before any frame runs. The panel starts on the first
    // frame and reads them then, so a test must call this first and Frames afterwards.
    GoldenBoneProgressView& Screen(int collected, int initial, int now, int maxIcons) {
        GameObject& canvas = engine::ui::CreateUiObject("Canvas", nullptr);
        canvas.AddComponent<engine::ui::Canvas>();
        GameObject& go = engine::ui::CreateUiObject("GoldBonePanel", &canvas.transform());
        engine::ui::RectOf(go).StretchToParent();
        auto& v = go.AddComponent<GoldenBoneProgressView>();
        v.boneTemplate = "TestBoneIcon";
        v.goldenBoneProgress3DViewTemplate = "TestHuman";
        v.maxParticleToEmit = maxIcons;
        v.totalCollectedGoldenBones = collected;
        v.initialHumanProgressValue = initial;
        v.humanGoldenBoneProgress = now;
        auto text = [&](const char* n) {
            return &engine::ui::CreateUiObject(n, &go.transform()).AddComponent<engine::ui::Text>();
        };
        v.goldenBoneCollectedText = text("Collected");
        v.goldenHumanProgress = text("Percent");
        GameObject& from = engine::ui::CreateUiObject("From", &go.transform());
        engine::ui::RectOf(from).anchoredPosition = {0, -600};
        v.startPos = from.transform();
        GameObject& to = engine::ui::CreateUiObject("To", &go.transform());
        engine::ui::RectOf(to).anchoredPosition = {0, 300};
        v.targetPos = to.transform();
        GameObject& button = engine::ui::CreateUiObject("NextButton", &go.transform());
        button.AddComponent<engine::ui::Image>();
        v.nextButton = &button.AddComponent<engine::ui::Button>();
        GameObject& sparks = engine::ui::CreateUiObject("Confetti", &go.transform());
        v.confetti = {&sparks.AddComponent<engine::ui::UiParticleSystem>()};
        return v;
    }

    static bool Shown(const engine::ui::Button& b) { return b.gameObject().activeSelf(); }

    std::shared_ptr<engine::Material> white =
        engine::Material::Create("White", engine::Color::White());
    std::shared_ptr<engine::Material> gold =
        engine::Material::Create("Gold", engine::Color::Hex(0xffc531));
    int nextScene = -1;
};

// Ten icons carry 25 bones and 25 percentage points, so each arrival is worth 2.5 of both. The
// percentage climbs from 20 to 45 while the bone count falls from 25 to 0.
TEST_F(GoldenBoneProgressTest, TenIconsOfTwentyFiveMoveTheScreenATenthEachAndCountDownToZero) {
    GoldenBoneProgressView& v = Screen(25, 20, 45, 10);
    Frames(1, kDt);
    ASSERT_NE(v.figure(), nullptr);
    EXPECT_EQ(v.maxParticleToEmit, 10);
    EXPECT_FALSE(Shown(*v.nextButton));
    EXPECT_EQ(v.goldenHumanProgress->text, "20%");
    EXPECT_EQ(v.goldenBoneCollectedText->text, "25");
    EXPECT_FLOAT_EQ(v.figure()->currentProgress(), 0.2f);
    // The figure stands far off the track.
    EXPECT_EQ(v.figure()->transform().position(), Vec3(1000, 0, 0));

    int seen = 0;
    for (int i = 0; i < 90 && !v.finished(); ++i) {
        Frames(1, kDt);
        if (v.particleCollectCount() != seen) {
            seen = v.particleCollectCount();
            // The last arrival finishes the screen, and its final values are checked after the
            // loop.
            if (v.finished()) break;
            // After n arrivals the screen shows n tenths of the way (from the next frame on).
            Frames(1, kDt);
            // After four arrivals t is 0.4, so the screen shows 20 + 10 = 30% and 25 * 0.6 = 15
            // bones.
            const double t = seen / 10.0;
            EXPECT_EQ(v.goldenHumanProgress->text,
                      std::to_string(engine::Mathf::RoundToInt(20 + 25 * t)) + "%");
            EXPECT_EQ(v.goldenBoneCollectedText->text,
                      std::to_string(engine::Mathf::RoundToInt(25 * (1 - t))));
            // Another icon may land during the extra frame. Reading the count again makes the loop
            // wait for the next arrival before it compares texts.
            seen = v.particleCollectCount();
        }
    }
    ASSERT_TRUE(v.finished());
    EXPECT_EQ(v.particleCollectCount(), 10);
    EXPECT_TRUE(Shown(*v.nextButton));
    EXPECT_EQ(v.goldenHumanProgress->text, "45%");
    EXPECT_EQ(v.goldenBoneCollectedText->text, "0");
    EXPECT_NEAR(v.figure()->currentProgress(), 0.45f, 1e-5f);
    EXPECT_FALSE(v.confetti[0]->IsAlive());  // not complete yet
    // Parts below the mask (0.45 of 9 units) are golden: the one at 1 and at 4.
    v.figure()->ApplyFill();
    EXPECT_EQ(v.figure()->goldenCount(), 2);
}

TEST_F(GoldenBoneProgressTest, NothingCollectedShowsTheNextButtonAtOnceAndKeepsThePercentages) {
    GoldenBoneProgressView& v = Screen(0, 33, 33, 10);
    Frames(1, kDt);
    EXPECT_TRUE(v.finished());
    EXPECT_TRUE(Shown(*v.nextButton));
    EXPECT_EQ(v.goldenHumanProgress->text, "33%");
    EXPECT_EQ(v.goldenBoneCollectedText->text, "0");
    // The limit of 10 drops to the number of bones collected, here 0, so there is no icon to wait
    // for. With 25 bones it stayed at 10.
    EXPECT_EQ(v.maxParticleToEmit, 0);
}

TEST_F(GoldenBoneProgressTest, ReachingTheWholeHumanThrowsConfettiAndNextLoadsTheNextLevelOnce) {
    GoldenBoneProgressView& v = Screen(15, 90, 100, 10);
    int calls = 0;
    v.onNextButtonClicked = [&] { ++calls; };
    for (int i = 0; i < 90 && !v.finished(); ++i) Frames(1, kDt);
    ASSERT_TRUE(v.finished());
    EXPECT_EQ(v.goldenHumanProgress->text, "100%");
    EXPECT_TRUE(v.confetti[0]->IsAlive());
    // At 100% the mask is at 9, above the highest part at 7, so all three parts are golden.
    v.figure()->ApplyFill();
    EXPECT_EQ(v.figure()->goldenCount(), 3);

    // Taken before the click, because the panel and its figure are gone by the time this is
    // checked.
    engine::Ref<GameObject> figure(v.figure()->gameObject());
    world().inFrame = true;  // a click comes inside a frame: the next level loads at its end
    v.nextButton->Click();
    EXPECT_EQ(calls, 1);
    // Calls the handler directly, as a second click would. The action must not run again.
    v.OnNextButtonClicked();  // the action is called once only
    EXPECT_EQ(calls, 1);
    // The flag was set by hand, so it is cleared by hand too. The next frame then carries out the
    // scene load that the click asked for.
    world().inFrame = false;
    Frames(1, kDt);
    EXPECT_EQ(nextScene, 2);
    // The figure goes with the screen.
    EXPECT_FALSE(figure && !figure->destroyed());
}

TEST_F(GoldenBoneProgressTest, TheMaskRisesWithTheProgressAndStopsAtItsEnds) {
    GameObject& go = engine::Templates::Instantiate("TestHuman");
    auto& v = *go.GetComponent<GoldenBoneProgress3DView>();
    // Each pair is a progress and the mask height it should give. The figure keeps the progress as
    // it was passed in, while the mask stops at its ends: 1.7 is stored as 1.7 but leaves the mask
    // at 9.
    for (const auto& [p, y] : std::vector<std::pair<float, float>>{
             {0.0f, 0.0f}, {0.5f, 4.5f}, {1.0f, 9.0f}, {1.7f, 9.0f}, {-0.3f, 0.0f}}) {
        v.UpdateProgress(p);
        EXPECT_FLOAT_EQ(v.currentProgress(), p);
        EXPECT_FLOAT_EQ(v.maskingObject->transform().localPosition().y, y) << p;
    }
    v.UpdateProgress(0.5f);
    EXPECT_EQ(v.goldenCount(), 2);
    // Going back to 0 lowers the count from 2 to 0, so parts lose the golden look again when the
    // mask sinks below them.
    v.UpdateProgress(0.0f);
    EXPECT_EQ(v.goldenCount(), 0);
}

}  // namespace
