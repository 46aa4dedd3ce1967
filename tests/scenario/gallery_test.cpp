// The robot gallery in the real game scene: the level after a won fight opens with it, the
// beaten robot is stamped, the gallery turns to the next robot and the play button starts the
// level; the arrows page through the robots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/Constant.h"
#include "economy/EnemyGallary.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "flow/GameManager.h"
#include "runner/PlayerMovemennt.h"
#include "support/GameLevel.h"

namespace {

using engine::GameObject;
using testing_support::GameLevel;

EnemyGallary& Gallery(GameLevel& level) {
    EXPECT_EQ(level.gm().enemyGallary.size(), 1u);
    GameObject* root = level.gm().enemyGallary.at(0).get();
    EnemyGallary* g = root ? root->GetComponent<EnemyGallary>() : nullptr;
    EXPECT_NE(g, nullptr);
    return *g;
}

bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

template <class C>
bool Shown(const engine::Ref<C>& c) {
    return c && c->gameObject().activeInHierarchy();
}

float CameraYaw(const EnemyGallary& g) {
    return g.enemyCamera->transform().localEulerAngles().y;
}

float AngleGap(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// The next level after beating robot `beaten` in round 0.
struct AfterWin {
    explicit AfterWin(int beaten) {
        GameManager::isLevelComplete = true;
        level = std::make_unique<GameLevel>(5, [beaten] {
            Constant::Set_FirstTime(0);
            Constant::Set_CurrentPlayerId(beaten + 1);
            Constant::Set_EnemyRound(0);
            Constant::Set_RobotHealthBarMax(300.0f);
            Constant::Set_RobotHealthBar(300.0f);
        });
    }
    ~AfterWin() { GameManager::isLevelComplete = false; }
    std::unique_ptr<GameLevel> level;
};

TEST(Gallery, AfterAWinTheStampDropsThenTheGalleryTurnsToTheNextRobotAndPlayStartsTheLevel) {
    AfterWin w(0);
    GameLevel& level = *w.level;
    EnemyGallary& g = Gallery(level);
    GameManager& gm = level.gm();

    // The gallery has taken over the start screen.
    ASSERT_TRUE(g.gameObject().activeInHierarchy());
    EXPECT_FALSE(Shown(gm.skillPanel));
    EXPECT_FALSE(Shown(gm.gameplayInputSurface));
    EXPECT_FALSE(Shown(g.enemyButton));
    EXPECT_EQ(g.enemyId, 1);
    EXPECT_EQ(g.counter, 1);
    EXPECT_FALSE(Shown(g.mainPlayButton));
    EXPECT_FALSE(Shown(g.leftArrow));
    EXPECT_FALSE(Shown(g.rightArrow));
    EXPECT_FALSE(Shown(g.healthBarSlider));
    ASSERT_TRUE(g.enemyCamera->enabled());
    // The beaten robot on view, stamped: the stamp falls in from far above within 0.3 s.
    EXPECT_LT(AngleGap(CameraYaw(g), g.enemyPositions[0].y), 0.01f);
    EXPECT_EQ(g.playerNameText->text, g.enemyData.enemyInfos[0].enemyName);
    ASSERT_TRUE(Shown(g.defeated));
    EXPECT_FALSE(Shown(g.lockedEnemy));
    EXPECT_GT(g.defeated->transform().localPosition().y, 1000.0f);
    level.Frames(12);
    EXPECT_NEAR(g.defeated->transform().localPosition().y, 0.0f, 0.01f);

    // 2.5 s after opening the gallery turns to the next robot.
    level.Frames(58);  // 2.4 s in
    EXPECT_TRUE(Shown(g.defeated));
    level.Frames(6);
    EXPECT_FALSE(Shown(g.defeated));
    EXPECT_FALSE(Shown(g.mainPlayButton));
    level.Frames(10);  // the 0.3 s turn is over
    EXPECT_LT(AngleGap(CameraYaw(g), g.enemyPositions[1].y), 0.01f);
    EXPECT_EQ(g.playerNameText->text, g.enemyData.enemyInfos[1].enemyName);
    EXPECT_TRUE(Shown(g.mainPlayButton));
    EXPECT_TRUE(Shown(g.unlockNewEnemy));
    EXPECT_TRUE(Shown(g.leftArrow));
    EXPECT_TRUE(Shown(g.rightArrow));
    // The badge shrinks away from a second after the turn began.
    level.Frames(40);
    EXPECT_NEAR(g.unlockNewEnemy->transform().localScale().x, 0.0f, 1e-4f);

    const auto events = level.Events("gallery");
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0]["action"], "open");
    EXPECT_EQ(events[0]["afterWin"], true);
    EXPECT_EQ(events[0]["defeated"], true);
    EXPECT_EQ(events[1]["action"], "turn");
    EXPECT_EQ(events[1]["page"], 1);
    EXPECT_EQ(events[1]["play"], true);

    // The play button closes the gallery and opens the start screen; the run can start.
    g.mainPlayButton->GetComponent<engine::ui::Button>()->Click();
    EXPECT_FALSE(GameManager::isLevelComplete);
    EXPECT_FALSE(g.gameObject().activeInHierarchy());
    EXPECT_FALSE(g.enemyCamera->enabled());
    EXPECT_TRUE(Shown(gm.skillPanel));
    EXPECT_TRUE(Shown(gm.blackPanel));
    EXPECT_TRUE(Shown(gm.gameplayInputSurface));
    EXPECT_TRUE(Shown(g.enemyButton));
    EXPECT_TRUE(Shown(g.mainCoins));
    EXPECT_EQ(level.Events("gallery").back()["action"], "play");

    PlayerMovemennt& runner = *gm.player;
    const float before = runner.distanceTravelled;
    engine::Input::SetPointer({360.0f, 900.0f});
    engine::Input::Press();
    level.Frames(30);
    engine::Input::Release();
    EXPECT_GT(runner.distanceTravelled, before + 5.0f);
}

TEST(Gallery, ArrowsStopAtTheFirstAndLastRobotAndMarkBeatenAndLockedOnes) {
    AfterWin w(0);
    GameLevel& level = *w.level;
    EnemyGallary& g = Gallery(level);
    level.Frames(90);
    ASSERT_TRUE(Shown(g.mainPlayButton));
    const int last = g.pageCount() - 1;
    ASSERT_EQ(last, 6);
    engine::ui::Button& left = *g.leftArrow;
    engine::ui::Button& right = *g.rightArrow;

    // Back to the beaten robot: stamped, no play; the first page switches the left arrow off.
    left.Click();
    EXPECT_EQ(g.counter, 0);
    EXPECT_TRUE(Shown(g.defeated));
    EXPECT_FALSE(Shown(g.mainPlayButton));
    EXPECT_FALSE(left.interactable);
    EXPECT_EQ(left.GetComponent<engine::ui::Image>()->sprite, g.disableSpriteLeft);
    left.Click();  // switched off: nothing moves
    EXPECT_EQ(g.counter, 0);

    // Forward again: the current robot has the play button and its health bar.
    right.Click();
    EXPECT_EQ(g.counter, 1);
    EXPECT_TRUE(left.interactable);
    EXPECT_EQ(left.GetComponent<engine::ui::Image>()->sprite, g.enableSpriteLeft);
    EXPECT_TRUE(Shown(g.mainPlayButton));
    EXPECT_TRUE(Shown(g.healthBarSlider));
    EXPECT_EQ(g.healthBarText->text, "100%");
    EXPECT_FALSE(Shown(g.lockedEnemy));
    EXPECT_FALSE(Shown(g.defeated));

    // Later robots are locked, and the last page switches the right arrow off.
    for (int page = 2; page <= last; ++page) {
        right.Click();
        EXPECT_EQ(g.counter, page);
        EXPECT_TRUE(Shown(g.lockedEnemy));
        EXPECT_FALSE(Shown(g.mainPlayButton));
        EXPECT_EQ(g.playerNameText->text,
                  g.enemyData.enemyInfos[static_cast<std::size_t>(page)].enemyName);
    }
    EXPECT_FALSE(right.interactable);
    EXPECT_EQ(right.GetComponent<engine::ui::Image>()->sprite, g.disableSpriteRight);
    right.Click();
    EXPECT_EQ(g.counter, last);
    level.Frames(10);
    EXPECT_LT(AngleGap(CameraYaw(g), g.enemyPositions[static_cast<std::size_t>(last)].y), 0.01f);
    // Paging back re-enables the right arrow.
    left.Click();
    EXPECT_TRUE(right.interactable);
    EXPECT_EQ(g.counter, last - 1);
}

TEST(Gallery, FromTheEnemyButtonOnTheFirstRobotTheLeftArrowIsOffAndTheHealthShows) {
    GameManager::isLevelComplete = false;
    GameLevel level(3, [] {
        Constant::Set_FirstTime(0);
        Constant::Set_RobotHealthBarMax(75.0f);
        Constant::Set_RobotHealthBar(37.5f);
    });
    EnemyGallary& g = Gallery(level);
    EXPECT_FALSE(g.gameObject().activeInHierarchy());
    EXPECT_FALSE(g.enemyCamera->enabled());
    level.gm().EnemyButton->GetComponent<engine::ui::Button>()->Click();
    ASSERT_TRUE(g.gameObject().activeInHierarchy());
    EXPECT_EQ(g.counter, 0);
    EXPECT_FALSE(Shown(g.defeated));
    EXPECT_FALSE(Shown(g.lockedEnemy));
    EXPECT_TRUE(Shown(g.mainPlayButton));
    EXPECT_FALSE(g.leftArrow->interactable);
    EXPECT_TRUE(g.rightArrow->interactable);
    EXPECT_TRUE(Shown(g.healthBarSlider));
    EXPECT_EQ(g.healthBarText->text, "50%");
    EXPECT_FLOAT_EQ(g.healthBarSlider->value(), 37.5f);
    EXPECT_EQ(level.Events("gallery").back()["afterWin"], false);
}

TEST(Gallery, HealthTextRoundsHalvesToEvenAndShowsZeroForAZeroMaximum) {
    struct Case {
        float value, maximum;
        const char* text;
    };
    const Case cases[] = {
        {37.5f, 75.0f, "50%"},
        {0.5f, 100.0f, "0%"},
        {1.5f, 100.0f, "2%"},
        {2.5f, 100.0f, "2%"},
        {300.0f, 300.0f, "100%"},
        {0.0f, 300.0f, "0%"},
        // A saved maximum of 0 would divide by zero.
        {0.0f, 0.0f, "0%"},
        {50.0f, 0.0f, "0%"},
        {50.0f, -10.0f, "0%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnemyGallary::HealthPercentText(c.value, c.maximum), c.text)
            << c.value << " of " << c.maximum;
}

}  // namespace
