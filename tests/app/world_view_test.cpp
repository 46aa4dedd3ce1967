// A track in a window: the sky above, the floor in the two shared track materials (recoloured
// by the sky), and a frame drawn from few merged meshes.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/GameContent.h"
#include "content/world/WorldLab.h"
#include "content/world/WorldNames.h"
#include "engine/Engine.h"
#include "engine/backend/sdl/DesktopBackend.h"

namespace {

namespace fs = std::filesystem;

bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

struct Frame {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    engine::RenderStats stats;
    // Mean colour of a pixel rectangle.
    engine::Vec3 Mean(int x0, int y0, int x1, int y1) const {
        engine::Vec3 sum(0.0f);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                const unsigned char* p =
                    &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                          static_cast<std::size_t>(x)) *
                         3];
                sum += engine::Vec3(p[0], p[1], p[2]);
            }
        return n ? sum / static_cast<float>(n) : sum;
    }
};

Frame Render(int sky) {
    const fs::path png = fs::temp_directory_path() / ("marrow_world_" + std::to_string(::getpid()) +
                                                      "_" + std::to_string(sky) + ".png");
    engine::Engine eng;
    content::RegisterResources();
    content::world::RegisterWorldTemplates();
    content::world::BuildTrackView(std::string(content::world::kEnvironmentNames[1]), sky, 300.0f);
    engine::DesktopBackend backend;
    engine::BackendSettings settings;
    settings.screenshotPath = png.string();
    Frame f;
    if (!backend.Init(settings)) return f;
    engine::RunLoop(eng, backend, 6);
    f.stats = backend.renderer().stats();
    int n = 0;
    if (unsigned char* data = stbi_load(png.string().c_str(), &f.w, &f.h, &n, 3)) {
        f.rgb.assign(data,
                     data + static_cast<std::size_t>(f.w) * static_cast<std::size_t>(f.h) * 3);
        stbi_image_free(data);
    }
    fs::remove(png);
    return f;
}

TEST(WorldView, TrackUnderTwoSkiesShowsTheirTrackColoursFromFewDraws) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    // Sky 0 paints the track pink and white, sky 1 blue-grey and white.
    const Frame pink = Render(0), blue = Render(1);
    ASSERT_EQ(pink.w, 720);
    ASSERT_EQ(blue.h, 1280);
    for (const Frame* f : {&pink, &blue}) {
        EXPECT_GT(f->stats.meshInstances, 30);
        EXPECT_LT(f->stats.meshInstances, 400);
        EXPECT_LT(f->stats.drawCalls, 90);
    }
    // The bottom of the picture is the floor right ahead of the camera.
    const engine::Vec3 floorPink = pink.Mean(160, 1100, 560, 1270);
    const engine::Vec3 floorBlue = blue.Mean(160, 1100, 560, 1270);
    EXPECT_GT(floorPink.x - floorPink.z, 25.0f) << floorPink.x << " " << floorPink.z;
    EXPECT_GT(floorBlue.z - floorBlue.x, 10.0f) << floorBlue.x << " " << floorBlue.z;
    // The top is sky: the two gradients differ there too.
    const engine::Vec3 skyPink = pink.Mean(300, 5, 420, 40), skyBlue = blue.Mean(300, 5, 420, 40);
    EXPECT_GT(skyPink.x, skyPink.z);
    EXPECT_GT(skyBlue.z, skyBlue.x + 40.0f);
}

}  // namespace
