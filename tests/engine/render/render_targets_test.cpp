// Views of the world inside the UI (a second camera's picture in a rectangle) and pictures in
// the world (sprites on quads): what the engine works out before a backend draws anything.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CameraView.h"
#include "engine/ui/Ui.h"

namespace {

using namespace engine;

void ExpectNear(const Vec3& a, const Vec3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraViewTest : public ::testing::Test {
  protected:
    void SetUp() override { Screen::SetSize(540, 960); }  // the canvas scales by one half
    Engine engine;
};

TEST_F(CameraViewTest, TheViewKeepsATextureOfItsScreenSizeAsTheCamerasTarget) {
    // The gallery camera is made before the game's; neither is tagged.
    Camera& gallery = GameObject::Create("GalleryCamera").AddComponent<Camera>();
    Camera& game = GameObject::Create("GameCamera").AddComponent<Camera>();
    GameObject& canvas = ui::CreateUiObject("Canvas", nullptr);
    canvas.AddComponent<ui::Canvas>();
    GameObject& viewGo = ui::CreateUiObject("EnemyView", &canvas.transform());
    ui::RectOf(viewGo).sizeDelta = {400, 300};
    auto& view = viewGo.AddComponent<ui::CameraView>();
    view.camera = &gallery;
    engine.RunFrames(1);

    ASSERT_NE(view.texture, nullptr);
    EXPECT_EQ(view.texture->width(), 200);
    EXPECT_EQ(view.texture->height(), 150);
    EXPECT_EQ(gallery.targetTexture, view.texture);
    EXPECT_FLOAT_EQ(gallery.aspect(), 4.0f / 3.0f);
    EXPECT_EQ(gallery.pixelWidth(), 200);
    // Screen points of that camera are points of its picture.
    ExpectNear(gallery.ScreenToViewportPoint({100, 75, 1}), {0.5f, 0.5f, 1}, 1e-6f);
    // The camera that draws to the screen is the main one.
    EXPECT_EQ(Camera::main(), &game);
    EXPECT_EQ(game.pixelWidth(), 540);

    // A resized rectangle and a lower resolution resize the same texture.
    const auto before = view.texture->version();
    ui::RectOf(viewGo).sizeDelta = {600, 300};
    view.resolutionScale = 0.5f;
    engine.RunFrames(1);
    EXPECT_EQ(view.texture->width(), 150);
    EXPECT_EQ(view.texture->height(), 75);
    EXPECT_GT(view.texture->version(), before);
    EXPECT_FLOAT_EQ(gallery.aspect(), 2.0f);
    const auto settled = view.texture->version();
    engine.RunFrames(2);
    EXPECT_EQ(view.texture->version(), settled);  // no change, no new storage
}

TEST(RenderTexture, SizesAreClamped) {
    RenderTexture t(0, 99999);
    EXPECT_EQ(t.width(), 1);
    EXPECT_EQ(t.height(), RenderTexture::kMaxSize);
    t.SetSize(-5, 64);
    EXPECT_EQ(t.width(), 1);
    EXPECT_EQ(t.height(), 64);
}

TEST(SpriteRenderer, ABillboardFacesTheCameraAndASignLiesInItsObjectsPlane) {
    Engine engine;
    GameObject& go = GameObject::Create("SkillPicture");
    go.transform().SetPosition({2, 3, 4});
    go.transform().SetLocalScale({2, 1, 1});
    go.transform().SetEulerAngles({0, 90, 0});
    auto& s = go.AddComponent<SpriteRenderer>();
    s.size = {1.5f, 1.0f};
    const Quat camRot = EulerToQuat({20, -35, 0});
    const Vec3 camFwd = Forward(camRot);

    const auto c = s.WorldCorners(camRot);
    for (const Vec3& p : c) EXPECT_NEAR(glm::dot(p - Vec3(2, 3, 4), camFwd), 0.0f, 1e-5f);
    // Width along the camera's right, scaled by the object's x scale; centred on the object.
    ExpectNear(c[3] - c[0], Right(camRot) * 3.0f, 1e-5f);
    ExpectNear(c[1] - c[0], Up(camRot) * 1.0f, 1e-5f);
    ExpectNear((c[0] + c[2]) * 0.5f, {2, 3, 4}, 1e-5f);

    // A sign: the object's own right and up (turned 90 degrees about Y, its right is -Z).
    s.faceCamera = false;
    s.pivot = {0.5f, 0.0f};  // standing on its position
    const auto d = s.WorldCorners(camRot);
    ExpectNear(d[3] - d[0], Vec3(0, 0, -3.0f), 1e-5f);
    ExpectNear(d[1] - d[0], Vec3(0, 1, 0), 1e-5f);
    ExpectNear(d[0], Vec3(2, 3, 4 + 1.5f), 1e-5f);
    EXPECT_EQ(SpriteRenderer::Active().size(), 1u);
    go.SetActive(false);
    EXPECT_TRUE(SpriteRenderer::Active().empty());
}

}  // namespace
