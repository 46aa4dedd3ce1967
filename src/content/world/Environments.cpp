// The level environments, the runner lab and the water of the first environment.
#include "content/world/Environments.h"

#include <cmath>

#include "content/world/Hazards.h"
#include "content/world/TrackBuilder.h"
#include "content/world/WorldKit.h"
#include "content/world/WorldNames.h"
#include "engine/animation/PathCreator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"

namespace content::world {

using namespace engine;

namespace {

// Props on both sides of the track: `place` is called with a world point clear of the track.
template <class Fn>
void Scatter(TrackContext& ctx, float every, float minSide, float maxSide, float clearance,
             Fn&& place) {
    // Tries one spot per side at each step and runs 40 units past the track's end. `every` must be
    // above zero or the loop would not end. With 34 on a 100 unit track the steps are 0, 34, 68,
    // 102 and 136, so ten spots are tried.
    for (float d = 0.0f; d < ctx.length() + 40.0f; d += every) {
        for (float side : {-1.0f, 1.0f}) {
            // Both draws come before the clearance test, so a rejected spot still uses two numbers
            // of the shared generator. Reordering this changes the numbers that later props
            // receive.
            const float lateral = side * ctx.rng.Range(minSide, maxSide);
            const float along = ctx.rng.Range(-every * 0.5f, every * 0.5f);
            const Vec3 p = ctx.At(d + along, lateral);
            if (!ctx.ClearOfTrack(p, clearance)) continue;
            place(ctx.Chunk(d), p);
        }
    }
}

// Lamps alternate between the sides. With `every` at 48 they stand at 20 on the positive side, at
// 68 on the negative and at 116 on the positive again. A track of 40 units or less gets none.
void Lamps(TrackContext& ctx, Color pole, float every) {
    int n = 0;
    for (float d = 20.0f; d < ctx.length() - 20.0f; d += every, ++n) {
        const float side = n % 2 == 0 ? 1.0f : -1.0f;
        // The lamp's arm reaches over the track.
        AddLamp(ctx.Chunk(d), ctx.At(d, side * (kTrackHalfWidth + 1.6f), 0.0f),
                ctx.RotationAt(d) * Yaw(side > 0 ? 0.0f : 180.0f), pole);
    }
}

// The trunk is stacked upward from `at` in five pieces, and p ends at its tip, where the leaves
// and the ball are then fixed. Each piece advances 1.6 * size, so the tip lies 8 * size along the
// leaning axis.
void AddPalm(MeshBatch& b, const Vec3& at, float size, ContentRandom& r) {
    const Color trunk = Color::Hex(0xa07a4f),
                leaf = Mix(Color::Hex(0x3f9a4a), Color::Hex(0x6cbf4a), r.Next());
    const float lean = r.Range(-14.0f, 14.0f), yaw = r.Range(0.0f, 360.0f);
    Vec3 p = at;
    const Quat q = Yaw(yaw) * EulerToQuat({lean, 0, 0});
    for (int i = 0; i < 5; ++i) {
        // Pieces advance by 1.6 but are 1.7 long (both times size), so neighbours overlap and
        // leave no gap, while the width falls from 0.7 to 0.46.
        const Vec3 next = p + q * Vec3(0, 1.6f * size, 0) + Vec3(0, 0, 0);
        b.Add(*Prism(6),
              TRS(0.5f * (p + next), q,
                  Vec3(0.7f - 0.06f * static_cast<float>(i), 1.7f, 0.7f) * size),
              Shade(trunk, 1.0f - 0.05f * static_cast<float>(i % 2)));
        p = next;
    }
    for (int i = 0; i < 6; ++i) {
        // Leaves stand 60 degrees apart and droop by 25. Each is 4.4 * size long and centred 2.2 *
        // size out, so its inner end sits on the trunk's tip.
        const Quat lq = Yaw(static_cast<float>(i) * 60.0f + yaw) * EulerToQuat({25.0f, 0, 0});
        b.AddBox(p + lq * Vec3(0, 0, 2.2f * size), Vec3(1.2f, 0.15f, 4.4f) * size, leaf, lq);
    }
    b.Add(*Mesh::Sphere(6), TRS(p, Quat(1, 0, 0, 0), Vec3(0.9f) * size), Color::Hex(0x7a5a33));
}

// Marks the water while it is shown (at most one water at a time).
class WaterShown final : public Component {
  public:
    static const GameObject* current() { return current_; }
    void OnEnable() override { current_ = &gameObject(); }
    void OnDisable() override {
        // A water that goes off after another has come on must not wipe the newer one's mark.
        if (current_ == &gameObject()) current_ = nullptr;
    }

  private:
    static inline const GameObject* current_ = nullptr;
};

// The lagoon's sand floor lies wholly under the water whenever the water is shown (the first
// robot's levels), where it costs a software rasteriser a screen of hidden pixels each frame;
// the same track without the water shows it. The floor's renderer follows the water's state.
class HiddenUnderWater final : public Component {
  public:
    void Start() override { renderer_ = gameObject().GetComponent<MeshRenderer>(); }
    void LateUpdate() override {
        if (!renderer_) return;
        const GameObject* water = WaterShown::current();
        // Bounds are compared only when the shown water changes, not each frame, so water and
        // floor must keep their place and mesh while the water is up.
        if (water != checked_) {
            checked_ = water;
            covered_ = water && Covers(*water);
        }
        // The floor should be drawn exactly when it is not covered, so equal values mean the
        // renderer is in the wrong state. Covered and enabled are both true, for example, and the
        // renderer is switched off; after that they differ and SetEnabled is not called again.
        if (renderer_->enabled() == covered_) renderer_->SetEnabled(!covered_);
    }

  private:
    // The water's surface is above the floor and reaches past it on every side.
    bool Covers(const GameObject& water) const {
        // BuildWater puts the mesh on a child object, so the search has to go below the water
        // itself. A missing renderer or mesh counts as not covering, which leaves the floor drawn.
        const auto* surface = water.GetComponentInChildren<MeshRenderer>();
        if (!surface || !surface->mesh || !renderer_->mesh) return false;
        const Bounds sea = WorldBounds(*surface), floor = WorldBounds(*renderer_);
        // Height is compared strictly, so a sea level with the floor does not hide it, while the
        // sides may be flush.
        return sea.min().y > floor.max().y && sea.min().x <= floor.min().x &&
               sea.max().x >= floor.max().x && sea.min().z <= floor.min().z &&
               sea.max().z >= floor.max().z;
    }
    // Both are flat meshes placed without rotation or scale.
    static Bounds WorldBounds(const MeshRenderer& r) {
        // Only the centre is moved to world space. The extents stay as the mesh has them, so a
        // rotated or scaled object would get the wrong box.
        Bounds b = r.mesh->bounds();
        b.center = r.transform().TransformPoint(b.center);
        return b;
    }
    MeshRenderer* renderer_ = nullptr;
    // Used for comparison only, not dereferenced. Null together with a false covered_ matches a
    // scene without water, so nothing is measured until one appears.
    const GameObject* checked_ = nullptr;
    bool covered_ = false;
};

void DecorateLagoon(TrackContext& ctx) {
    // The same height as groundY in Lagoon(). The two must change together, or islands and rocks
    // would float above the sand floor or sink into it.
    const float sea = -3.5f;
    Lamps(ctx, Color::Hex(0x2f4a6a), 48.0f);
    // Sand islands with palms along both sides.
    Scatter(ctx, 34.0f, 22.0f, 55.0f, 20.0f, [&](MeshBatch& b, Vec3 p) {
        p.y = sea;
        const float s = ctx.rng.Range(5.0f, 10.0f);
        b.Add(*Mesh::Sphere(10),
              TRS(p, Yaw(ctx.rng.Range(0.0f, 90.0f)), {s * 2.2f, 5.6f, s * 1.8f}),
              Color::Hex(0xf0d9a0));
        const int palms = ctx.rng.Range(1, 3);
        // Palms start 2.4 above the sea floor, at -1.1, just over the -1.2 at which BuildWater
        // lays the surface. Their offsets scale with s, so they keep to the middle of small
        // islands too.
        for (int i = 0; i < palms; ++i)
            AddPalm(b,
                    p + Vec3(ctx.rng.Range(-s * 0.5f, s * 0.5f), 2.4f,
                             ctx.rng.Range(-s * 0.4f, s * 0.4f)),
                    ctx.rng.Range(0.9f, 1.3f), ctx.rng);
        if (ctx.rng.Next() < 0.6f)
            AddRock(b, p + Vec3(s * 0.7f, 1.5f, 0), ctx.rng.Range(1.5f, 2.5f), Color::Hex(0x9c8f80),
                    ctx.rng);
    });
    // Rocks standing out of the water near the track.
    Scatter(ctx, 26.0f, 13.0f, 20.0f, 12.5f, [&](MeshBatch& b, Vec3 p) {
        if (ctx.rng.Next() < 0.5f) return;
        p.y = sea;
        AddRock(b, p, ctx.rng.Range(2.5f, 4.5f), Color::Hex(0x8a8176), ctx.rng);
    });
    // Far cliffs close the bay.
    Scatter(ctx, 70.0f, 110.0f, 150.0f, 90.0f, [&](MeshBatch& b, Vec3 p) {
        p.y = sea;
        const float h = ctx.rng.Range(24.0f, 45.0f);
        // Centred at half its height, the cliff starts at the sea floor. The cap is 2 high and
        // centred at h + 1, so it rests on top, from h to h + 2.
        b.Add(*Prism(7),
              TRS(p + Vec3(0, h * 0.5f, 0), Yaw(ctx.rng.Range(0.0f, 60.0f)), {40.0f, h, 32.0f}),
              Color::Hex(0xc7a27a));
        b.Add(*Prism(7), TRS(p + Vec3(0, h + 1.0f, 0), Yaw(10.0f), {36.0f, 2.0f, 28.0f}),
              Color::Hex(0x6cae4c));
    });
}

void DecorateForest(TrackContext& ctx) {
    Lamps(ctx, Color::Hex(0x3b4150), 52.0f);
    Scatter(ctx, 9.0f, 14.0f, 42.0f, 13.5f, [&](MeshBatch& b, Vec3 p) {
        p.y = -0.6f;
        const float roll = ctx.rng.Next();
        // One draw picks the kind and the limits are cumulative: 0.6 misses the pine's 0.55 but is
        // under 0.85, so it gives a round tree.
        if (roll < 0.55f) {
            AddPine(b, p, ctx.rng.Range(1.1f, 1.8f), ctx.rng);
        } else if (roll < 0.85f) {
            AddRoundTree(b, p, ctx.rng.Range(1.0f, 1.5f), ctx.rng);
        } else {
            AddRock(b, p, ctx.rng.Range(1.2f, 2.6f), Color::Hex(0x8e9296), ctx.rng);
        }
    });
    // A rail fence along the track edge.
    for (float d = 0.0f; d < ctx.length(); d += 8.0f) {
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 p = ctx.At(d, side * 12.5f, -0.6f);
            const Quat q = ctx.RotationAt(d);
            ctx.Chunk(d).AddBox(p + Vec3(0, 1.0f, 0), {0.4f, 2.0f, 0.4f}, Color::Hex(0x7d5530), q);
            // The rail is centred 4 units ahead of its post and 8.2 long, so it spans -0.1 to 8.1
            // and slightly overlaps the next one on a straight. These lengths depend on the post
            // spacing of 8.
            ctx.Chunk(d).AddBox(p + Vec3(0, 1.4f, 0) + q * Vec3(0, 0, 4.0f), {0.15f, 0.3f, 8.2f},
                                Color::Hex(0xa8743f), q);
        }
    }
    // Hills far out.
    Scatter(ctx, 60.0f, 80.0f, 140.0f, 70.0f, [&](MeshBatch& b, Vec3 p) {
        p.y = -0.6f;
        b.Add(*Mesh::Sphere(10),
              TRS(p, Yaw(0), {ctx.rng.Range(50.0f, 90.0f), ctx.rng.Range(16.0f, 30.0f), 60.0f}),
              Color::Hex(0x5a9a44));
        AddPine(b, p + Vec3(0, 6.0f, 0), 2.4f, ctx.rng);
    });
}

// Builds a trunk 5 * size high with two, one or no bent arms. An arm's upright part starts at h
// and is 2 * size long, so even with h at its limit of 3 * size it ends level with the trunk's
// top.
void AddCactus(MeshBatch& b, const Vec3& at, float size, ContentRandom& r) {
    const Color green = Mix(Color::Hex(0x4f8a3a), Color::Hex(0x6da44a), r.Next());
    b.Add(*Prism(7),
          TRS(at + Vec3(0, 2.5f * size, 0), Quat(1, 0, 0, 0), Vec3(1.1f, 5.0f, 1.1f) * size),
          green);
    for (int side : {-1, 1}) {
        if (r.Next() < 0.3f) continue;
        const float h = r.Range(1.5f, 3.0f) * size;
        const float s = static_cast<float>(side);
        // Turned to lie along x, this piece reaches from 0.3 to 1.7 times size, which buries its
        // inner end in the trunk and carries it under the upright at 1.6.
        b.Add(*Prism(6),
              TRS(at + Vec3(s * 1.0f * size, h, 0), EulerToQuat({0, 0, 90}),
                  Vec3(0.7f, 1.4f, 0.7f) * size),
              green);
        b.Add(*Prism(6),
              TRS(at + Vec3(s * 1.6f * size, h + 1.0f * size, 0), Quat(1, 0, 0, 0),
                  Vec3(0.7f, 2.0f, 0.7f) * size),
              green);
    }
}

void DecorateCanyon(TrackContext& ctx) {
    Lamps(ctx, Color::Hex(0x5a3f2e), 50.0f);
    Scatter(ctx, 12.0f, 14.0f, 40.0f, 13.5f, [&](MeshBatch& b, Vec3 p) {
        p.y = -0.6f;
        const float roll = ctx.rng.Next();
        if (roll < 0.45f) {
            AddCactus(b, p, ctx.rng.Range(0.8f, 1.3f), ctx.rng);
        } else if (roll < 0.8f) {
            AddRock(b, p, ctx.rng.Range(1.5f, 3.5f), Color::Hex(0xb8643e), ctx.rng);
        } else {
            // A stone pillar.
            const float h = ctx.rng.Range(8.0f, 16.0f);
            b.Add(*Prism(6),
                  TRS(p + Vec3(0, h * 0.5f, 0), Yaw(ctx.rng.Range(0.0f, 60.0f)), {3.0f, h, 3.0f}),
                  Color::Hex(0xc4744a));
            b.AddBox(p + Vec3(0, h + 0.4f, 0), {3.8f, 0.8f, 3.8f}, Color::Hex(0xa85d3a));
        }
    });
    // Mesas on the horizon.
    Scatter(ctx, 55.0f, 70.0f, 150.0f, 60.0f, [&](MeshBatch& b, Vec3 p) {
        p.y = -0.6f;
        const float h = ctx.rng.Range(18.0f, 40.0f), w = ctx.rng.Range(20.0f, 40.0f);
        const Quat q = Yaw(ctx.rng.Range(0.0f, 90.0f));
        b.AddBox(p + Vec3(0, h * 0.5f, 0), {w, h, w * 0.8f}, Color::Hex(0xb5583a), q);
        // The band must be larger than the body or it would vanish inside it. With w = 20 it
        // sticks out by 0.8 per side in width and 0.6 in depth. Sharing q keeps the three boxes
        // aligned.
        b.AddBox(p + Vec3(0, h * 0.75f, 0), {w * 1.08f, h * 0.12f, w * 0.86f}, Color::Hex(0xd9885a),
                 q);
        b.AddBox(p + Vec3(0, h + 0.5f, 0), {w * 0.9f, 1.0f, w * 0.7f}, Color::Hex(0xe8a66a), q);
    });
}

TrackPlan Lagoon() {
    TrackPlan s;
    s.name = std::string(kEnvironmentNames[0]);
    // Each pair is a turn and a step length. The turns add up to zero, so the path ends on the
    // heading it started with, and the last three pairs run straight. The steps total 17 * 60 + 40
    // = 1060 units.
    s.points = TurtlePath({{0, 60},
                           {20, 60},
                           {20, 60},
                           {-15, 60},
                           {-30, 60},
                           {-20, 60},
                           {10, 60},
                           {25, 60},
                           {20, 60},
                           {-10, 60},
                           {-20, 60},
                           {-20, 60},
                           {15, 60},
                           {10, 60},
                           {-5, 60},
                           {0, 60},
                           {0, 60},
                           {0, 40}});
    s.theme.ground = Color::Hex(0xe3c98f);
    // Must stay below the water's surface, or HiddenUnderWater would keep the floor drawn.
    s.theme.groundY = -3.5f;
    s.theme.stilts = true;
    s.theme.kerb = Color::Hex(0xf4f1e8);
    s.theme.kerbStripe = Color::Hex(0x2f9be8);
    s.trampolineAt = 560.0f;
    s.gapUnderJump = true;
    s.zoomAt = {580.0f};
    s.decorate = DecorateLagoon;
    return s;
}

TrackPlan Forest() {
    TrackPlan s;
    s.name = std::string(kEnvironmentNames[1]);
    s.points = TurtlePath({{0, 70},
                           {30, 70},
                           {25, 70},
                           {0, 70},
                           {-30, 70},
                           {-35, 70},
                           {-20, 70},
                           {15, 70},
                           {35, 70},
                           {20, 70},
                           {-10, 70},
                           {-25, 70},
                           {-5, 70},
                           {0, 70},
                           {0, 50}});
    s.theme.ground = Color::Hex(0x6fae4c);
    s.theme.kerb = Color::Hex(0xefe9da);
    s.theme.kerbStripe = Color::Hex(0xe0453a);
    s.trampolineAt = 620.0f;
    s.zoomAt = {640.0f};
    s.decorate = DecorateForest;
    return s;
}

TrackPlan Canyon() {
    TrackPlan s;
    s.name = std::string(kEnvironmentNames[2]);
    // The turns add up to zero here as well, and the last four pairs run straight. The steps total
    // 60 + 12 * 75 + 50 = 1010 units.
    s.points = TurtlePath({{0, 60},
                           {-25, 75},
                           {-25, 75},
                           {20, 75},
                           {40, 75},
                           {20, 75},
                           {-15, 75},
                           {-30, 75},
                           {-10, 75},
                           {25, 75},
                           {0, 75},
                           {0, 75},
                           {0, 75},
                           {0, 50}});
    s.theme.ground = Color::Hex(0xd9955e);
    s.theme.kerb = Color::Hex(0xf2e6d0);
    s.theme.kerbStripe = Color::Hex(0xf2b134);
    s.theme.lampPole = Color::Hex(0x5a3f2e);
    s.trampolineAt = 480.0f;
    s.zoomAt = {500.0f};
    s.decorate = DecorateCanyon;
    return s;
}

// Straight 400 units along +Z: a wall at 30, an obstacle at 45, a trampoline at 60 landing at
// 100, a zoom zone at 200; no gates and no robots.
TrackPlan RunnerLab() {
    TrackPlan s;
    s.name = kRunnerLab;
    s.points = {{0, 0, 0}, {0, 0, 100}, {0, 0, 200}, {0, 0, 300}, {0, 0, 400}};
    s.gates = false;
    s.goldGroups = 0;
    s.bulletGroups = 0;
    s.trampolineAt = 60.0f;
    s.trampolineSpan = 40.0f;
    s.zoomAt = {200.0f};
    s.zoomInAnyVariant = true;
    s.theme.ground = Color::Hex(0xa9b4c2);
    s.hazards = [](TrackContext& ctx) {
        GameObject& hazards = Node("Hazards", &ctx.root);
        ObstacleParts wall = BuildObstacle(EnumManager::Obstacles::wall, &hazards.transform());
        wall.root->transform().SetPosition(ctx.At(30.0f));
        ObstacleParts tyres = BuildObstacle(EnumManager::Obstacles::Tires, &hazards.transform());
        tyres.root->transform().SetPosition(ctx.At(45.0f));
    };
    s.decorate = [](TrackContext& ctx) {
        Lamps(ctx, Color::Hex(0x3b4150), 50.0f);
        // Distance boards every 50 units, to read positions off screenshots.
        for (int d = 50; d < 400; d += 50) {
            // The boards run from 50 to 350, since d stops short of 400. An int d makes to_string
            // give "50" and not "50.000000".
            GameObject& board = Node("Mark_" + std::to_string(d), &ctx.decor,
                                     ctx.At(static_cast<float>(d), -kTrackHalfWidth - 3.0f, 4.0f));
            TextMesh& t = board.AddComponent<TextMesh>();
            t.text = std::to_string(d);
            t.fontSize = 20;
            t.characterSize = 0.2f;
            t.color = Color::Hex(0x2b2f3a);
            ctx.Chunk(static_cast<float>(d))
                .AddBox(ctx.At(static_cast<float>(d), -kTrackHalfWidth - 3.0f, 1.5f),
                        {0.3f, 3.0f, 0.3f}, Color::Hex(0x59627a));
        }
    };
    return s;
}

GameObject& BuildPath() {
    GameObject& go = GameObject::Create(kPathTemplate);
    // Its own path stands until the level gives it the environment's points.
    go.AddComponent<PathCreator>(BezierPath({{0, 0, 0}, {0, 0, 100}}));
    return go;
}

}  // namespace

// Lays a 10 by 10 grid of 320 unit squares in two blues, merged into one mesh. The water is
// returned switched off, so WaterShown reports nothing and the lagoon's floor stays visible until
// a caller activates it.
GameObject& BuildWater(Transform* parent) {
    GameObject& water = GameObject::Create("env_1_Water", parent);
    water.AddComponent<WaterShown>();
    MeshBatch b;
    const float half = 1600.0f, y = -1.2f;
    const int n = 10;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // Neighbouring squares work out their shared edge with the same expression, so no seam
            // opens. The sheet spans -1600 to 1600 in x, but the shift of 600 makes it -1000 to
            // 2200 in z, reaching further along the way the track sets out.
            const float x0 = -half + 2 * half * static_cast<float>(i) / n;
            const float x1 = -half + 2 * half * static_cast<float>(i + 1) / n;
            const float z0 = -half + 600.0f + 2 * half * static_cast<float>(j) / n;
            const float z1 = -half + 600.0f + 2 * half * static_cast<float>(j + 1) / n;
            b.AddTopQuad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0},
                         (i + j) % 2 == 0 ? Color::Hex(0x2a86c2) : Color::Hex(0x2e8dc8));
        }
    }
    auto mat = Material::Create("Water", Color::White());
    mat->emission = Color::Hex(0x061a2a);
    BatchObject("Surface", &water.transform(), b, mat);
    water.SetActive(false);
    return water;
}

void RegisterEnvironmentTemplates() {
    Templates::Register(kPathTemplate, BuildPath);
    // Each environment's template keeps its merged meshes from its first build: the start
    // screen's purchase and every later level build the same environments again.
    const auto track = [](std::string name, TrackPlan (*plan)(),
                          void (*finish)(GameObject&) = nullptr) {
        // The builder holds the shared pointer by value, so the cache lives as long as the
        // registration and each template name has its own. The plan itself is made anew at each
        // build.
        Templates::Register(
            std::move(name),
            [plan, finish, meshes = std::make_shared<TrackMeshes>()]() -> GameObject& {
                GameObject& root = BuildTrack(plan(), meshes.get());
                if (finish) finish(root);
                return root;
            });
    };
    // This step runs on each build because the component belongs to the new root, not to the
    // cached meshes. The lambda must capture nothing, as it is passed as a plain function pointer.
    // If there is no child called Ground, nothing is added.
    track(std::string(kEnvironmentNames[0]), Lagoon, [](GameObject& root) {
        if (Transform* ground = root.transform().Find("Ground"))
            ground->gameObject().AddComponent<HiddenUnderWater>();
    });
    track(std::string(kEnvironmentNames[1]), Forest);
    track(std::string(kEnvironmentNames[2]), Canyon);
    track(kRunnerLab, RunnerLab);
}

}  // namespace content::world
