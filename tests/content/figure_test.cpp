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
#include "runner/PlayerMovemennt.h"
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

// Builds a fresh runner body for each test, with PlayerMesh under PlayerParent under Runner. The
// tests act through the CharacterView and read the meshes and loose twins. GameRunning is static
// and decides what a lost part does, flying off while it is true and lying where it fell while it
// is false, so it is cleared before and after each test.
class FigureTest : public testing_support::EngineTest {
  protected:
    void TearDown() override {
        PlayerMovemennt::GameRunning = false;
        // Closes the trace even when a failed assertion left the test before its own Close.
        GameTrace::Close();
    }
    void SetUp() override {
        EngineTest::SetUp();
        PlayerMovemennt::GameRunning = false;
        content::RegisterResources();
        // A fixed seed makes whatever is drawn from this generator the same on each run.
        engine::Random::Rules().Seed(7);
        // Built as a scene builds: components wake once the whole tree exists.
        world().BeginConstruction();
        runner = &GameObject::Create("Runner");
        GameObject& parentObj = GameObject::Create("PlayerParent", &runner->transform());
        mesh = &GameObject::Create("PlayerMesh", &parentObj.transform());
        body = content::BuildRunnerBody(*runner, *mesh);
        world().EndConstruction();
        // Borrowed from body, which the fixture holds for as long as the test runs.
        view = body.view.get();
    }

    // The meshes of part `n` that draw now.
    int Drawn(int n) const {
        int count = 0;
        // A mesh under clothing or skin does not count, though its part is shown, so this can be 0
        // for a part that is on.
        for (const auto& m : view->GetBone(n).meshes)
            if (m->isActiveAndEnabled()) ++count;
        return count;
    }
    // A mesh of part n by shape name.
    engine::MeshRenderer& Shape(int n, const std::string& name) const {
        Bones& b = view->GetBone(n);
        for (const auto& m : b.meshes) {
            const std::string& obj = m->gameObject().name;
            // A mesh object is named either by its shape alone or by its part, a dot and the
            // shape, so both forms match.
            if (obj == name || obj == b.gameObject().name + "." + name) return *m;
        }
        // Throwing keeps a misspelt shape name from passing as a mesh that does not draw.
        throw std::out_of_range(name);
    }
    bool Draws(int n, const std::string& name) const { return Shape(n, name).isActiveAndEnabled(); }
    void Show(std::initializer_list<int> parts) {
        for (int n : parts) view->ShowPart(n, "test");
    }
    void Hide(std::initializer_list<int> parts) {
        for (int n : parts) view->HidePart(n, "test");
    }

    GameObject* runner = nullptr;
    GameObject* mesh = nullptr;
    content::RunnerBody body;
    CharacterView* view = nullptr;
};

TEST_F(FigureTest, EveryPartAndTwinIsReachableByNumberAndStartsHidden) {
    // Asserted before the loop, which then walks the numbers 0 to 80. The two throws further down
    // test just outside that range, at 81 and -1.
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

TEST_F(FigureTest, TheSkinDrawsItsSegmentsAndHidesTheInnerBodyButNotTheEyes) {
    // Parts 0 to 37 go on before the skin, part 38, so the checks can watch it cover meshes that
    // were already drawing.
    for (int n = 0; n <= 37; ++n) view->ShowPart(n, "test");
    EXPECT_TRUE(Draws(4, "sternum"));
    EXPECT_TRUE(Draws(30, "pec_r"));
    EXPECT_EQ(Drawn(38), 0);
    Show({38});
    // With no clothes on, nothing covers the skin, so its full set of meshes draws.
    EXPECT_EQ(Drawn(38), static_cast<int>(view->GetBone(38).meshes.size()));
    EXPECT_FALSE(Draws(4, "sternum"));
    EXPECT_FALSE(Draws(30, "pec_r"));
    EXPECT_FALSE(Draws(22, "cranium"));
    EXPECT_TRUE(Draws(23, "ball_r"));
    EXPECT_TRUE(Draws(24, "ball_l"));
    Hide({38});
    EXPECT_EQ(Drawn(38), 0);
    EXPECT_TRUE(Draws(4, "sternum"));
    EXPECT_TRUE(Draws(30, "pec_r"));
}

// Which skin segments draw is decided from the parts shown now, whatever order they came and
// went in: a T-shirt taken off a body without skin uncovers nothing.
TEST_F(FigureTest, CoveredMeshesFollowTheShownParts) {
    // The parts in show go on first, then those in hide come off, in the order listed. skinChest
    // tells whether the skin's chest and waist draw at the end. Part 38 is the skin and 40 the
    // T-shirt.
    struct Case {
        const char* what;
        std::vector<int> show, hide;
        bool skinChest;
    };
    const std::vector<Case> cases = {
        {"skin alone", {38}, {}, true},
        {"skin under the T-shirt", {38, 40}, {}, false},
        {"T-shirt off again", {38, 40}, {40}, true},
        {"skin lost under the T-shirt, then the T-shirt", {38, 40}, {38, 40}, false},
        {"skin lost, T-shirt kept", {38, 40}, {38}, false},
    };
    for (const Case& c : cases) {
        // The cases share one figure, so both parts come off first; otherwise a T-shirt left on by
        // the last case would cover the skin of the next.
        for (int n : {38, 40}) view->HidePart(n, "test");
        for (int n : c.show) view->ShowPart(n, "test");
        for (int n : c.hide) view->HidePart(n, "test");
        // In the fourth case the skin goes first and the T-shirt after it. Taking the T-shirt off
        // must not bring the chest back, because part 38 is no longer shown.
        EXPECT_EQ(Draws(38, "chest"), c.skinChest) << c.what;
        EXPECT_EQ(Draws(38, "waist"), c.skinChest) << c.what;
        // The T-shirt does not reach the head, so the head follows the skin alone: with 38 and 40
        // on, it draws while the chest does not.
        EXPECT_TRUE(Draws(38, "head") == view->GetBone(38).shown()) << c.what;
    }
}

TEST_F(FigureTest, ShortsCoverOnlyWhileTheTShirtIsOnEvenWhenItIsUnlockedForGood) {
    Show({38, 41});
    EXPECT_TRUE(Draws(38, "pelvis")) << "no T-shirt: the shorts cover nothing";
    Show({40});
    EXPECT_TRUE(view->GetBone(40).shown());
    EXPECT_FALSE(Draws(38, "pelvis"));
    // The level build narrows the structure to the parts still to win; the T-shirt is then
    // found through the full body.
    std::vector<engine::Ref<Bones>> rest;
    // Keeps parts 41 to 80, so the skin and the T-shirt both drop out of the structure while the
    // shorts stay in it.
    for (const auto& b : view->mainStructure)
        if (b->boneNumber > 40) rest.push_back(b);
    view->mainStructure = rest;
    // Taking the shorts off and on again makes the view work out the covered meshes with the
    // narrowed structure.
    Hide({41});
    Show({41});
    EXPECT_FALSE(Draws(38, "pelvis"));
    Hide({40});
    EXPECT_TRUE(Draws(38, "pelvis"));
}

TEST_F(FigureTest, ShownAndHiddenPartsAreTracedWithTheirCause) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("marrow_body_trace_" + std::to_string(::getpid()) + ".jsonl");
    std::string error;
    ASSERT_TRUE(GameTrace::Open(file, error)) << error;
    // The return value tells whether the part changed, and a trace line goes with a change: five
    // calls follow, and the first show and the loss are the two that write.
    EXPECT_TRUE(view->ShowPart(5, "level_build"));
    EXPECT_FALSE(view->ShowPart(5, "level_build")) << "already shown: no change, no line";
    EXPECT_TRUE(view->LosePart(5, "wall"));
    EXPECT_FALSE(view->HidePart(5, "robot"));
    // An unknown number is logged and refused here, where GetBone throws for it.
    EXPECT_FALSE(view->ShowPart(99, "gate"));
    EXPECT_TRUE(engine::Log::Contains("no body part numbered 99", engine::LogLevel::Error));
    // Closed before reading, so both lines are in the file.
    GameTrace::Close();
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    std::filesystem::remove(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "part_on");
    EXPECT_EQ(lines[0]["part"], 5);
    EXPECT_EQ(lines[0]["cause"], "level_build");
    EXPECT_EQ(lines[1]["event"], "part_off");
    EXPECT_EQ(lines[1]["cause"], "wall");
}

TEST_F(FigureTest, ActiveListsCoverTheStructureWhileLookupsReachEveryPart) {
    for (int n = 0; n <= 12; ++n) view->ShowPart(n, "level_build");
    std::vector<engine::Ref<Bones>> rest;
    for (const auto& b : view->mainStructure)
        if (b->boneNumber > 10) rest.push_back(b);
    // Parts 11 to 80 remain, 70 in number. Of the 13 parts shown, 0 to 12, just 11 and 12 are
    // among them, which leaves 68 hidden. ShownPartNumbers still counts 13, since it does not go
    // by the narrowed structure.
    view->mainStructure = rest;
    const auto active = view->GetActiveBoneList();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0]->boneNumber, 11);
    EXPECT_EQ(active[1]->boneNumber, 12);
    EXPECT_EQ(view->GetDisableBoneList().size(), 68u);
    EXPECT_EQ(view->GetBone(3).boneNumber, 3);
    EXPECT_EQ(view->ShownPartNumbers().size(), 13u);
}

// A part lost while running leaves in world terms at 1.5 to 2 times its size on the body
// (the world keeps world scale on re-parenting), flies up, and is home, hidden, 2 s later.
TEST_F(FigureTest, APartLostWhileRunningFliesAtItsOwnSizeAndComesHome) {
    // A scaled and shifted runner makes local and world values differ, so a twin placed by the
    // wrong one would miss the part in size or position.
    runner->transform().SetLocalScale(Vec3(2.0f));
    runner->transform().SetPosition({3.0f, 0.0f, 40.0f});
    Show({27});
    Frames(1);
    PlayerMovemennt::GameRunning = true;
    TemporaryBones& twin = view->GetTempBone(27);
    Bones& part = view->GetBone(27);
    // Measured before the loss, while the part is still on the body and the twin still at home
    // under its own parent.
    const Vec3 partScale = part.transform().lossyScale();
    const Vec3 partPos = part.transform().position();
    const Vec3 homePos = twin.transform().localPosition();
    ASSERT_TRUE(view->LosePart(27, "wall"));
    EXPECT_FALSE(part.shown());
    ASSERT_TRUE(twin.gameObject().activeSelf());
    // No parent means the twin is loose in the world, so the runner moving on does not drag it
    // along.
    EXPECT_EQ(twin.transform().parent(), nullptr);
    const float ratio = twin.transform().lossyScale().x / partScale.x;
    EXPECT_GE(ratio, 1.5f);
    EXPECT_LE(ratio, 2.0f);
    EXPECT_NEAR(glm::length(twin.transform().position() - partPos), 0.0f, 1e-3f);
    Frames(9);
    EXPECT_GT(twin.transform().position().y, partPos.y + 0.5f) << "it flies up";
    Frames(55);  // past 2 s
    EXPECT_FALSE(twin.gameObject().activeSelf());
    // The first child's parent is the twins' own transform, so this checks that the twin hangs
    // under it again.
    EXPECT_EQ(twin.transform().parent(), body.twins->transform().GetChild(0)->parent());
    EXPECT_NEAR(glm::length(twin.transform().localPosition() - homePos), 0.0f, 1e-4f);
    // The flight enlarged the twin, and coming home must undo that or the next flight would start
    // from the larger size.
    EXPECT_NEAR(twin.transform().localScale().x, 1.0f, 1e-5f);
}

TEST_F(FigureTest, APartLostWhileStandingLiesTwistedOnItsSpotAndStays) {
    Show({7});
    Frames(1);
    Bones& part = view->GetBone(7);
    TemporaryBones& twin = view->GetTempBone(7);
    const Vec3 partPos = part.transform().position();
    // GameRunning is still false from SetUp, which makes this the standing case.
    ASSERT_TRUE(view->LosePart(7, "robot"));
    EXPECT_NEAR(glm::length(twin.transform().position() - partPos), 0.0f, 1e-3f);
    EXPECT_EQ(twin.transform().parent(), &body.twins->transform());
    const engine::Quat tumble = twin.lastTumble();
    // In a unit quaternion w is the cosine of half the angle, so a w of 0 is a half turn about the
    // axis (a, b, c).
    EXPECT_NEAR(tumble.w, 0.0f, 1e-6f) << "the tumble is (a, b, c, 0), normalised";
    // 120 frames are 4 s, twice the time after which a flying twin goes home, so a twin still
    // there is not waiting to return.
    Frames(120);
    EXPECT_TRUE(twin.gameObject().activeSelf());
    EXPECT_NEAR(glm::length(twin.transform().position() - partPos), 0.0f, 1e-3f);
}

TEST_F(FigureTest, AWonPartHopsFromTheGateAndIsShownWhenItLands) {
    GameObject& gate = GameObject::Create("GateBone_19");
    gate.transform().SetPosition({4.0f, 5.0f, 30.0f});
    Frames(1);
    TemporaryBones& twin = view->GetTempBone(19);
    // Read before WinPart moves the twin to the gate, as the last checks compare against it.
    const Vec3 home = twin.transform().localPosition();
    view->WinPart(19, gate, "gate");
    EXPECT_TRUE(twin.gameObject().activeSelf());
    EXPECT_NEAR(glm::length(twin.transform().position() - gate.transform().position()), 0.0f,
                1e-3f);
    EXPECT_FALSE(view->GetBone(19).shown());
    Frames(5);  // 0.17 s
    EXPECT_FALSE(view->GetBone(19).shown());
    // Seven frames are about 0.23 s, so the landing falls between 0.17 s and that. The part must
    // come on and the twin go away together.
    Frames(2);
    EXPECT_TRUE(view->GetBone(19).shown());
    EXPECT_FALSE(twin.gameObject().activeSelf());
    EXPECT_EQ(twin.position, home) << "home is where the builder put it, not the gate";
    EXPECT_NEAR(glm::length(twin.transform().localPosition() - home), 0.0f, 1e-4f);
}

// A part lost before its hop from the gate has landed stays off; one lost again while its
// twin still flies sends the twin off anew.
TEST_F(FigureTest, LossesCutShortAHopOrAFlightStillGoing) {
    GameObject& gate = GameObject::Create("GateBone_30");
    gate.transform().SetPosition({0.0f, 5.0f, 20.0f});
    Frames(1);
    view->WinPart(30, gate, "gate");
    Frames(2);
    view->GetTempBone(30).CheckPlusMinus(gate, EnumManager::checkMathamatics::minus, "wall");
    // Ten frames are well past the landing time of a hop, so a landing that had not been cancelled
    // would have shown the part by now.
    Frames(10);
    EXPECT_FALSE(view->GetBone(30).shown());

    PlayerMovemennt::GameRunning = true;
    Show({31});
    TemporaryBones& twin = view->GetTempBone(31);
    view->LosePart(31, "wall");
    Frames(40);  // 1.3 s into the first flight
    ASSERT_TRUE(twin.flying());
    Show({31});
    view->LosePart(31, "wall");
    EXPECT_TRUE(twin.flying());
    // 80 frames after the first loss is about 2.7 s, past that flight's 2 s, yet only 1.3 s into
    // the second. A return left over from the first would have hidden the twin here. The 30 frames
    // after that take the second flight to 2.3 s, and the twin is home.
    Frames(40);  // the first flight's return is gone with it
    EXPECT_TRUE(twin.gameObject().activeSelf());
    Frames(30);
    EXPECT_FALSE(twin.gameObject().activeSelf());
}

TEST_F(FigureTest, AFallingPartStopsOnTheFloor) {
    Show({21});
    Frames(1);
    TemporaryBones& twin = view->GetTempBone(21);
    twin.settings.upForce = 0.0f;  // just drop
    // The floor is placed from the part's height on the body, so this is read before the part is
    // lost.
    const float start = view->GetBone(21).transform().position().y;
    GameObject& floor = GameObject::Create("Floor");
    floor.tag = "Plateform";
    floor.transform().SetPosition({0.0f, start - 1.0f, 0.0f});
    // The box is 0.2 high and centred 1.0 below the start, so its top is 0.9 below. A twin at rest
    // there stays above the 1.5 limit, and one that fell through would pass it.
    floor.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.size = {200, 0.2f, 200}});
    PlayerMovemennt::GameRunning = true;
    view->LosePart(21, "wall");
    // One second is half the flight time, so the twin has not gone home yet.
    Frames(30);
    ASSERT_TRUE(twin.gameObject().activeSelf());
    EXPECT_GT(twin.transform().position().y, start - 1.5f) << "it lies on the floor";
    EXPECT_LT(glm::length(twin.rb->velocity()), 0.5f);
}

TEST_F(FigureTest, TheAnimatorRunsIdleRunAndTheOneShotStates) {
    engine::Animator& a = *body.animator;
    for (const char* s : {"Idle", "Run", "Run_Jump", "Jump", "WallCollision", "FightIdle"})
        EXPECT_TRUE(a.HasState(s)) << s;
    Frames(1);
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    a.SetBool("IsGameRunning", true);
    Frames(1);
    EXPECT_EQ(a.CurrentStateName(), "Run");
    // A run cycle swings the thighs opposite ways.
    auto* rig = mesh->GetComponent<content::FigureRig>();
    ASSERT_TRUE(rig);
    Frames(4);
    const float right = rig->Joint(content::FigureJointId::thigh_r)->localEulerAngles().x;
    const float left = rig->Joint(content::FigureJointId::thigh_l)->localEulerAngles().x;
    // Euler angles can come back as 0 to 360, so a thigh swung back by 10 degrees may read 350.
    // Mapped to -10, it gives a negative product with a thigh at 20, which is the sign of opposite
    // swings.
    auto signedAngle = [](float deg) { return deg > 180.0f ? deg - 360.0f : deg; };
    EXPECT_LT(signedAngle(right) * signedAngle(left), 0.0f);
    a.Play("Run_Jump");
    Frames(30);
    // The jump plays once and falls back to Run, because IsGameRunning is still true.
    EXPECT_EQ(a.CurrentStateName(), "Run");
    // IsRobot wins over running: IsGameRunning is left on, and the state still changes to
    // FightIdle.
    a.SetBool("IsRobot", true);
    Frames(1);
    EXPECT_EQ(a.CurrentStateName(), "FightIdle");
    a.SetBool("IsRobot", false);
    a.SetBool("IsGameRunning", false);
    Frames(1);
    EXPECT_EQ(a.CurrentStateName(), "Idle");
}

TEST_F(FigureTest, ExtraStatesJoinTheRunnerController) {
    content::FigureSettings s;
    s.extraStates.push_back(
        {.name = "1", .length = 0.5f, .pose = content::MakePose(content::FightStancePose)});
    s.extraTransitions.push_back({.from = "1", .to = "FightIdle", .exitTime = 1.0f});
    auto c = content::RunnerAnimatorController(s);
    EXPECT_GE(c->StateIndex("1"), 0);
    // The extra state must join the built-in ones without pushing them out, and its transition
    // needs FightIdle as a target.
    EXPECT_GE(c->StateIndex("FightIdle"), 0);
}

TEST_F(FigureTest, GateModelsNameTheirPartWithOrWithoutACloneSuffix) {
    // Registered before the loop, which instantiates the templates by part number.
    content::RegisterGateBoneTemplates();
    auto table = content::GameGateBonesManager();
    std::vector<GameObject*> models;
    for (int n = 0; n < 81; ++n) {
        GameObject& m = engine::Templates::Instantiate(table->GetBone(n));
        // Odd numbers get the suffix and even ones do not, so one loop covers both forms of the
        // name.
        if (n % 2) m.name += " (Clone)";
        m.GetComponent<GateModelManager>()->table = table;
        models.push_back(&m);
    }
    Frames(1);
    for (int n = 0; n < 81; ++n) {
        EXPECT_EQ(
            models[static_cast<std::size_t>(n)]->GetComponent<GateModelManager>()->GetModelNumber(),
            n);
    }
    // A hidden model removes itself.
    models[3]->SetActive(false);
    Frames(1);
    EXPECT_EQ(world().Find("GateBone_3"), nullptr);
}

TEST_F(FigureTest, TheUnlockPreviewHasEveryPartInOrderHidden) {
    std::vector<engine::Ref<UnlockedBones>> parts;
    GameObject& fig = content::BuildUnlockFigure(nullptr, &parts);
    ASSERT_EQ(parts.size(), 81u);
    for (int n = 0; n < 81; ++n) {
        EXPECT_EQ(parts[static_cast<std::size_t>(n)]->boneNumber, n);
        EXPECT_FALSE(parts[static_cast<std::size_t>(n)]->gameObject().activeSelf());
    }
    // Each part shows and hides as one object.
    parts[40]->gameObject().SetActive(true);
    int drawn = 0;
    for (auto* r : fig.GetComponentsInChildren<engine::MeshRenderer>())
        drawn += r->isActiveAndEnabled();
    // Part 40 alone is active, so the renderers drawing in the whole figure must match its shapes
    // in the table. A part spread over several objects would come out short.
    EXPECT_EQ(drawn, static_cast<int>(BodyPartsTable::Game().parts[40].shapes.size()));
}

}  // namespace
