// Window tests of what the GL backend draws for the newer render pieces: a second camera's
// picture inside a UI rectangle, sprites in the world, UI particles over the UI. They read the
// frame back from the GL back buffer, so they need a display (xvfb-run) and skip without one.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/backend/gl/UiRenderer.h"
#include "engine/backend/sdl/DesktopBackend.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CameraView.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiParticles.h"

namespace {

using namespace engine;

bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

struct Pixel {
    int r, g, b;
    bool Red() const { return r > 150 && g < 90 && b < 90; }
    bool Green() const { return g > 150 && r < 90 && b < 90; }
    bool Blue() const { return b > 150 && r < 90 && g < 120; }
    bool White() const { return r > 220 && g > 220 && b > 220; }
};

// Runs frames, then draws the last one again into the back buffer and reads it (origin at the
// bottom left, as the pointer). MARROW_RENDER_FEATURES_OUT=dir keeps a picture of each to look at.
class Frame {
  public:
    Frame(Engine& eng, DesktopBackend& backend, int frames) {
        for (int i = 0; i < frames; ++i) {
            backend.PollEvents();
            eng.Frame(1.0f / 30.0f, static_cast<double>(i) / 30.0);
            backend.Present(eng);
        }
        if (const char* dir = std::getenv("MARROW_RENDER_FEATURES_OUT")) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            backend.WriteScreenshot(eng.world(), std::string(dir) + "/" + test->name() + ".png");
        }
        w_ = Screen::width();
        h_ = Screen::height();
        backend.renderer().Render(eng.world(), w_, h_);
        backend.uiRenderer().Draw(eng.world(), w_, h_);
        glFinish();
        rgba_.resize(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
    }
    Pixel At(float x, float y) const {
        const auto px = static_cast<std::size_t>(std::clamp(static_cast<int>(x), 0, w_ - 1));
        const auto py = static_cast<std::size_t>(std::clamp(static_cast<int>(y), 0, h_ - 1));
        const unsigned char* p = &rgba_[(py * static_cast<std::size_t>(w_) + px) * 4];
        return {p[0], p[1], p[2]};
    }

    // The largest difference of one channel between two pictures of the same size.
    int MaxDifference(const Frame& o) const {
        int most = 0;
        for (std::size_t i = 0; i < rgba_.size(); i += 4)
            for (std::size_t k = 0; k < 3; ++k)
                most = std::max(most, std::abs(int{rgba_[i + k]} - int{o.rgba_[i + k]}));
        return most;
    }
    bool operator==(const Frame& o) const { return rgba_ == o.rgba_; }

  private:
    int w_ = 0, h_ = 0;
    std::vector<unsigned char> rgba_;
};

std::shared_ptr<Material> Flat(Color c) {
    auto m = std::make_shared<Material>();
    m->color = c;
    m->unlit = 1.0f;
    return m;
}

GameObject& Cube(const char* name, Vec3 at, float size, Color c, int layer = 0) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(at);
    go.transform().SetLocalScale(Vec3(size));
    go.layer = layer;
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = Mesh::Box();
    r.sharedMaterial = Flat(c);
    return go;
}

Camera& SolidCamera(const char* name, Vec3 at, Color background, unsigned mask) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(at);
    auto& cam = go.AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = background;
    cam.cullingMask = mask;
    return cam;
}

class RenderFeatures : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
        BackendSettings s;
        s.width = 360;
        s.height = 640;
        ASSERT_TRUE(backend.Init(s)) << "no GL 3.3 core window";
        RenderSettings::fog = false;
    }
    Engine eng;
    DesktopBackend backend;
};

TEST_F(RenderFeatures, ASecondCamerasPictureShowsInsideAUiRectangleInDrawOrder) {
    const Color blue{0.1f, 0.2f, 0.9f, 1.0f};
    SolidCamera("GameCamera", {0, 0, 0}, blue, ~(1u << 8));
    // A red cube in the upper half of the gallery camera's view, on a layer only it sees.
    Cube("Robot", {100, 1.5f, 10}, 2.0f, Color{0.9f, 0.1f, 0.1f, 1.0f}, 8);
    Camera& gallery = SolidCamera("GalleryCamera", {100, 0, 0}, Color::Black(), 1u << 8);

    GameObject& canvas = ui::CreateUiObject("Canvas", nullptr);
    canvas.AddComponent<ui::Canvas>();
    GameObject& panel = ui::CreateUiObject("Panel", &canvas.transform());
    ui::RectOf(panel).sizeDelta = {900, 1200};
    panel.AddComponent<ui::Image>().color = Color::White();
    GameObject& viewGo = ui::CreateUiObject("EnemyView", &panel.transform());
    ui::RectOf(viewGo).sizeDelta = {600, 600};
    viewGo.AddComponent<ui::CameraView>().camera = &gallery;
    // A badge over the view's top right corner.
    GameObject& badge = ui::CreateUiObject("Badge", &panel.transform());
    ui::RectOf(badge).anchoredPosition = {300, 300};
    ui::RectOf(badge).sizeDelta = {100, 100};
    badge.AddComponent<ui::Image>().color = Color{0.1f, 0.9f, 0.1f, 1.0f};

    const Frame f(eng, backend, 3);
    // The canvas scales by 1/3: the view spans 200 px around the centre (180, 320).
    const ui::Rect view = ui::RectOf(viewGo).screenRect();
    EXPECT_NEAR(view.width, 200.0f, 0.5f);
    const auto in = [&](float u, float v) {
        return f.At(view.x + u * view.width, view.y + v * view.height);
    };
    EXPECT_TRUE(in(0.5f, 0.65f).Red()) << "the robot, upright";
    EXPECT_FALSE(in(0.5f, 0.25f).Red()) << "below the robot";
    EXPECT_FALSE(in(0.5f, 0.25f).White());
    EXPECT_TRUE(in(0.995f, 0.995f).Green()) << "the badge draws over the view";
    EXPECT_TRUE(f.At(view.x - 20, view.center().y).White()) << "the panel around the view";
    EXPECT_TRUE(f.At(5, 5).Blue()) << "the game camera's screen";
    EXPECT_GT(backend.renderer().TextureOf(*gallery.targetTexture), 0u);
}

TEST_F(RenderFeatures, AViewShownAgainShowsItsNewPictureNotOneLeftFromBefore) {
    SolidCamera("GameCamera", {0, 0, 0}, Color{0.1f, 0.2f, 0.9f, 1.0f}, ~(1u << 8));
    GameObject& robot = Cube("Robot", {100, 0, 10}, 3.0f, Color{0.9f, 0.1f, 0.1f, 1.0f}, 8);
    Camera& gallery = SolidCamera("GalleryCamera", {100, 0, 0}, Color::Black(), 1u << 8);
    GameObject& canvas = ui::CreateUiObject("Canvas", nullptr);
    canvas.AddComponent<ui::Canvas>();
    GameObject& viewGo = ui::CreateUiObject("EnemyView", &canvas.transform());
    ui::RectOf(viewGo).sizeDelta = {600, 600};
    viewGo.AddComponent<ui::CameraView>().camera = &gallery;
    const auto centre = [&](const Frame& f) {
        return f.At(ui::RectOf(viewGo).screenRect().center().x,
                    ui::RectOf(viewGo).screenRect().center().y);
    };
    EXPECT_TRUE(centre(Frame(eng, backend, 3)).Red()) << "drawn every frame";

    // Off for a while; the robot changes colour; on again: the first frame shows the new
    // picture (both buffers hold red ones from before).
    gallery.gameObject().SetActive(false);
    { const Frame away(eng, backend, 2); }
    robot.GetComponent<MeshRenderer>()->sharedMaterial = Flat(Color{0.1f, 0.9f, 0.1f, 1.0f});
    gallery.gameObject().SetActive(true);
    EXPECT_TRUE(centre(Frame(eng, backend, 0)).Green());
    EXPECT_TRUE(centre(Frame(eng, backend, 2)).Green()) << "and every frame after";
}

TEST_F(RenderFeatures, SpritesFaceTheCameraAreCutToTheirShapeAndHideBehindSolids) {
    SolidCamera("GameCamera", {0, 0, 0}, Color{0.1f, 0.2f, 0.9f, 1.0f}, ~0u);
    auto disc = std::make_shared<ui::Sprite>();
    disc->shape = ui::Sprite::Shape::Circle;
    disc->color = Color{0.9f, 0.1f, 0.1f, 1.0f};
    GameObject& pic = GameObject::Create("SkillPicture");
    pic.transform().SetPosition({0, 0, 10});
    pic.transform().SetEulerAngles({0, 70, 0});  // turned away: still faces the camera
    auto& s = pic.AddComponent<SpriteRenderer>();
    s.sprite = disc;
    s.size = {4, 4};
    // A second picture hidden behind a grey box.
    Cube("Wall", {2, 0, 8}, 2.0f, Color{0.5f, 0.5f, 0.5f, 1.0f});
    GameObject& hidden = GameObject::Create("Hidden");
    hidden.transform().SetPosition({3, 0, 12});  // straight behind the wall
    hidden.AddComponent<SpriteRenderer>().sprite = disc;

    // A rounded card with an icon glyph on it, as a skill picture on a gate.
    auto card = std::make_shared<ui::Sprite>();
    card->shape = ui::Sprite::Shape::RoundedRectangle;
    card->cornerRadius = 20.0f;
    card->color = Color{0.1f, 0.8f, 0.1f, 1.0f};
    card->icon = 0xf013;  // the icon font's cog
    card->iconColor = Color::White();
    card->iconScale = 0.8f;
    GameObject& skill = GameObject::Create("SkillCard");
    skill.transform().SetPosition({-1.5f, 4, 10});
    auto& cardRenderer = skill.AddComponent<SpriteRenderer>();
    cardRenderer.sprite = card;
    cardRenderer.size = {2, 2};

    const Frame f(eng, backend, 2);
    Camera& cam = *Camera::main();
    int green = 0, white = 0;
    const Vec3 lo = cam.WorldToScreenPoint({-2.6f, 2.9f, 10}),
               hi = cam.WorldToScreenPoint({-0.4f, 5.1f, 10});
    for (float y = lo.y; y < hi.y; y += 1.0f) {
        for (float x = lo.x; x < hi.x; x += 1.0f) {
            const Pixel p = f.At(x, y);
            green += p.Green() ? 1 : 0;
            white += p.White() ? 1 : 0;
        }
    }
    EXPECT_GT(green, 200) << "the card";
    EXPECT_GT(white, 100) << "its icon";
    const Vec3 c = cam.WorldToScreenPoint({0, 0, 10});
    EXPECT_TRUE(f.At(c.x, c.y).Red());
    // The quad's corner lies outside the disc.
    const Vec3 corner = cam.WorldToScreenPoint({1.9f, 1.9f, 10});
    EXPECT_TRUE(f.At(corner.x, corner.y).Blue());
    const Vec3 behind = cam.WorldToScreenPoint({3, 0, 12});
    const Pixel wall = f.At(behind.x, behind.y);
    EXPECT_FALSE(wall.Red());
    EXPECT_NEAR(wall.r, 128, 20);
    EXPECT_EQ(backend.renderer().stats().sprites, 3);
}

TEST_F(RenderFeatures, UiParticlesDrawInTheCanvasOrder) {
    SolidCamera("GameCamera", {0, 0, 0}, Color{0.1f, 0.2f, 0.9f, 1.0f}, ~0u);
    GameObject& canvas = ui::CreateUiObject("Hud", nullptr);
    canvas.AddComponent<ui::Canvas>().sortingOrder = 0;
    GameObject& panel = ui::CreateUiObject("Panel", &canvas.transform());
    ui::RectOf(panel).StretchToParent();
    panel.AddComponent<ui::Image>().color = Color::White();
    GameObject& top = ui::CreateUiObject("Effects", nullptr);
    top.AddComponent<ui::Canvas>().sortingOrder = 10;
    GameObject& burst = ui::CreateUiObject("CoinBurst", &top.transform());
    ui::RectOf(burst).StretchToParent();
    auto& fx = burst.AddComponent<ui::UiParticleSystem>();
    fx.color = Color{0.9f, 0.1f, 0.1f, 1.0f};
    fx.startSpeed = 0.0f;
    fx.startSize = 150.0f;
    fx.startLifetime = 10.0f;
    fx.Burst(1, {180, 320});

    const Frame over(eng, backend, 2);
    EXPECT_TRUE(over.At(180, 320).Red());
    EXPECT_TRUE(over.At(180, 380).White());  // 150 canvas units are 50 pixels
    // Put under the panel's canvas, the panel hides it.
    top.GetComponent<ui::Canvas>()->sortingOrder = -1;
    const Frame under(eng, backend, 1);
    EXPECT_TRUE(under.At(180, 320).White());
}

// A pop-up over a scene: a dim over the whole screen, a rounded panel (not quite opaque) over
// it, a round glow, buttons with shines and labels, a gradient bar, and a flat box that overlaps
// the panel's rim and a text drawn after it, so drawing order matters where shapes overlap.
TEST_F(RenderFeatures, TheUiPassCutsWorkWithoutChangingThePicture) {
    SolidCamera("GameCamera", {0, 0, 0}, Color{0.1f, 0.6f, 0.3f, 1.0f}, ~0u);
    Cube("Block", {0, 0, 6}, 2.0f, Color{0.9f, 0.5f, 0.1f, 1.0f});
    GameObject& canvas = ui::CreateUiObject("Canvas", nullptr);
    canvas.AddComponent<ui::Canvas>();
    const auto rounded = [](float radius, Color c) {
        auto sp = std::make_shared<ui::Sprite>();
        sp->shape = ui::Sprite::Shape::RoundedRectangle;
        sp->cornerRadius = radius;
        sp->color = c;
        return sp;
    };
    const auto image = [&](const char* name, Transform& parent, Vec2 at, Vec2 size,
                           ui::SpritePtr sprite, Color color = Color::White()) -> ui::Image& {
        GameObject& go = ui::CreateUiObject(name, &parent);
        ui::RectOf(go).anchoredPosition = at;
        ui::RectOf(go).sizeDelta = size;
        auto& img = go.AddComponent<ui::Image>();
        img.sprite = std::move(sprite);
        img.color = color;
        return img;
    };
    GameObject& dim = ui::CreateUiObject("Dim", &canvas.transform());
    ui::RectOf(dim).StretchToParent();
    dim.AddComponent<ui::Image>().color = Color{0, 0, 0, 0.55f};
    ui::Image& panel = image("Panel", canvas.transform(), {0, 60}, {800, 1100},
                             rounded(40, Color{0.12f, 0.15f, 0.3f, 0.96f}));
    image("Glow", panel.transform(), {0, 150}, {600, 640}, rounded(300, Color{0.4f, 0.5f, 0.8f}),
          Color{1, 1, 1, 0.85f});
    for (int i = 0; i < 3; ++i) {
        const Vec2 at{-260.0f + 260.0f * static_cast<float>(i), -380.0f};
        ui::Image& button = image("Button", panel.transform(), at, {220, 200},
                                  rounded(24, Color{0.3f, 0.32f, 0.4f}));
        image("Shine", button.transform(), {0, 40}, {200, 90}, rounded(20, Color{1, 1, 1, 0.12f}));
        GameObject& label = ui::CreateUiObject("Label", &button.transform());
        ui::RectOf(label).sizeDelta = {200, 60};
        auto& text = label.AddComponent<ui::Text>();
        text.text = "BUY 120";
        text.fontSize = 36;
        text.alignment = ui::TextAnchor::MiddleCenter;
        text.color = Color{1.0f, 0.8f, 0.2f, 1.0f};
    }
    auto bar = std::make_shared<ui::Sprite>();
    bar->bottomColor = Color{0.9f, 0.2f, 0.2f, 1.0f};
    bar->color = Color{0.2f, 0.9f, 0.3f, 0.8f};
    image("Bar", panel.transform(), {0, -180}, {640, 50}, bar);
    image("Patch", canvas.transform(), {390, 560}, {150, 150}, nullptr,
          Color{0.9f, 0.9f, 0.2f, 0.7f});
    GameObject& caption = ui::CreateUiObject("Caption", &canvas.transform());
    ui::RectOf(caption).anchoredPosition = {330, 560};
    ui::RectOf(caption).sizeDelta = {300, 80};
    auto& text = caption.AddComponent<ui::Text>();
    text.text = "NEW PART";
    text.fontSize = 44;
    text.color = Color{0.1f, 0.1f, 0.1f, 1.0f};

    ui::Image& dot = image("Dot", canvas.transform(), {-380, -600}, {60, 60}, nullptr);
    auto round = std::make_shared<ui::Sprite>();
    round->shape = ui::Sprite::Shape::Circle;
    dot.sprite = round;

    UiRenderer& ui = backend.uiRenderer();
    ui.settings = {.mergeApart = false, .flatInteriors = false, .foldUnderlays = false};
    const Frame plain(eng, backend, 2);
    const int plainCalls = ui.lastDrawCalls();
    ui.settings = {.mergeApart = true, .flatInteriors = false, .foldUnderlays = false};
    const Frame merged(eng, backend, 1);
    EXPECT_TRUE(merged == plain) << "batches joined past shapes they do not overlap";
    EXPECT_LT(ui.lastDrawCalls(), plainCalls);
    // Split shapes interpolate their edge distance from other corners: a level at most.
    ui.settings = {.mergeApart = true, .flatInteriors = true, .foldUnderlays = false};
    const Frame flat(eng, backend, 1);
    EXPECT_LE(flat.MaxDifference(plain), 1);
    const std::size_t flatVertices = ui.lastVertexCount();
    ui.settings = {};
    const Frame folded(eng, backend, 1);
    // The dim is cut into four pieces around the panel's inside, which takes both colours in
    // one blend: rounded once instead of twice.
    EXPECT_EQ(ui.lastVertexCount(), flatVertices + 18);
    EXPECT_LE(folded.MaxDifference(plain), 2);
}

}  // namespace

TEST_F(RenderFeatures, TheSkyShowsAboveTheHorizonAndTheFogColourBelowIt) {
    auto sky = std::make_shared<Material>();
    sky->topColor = Color{0.1f, 0.2f, 0.8f, 1.0f};
    sky->bottomColor = Color{0.9f, 0.9f, 0.2f, 1.0f};
    RenderSettings::skybox = sky;
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color{0.8f, 0.4f, 0.4f, 1.0f};
    GameObject& go = GameObject::Create("GameCamera");
    auto& cam = go.AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::Skybox;
    // Looking 10 degrees down: the horizon crosses the upper part of the screen.
    go.transform().SetEulerAngles({10, 0, 0});
    const Frame level(eng, backend, 2);
    const Vec3 horizon = cam.WorldToScreenPoint(cam.transform().position() + Vec3(0, 0, 1000));
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    ASSERT_GT(horizon.y, 0.55f * h);
    ASSERT_LT(horizon.y, 0.9f * h);
    auto near = [](const Pixel& p, const Color& c) {
        return std::abs(p.r - static_cast<int>(c.r * 255)) <= 2 &&
               std::abs(p.g - static_cast<int>(c.g * 255)) <= 2 &&
               std::abs(p.b - static_cast<int>(c.b * 255)) <= 2;
    };
    for (float y : {2.0f, 0.3f * h, horizon.y - 2.0f}) {
        for (float x : {2.0f, 0.5f * w, w - 2.0f})
            EXPECT_TRUE(near(level.At(x, y), RenderSettings::fogColor)) << x << ", " << y;
    }
    // Above the horizon the fog gives way to the gradient, bluer towards the top.
    const Pixel top = level.At(0.5f * w, h - 2.0f), mid = level.At(0.5f * w, horizon.y + 40.0f);
    EXPECT_FALSE(near(mid, RenderSettings::fogColor));
    EXPECT_GT(top.b, mid.b);
    EXPECT_LT(top.r, mid.r);

    // Straight down nothing of the sky shows; straight up nothing of the fog.
    go.transform().SetEulerAngles({90, 0, 0});
    const Frame down(eng, backend, 1);
    EXPECT_TRUE(near(down.At(0.5f * w, h - 2.0f), RenderSettings::fogColor));
    go.transform().SetEulerAngles({-90, 0, 0});
    const Frame up(eng, backend, 1);
    EXPECT_TRUE(near(up.At(0.5f * w, 2.0f), sky->topColor));
    RenderSettings::skybox = nullptr;
    RenderSettings::fog = false;
}

// Meshes wholly nearer than where linear fog starts are drawn without the fog's work; one that
// reaches past the start is fogged where it does, though its near end is clear of the fog.
TEST_F(RenderFeatures, LinearFogCoversWhatReachesPastItsStartAndNothingNearer) {
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 20.0f;
    RenderSettings::fogEndDistance = 40.0f;
    RenderSettings::fogColor = Color{0.1f, 0.9f, 0.1f, 1.0f};
    Camera& cam = SolidCamera("GameCamera", {0, 0, 0}, Color{0.1f, 0.2f, 0.9f, 1.0f}, ~0u);
    Cube("Near", {-1.5f, 0, 8}, 2.0f, Color{0.9f, 0.1f, 0.1f, 1.0f});
    GameObject& longBox = Cube("Long", {2.0f, 0, 36}, 1.0f, Color{0.9f, 0.1f, 0.1f, 1.0f});
    longBox.transform().SetLocalScale({1.0f, 1.0f, 48.0f});  // from 12 to 60 units away
    const Frame f(eng, backend, 2);
    const auto at = [&](Vec3 p) {
        const Vec3 s = cam.WorldToScreenPoint(p);
        return f.At(s.x, s.y);
    };
    const Pixel nearCube = at({-1.5f, 0, 7}), longNear = at({1.5f, 0, 14}),
                longFar = at({1.5f, 0, 34});
    for (const Pixel& p : {nearCube, longNear}) {
        EXPECT_NEAR(p.r, 230, 1);
        EXPECT_NEAR(p.g, 26, 1);
    }
    // About 0.7 of the way to the fog colour at 34 units along the side facing the camera.
    EXPECT_TRUE(longFar.g > 150 && longFar.r < 110) << longFar.r << " " << longFar.g;
    RenderSettings::fog = false;
}

TEST_F(RenderFeatures, ASphereSmallOnScreenIsDrawnWithFewerSidesInTheSameOutline) {
    SolidCamera("GameCamera", {0, 0, 0}, Color{0.1f, 0.2f, 0.9f, 1.0f}, ~0u);
    // The same sphere far away (a few pixels across) and near (a large disc).
    auto shape = [&](const char* name, Vec3 at, float size) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(at);
        go.transform().SetLocalScale(Vec3(size));
        auto& r = go.AddComponent<MeshRenderer>();
        r.mesh = Mesh::Sphere(16);
        r.sharedMaterial = Flat(Color{0.9f, 0.1f, 0.1f, 1.0f});
    };
    shape("Far", {-12, 0, 60}, 1.0f);
    shape("Near", {0, 0, 8}, 2.0f);  // on the axis, where perspective keeps its outline round
    const Frame f(eng, backend, 2);
    EXPECT_EQ(backend.renderer().stats().simplified, 1);
    Camera& cam = *Camera::main();
    // Each disc keeps its outline: red just inside its radius, background just outside.
    for (const auto& [at, radius] : {std::pair{Vec3(-12, 0, 60), 0.5f}, {Vec3(0, 0, 8), 1.0f}}) {
        const Vec3 c = cam.WorldToScreenPoint(at);
        const float px = cam.WorldToScreenPoint(at + Vec3(radius, 0, 0)).x - c.x;
        ASSERT_GT(px, 3.0f);
        for (float a = 0.0f; a < 6.28f; a += 0.4f) {
            const float dx = std::cos(a), dy = std::sin(a);
            EXPECT_TRUE(f.At(c.x + dx * (px - 1.5f), c.y + dy * (px - 1.5f)).Red()) << a;
            EXPECT_TRUE(f.At(c.x + dx * (px + 1.5f), c.y + dy * (px + 1.5f)).Blue()) << a;
        }
    }
}
