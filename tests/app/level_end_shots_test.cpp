// Window test: the real game scene drawn at the end of a level (the walk into the arena) and at
// the start of the next one after a win (the robot gallery). MARROW_LEVEL_END_SHOTS=dir keeps
// the PNGs (docs/ holds the ones shown in the README).
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Constant.h"
#include "economy/EnemyGallary.h"
#include "economy/LevelEndView.h"
#include "engine/animation/BezierPath.h"
#include "engine/backend/sdl/DesktopBackend.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "runner/PlayerMovemennt.h"
#include "support/GameLevel.h"
#include "track/EnvironmentData.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using testing_support::GameLevel;

bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// Kept under their own names in MARROW_LEVEL_END_SHOTS; otherwise in the temporary folder
// under this process's id, so runs of several builds at once never share a file.
fs::path ShotPath(const std::string& name) {
    const char* keep = std::getenv("MARROW_LEVEL_END_SHOTS");
    if (keep && *keep) {
        fs::create_directories(keep);
        return fs::path(keep) / name;
    }
    return fs::temp_directory_path() / ("marrow_" + std::to_string(::getpid()) + "_" + name);
}

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    // Share of pixels in the rectangle (fractions of the picture, from the top left) that
    // `match` accepts.
    template <class F>
    double Share(double x0, double y0, double x1, double y1, F match) const {
        long hits = 0, all = 0;
        for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
            for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                        static_cast<std::size_t>(x)) *
                                       3;
                const unsigned char* p = &rgb[at];
                hits += match(p[0], p[1], p[2]) ? 1 : 0;
                ++all;
            }
        return all ? static_cast<double>(hits) / static_cast<double>(all) : 0.0;
    }
};

Picture Load(const fs::path& png) {
    Picture pic;
    int n = 0;
    unsigned char* data = stbi_load(png.string().c_str(), &pic.w, &pic.h, &n, 3);
    if (data) {
        pic.rgb.assign(
            data, data + static_cast<std::size_t>(pic.w) * static_cast<std::size_t>(pic.h) * 3);
        stbi_image_free(data);
    }
    return pic;
}

class LevelEndShots : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    }
    void TearDown() override {
        GameManager::isLevelComplete = false;
        engine::RenderSettings::Reset();
    }

    // Opens the window over a level already built.
    bool Open() {
        engine::BackendSettings s;
        s.width = 720;
        s.height = 1280;
        return backend.Init(s);
    }
    Picture Shoot(GameLevel& level, const std::string& name) {
        const fs::path png = ShotPath(name);
        EXPECT_TRUE(backend.WriteScreenshot(level.engine().world(), png.string()));
        Picture pic = Load(png);
        const char* keep = std::getenv("MARROW_LEVEL_END_SHOTS");
        if (!keep || !*keep) fs::remove(png);
        return pic;
    }
    void Close(GameLevel& level) { backend.Shutdown(level.engine()); }

    engine::DesktopBackend backend;
};

TEST_F(LevelEndShots, TheWalkIntoTheArena) {
    GameLevel level(7, [] {
        Constant::Set_FirstTime(0);
        Constant::Set_UpgradeOrgan(40);
    });
    ASSERT_TRUE(Open());
    level.Frames(30);
    engine::Input::SetPointer({360.0f, 900.0f});
    engine::Input::Press();
    level.Frames(2);
    PlayerMovemennt& runner = *level.gm().player;
    runner.distanceTravelled = runner.path->length() - 3.0f;
    for (int i = 0; i < 60 && !runner.endPath; ++i) level.Frames(1);
    engine::Input::Release();
    ASSERT_TRUE(runner.endPath);
    level.Frames(45);  // half way up into the ring
    LevelEndView& view = *level.gm().env_Data->levelEndViewInstance;
    ASSERT_TRUE(view.isWalkingRunning);
    const Picture walk = Shoot(level, "level_end_walk.png");
    ASSERT_FALSE(walk.rgb.empty());
    // The arena camera draws the ring: its blue canvas fills much of the lower half.
    const double canvas = walk.Share(0.0, 0.5, 1.0, 1.0, [](int r, int g, int b) {
        return b > 90 && b > r + 25 && b > g + 10 && r < 140;
    });
    EXPECT_GT(canvas, 0.15) << "the ring's canvas should fill the lower half";
    // At the end of the walk the fight's view: the player in front of the robot.
    level.Frames(60);
    ASSERT_FALSE(view.isWalkingRunning);
    const Picture ready = Shoot(level, "level_end_fight_ready.png");
    EXPECT_GT(ready.Share(0.0, 0.5, 1.0, 1.0,
                          [](int r, int g, int b) {
                              return b > 90 && b > r + 25 && b > g + 10 && r < 140;
                          }),
              0.15);
    Close(level);
}

TEST_F(LevelEndShots, TheGalleryAfterAWin) {
    GameManager::isLevelComplete = true;
    GameLevel level(5, [] {
        Constant::Set_FirstTime(0);
        Constant::Set_CurrentPlayerId(1);
        Constant::Set_EnemyRound(0);
    });
    ASSERT_TRUE(Open());
    level.Frames(15);
    const Picture stamped = Shoot(level, "gallery_defeated.png");
    ASSERT_FALSE(stamped.rgb.empty());
    // The red stamp across the middle of the view.
    const double red = stamped.Share(
        0.3, 0.42, 0.7, 0.46, [](int r, int g, int b) { return r > 180 && g < 110 && b < 110; });
    EXPECT_GT(red, 0.5);
    level.Frames(75);  // turned to the next robot
    const Picture next = Shoot(level, "gallery_next_robot.png");
    ASSERT_FALSE(next.rgb.empty());
    // The play button's gold at the bottom, the stamp gone.
    const double gold = next.Share(
        0.35, 0.9, 0.65, 0.94, [](int r, int g, int b) { return r > 200 && g > 160 && b < 120; });
    EXPECT_GT(gold, 0.5);
    const double stamp = next.Share(
        0.3, 0.42, 0.7, 0.46, [](int r, int g, int b) { return r > 180 && g < 110 && b < 110; });
    EXPECT_LT(stamp, 0.2);
    Close(level);
}

TEST_F(LevelEndShots, TheNewMovePresentation) {
    GameLevel level(4, [] {
        Constant::Set_FirstTime(0);
        Constant::Set_Gesture(5, 1);  // the punch, unlocked at level 3
    });
    ASSERT_TRUE(Open());
    GameObject& panel = *level.gm().gesturePanel;
    engine::Transform* show = panel.transform().Find("GestureUnlockStickman");
    ASSERT_NE(show, nullptr);
    panel.SetActive(true);
    show->gameObject().SetActive(true);
    level.Frames(12);
    const Picture pic = Shoot(level, "new_move.png");
    ASSERT_FALSE(pic.rgb.empty());
    // The pink stick figure on its pale stage (the upper half of the card, above the OK).
    const double pink = pic.Share(0.2, 0.22, 0.8, 0.54, [](int r, int g, int b) {
        return r > 200 && g < 150 && b > 110 && b < 210;
    });
    EXPECT_GT(pink, 0.02);
    Close(level);
}

}  // namespace
