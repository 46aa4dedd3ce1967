/*
 * Tests derive from the fixture to step its engine, and attach recorders that write to one
 * journal, so callback order across several objects reads as a single list.
 */
#pragma once
// A fresh engine per test, and a component that records the callbacks it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
  protected:
    // The engine member is built before this runs, so lines logged during its construction are
    // dropped too.
    void SetUp() override { engine::Log::Clear(); }
    engine::Engine engine;
    engine::World& world() { return engine.world(); }
    // At the default step, 30 frames add up to one second.
    void Frames(int n, float dt = 1.0f / 30.0f) { engine.RunFrames(n, dt); }
};

// Appends "<name>.<Callback>" for each lifecycle callback to a shared journal.
class Recorder : public engine::Component {
  public:
    // The journal is borrowed and must outlive the last callback, OnDestroy included; a vector
    // local to the test body dies before the fixture's engine.
    Recorder(std::vector<std::string>* journal, std::string tagName)
        : journal_(journal), tag_(std::move(tagName)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        // Noted once, so the journal doesn't depend on the frame count: three updates leave one
        // entry and updates at 3.
        if (updates == 1) Note("Update");
    }
    // Counted only; its order against Update never shows in the journal.
    void LateUpdate() override { ++lateUpdates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    int updates = 0;
    int lateUpdates = 0;
    int fixedUpdates = 0;

  private:
    void Note(const char* what) { journal_->push_back(tag_ + "." + what); }
    std::vector<std::string>* journal_;
    std::string tag_;
};

}  // namespace testing_support
