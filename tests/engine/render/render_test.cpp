#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"

namespace {

using namespace engine;

void ExpectNear(const Vec3& a, const Vec3& b, float eps, const std::string& what = {}) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// =================================================================================================
// Camera
// =================================================================================================

class CameraTest : public ::testing::Test {
  protected:
    Engine engine;
    Camera& cam = []() -> Camera& {
        GameObject& go = GameObject::Create("Cam");
        go.transform().SetPosition({1.0f, 2.0f, -3.0f});
        go.transform().SetEulerAngles({15.0f, 30.0f, 5.0f});
        return go.AddComponent<Camera>();
    }();
};

TEST_F(CameraTest, PointStraightAheadMapsToTheViewportCentreAtItsDistance) {
    for (float d : {0.5f, 7.0f, 250.0f}) {
        const Vec3 p = cam.transform().position() + cam.transform().forward() * d;
        ExpectNear(cam.WorldToViewportPoint(p), {0.5f, 0.5f, d}, 1e-3f * std::max(1.0f, d));
    }
    // Handedness: right of the camera is right on screen, above is up.
    const Vec3 c = cam.transform().position() + cam.transform().forward() * 10.0f;
    EXPECT_GT(cam.WorldToViewportPoint(c + cam.transform().right()).x, 0.5f);
    EXPECT_GT(cam.WorldToViewportPoint(c + cam.transform().up()).y, 0.5f);
    // The top edge of the view sits at half the vertical field of view.
    const float half = glm::radians(cam.fieldOfView * 0.5f);
    const Vec3 top = cam.transform().position() +
                     cam.transform().rotation() * Vec3(0, std::tan(half) * 10.0f, 10.0f);
    EXPECT_NEAR(cam.WorldToViewportPoint(top).y, 1.0f, 1e-4f);
}

TEST_F(CameraTest, ViewportScreenAndWorldConversionsRoundTrip) {
    Screen::SetSize(720, 1280);
    const std::vector<Vec3> viewport = {
        {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 5.0f}, {0.25f, 0.8f, 30.0f}, {0.9f, 0.1f, 0.3f}};
    for (const Vec3& v : viewport) {
        const Vec3 w = cam.ViewportToWorldPoint(v);
        ExpectNear(cam.WorldToViewportPoint(w), v, 1e-3f);
        const Vec3 s = cam.WorldToScreenPoint(w);
        ExpectNear(s, {v.x * 720.0f, v.y * 1280.0f, v.z}, 0.05f);
        ExpectNear(cam.ScreenToWorldPoint(s), w, 1e-3f * std::max(1.0f, v.z));
        // The ray through the screen point starts on the near plane and passes through w.
        const Ray r = cam.ScreenPointToRay(s);
        EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
        EXPECT_NEAR(cam.WorldToViewportPoint(r.origin).z, cam.nearClipPlane, 1e-4f);
        const float along = glm::dot(w - r.origin, r.direction);
        ExpectNear(r.GetPoint(along), w, 2e-3f * std::max(1.0f, v.z));
    }
    // A wider screen widens the view: the same world point moves towards the centre.
    const Vec3 w = cam.ViewportToWorldPoint({0.9f, 0.5f, 10.0f});
    Screen::SetSize(1280, 720);
    EXPECT_LT(cam.WorldToViewportPoint(w).x, 0.9f);
}

TEST_F(CameraTest, MainIsTheEnabledTaggedCameraElseTheFirstEnabled) {
    GameObject& other = GameObject::Create("Other");
    Camera& second = other.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &cam);  // nothing tagged: the first enabled
    other.tag = "MainCamera";
    EXPECT_EQ(Camera::main(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &cam);
    cam.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    second.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &second);
    Destroy(other);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Light, ShinesAlongItsForwardAxisAndMainIsTheBrightest) {
    Engine engine;
    GameObject& a = GameObject::Create("Sun");
    a.transform().SetEulerAngles({90.0f, 0.0f, 0.0f});  // pointing straight down
    Light& sun = a.AddComponent<Light>();
    ExpectNear(sun.direction(), {0.0f, -1.0f, 0.0f}, 1e-5f);
    Light& fill = GameObject::Create("Fill").AddComponent<Light>();
    fill.intensity = 0.3f;
    EXPECT_EQ(Light::main(), &sun);
    sun.SetEnabled(false);
    EXPECT_EQ(Light::main(), &fill);
}

// =================================================================================================
// Materials
// =================================================================================================

TEST(Material, SharedColourChangeIsSeenByEveryRendererButNotByAnInstance) {
    Engine engine;
    auto bone = Material::Create("Bone", Color::White());
    auto& r1 = GameObject::Create("A").AddComponent<MeshRenderer>(Mesh::Box(), bone);
    auto& r2 = GameObject::Create("B").AddComponent<MeshRenderer>(Mesh::Sphere(), bone);
    auto& r3 = GameObject::Create("C").AddComponent<MeshRenderer>(Mesh::Box(), bone);

    bone->color = Color::Hex(0xff0000);
    EXPECT_EQ(r1.sharedMaterial->color, Color::Hex(0xff0000));
    EXPECT_EQ(r2.sharedMaterial->color, Color::Hex(0xff0000));

    // An instance detaches one renderer from later shared changes, and vice versa.
    r3.material()->color = Color::Hex(0x00ff00);
    EXPECT_TRUE(r3.hasInstancedMaterial());
    EXPECT_EQ(r3.material(), r3.material());  // made once
    bone->SetColor("_Color", Color::Hex(0x0000ff));
    EXPECT_EQ(r1.sharedMaterial->color, Color::Hex(0x0000ff));
    EXPECT_EQ(r3.sharedMaterial->color, Color::Hex(0x00ff00));
    // Handing a renderer a shared material again ends its instance.
    r3.sharedMaterial = bone;
    EXPECT_FALSE(r3.hasInstancedMaterial());

    // A clone shares the shared material, but copies an instanced one.
    r1.material()->color = Color::Hex(0x123456);
    GameObject& copy = engine.world().Clone(r1.gameObject());
    auto* r4 = copy.GetComponent<MeshRenderer>();
    ASSERT_NE(r4, nullptr);
    EXPECT_NE(r4->sharedMaterial, r1.sharedMaterial);
    EXPECT_EQ(r4->sharedMaterial->color, Color::Hex(0x123456));
    GameObject& copy2 = engine.world().Clone(r2.gameObject());
    EXPECT_EQ(copy2.GetComponent<MeshRenderer>()->sharedMaterial, bone);

    EXPECT_EQ(MeshRenderer::Active().size(), 5u);
    r2.SetEnabled(false);
    EXPECT_EQ(MeshRenderer::Active().size(), 4u);
}

TEST(RenderSettings, FogFactorFollowsTheMode) {
    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::FogFactor(1000.0f), 0.0f);  // fog off
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 10.0f;
    RenderSettings::fogEndDistance = 30.0f;
    EXPECT_EQ(RenderSettings::FogFactor(5.0f), 0.0f);
    EXPECT_NEAR(RenderSettings::FogFactor(20.0f), 0.5f, 1e-6f);
    EXPECT_EQ(RenderSettings::FogFactor(100.0f), 1.0f);
    RenderSettings::fogMode = FogMode::Exponential;
    RenderSettings::fogDensity = 0.1f;
    EXPECT_NEAR(RenderSettings::FogFactor(10.0f), 1.0f - std::exp(-1.0f), 1e-6f);
    RenderSettings::Reset();
    ASSERT_NE(RenderSettings::skybox, nullptr);
}

// =================================================================================================
// Particles
// =================================================================================================

class ParticleTest : public ::testing::Test {
  protected:
    Engine engine;
    ParticleSystem& ps = GameObject::Create("Fx").AddComponent<ParticleSystem>();
    static constexpr float kDt = 1.0f / 30.0f;

    void RunSeconds(float s) { engine.RunFrames(static_cast<int>(std::lround(s / kDt)), kDt); }
};

TEST_F(ParticleTest, LoopingSystemEmitsAtItsRateUntilStoppedThenDiesOut) {
    ps.rateOverTime = 30.0f;
    ps.startLifetime = 1.0f;
    ps.startSpeed = 2.0f;
    EXPECT_TRUE(ps.isPlaying());  // play on awake
    RunSeconds(0.5f);
    EXPECT_NEAR(ps.particleCount(), 15, 1);
    RunSeconds(2.0f);
    EXPECT_NEAR(ps.particleCount(), 30, 1);  // steady state: rate x lifetime
    EXPECT_GT(ps.time(), 0.0f);

    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.IsAlive());  // its particles still fly
    const int before = ps.particleCount();
    RunSeconds(0.5f);
    EXPECT_LT(ps.particleCount(), before);
    EXPECT_TRUE(ps.IsAlive());
    RunSeconds(0.6f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
    EXPECT_TRUE(ps.isStopped());

    ps.Play();
    RunSeconds(0.2f);
    EXPECT_GT(ps.particleCount(), 0);
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.IsAlive());  // still emitting
}

TEST_F(ParticleTest, NonLoopingSystemFiresItsBurstsOnceAndEndsAfterItsDuration) {
    ps.Stop();
    ps.Clear();
    ps.looping = false;
    ps.duration = 1.0f;
    ps.rateOverTime = 0.0f;
    ps.bursts = {{0.0f, 20}, {0.5f, 5}};
    ps.startLifetime = {0.4f, 0.8f};
    ps.Play();
    engine.RunFrames(1, kDt);
    EXPECT_EQ(ps.particleCount(), 20);
    RunSeconds(0.5f);
    EXPECT_TRUE(ps.isEmitting());
    RunSeconds(0.5f);  // past the duration: no more emission, particles of the second burst live
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    RunSeconds(1.0f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleTest, LoopingRepeatsBurstsEachCycleAndMaxParticlesCaps) {
    ps.Stop();
    ps.Clear();
    ps.duration = 0.5f;
    ps.rateOverTime = 0.0f;
    ps.bursts = {{0.0f, 4}};
    ps.startLifetime = 10.0f;
    ps.maxParticles = 10;
    ps.Play();
    RunSeconds(0.9f);  // cycles start at 0 and 0.5
    EXPECT_EQ(ps.particleCount(), 8);
    RunSeconds(0.5f);
    EXPECT_EQ(ps.particleCount(), 10);
    // One long step crossing several cycle ends fires each of them, still capped.
    ps.Clear();
    ps.Simulate(1.6f);
    EXPECT_EQ(ps.particleCount(), 10);
}

TEST_F(ParticleTest, SimulatesInScaledTimeWithGravityAndIsRepeatableFromASeed) {
    auto run = [&](float scale) {
        Random::Cosmetic().Seed(42);
        ps.Stop();
        ps.Clear();
        ps.shape = ParticleShape::Sphere;
        ps.simulationSpace = ParticleSpace::World;
        ps.gravityModifier = 1.0f;
        ps.startSpeed = {0.0f, 1.0f};
        ps.startLifetime = 5.0f;
        ps.rateOverTime = 20.0f;
        Time::SetTimeScale(scale);
        ps.Play();
        RunSeconds(1.0f);
        Time::SetTimeScale(1.0f);
        return ps.particles();
    };
    const auto frozen = run(0.0f);
    EXPECT_TRUE(frozen.empty());
    const auto a = run(1.0f);
    const auto b = run(1.0f);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    double meanVy = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        meanVy += a[i].velocity.y;
    }
    // Gravity pulled the spray down: the oldest have fallen for about a second.
    EXPECT_LT(meanVy / static_cast<double>(a.size()), -3.0);
}

TEST_F(ParticleTest, IsAliveWithChildrenAndStopActionDestroys) {
    GameObject& child = GameObject::Create("Sparks", &ps.transform());
    auto& sparks = child.AddComponent<ParticleSystem>();
    ps.Stop(true);
    ps.Clear(true);
    EXPECT_FALSE(ps.IsAlive());
    sparks.Emit(3);
    EXPECT_EQ(sparks.particleCount(), 3);
    EXPECT_TRUE(ps.IsAlive(true));
    EXPECT_FALSE(ps.IsAlive(false));

    sparks.startLifetime = 0.2f;
    sparks.looping = false;
    sparks.duration = 0.1f;
    sparks.stopAction = ParticleStopAction::Destroy;
    sparks.Clear();
    sparks.Play();
    Ref<GameObject> ref(child);
    RunSeconds(0.2f);
    EXPECT_TRUE(ref);  // the last particles still fly
    RunSeconds(0.3f);
    EXPECT_FALSE(ref);
}

TEST(TrailRenderer, RecordsMovedPointsAndForgetsOldOnes) {
    Engine engine;
    GameObject& go = GameObject::Create("Trail");
    auto& trail = go.AddComponent<TrailRenderer>();
    trail.time = 0.5f;
    trail.minVertexDistance = 0.5f;
    for (int i = 0; i < 10; ++i) {
        go.transform().SetPosition({0.0f, 0.0f, static_cast<float>(i) * 0.3f});
        engine.RunFrames(1, 0.1f);
    }
    // Points only every 0.5 m, and only the last 0.5 s of them.
    ASSERT_FALSE(trail.points().empty());
    for (std::size_t i = 1; i < trail.points().size(); ++i) {
        EXPECT_GE(glm::length(trail.points()[i].position - trail.points()[i - 1].position), 0.5f);
    }
    EXPECT_LE(trail.points().size(), 3u);
    for (const auto& p : trail.points()) EXPECT_LT(trail.AgeFraction(p), 1.0f);
}

// =================================================================================================
// Meshes
// =================================================================================================

TEST(Mesh, ProceduralMeshesAreConsistentOutwardFacingAndClosed) {
    struct Case {
        std::string name;
        std::shared_ptr<Mesh> mesh;
        Vec3 size;
        bool closed;
        float sizeTolerance = 1e-4f;
    };
    std::vector<Case> cases = {
        {"box", Mesh::Box(), {1, 1, 1}, true},
        {"sphere", Mesh::Sphere(12), {1, 1, 1}, true},
        {"capsule", Mesh::Capsule(0.5f, 2.0f), {1, 2, 1}, true},
        {"cylinder", Mesh::Cylinder(12), {1, 2, 1}, true},
        {"plane", Mesh::Plane(), {10, 0, 10}, false},
        {"quad", Mesh::Quad(), {1, 1, 0}, false},
    };
    // The simpler versions of the round shapes are whole solids of the same size too (within
    // what their fewer sides cut off).
    for (std::size_t i = 1; i <= 2; ++i) {
        const Case full = cases[i];
        for (const MeshLod& lod : full.mesh->lods.items)
            cases.push_back({full.name + " lod " + std::to_string(lod.mesh->indices.size() / 3),
                             lod.mesh, full.size, true, 0.14f});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        EXPECT_EQ(m.Validate(), "");
        ASSERT_FALSE(m.indices.empty());
        ExpectNear(m.bounds().extents * 2.0f, c.size, c.sizeTolerance, "size");
        ExpectNear(m.bounds().center, {0, 0, 0}, 1e-4f, "centre");
        for (const Vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);

        // Every triangle: non-degenerate, its winding agrees with its vertex normals, and for
        // the convex solids it faces away from the centre.
        std::map<std::pair<std::size_t, std::size_t>, int> edges;
        int bad = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const auto ia = m.indices[i], ib = m.indices[i + 1], ic = m.indices[i + 2];
            const Vec3 a = m.positions[ia], b = m.positions[ib], cc = m.positions[ic];
            const Vec3 n = glm::cross(b - a, cc - a);
            if (glm::length(n) < 1e-7f) {
                ++bad;
                continue;
            }
            for (auto v : {ia, ib, ic}) {
                if (glm::dot(n, m.normals[v]) <= 0.0f) ++bad;
            }
            if (c.closed && glm::dot(n, (a + b + cc) / 3.0f) <= 0.0f) ++bad;
            // Edges by position, so that seams with split normals still count as joined.
            auto key = [&](std::uint32_t x) {
                const Vec3 p = m.positions[x] * 1000.0f;
                return static_cast<std::size_t>(std::lround(p.x)) * 73856093u ^
                       static_cast<std::size_t>(std::lround(p.y)) * 19349663u ^
                       static_cast<std::size_t>(std::lround(p.z)) * 83492791u;
            };
            const std::size_t k[3] = {key(ia), key(ib), key(ic)};
            for (int e = 0; e < 3; ++e) {
                const std::size_t from = k[e], to = k[(e + 1) % 3];
                ++edges[{std::min(from, to), std::max(from, to)}];
            }
        }
        EXPECT_EQ(bad, 0);
        if (c.closed) {
            int open = 0;
            for (const auto& [edge, count] : edges) open += count % 2 != 0 ? 1 : 0;
            EXPECT_EQ(open, 0) << "edges used by one triangle only";
        }
    }
    // Cached: the same shared mesh each time.
    EXPECT_EQ(Mesh::Sphere(12), Mesh::Sphere(12));
    EXPECT_NE(Mesh::Sphere(12), Mesh::Sphere(16));
    EXPECT_EQ(Mesh::Box(), Mesh::Box());
}

TEST(Mesh, RoundShapesChooseFewerSidesOnlyWhereTheOutlineStaysWithinAPixel) {
    for (const auto& mesh : {Mesh::Sphere(16), Mesh::Capsule(0.3f, 2.0f)}) {
        SCOPED_TRACE(mesh->name);
        const auto& lods = mesh->lods.items;
        ASSERT_EQ(lods.size(), 3u);  // 6, 8 and 12 sides below the full 16
        std::size_t previous = 0;
        for (std::size_t i = 0; i < lods.size(); ++i) {
            const Mesh& m = *lods[i].mesh;
            EXPECT_GT(m.indices.size(), previous) << "coarsest first";
            previous = m.indices.size();
            if (i > 0) {
                EXPECT_GT(lods[i].maxPixelsPerUnit, lods[i - 1].maxPixelsPerUnit);
            }
            // The widest ring's edges cut inside the true circle by their sagitta: at the
            // largest size this version is drawn, that stays within a pixel.
            float radius = 0.0f, inner = 1e9f;
            for (const Vec3& p : m.positions) radius = std::max(radius, std::hypot(p.x, p.z));
            for (std::size_t t = 0; t < m.indices.size(); t += 3) {
                for (int e = 0; e < 3; ++e) {
                    const Vec3 a = m.positions[m.indices[t + static_cast<std::size_t>(e)]];
                    const Vec3 b =
                        m.positions[m.indices[t + static_cast<std::size_t>((e + 1) % 3)]];
                    if (std::abs(std::hypot(a.x, a.z) - radius) > 1e-5f ||
                        std::abs(std::hypot(b.x, b.z) - radius) > 1e-5f || a == b)
                        continue;
                    const Vec3 mid = 0.5f * (a + b);
                    inner = std::min(inner, std::hypot(mid.x, mid.z));
                }
            }
            EXPECT_LE((radius - inner) * lods[i].maxPixelsPerUnit, 1.0f);
            EXPECT_GT((radius - inner) * lods[i].maxPixelsPerUnit, 0.5f) << "not wasted";
        }
        EXPECT_EQ(mesh->LodFor(0.5f), &lods.front());
        EXPECT_EQ(mesh->LodFor(lods[1].maxPixelsPerUnit), &lods[1]);
        EXPECT_EQ(mesh->LodFor(lods.back().maxPixelsPerUnit * 1.01f), nullptr);
    }
    EXPECT_TRUE(Mesh::Sphere(6)->lods.items.empty()) << "nothing coarser than six sides";
    EXPECT_TRUE(Mesh::Box()->lods.items.empty());
    // A copy is made to be edited: it draws as itself at every size.
    Mesh copy = *Mesh::Sphere(16);
    EXPECT_TRUE(copy.lods.items.empty());
    EXPECT_EQ(copy.LodFor(0.5f), nullptr);
}

TEST(Mesh, RecalculateNormalsAndValidateReportProblems) {
    // The box has its own vertices per face, so recalculated normals are the face normals.
    Mesh m = *Mesh::Box();
    for (Vec3& n : m.normals) n = Vec3(0.0f);
    const auto v = m.version();
    m.RecalculateNormals();
    EXPECT_GT(m.version(), v);
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        ExpectNear(m.normals[i], Mesh::Box()->normals[i], 1e-5f);
    }
    m.indices.push_back(999);
    EXPECT_NE(m.Validate(), "");
    m.indices.pop_back();
    m.colors.resize(3);
    EXPECT_NE(m.Validate(), "");
}

}  // namespace
