// The engine instance owns the state behind the static accessors; scenes start from the
// default look.
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSettings.h"
#include "engine/resource/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"

namespace {

using engine::RenderSettings;

// Changes many kinds of state through static calls, lets that engine go out of scope, and expects
// a new one to show the defaults.
TEST(EngineContext, NothingCarriesFromOneEngineToTheNext) {
    {
        engine::Engine first;
        engine::Resources::RegisterText("note", "kept by the first engine");
        engine::Templates::Register(
            "thing", []() -> engine::GameObject& { return engine::GameObject::Create(); });
        engine::LayerMask::SetLayerName(9, "Runner");
        engine::Time::SetTimeScale(0.25f);
        engine::Input::SetPointer({10, 20});
        engine::Input::Press();
        engine::Screen::SetSize(300, 400);
        RenderSettings::fog = true;
        first.RunFrames(5);
        EXPECT_EQ(engine::Time::frameCount(), 5);
    }
    // Created after the block has destroyed the first engine, so the two never exist together.
    engine::Engine second;
    EXPECT_FALSE(engine::Resources::HasText("note"));
    EXPECT_FALSE(engine::Templates::Has("thing"));
    // An unknown layer name gives -1. "UI" must still be found at 5, so a table that was merely
    // emptied would fail too.
    EXPECT_EQ(engine::LayerMask::NameToLayer("Runner"), -1);
    EXPECT_EQ(engine::LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(engine::Time::frameCount(), 0);
    EXPECT_FALSE(engine::Input::GetMouseButton(0));
    EXPECT_EQ(engine::Input::mousePosition(), engine::Vec3(0, 0, 0));
    EXPECT_EQ(engine::Screen::width(), 720);
    EXPECT_FALSE(RenderSettings::fog);
}

TEST(EngineContext, StaticAccessorsReachTheCurrentEngine) {
    engine::Engine eng;
    eng.RunFrames(3);
    // Comparing addresses rules out a copy that happens to hold equal values.
    EXPECT_EQ(&engine::Time::S(), &eng.context().Get<engine::TimeState>());
    EXPECT_EQ(engine::Time::frameCount(), 3);
    RenderSettings::fogStartDistance = 7.0f;
    EXPECT_EQ(RenderSettings::Current().fogStartDistance, 7.0f);
    // The static member stands for a field of the current engine's look, and the cast reads the
    // value through it.
    EXPECT_EQ(static_cast<float>(RenderSettings::fogStartDistance), 7.0f);
}

TEST(EngineContext, EverySceneLoadStartsFromTheDefaultLook) {
    engine::Engine eng;
    auto misty = engine::Material::CreateSky("misty", engine::Color::Hex(0x808080),
                                             engine::Color::Hex(0xa0a0a0));
    // The callback holds its own copy of the material handle, which it needs again when scene 0 is
    // loaded a second time.
    eng.world().RegisterScene(0, "foggy", [misty] {
        RenderSettings::skybox = misty;
        RenderSettings::fog = true;
        RenderSettings::fogColor = engine::Color::Hex(0x102030);
        RenderSettings::ambientMode = engine::AmbientMode::Trilight;
    });
    // Sets nothing itself, so the look seen after loading it can only come from the reset.
    eng.world().RegisterScene(1, "plain", [] {});
    eng.world().LoadScene(0);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::skybox.get(), misty);
    eng.world().LoadScene(1);
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::ambientMode, engine::AmbientMode::Flat);
    EXPECT_EQ(RenderSettings::fogColor.get(), engine::RenderLook{}.fogColor);
    // Asserted because the name is read through this handle below.
    ASSERT_TRUE(RenderSettings::skybox);
    EXPECT_NE(RenderSettings::skybox.get(), misty);
    EXPECT_EQ(RenderSettings::skybox->name, "Default-Skybox");
    // The same holds for a switch at the end of a frame.
    eng.world().LoadScene(0);
    // Raised only after scene 0 has loaded at once. With the flag set, LoadScene postpones the
    // switch, so the fog is still on after the call and goes off when RunFrames reaches the end of
    // its frame.
    eng.world().inFrame = true;
    eng.world().LoadScene(1);
    eng.world().inFrame = false;
    EXPECT_TRUE(RenderSettings::fog);
    eng.RunFrames(1);
    EXPECT_FALSE(RenderSettings::fog);
}

// What the components of a frame see of the pointer.
struct PointerWatcher : engine::Component {
    std::vector<std::pair<bool, float>> seen;  // held, pointer x, per frame
    void Update() override {
        // Reads the state during Update, so the list shows what a component could act on in that
        // frame, not what the pointer became later.
        seen.emplace_back(engine::Input::S().held, engine::Input::S().pointer.x);
    }
};

TEST(EngineContext, APointerDriverPlaysBeforeEachFramesComponentsUntilRemoved) {
    engine::Engine eng;
    eng.world().RegisterScene(
        0, "watch", [] { engine::GameObject::Create("watcher").AddComponent<PointerWatcher>(); });
    eng.world().LoadScene(0);
    int calls = 0;
    // A scripted pointer whose x is the number of the call, pressed in call 2 and released in call
    // 3. Each driven frame therefore has its own pair of values, and input arriving a frame late
    // would shift the whole list.
    engine::Input::SetDriver([&calls] {
        ++calls;
        engine::Input::SetPointer({static_cast<float>(calls), 0.0f});
        if (calls == 2) engine::Input::Press();
        if (calls == 3) engine::Input::Release();
    });
    eng.RunFrames(3);
    // An empty function takes the driver out. The pointer keeps its last state, so the fourth
    // frame sees x = 3 again while calls stays at 3.
    engine::Input::SetDriver({});
    eng.RunFrames(1);
    EXPECT_EQ(calls, 3);
    const auto* watcher = eng.world().Find("watcher")->GetComponent<PointerWatcher>();
    // Asserted so that the indexed reads below stay within the list.
    ASSERT_EQ(watcher->seen.size(), 4u);
    // Each frame saw what the driver reported for it, not a frame late.
    EXPECT_EQ(watcher->seen[0], std::make_pair(false, 1.0f));
    EXPECT_EQ(watcher->seen[1], std::make_pair(true, 2.0f));
    EXPECT_EQ(watcher->seen[2], std::make_pair(false, 3.0f));
    EXPECT_EQ(watcher->seen[3], std::make_pair(false, 3.0f));
}

}  // namespace
