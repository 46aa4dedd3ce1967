// Window test: the level-complete screen's reward meter drawn over a level, its five zones and
// the Collect button readable. MARROW_REWARD_SHOT=file keeps the PNG.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/GameContent.h"
#include "core/Constant.h"
#include "core/SceneId.h"
#include "engine/Engine.h"
#include "engine/backend/sdl/DesktopBackend.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "flow/GameManager.h"

namespace {

namespace fs = std::filesystem;

// Ends the level as the fight's end would, a few frames in (the loop owns the frames).
class EndLevelSoon : public engine::Component {
  public:
    int frames = 3;
    void Update() override {
        // With frames at 3, the first two updates return and the third ends the level. Later calls
        // take the count below zero and return too, so the level ends only once.
        if (--frames != 0) return;
        if (GameManager* gm = GameManager::instance) {
            gm->totalCollectedGates = 14;
            gm->CheckLevelComplete();
        }
    }
};

TEST(RewardShot, TheMeterShowsItsZonesAndTheCollectButton) {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    const char* keep = std::getenv("MARROW_REWARD_SHOT");
    // The process id keeps runs that share the temp folder from overwriting each other's picture.
    const fs::path png =
        keep ? fs::path(keep)
             : fs::temp_directory_path() / ("marrow_reward_" + std::to_string(::getpid()) + ".png");
    {
        engine::Engine eng;
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        content::RegisterGameContent();
        Constant::Set_FirstTime(0);
        Constant::Set_CurrentLevel(4);
        Constant::Set_UpgradeOrgan(24);
        // These statics outlive a scene, so they are set here rather than inherited from an
        // earlier test in the same process.
        GameManager::currentLevel = 1;
        GameManager::isLevelComplete = false;
        engine::DesktopBackend backend;
        engine::BackendSettings settings;
        settings.screenshotPath = png.string();
        settings.fixedStep = true;
        ASSERT_TRUE(backend.Init(settings));
        eng.world().LoadScene(SceneId::Game);
        // EndLevelSoon silently does nothing without a GameManager, so a missing one has to stop
        // the test here.
        ASSERT_NE(GameManager::instance, nullptr);
        engine::GameObject::Create("EndLevelSoon").AddComponent<EndLevelSoon>();
        // The pointer a little into its sweep.
        engine::RunLoop(eng, backend, 12);
        backend.Shutdown(eng);
        engine::PlayerPrefs::Install(nullptr);
        engine::RenderSettings::Reset();
    }
    int w = 0, h = 0, n = 0;
    // The last argument forces three channels whatever the PNG holds (n only reports the file's
    // own count), hence the step of 3 below.
    unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    int orange = 0, green = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Rows are packed without padding: in a picture 720 wide, x 2, y 1 starts at byte (720
            // + 2) * 3 = 2166.
            const unsigned char* p = px + (static_cast<std::size_t>(y) * w + x) * 3;
            if (p[0] > 230 && p[1] > 150 && p[1] < 195 && p[2] < 80) ++orange;  // middle zone
            // Red below 90 here and above 230 for orange means no pixel counts twice.
            if (p[0] < 90 && p[1] > 160 && p[2] > 90 && p[2] < 130) ++green;    // zones, Collect
        }
    }
    stbi_image_free(px);
    // Removed before the counts are checked, so a failed count leaves no temp file; a path given
    // by the caller stays.
    if (!keep) fs::remove(png);
    EXPECT_GT(orange, 1500) << "no middle zone";
    EXPECT_GT(green, 8000) << "no green zones or Collect button";
}

}  // namespace
