// The physics step as the game uses it: a row of trigger gates along the track and one box moved
// by its transform through them (entering and leaving a gate every few steps), plus the same
// with the gates standing on a ground box, a ray cast into the row, and a pile of falling bodies.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr int kGates = 200;
constexpr float kGateSpacing = 2.0f;
constexpr float kTrackLength = kGates * kGateSpacing;

// Counts the trigger entries the mover hears, so the work cannot be skipped.
class EntryCounter : public Component {
  public:
    void OnTriggerEnter(Collider&) override { ++entries; }
    long entries = 0;
};

struct Track {
    GameObject* mover = nullptr;
    EntryCounter* counter = nullptr;
};

enum class Mover { Plain, Kinematic };

Track BuildTrack(Mover kind, bool ground) {
    Track t;
    for (int i = 0; i < kGates; ++i) {
        GameObject& gate = GameObject::Create("gate");
        gate.transform().SetPosition(Vec3(0, 1, static_cast<float>(i) * kGateSpacing));
        gate.AddComponent<BoxCollider>(BoxColliderDef{.size = Vec3(3, 2, 0.5f), .isTrigger = true});
    }
    if (ground) {
        GameObject& floor = GameObject::Create("ground");
        floor.transform().SetPosition(Vec3(0, -0.45f, kTrackLength / 2));
        floor.AddComponent<BoxCollider>(BoxColliderDef{.size = Vec3(10, 1, kTrackLength + 10)});
    }
    t.mover = &GameObject::Create("mover");
    t.mover->transform().SetPosition(Vec3(0, 1, -1));
    t.mover->AddComponent<BoxCollider>();
    if (kind == Mover::Kinematic) {
        t.mover->AddComponent<Rigidbody>(RigidbodyDef{.isKinematic = true});
    }
    t.counter = &t.mover->AddComponent<EntryCounter>();
    return t;
}

void RunSteps(benchmark::State& state, Mover kind, bool ground) {
    Log::SetPrintLevel(LogLevel::Warning);
    Engine engine;
    Track t = BuildTrack(kind, ground);
    PhysicsWorld& physics = PhysicsWorld::Get();
    physics.FixedStep(kStep);  // settle the first contacts
    float z = -1.0f;
    for (auto _ : state) {
        z += 0.2f;  // 10 m/s
        if (z > kTrackLength) z = -1.0f;
        t.mover->transform().SetPosition(Vec3(0, 1, z));
        physics.FixedStep(kStep);
    }
    state.counters["entries/step"] = benchmark::Counter(static_cast<double>(t.counter->entries) /
                                                        static_cast<double>(state.iterations()));
    state.counters["pairs"] = static_cast<double>(physics.touchingPairCount());
}

void BM_PhysicsStep_200Triggers_TransformMovedBox(benchmark::State& state) {
    RunSteps(state, Mover::Plain, false);
}
BENCHMARK(BM_PhysicsStep_200Triggers_TransformMovedBox);

void BM_PhysicsStep_200Triggers_KinematicBox(benchmark::State& state) {
    RunSteps(state, Mover::Kinematic, false);
}
BENCHMARK(BM_PhysicsStep_200Triggers_KinematicBox);

// Every gate touches the ground: 200 resting pairs that must cost next to nothing.
void BM_PhysicsStep_200Triggers_OnGround(benchmark::State& state) {
    RunSteps(state, Mover::Plain, true);
}
BENCHMARK(BM_PhysicsStep_200Triggers_OnGround);

// A whole engine frame of 0.02 s: one fixed step plus the component phases.
void BM_EngineFrame_200Triggers(benchmark::State& state) {
    Log::SetPrintLevel(LogLevel::Warning);
    Engine engine;
    Track t = BuildTrack(Mover::Plain, false);
    engine.RunFrames(1, kStep);
    float z = -1.0f;
    for (auto _ : state) {
        z += 0.2f;
        if (z > kTrackLength) z = -1.0f;
        t.mover->transform().SetPosition(Vec3(0, 1, z));
        engine.RunFrames(1, kStep);
    }
    benchmark::DoNotOptimize(t.counter->entries);
}
BENCHMARK(BM_EngineFrame_200Triggers);

// A ray down the row, ignoring triggers, onto a wall at the far end: it passes 200 boxes.
void BM_Raycast_Through200Triggers(benchmark::State& state) {
    Log::SetPrintLevel(LogLevel::Warning);
    Engine engine;
    BuildTrack(Mover::Plain, false);
    GameObject& wall = GameObject::Create("wall");
    wall.transform().SetPosition(Vec3(0, 1, kTrackLength + 5));
    wall.AddComponent<BoxCollider>(BoxColliderDef{.size = Vec3(10, 10, 1)});
    PhysicsWorld& physics = PhysicsWorld::Get();
    physics.FixedStep(kStep);
    physics.FixedStep(kStep);  // resting gates settle
    RaycastHit hit;
    for (auto _ : state) {
        const bool got =
            physics.Raycast(Vec3(0, 1, -5), Vec3(0, 0, 1), 1000.0f, hit, LayerMask::kAll, false);
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_Raycast_Through200Triggers);

// Debris after an explosion: n dynamic boxes flung from a point, falling onto a ground box.
void BM_PhysicsStep_ExplodedDebris(benchmark::State& state) {
    Log::SetPrintLevel(LogLevel::Warning);
    Engine engine;
    GameObject& floor = GameObject::Create("ground");
    floor.transform().SetPosition(Vec3(0, -0.5f, 0));
    floor.AddComponent<BoxCollider>(BoxColliderDef{.size = Vec3(60, 1, 60)});
    std::vector<Rigidbody*> bodies;
    std::vector<Vec3> home;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject& go = GameObject::Create("part");
        // A loose stack, 8 to a layer, like a robot's parts before it bursts.
        home.emplace_back(static_cast<float>(i % 4) * 0.6f - 0.9f,
                          0.3f + static_cast<float>(i / 8) * 0.6f,
                          static_cast<float>((i / 4) % 2) * 0.6f - 0.3f);
        go.transform().SetPosition(home.back());
        go.AddComponent<BoxCollider>(BoxColliderDef{.size = Vec3(0.5f)});
        bodies.push_back(&go.AddComponent<Rigidbody>());
    }
    PhysicsWorld& physics = PhysicsWorld::Get();
    int step = 0;
    for (auto _ : state) {
        // Rebuild the stack and blow it up every 3 s so that the parts keep flying and landing.
        if (step++ % 150 == 0) {
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                bodies[i]->transform().SetPosition(home[i]);
                bodies[i]->transform().SetRotation(Quat(1, 0, 0, 0));
                bodies[i]->SetVelocity(Vec3(0));
                bodies[i]->SetAngularVelocity(Vec3(0));
                bodies[i]->AddExplosionForce(6.0f, Vec3(0, 0, 0), 20.0f, 1.0f, ForceMode::Impulse);
            }
        }
        physics.FixedStep(kStep);
    }
    state.counters["pairs"] = static_cast<double>(physics.touchingPairCount());
}
BENCHMARK(BM_PhysicsStep_ExplodedDebris)->Arg(20)->Arg(80);

}  // namespace
