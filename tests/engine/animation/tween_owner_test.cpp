// Tweens and delayed calls bound to the owner of their callbacks, and routines awaiting tweens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Tween.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Tweens;
using testing_support::EngineTest;

class TweenOwnerTest : public EngineTest {};

// The owner dies at different moments of a bound tween's life; no callback runs after that.
TEST_F(TweenOwnerTest, NoCallbackAfterTheOwnerIsDestroyed) {
    struct Case {
        const char* when;
        int framesBefore;  // frames of 0.1 s before the owner is destroyed
        bool destroyInsideUpdate;
    };
    for (const Case c : {Case{"before it starts", 0, false}, Case{"halfway", 3, false},
                         Case{"from its own update callback", 0, true}}) {
        SCOPED_TRACE(c.when);
        GameObject& owner = GameObject::Create("owner");
        GameObject& target = GameObject::Create("target");
        std::vector<std::string> calls;
        engine::Ref<GameObject> ownerRef(owner);
        Tweens::Move(target.transform(), {10, 0, 0}, 0.6f)
            .SetOwner(owner)
            .OnStart([&] { calls.push_back("start"); })
            .OnUpdate([&, ownerRef, c] {
                calls.push_back("update");
                if (c.destroyInsideUpdate && ownerRef) engine::Destroy(*ownerRef.get());
            })
            .OnComplete([&] { calls.push_back("complete"); });
        Frames(c.framesBefore, 0.1f);
        const std::size_t before = calls.size();
        if (!c.destroyInsideUpdate) engine::Destroy(owner);
        Frames(10, 0.1f);
        if (c.destroyInsideUpdate) {
            EXPECT_EQ(calls, (std::vector<std::string>{"start", "update"}));
        } else {
            EXPECT_EQ(calls.size(), before);
        }
        EXPECT_EQ(Tweens::Count(), 0u);
        // The target is left where the tween stopped, the tween did not jump to the end.
        EXPECT_LT(target.transform().position().x, 10.0f);
        engine::Destroy(target);
    }
}

TEST_F(TweenOwnerTest, DelayedCallOfADestroyedOwnerNeverRuns) {
    struct Owner : engine::Component {
        int* fired = nullptr;
        void Start() override {
            Tweens::DelayedCall(0.5f, [this] { ++*fired; }).SetOwner(*this);
        }
    };
    int fired = 0;
    auto& kept = GameObject::Create("kept").AddComponent<Owner>();
    kept.fired = &fired;
    auto& doomed = GameObject::Create("doomed").AddComponent<Owner>();
    doomed.fired = &fired;
    Frames(1);
    // Destroying only the component is enough; Kill(target) does not reach owner bindings.
    engine::Destroy(doomed);
    EXPECT_EQ(Tweens::Kill(kept), 0);
    Frames(20);
    EXPECT_EQ(fired, 1);
}

TEST_F(TweenOwnerTest, RoutineAwaitsCompletionOrKill) {
    struct Waiter : engine::Component {
        std::vector<std::string> log;
        engine::Tween tween;
        engine::Routine Run() {
            tween = Tweens::Value(0, 1, 0.5f, [](float) {});
            co_await tween.WaitForCompletion();
            log.push_back("done@" + std::to_string(engine::Time::frameCount()));
            tween = Tweens::Value(0, 1, 5.0f, [](float) {});
            co_await tween.WaitForCompletion();
            log.push_back("killed@" + std::to_string(engine::Time::frameCount()));
            co_await engine::Tween().WaitForCompletion();
            log.push_back("empty");
        }
    };
    auto& w = GameObject::Create("w").AddComponent<Waiter>();
    w.StartCoroutine(w.Run());
    Frames(15, 0.1f);  // completes in the tween phase of frame 5, seen in the routines of 6
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_EQ(w.log[0], "done@6");
    w.tween.Kill();
    Frames(2, 0.1f);
    EXPECT_EQ(w.log, (std::vector<std::string>{"done@6", "killed@16", "empty"}));
}

}  // namespace
