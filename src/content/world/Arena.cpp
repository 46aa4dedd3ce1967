// The level-end arena: a ring past the last platform with the robot at the far side, the
// player's spot at the entry and the arena camera at the side.
#include "content/world/Arena.h"

#include "content/world/ArenaWalk.h"
#include "content/world/WorldKit.h"
#include "content/world/WorldNames.h"
#include "core/EnemyData.h"
#include "economy/LevelEndView.h"
#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "fight/StartFight.h"

namespace content::world {

using namespace engine;

namespace {

void BuildRing(Transform& root, bool jump) {
    MeshBatch b;
    const Color canvas = Color::Hex(0x3d5a8f), apron = Color::Hex(0x27324a),
                post = Color::Hex(0xd9dde4), rope = Color::Hex(0xe8384a),
                rope2 = Color::Hex(0xf6f6f2), step = Color::Hex(0x59627a);
    const float half = 20.0f, cz = 28.0f, top = 1.2f;
    b.AddBox({0, top * 0.5f - 0.02f, cz}, {2 * half + 3.0f, top, 2 * half + 3.0f}, apron);
    b.AddTopQuad({-half, top + 0.01f, cz - half}, {-half, top + 0.01f, cz + half},
                 {half, top + 0.01f, cz + half}, {half, top + 0.01f, cz - half}, canvas);
    // Entry steps from the platform.
    for (int i = 0; i < 3; ++i)
        b.AddBox({0, 0.2f + 0.4f * static_cast<float>(i), cz - half - 3.0f + static_cast<float>(i)},
                 {10.0f, 0.4f, 3.0f - static_cast<float>(i)}, step);
    const Vec3 corners[4] = {
        {-half, 0, cz - half}, {half, 0, cz - half}, {half, 0, cz + half}, {-half, 0, cz + half}};
    for (const Vec3& c : corners)
        b.Add(*Prism(8), TRS(c + Vec3(0, top + 3.0f, 0), Quat(1, 0, 0, 0), {1.0f, 6.0f, 1.0f}),
              post);
    // Ropes on three sides; the near side stays open for the walk in.
    for (int side = 1; side < 4; ++side) {
        const Vec3 a = corners[side], c = corners[(side + 1) % 4];
        const Vec3 mid = 0.5f * (a + c);
        const Vec3 d = c - a;
        const Quat q = LookRotation(glm::normalize(d));
        for (int r = 0; r < 3; ++r)
            b.AddBox(mid + Vec3(0, top + 1.6f + 1.5f * static_cast<float>(r), 0),
                     {0.3f, 0.3f, glm::length(d)}, r == 1 ? rope2 : rope, q);
    }
    if (!jump) {
        // Floodlight towers behind the far corners.
        for (float x : {-half - 8.0f, half + 8.0f}) {
            b.Add(*Prism(6),
                  TRS({x, 9.0f, cz + half + 6.0f}, Quat(1, 0, 0, 0), {0.8f, 18.0f, 0.8f}), post);
            b.AddBox({x, 18.5f, cz + half + 6.0f}, {5.0f, 2.0f, 1.0f}, Color::Hex(0xfff1b8));
        }
    }
    BatchObject("Ring", &root, b);
}

GameObject& BuildArena(const char* name, bool jump) {
    GameObject& root = GameObject::Create(name);
    LevelEndView& view = root.AddComponent<LevelEndView>();
    Transform& t = root.transform();
    BuildRing(t, jump);

    // Robots by enemy id, in the enemy table's order.
    for (const EnemyData::EnemyInfo& info : EnemyData::Load().enemyInfos)
        view.enemies.push_back(RobotTemplateName(info.enemyType));

    view.trackEndPos = Node("trackEndPos", &t).transform();
    view.playerPositionParent = Node("PlayerPosition", &t).transform();
    GameObject& enemyParent =
        Node("EnemyParent", &t, {0.0f, 1.2f, jump ? 40.0f : 36.0f}, Yaw(180.0f));
    view.envEnemyParent = enemyParent.transform();

    // The arena camera, shown by the fight.
    GameObject& camGo = Node("ArenaCamera", &t);
    if (jump) {
        camGo.transform().SetLocalPosition({0.0f, 11.0f, 4.0f});
        camGo.transform().LookAt(t.TransformPoint({0.0f, 9.0f, 40.0f}));
    } else {
        // Behind the player's shoulder, the robot across the ring (where the walk leaves it).
        const WalkLayout walk;
        camGo.transform().SetLocalPosition(walk.cameraPosition);
        camGo.transform().LookAt(t.TransformPoint(walk.cameraTarget));
    }
    Camera& cam = camGo.AddComponent<Camera>();
    cam.fieldOfView = 50.0f;
    cam.farClipPlane = 600.0f;
    cam.depth = 1.0f;
    view.camera = cam;
    camGo.SetActive(false);
    view.gunParent = Node("GunParent", &camGo.transform(), {1.6f, -1.4f, 3.2f}).transform();

    GameObject& during = Node("DuringAnimation", &t);
    for (float x : {-12.0f, 12.0f})
        Part("Flare", &during.transform(), Prism(6), Paint(0xffd34e, 0.6f), {x, 1.5f, 8.0f},
             {0.8f, 3.0f, 0.8f});
    during.SetActive(false);
    view.gameObjectsGetOnDuringAnimation = during;
    // Switched off when the fight opens: the view then takes the fight's robot.
    during.AddComponent<StartFight>();

    // The animator waits switched off until the player arrives; the view puts the play
    // style's walk on it when it starts.
    auto idle = std::make_shared<AnimatorController>("LevelEndView");
    idle->AddState({.name = "Idle", .length = 1.0f, .loop = true});
    Animator& anim = root.AddComponent<Animator>(idle);
    anim.SetEnabled(false);
    AddWalkSequences(view);
    view.endViewAnimator = anim;
    return root;
}

}  // namespace

void RegisterArenaTemplates() {
    Templates::Register(kLevelEndView,
                        []() -> GameObject& { return BuildArena(kLevelEndView, false); });
    Templates::Register(kLevelEndViewJump,
                        []() -> GameObject& { return BuildArena(kLevelEndViewJump, true); });
}

}  // namespace content::world
