// The main loop's ends: every way out of RunLoop tells the components once, on this thread.
#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/backend/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/AppEvents.h"
#include "support/EngineFixture.h"

namespace {

using testing_support::EngineTest;

// Can end a run from inside Update and records how it hears of the end. The counter shows a missed
// or doubled call, and the journal shows the order across objects.
struct QuitWatch : engine::Component {
    std::vector<std::string>* journal = nullptr;
    std::string tagName;
    // At this frame, Update raises the signal (0: none) or asks to quit (-1).
    int signalAt = 0;
    int signal = 0;
    int quits = 0;
    // Starts at -1 so that a callback that never came cannot pass for one in frame 0.
    long quitFrame = -1;
    void Update() override {
        // The equality makes the component act in a single frame, and the default of 0 keeps it
        // passive.
        if (signalAt == 0 || engine::Time::frameCount() != signalAt) return;
        if (signal > 0) {
            // raise returns once the handler has run on this thread, so the current frame then
            // continues to its end.
            std::raise(signal);
        } else {
            engine::Input::S().quitRequested = true;
        }
    }
    void OnApplicationQuit() override {
        ++quits;
        quitFrame = engine::Time::frameCount();
        if (journal) journal->push_back(tagName);
    }
};

class RunLoopTest : public EngineTest {
  protected:
    void TearDown() override { engine::Input::S().quitRequested = false; }
    QuitWatch& Watch(const char* name, engine::Transform* parent = nullptr) {
        auto& w = engine::GameObject::Create(name, parent).AddComponent<QuitWatch>();
        w.journal = &journal;
        w.tagName = name;
        return w;
    }
    std::vector<std::string> journal;
};

TEST_F(RunLoopTest, TheLastFrameOfARunTellsEveryActiveComponentOnce) {
    QuitWatch& root = Watch("Root");
    QuitWatch& child = Watch("Child", &root.transform());
    QuitWatch& off = Watch("Disabled");
    off.SetEnabled(false);  // a switched-off component still hears it; its object is active
    QuitWatch& hidden = Watch("Hidden");
    hidden.gameObject().SetActive(false);
    engine::HeadlessBackend backend;
    backend.Init({});
    // The result is the number of frames run by this call.
    EXPECT_EQ(engine::RunLoop(engine, backend, 5), 5);
    EXPECT_EQ(root.quits, 1);
    EXPECT_EQ(root.quitFrame, 5);
    EXPECT_EQ(child.quits, 1);
    EXPECT_EQ(off.quits, 1);
    EXPECT_EQ(hidden.quits, 0);
    // The order is that of creation, which here also puts the parent before its child.
    EXPECT_EQ(journal, (std::vector<std::string>{"Root", "Child", "Disabled"}));
}

TEST_F(RunLoopTest, AQuitRequestEndsTheRunAfterThatFrame) {
    QuitWatch& w = Watch("Quitter");
    w.signalAt = 3;
    w.signal = -1;
    engine::HeadlessBackend backend;
    backend.Init({});
    // The limit of 100 only stops the run if the request gets lost. Frame 3 is still completed and
    // counted.
    EXPECT_EQ(engine::RunLoop(engine, backend, 100), 3);
    EXPECT_EQ(w.quits, 1);
    EXPECT_EQ(w.quitFrame, 3);
}

TEST_F(RunLoopTest, InterruptAndTerminateQuitOnTheMainThreadAndTheHandlersArePutBack) {
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        engine::Log::Clear();
        QuitWatch& w = Watch("Signalled");
        // Relative to the current frame because both signals use the same engine. The first pass
        // starts at frame 0 and raises in frame 2; with the extra frame at the end of the pass the
        // count is 3, so the second raises in frame 5. Either way it is the second frame of its
        // own run, hence the expected result of 2.
        w.signalAt = static_cast<int>(engine::Time::frameCount()) + 2;
        w.signal = sig;
        engine::HeadlessBackend backend;
        backend.Init({});
        // Without the loop's handler the default action would end this test process.
        EXPECT_EQ(engine::RunLoop(engine, backend, 100), 2);
        EXPECT_EQ(w.quits, 1);
        EXPECT_TRUE(engine::Log::Contains("quit on signal " + std::to_string(sig)));
        struct sigaction now {};
        // A null new action only reads the current disposition. Finding the default there shows
        // that RunLoop removed its own handler before returning.
        sigaction(sig, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
        // Clears this watch away, so that only the next one is there to hear the second signal's
        // quit.
        engine::Destroy(w.gameObject());
        engine.RunFrames(1);
    }
}

// Does in one quit handler the things that could upset a walk over the components: it destroys
// another object, creates a new one and then throws.
struct Spawner : engine::Component {
    std::vector<std::string>* heard = nullptr;
    engine::Ref<engine::GameObject> victim;
    void OnApplicationQuit() override {
        heard->push_back(gameObject().name);
        if (engine::GameObject* v = victim.get()) engine::Destroy(*v);
        // The new object carries the same component, so telling it as well would create yet
        // another one, and so on.
        engine::GameObject::Create("MadeAtQuit").AddComponent<Spawner>().heard = heard;
        // Thrown last, so the destruction and the creation have already happened when the sender
        // catches it.
        throw std::runtime_error("disk full");
    }
};

TEST_F(RunLoopTest, QuitHandlersMayChangeTheWorldAndAFailureIsLogged) {
    std::vector<std::string> heard;
    auto& a = engine::GameObject::Create("A").AddComponent<Spawner>();
    auto& b = engine::GameObject::Create("B").AddComponent<Spawner>();
    a.heard = b.heard = &heard;
    // Only A has a victim. A is told first, so B should be gone before its turn comes.
    a.victim = &b.gameObject();
    engine::SendApplicationQuit(world());
    // B was destroyed by an earlier handler; what a handler made was not in the snapshot.
    EXPECT_EQ(heard, std::vector<std::string>{"A"});
    EXPECT_EQ(world().Find("B"), nullptr);
    EXPECT_NE(world().Find("MadeAtQuit"), nullptr);
    EXPECT_TRUE(engine::Log::Contains("OnApplicationQuit handler on 'A' failed: disk full",
                                      engine::LogLevel::Error));
}

}  // namespace
