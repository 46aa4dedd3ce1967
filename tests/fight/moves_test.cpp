// The fighting moves: the move table, the unlock at level completion, the moves panel, the
// new-move presentation and the runner's jump-collider watcher.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/GameContent.h"
#include "core/Constant.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "fight/AnimatorStateMachine.h"
#include "fight/GestureUnlockStickman.h"
#include "fight/MovesHandler.h"
#include "fight/RobotManager.h"
#include "fight/UnlockGestureData.h"
#include "flow/GameManager.h"
#include "runner/PlayerMovemennt.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using testing_support::EngineTest;

namespace {

// Gives each test its own empty preferences and puts the static level number back afterwards, so
// moves unlocked or levels set in one test are not seen by the next.
class MovesTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The store is kept in memory and handed over by unique_ptr, so the tests start with no
        // move unlocked and leave no saved data behind.
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        savedLevel_ = GameManager::currentLevel;
    }
    // currentLevel is static and would carry over into other tests. Installing null drops the
    // memory store made in SetUp.
    void TearDown() override {
        GameManager::currentLevel = savedLevel_;
        engine::PlayerPrefs::Install(nullptr);
    }

  private:
    int savedLevel_ = 1;
};

// Both unlocks share level 3 on purpose: tests can then tell whether the first or the last
// matching row is used. Move 0 has no unlock row, and the angles and clip names differ between the
// rows, so a mix-up shows.
constexpr const char* kTwoMoves = R"({
  "moves": [{"id": 0, "name": "Side Kick", "swipeType": "RightSwipe"},
            {"id": 5, "name": "Punch", "swipeType": "LeftSwipe"},
            {"id": 9, "name": "Header", "swipeType": "LeftUpSwipe"}],
  "unlocks": [
    {"levelNum": 3, "startingLevel": 1, "partsOfTotal": 3, "animationId": 5,
     "zRotationOfAngle": 180, "zRotationOfAngle_Hand": 90,
     "animationClip": "Punch", "animationClip_Hand": "ArrowLeft"},
    {"levelNum": 3, "startingLevel": 2, "partsOfTotal": 2, "animationId": 9,
     "zRotationOfAngle": 135, "zRotationOfAngle_Hand": 45,
     "animationClip": "Header", "animationClip_Hand": "ArrowUpLeft"}]})";

// ---- the table ----------------------------------------------------------------------------------

TEST_F(MovesTest, CompiledTableLoadsWithEveryUnlockAMoveOfThePanel) {
    // Must come before Load, which takes the table from the registered resources.
    content::RegisterResources();
    const UnlockGestureData t = UnlockGestureData::Load();
    ASSERT_FALSE(t.moves.empty());
    ASSERT_FALSE(t.unlockGestureInfos.empty());
    // Starting from 0 with a strict comparison requires the first unlock at level 1 or later and
    // no two moves at one level. That is stricter than the parser, which accepts equal levels, as
    // kTwoMoves shows.
    int previous = 0;
    for (const auto& u : t.unlockGestureInfos) {
        // Used as a divisor for the reward screen's progress, so it must be above 0.
        EXPECT_GT(u.partsOfTotal, 0);
        EXPECT_GT(u.levelNum, previous) << "unlock levels rise through the table";
        previous = u.levelNum;
        // Moves 0 and 6 are unlocked from the start; the table unlocks the others.
        EXPECT_NE(u.animationId, 0);
        EXPECT_NE(u.animationId, 6);
        // The name is not part of the unlock row; it is filled in from the move with the same id,
        // so an empty one means the join did not work.
        EXPECT_FALSE(u.animationName.empty());
    }
}

TEST_F(MovesTest, ParsesUnlockRowsWithTheirMovesNameAndSwipe) {
    const UnlockGestureData t = UnlockGestureData::FromJson(kTwoMoves);
    ASSERT_EQ(t.unlockGestureInfos.size(), 2u);
    const auto& u = t.unlockGestureInfos[0];
    EXPECT_EQ(u.levelNum, 3);
    EXPECT_EQ(u.startingLevel, 1);
    EXPECT_EQ(u.partsOfTotal, 3);
    EXPECT_EQ(u.animationId, 5);
    EXPECT_FLOAT_EQ(u.zRotationOfAngle, 180.0f);
    EXPECT_EQ(u.animationClip_Hand, "ArrowLeft");
    // Name and swipe type come from the "moves" entry with id 5, found through the row's
    // animationId.
    EXPECT_EQ(u.animationName, "Punch");
    EXPECT_EQ(u.swipeType, EnumManager::SwipeTypes::LeftSwipe);
    // Two rows have level 3 and the first one wins. The lookups return pointers into t's own list,
    // so they are valid only as long as t lives and its list is unchanged.
    EXPECT_EQ(t.UnlockAtLevel(3), &t.unlockGestureInfos[0]);
    EXPECT_EQ(t.UnlockOf(9), &t.unlockGestureInfos[1]);
    // A level without an unlock gives null, which callers have to check for.
    EXPECT_EQ(t.UnlockAtLevel(4), nullptr);
}

TEST_F(MovesTest, RejectsUnusableTablesNamingTheEntry) {
    // A valid row without levelNum and partsOfTotal. The cases that use it add these two
    // themselves, so each has just one thing wrong and the error can only be about that.
    const std::string row =
        R"("startingLevel": 1, "animationId": 5, "zRotationOfAngle": 0,
           "zRotationOfAngle_Hand": 0, "animationClip": "a", "animationClip_Hand": "b")";
    const std::string moves = R"("moves": [{"id": 5, "name": "Punch", "swipeType": "LeftSwipe"}])";
    // `message` is only a fragment of the expected error text, enough to name the entry and the
    // rule it broke.
    struct Case {
        std::string json;
        std::string message;
    };
    // The cases go from bad numbers through missing fields and unknown moves or swipes to a wrong
    // JSON type and text that is cut off. A fraction such as 1.5 is refused instead of being
    // shortened to 1.
    const Case cases[] = {
        // The reward screen's progress divides by partsOfTotal.
        {"{" + moves + R"(, "unlocks": [{"levelNum": 3, "partsOfTotal": 0, )" + row + "}]}",
         "unlock 0: \"partsOfTotal\" must be above 0"},
        {"{" + moves + R"(, "unlocks": [{"levelNum": 3, "partsOfTotal": -2, )" + row + "}]}",
         "unlock 0: \"partsOfTotal\" must be above 0"},
        {"{" + moves + R"(, "unlocks": [{"levelNum": 0, "partsOfTotal": 1, )" + row + "}]}",
         "unlock 0: \"levelNum\" must not come before"},
        {"{" + moves + R"(, "unlocks": [{"levelNum": 3, "partsOfTotal": 1.5, )" + row + "}]}",
         "\"partsOfTotal\" must be whole"},
        {"{" + moves + R"(, "unlocks": [{"levelNum": 3, )" + row + "}]}",
         "unlock 0: missing \"partsOfTotal\""},
        {R"({"moves": [{"id": 5, "name": "Punch", "swipeType": "LeftSwipe"}],
             "unlocks": [{"levelNum": 3, "partsOfTotal": 1, "startingLevel": 1,
             "animationId": 7, "zRotationOfAngle": 0, "zRotationOfAngle_Hand": 0,
             "animationClip": "a", "animationClip_Hand": "b"}]})",
         "move 7 is not in \"moves\""},
        {R"({"moves": [{"id": 12, "name": "Hit", "swipeType": "LeftSwipe"}], "unlocks": []})",
         "move 0: \"id\" must name a move"},
        {R"({"moves": [{"id": 1, "name": "a", "swipeType": "Sideways"}], "unlocks": []})",
         "unknown swipe type \"Sideways\""},
        {R"({"moves": [], "unlocks": {}})", "\"unlocks\" must be a list"},
        {"[1, 2", "moves: not valid JSON"},
    };
    for (const Case& c : cases) {
        // Only std::runtime_error is accepted; any other exception type escapes and fails the
        // test. ADD_FAILURE does not stop the loop, so the remaining cases still run after an
        // accepted table.
        try {
            (void)UnlockGestureData::FromJson(c.json);
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            // The prefix must stand at the very start of the message, so that the error says which
            // table is meant even for text that is not JSON at all.
            EXPECT_EQ(what.rfind("moves: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

// ---- the unlock rule ----------------------------------------------------------------------------

TEST_F(MovesTest, CompletingTheTablesLevelUnlocksOnlyItsFirstMove) {
    // A RobotManager on a bare object, without a level, is enough here, as the rule depends only
    // on the table, the current level and the saved unlocks.
    GameObject& go = GameObject::Create("RobotManager");
    auto& rm = go.AddComponent<RobotManager>();
    rm.unlockGestureData =
        std::make_shared<const UnlockGestureData>(UnlockGestureData::FromJson(kTwoMoves));

    // The table has no row for level 2, so both moves must stay locked.
    GameManager::currentLevel = 2;
    rm.UnlockGestureAnimation();
    EXPECT_FALSE(IsMoveUnlocked(5));
    EXPECT_FALSE(IsMoveUnlocked(9));

    // Two entries of level 3: only the first one unlocks.
    GameManager::currentLevel = 3;
    rm.UnlockGestureAnimation();
    EXPECT_TRUE(IsMoveUnlocked(5));
    EXPECT_FALSE(IsMoveUnlocked(9));
    // The unlock is stored under the move's id, with 1 for unlocked.
    EXPECT_EQ(Constant::Get_Gesture(5), 1);

    // No table: nothing happens.
    rm.unlockGestureData = nullptr;
    GameManager::currentLevel = 3;
    rm.UnlockGestureAnimation();
    EXPECT_FALSE(IsMoveUnlocked(9));
}

// ---- the moves panel ----------------------------------------------------------------------------

struct PanelEntry {
    // Plain pointers to the parts of one panel entry, for the tests to look at. They own nothing
    // and are valid only while the scene objects exist.
    GameObject* lock;
    GameObject* arrow;
    engine::ui::Text* label;
    engine::ui::Image* image;
};

// Builds a moves panel from pairs of move id and unlock level, in display order, and fills
// `entries` in the same order so that index i means the same move in both lists. Unlocks must be
// saved before the call, because the panel is set up when it is switched on at the end.
MovesHandler& BuildPanel(const std::vector<std::pair<int, int>>& idAndLevel,
                         std::vector<PanelEntry>& entries) {
    GameObject& panel = GameObject::Create("MovesPanel");
    // Kept inactive while it is being filled; otherwise the handler would start up with an empty
    // move list.
    panel.SetActive(false);
    auto& handler = panel.AddComponent<MovesHandler>();
    for (const auto& [id, level] : idAndLevel) {
        GameObject& e = GameObject::Create("Move" + std::to_string(id), &panel.transform());
        GameObject& lock = GameObject::Create("Lock", &e.transform());
        GameObject& arrow = GameObject::Create("Arrow", &e.transform());
        GameObject& label = GameObject::Create("Level", &e.transform());
        auto& text = label.AddComponent<engine::ui::Text>();
        auto& image = e.AddComponent<engine::ui::Image>();
        Moves m;
        m.locks = lock;
        m.arrow = arrow;
        m.levelNum_Text = text;
        m.moveImage = image;
        // Every move gets a sprite object of its own, so comparing the pointers later shows that
        // an image received its own move's sprite and not a neighbour's.
        m.moveSprite = std::make_shared<engine::ui::Sprite>();
        m.id = id;
        m.levelNum = level;
        handler.moves.push_back(m);
        entries.push_back({&lock, &arrow, &text, &image});
    }
    // Switching the panel on is what makes the handler go through the moves and set locks, arrows
    // and labels.
    panel.SetActive(true);
    return handler;
}

TEST_F(MovesTest, PanelLocksLockedMovesAndNamesTheNextUnlockLevel) {
    // A fresh install: the robot controller's start unlocks moves 0 and 6.
    Constant::Set_Gesture(0, 1);
    Constant::Set_Gesture(6, 1);
    std::vector<PanelEntry> e;
    // Moves 0 and 6 are unlocked, 5 and 1 are not. Move 5 comes first among the locked ones, so it
    // alone shows its level, 3; move 1 stays locked without a label although it has level 6.
    MovesHandler& handler = BuildPanel({{0, 0}, {6, 0}, {5, 3}, {1, 6}}, e);

    for (int i : {0, 1}) {
        EXPECT_TRUE(e[i].arrow->activeSelf()) << i;
        EXPECT_FALSE(e[i].lock->activeSelf()) << i;
        EXPECT_FALSE(e[i].label->gameObject().activeSelf()) << i;
        EXPECT_EQ(e[i].image->sprite, handler.moves[i].moveSprite);
    }
    EXPECT_TRUE(e[2].lock->activeSelf());
    EXPECT_FALSE(e[2].arrow->activeSelf());
    // A locked move stays visible but is tinted with the handler's disabled colour.
    EXPECT_EQ(e[2].image->color, handler.disableColor);
    EXPECT_TRUE(e[2].label->gameObject().activeSelf());
    EXPECT_EQ(e[2].label->text, "Lvl. 3");
    // Only the first locked entry names its level.
    EXPECT_TRUE(e[3].lock->activeSelf());
    EXPECT_FALSE(e[3].label->gameObject().activeSelf());
}

TEST_F(MovesTest, PanelWithEveryMoveUnlockedShowsNoLockAndNoLevel) {
    // All four ids are unlocked before the panel is built. The last two entries still carry levels
    // 3 and 6, which must not bring a label back once the move is unlocked.
    for (int id : {0, 6, 5, 1}) Constant::Set_Gesture(id, 1);
    std::vector<PanelEntry> e;
    BuildPanel({{0, 0}, {6, 0}, {5, 3}, {1, 6}}, e);
    for (const PanelEntry& p : e) {
        EXPECT_FALSE(p.lock->activeSelf());
        EXPECT_TRUE(p.arrow->activeSelf());
        EXPECT_FALSE(p.label->gameObject().activeSelf());
    }
}

// ---- the new-move presentation ------------------------------------------------------------------

TEST_F(MovesTest, PresentationShowsTheLastUnlockedMoveOfTheTable) {
    auto table = std::make_shared<const UnlockGestureData>(UnlockGestureData::FromJson(kTwoMoves));
    Constant::Set_Gesture(9, 1);  // later in the table than 5, which stays locked

    GameObject& root = GameObject::Create("GestureUnlockStickman");
    // Inactive until all its references are set, since the presentation reads them as soon as it
    // is switched on.
    root.SetActive(false);
    auto& show = root.AddComponent<GestureUnlockStickman>();
    // Each controller knows the clips of both moves, so playing the wrong one would show up in
    // CurrentStateName. Idle comes first to give the figure a state other than the expected one.
    auto states = [](const char* a, const char* b) {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState({.name = "Idle", .loop = true}).AddState({.name = a}).AddState({.name = b});
        return c;
    };
    GameObject& figure = GameObject::Create("Figure", &root.transform());
    show.stickManAnimator = figure.AddComponent<engine::Animator>(states("Punch", "Header"));
    GameObject& arrowGo = GameObject::Create("Arrow", &root.transform());
    show.arrowAnimator = arrowGo.AddComponent<engine::Animator>(states("ArrowLeft", "ArrowUpLeft"));
    show.arrow = arrowGo.transform();
    show.hand = GameObject::Create("Hand", &root.transform()).transform();
    show.animationName =
        GameObject::Create("Name", &root.transform()).AddComponent<engine::ui::Text>();
    show.stickManMaterial = std::make_shared<engine::Material>();
    // Starts out black, so that finding pink after activation proves the presentation changed the
    // colour.
    show.stickManMaterial->color = show.blackColor;
    show.unlockGestureData = table;

    // Activation does the whole work: it looks for the last unlocked row, which is move 9, and
    // takes the name, both angles and both clips from it.
    root.SetActive(true);
    EXPECT_EQ(show.stickManMaterial->color, show.pinkColor);
    EXPECT_EQ(show.animationName->text, "Header");
    // Angles are in degrees and may pick up rounding on the way through a rotation and back, hence
    // the small tolerance.
    EXPECT_NEAR(show.arrow->localEulerAngles().z, 135.0f, 0.01f);
    EXPECT_NEAR(show.hand->localEulerAngles().z, 45.0f, 0.01f);
    EXPECT_EQ(show.stickManAnimator->CurrentStateName(), "Header");
    EXPECT_EQ(show.arrowAnimator->CurrentStateName(), "ArrowUpLeft");

    // The shared material goes back to black when the app quits.
    show.OnApplicationQuit();
    EXPECT_EQ(show.stickManMaterial->color, show.blackColor);
}

// ---- the jump-collider watcher ------------------------------------------------------------------

TEST_F(MovesTest, WatcherRaisesTheColliderForTheRunningJumpOnly) {
    GameObject& root = GameObject::Create("Runner");
    auto& runner = root.AddComponent<PlayerMovemennt>();
    // Switched off so that the runner's own per-frame code does not interfere; it serves only as
    // the holder of the collider sizes and of the mesh reference.
    runner.SetEnabled(false);
    GameObject& mesh = GameObject::Create("PlayerMesh", &root.transform());
    // Starts with the runner's normal centre and size, so any change seen later comes from the
    // jump.
    auto& box = mesh.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{
        .center = {0, runner.originalCenter, 0}, .size = {1, runner.originalSize, 1}});
    runner.playerMesh = mesh.transform();
    auto c = std::make_shared<engine::AnimatorController>();
    // Spin is a real state of the animator but is left out of the watcher's names below, which
    // gives the test a state the watcher does not know.
    c->AddState({.name = "Run", .length = 0.5f, .loop = true})
        .AddState({.name = "Run_Jump", .length = 0.8f})
        .AddState({.name = "Spin", .length = 0.5f, .loop = true});
    auto& anim = mesh.AddComponent<engine::Animator>(c);
    auto& watcher = mesh.AddComponent<AnimatorStateMachine>();
    watcher.stateNames = {"Run", "Run_Jump"};
    // Awake ran before the names were set: wake it again as the scene would with them in place.
    watcher.Awake();
    // Exactly two entries, in the order of the names, so waking it a second time has not doubled
    // anything.
    ASSERT_EQ(watcher.watched().size(), 2u);
    EXPECT_EQ(watcher.watched()[1].stateHash, engine::Animator::StringToHash("Run_Jump"));

    // Lets the animator settle in Run, a watched state that must leave the collider at its normal
    // size.
    Frames(2);
    EXPECT_FLOAT_EQ(box.size().y, runner.originalSize);
    anim.Play("Run_Jump");
    // The watcher reacts during a frame and not inside Play, so at least one frame has to pass
    // before the collider is checked.
    Frames(1);
    EXPECT_FLOAT_EQ(box.center().y, runner.jumpCenter);
    EXPECT_FLOAT_EQ(box.size().y, runner.jumpSize);
    // A state the watcher does not know leaves the jump collider in place...
    anim.Play("Spin");
    Frames(1);
    EXPECT_FLOAT_EQ(box.size().y, runner.jumpSize);
    // ...until a watched state follows.
    anim.Play("Run");
    Frames(1);
    // Both centre and height return together; restoring only the size would leave the box at the
    // height of the jump.
    EXPECT_FLOAT_EQ(box.center().y, runner.originalCenter);
    EXPECT_FLOAT_EQ(box.size().y, runner.originalSize);
}

}  // namespace
