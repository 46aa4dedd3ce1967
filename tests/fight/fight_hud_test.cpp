// The fight's screen at the walk's end in the real game scene: the pieces of its head-up
// display stand apart, and the two fighters' floating damage texts stay on the screen and
// clear of each other while they rise.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "autoplay/Sight.h"
#include "core/Constant.h"
#include "economy/LevelEndView.h"
#include "engine/animation/BezierPath.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "fight/RobotManager.h"
#include "fight/SkillManager.h"
#include "flow/GameManager.h"
#include "runner/PlayerMovemennt.h"
#include "support/GameLevel.h"
#include "track/EnvironmentData.h"

namespace {

using engine::ui::Rect;
using testing_support::GameLevel;

bool Overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// A level run to its path end with three skill uses, walked into the arena until the fight's
// first turn is offered.
void WalkIntoTheFight(GameLevel& level) {
    level.Frames(30);
    GameManager& gm = level.gm();
    for (int id : {0, 0, 1}) {
        SkillManager::instance->SetSkillData(id);
        gm.totalCounter += 1;
    }
    engine::Input::SetPointer({360.0f, 900.0f});
    engine::Input::Press();
    level.Frames(2);
    PlayerMovemennt& runner = *gm.player;
    ASSERT_NE(runner.path, nullptr);
    runner.distanceTravelled = runner.path->length() - 3.0f;
    for (int i = 0; i < 120 && !runner.endPath; ++i) level.Frames(1);
    engine::Input::Release();
    ASSERT_TRUE(runner.endPath);
    for (int i = 0; i < 400 && !RobotManager::instance->fightStarted(); ++i) level.Frames(1);
    ASSERT_TRUE(RobotManager::instance->fightStarted());
    level.Frames(90);  // the skill icons' flight, the bars, the first card
}

TEST(FightHud, TheCoinsTheLevelTheCountersAndTheHealthBarsStandApart) {
    GameLevel level(7, [] {
        Constant::Set_FirstTime(0);
        Constant::Set_CurrentLevel(3);
    });
    WalkIntoTheFight(level);
    const Rect screen{0.0f, 0.0f, autoplay::sight::ScreenSize().x, autoplay::sight::ScreenSize().y};
    struct Piece {
        const char* name;
        Rect rect;
    };
    std::vector<Piece> shown;
    for (const char* name : {"FightCoins", "LevelBadge", "GoldenBoneCounter", "BoneCounter",
                             "PlayerHealthBar", "EnemyHealthBar", "Versus", "SkillPanel"}) {
        if (const auto r = autoplay::sight::ShownRect(name)) shown.push_back({name, *r});
    }
    const auto has = [&](const char* name) {
        for (const Piece& p : shown)
            if (std::string(p.name) == name) return true;
        return false;
    };
    ASSERT_TRUE(has("FightCoins"));
    ASSERT_TRUE(has("LevelBadge"));
    ASSERT_TRUE(has("PlayerHealthBar"));
    ASSERT_TRUE(has("EnemyHealthBar"));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Rect& r = shown[i].rect;
        EXPECT_TRUE(r.xMin() >= screen.xMin() && r.xMax() <= screen.xMax() &&
                    r.yMin() >= screen.yMin() && r.yMax() <= screen.yMax())
            << shown[i].name << " leaves the screen";
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(Overlap(r, shown[j].rect)) << shown[i].name << " and " << shown[j].name;
    }
}

// The screen rectangle a floating text covers, in viewport units (a glyph about 0.6 em wide).
Rect ViewportRect(const engine::Camera& cam, const engine::TextMesh& text) {
    const engine::Vec3 at = text.transform().position();
    const engine::Vec3 v = cam.WorldToViewportPoint(at);
    const float em = text.emHeight();
    const float w = std::fabs(
        cam.WorldToViewportPoint(at + cam.transform().right() *
                                          (0.3f * em * static_cast<float>(text.text.size())))
            .x -
        v.x);
    const float h =
        std::fabs(cam.WorldToViewportPoint(at + cam.transform().up() * (0.5f * em)).y - v.y);
    return {v.x - w, v.y - h, 2.0f * w, 2.0f * h};
}

TEST(FightHud, TheFightersDamageTextsStayOnScreenAndApartWhileTheyRise) {
    GameLevel level(7, [] {
        Constant::Set_FirstTime(0);
        Constant::Set_CurrentLevel(3);
    });
    WalkIntoTheFight(level);
    RobotManager& rm = *RobotManager::instance;
    const LevelEndView& view = *level.gm().env_Data->levelEndViewInstance;
    ASSERT_NE(view.camera.get(), nullptr);
    const engine::Camera& cam = *view.camera;
    // A miss over the robot and the robot's answer over the player, half a second apart as in
    // a missed turn; then a strike's text again, over the robot.
    rm.DamageTextGenerator(0.0f);
    level.Frames(15);
    rm.DamageTextGenerator_ForHuman(40.0f);
    for (int f = 0; f < 40; ++f) {
        std::vector<Rect> texts;
        for (const engine::TextMesh* t : engine::TextMesh::Active())
            if (t->gameObject().name == "DamageText3D" && t->color.a > 0.05f)
                texts.push_back(ViewportRect(cam, *t));
        if (f == 0) {
            ASSERT_EQ(texts.size(), 2u) << "both texts shown";
        }
        for (const Rect& r : texts) {
            EXPECT_GE(r.xMin(), 0.0f) << "frame " << f;
            EXPECT_LE(r.xMax(), 1.0f) << "frame " << f;
            EXPECT_GE(r.yMin(), 0.3f) << "frame " << f << ": over the skill card";
            EXPECT_LE(r.yMax(), 0.8f) << "frame " << f << ": over the health bars";
        }
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(Overlap(texts[i], texts[j])) << "frame " << f;
        level.Frames(1);
    }
}

}  // namespace
