/*
 * Checks that callbacks tied to an owner stop running once that owner is destroyed, for the plain
 * signal and for the UI event. Callbacks without an owner serve as the control and must run in
 * every raise. The first test also sets the world's frame flag, so that an owner is marked before
 * it is removed.
 */
#include "engine/base/Signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/UiEvent.h"
#include "support/EngineFixture.h"

namespace {

using testing_support::EngineTest;

using OwnerBoundSignal = EngineTest;

TEST_F(OwnerBoundSignal, HandlerOfAGoneOwnerIsSkippedAndDropped) {
    engine::Signal<> s;
    std::vector<std::string> calls;
    auto& a = engine::GameObject::Create("a");
    auto& b = engine::GameObject::Create("b");
    s.Subscribe(a, [&] { calls.push_back("a"); });
    s.Subscribe(b, [&] {
        calls.push_back("b");
        engine::Destroy(a);  // later in the same raise: a is marked, so not called
    });
    s.Subscribe([&] { calls.push_back("free"); });
    world().inFrame = true;  // as inside a frame: destruction waits for its end
    s.Raise();
    // a had its turn before b destroyed it, so it is missing only from the second raise.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "free"}));
    calls.clear();
    s.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "free"}));
    world().inFrame = false;
    Frames(1);
    EXPECT_EQ(s.Count(), 2u);
}

TEST_F(OwnerBoundSignal, UiListenerOfADestroyedComponentIsNotCalled) {
    struct Panel : engine::Component {};
    engine::ui::UiEvent<> onClick;
    auto& panel = engine::GameObject::Create("panel").AddComponent<Panel>();
    int panelClicks = 0, freeClicks = 0;
    onClick.AddListener(panel, [&panelClicks] { ++panelClicks; });
    onClick.AddListener([&] { ++freeClicks; });
    onClick.Invoke();
    engine::Destroy(panel);
    onClick.Invoke();
    EXPECT_EQ(panelClicks, 1);
    EXPECT_EQ(freeClicks, 2);
    // The dead listener is removed from the list, not merely skipped.
    EXPECT_EQ(onClick.listenerCount(), 1u);
}

}  // namespace
