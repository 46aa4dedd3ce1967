/*
 * Checks the camera side of the runner: the smoothed follow rig, the sideways slide of its child,
 * zone-driven field of view, the lerp helpers, the billboard and the loading of the runner
 * settings. Scene tests build objects, advance frames and compare transforms with values worked
 * out by hand, while the lerp helpers are driven by direct Update calls. Distances rely on the
 * fixture's default pace of one unit per frame.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/GameContent.h"
#include "engine/resource/Resources.h"
#include "engine/scene/GameObject.h"
#include "runner/CameraFollow.h"
#include "runner/CameraFovController.h"
#include "runner/CameraLerpControl.h"
#include "runner/LookAtObj.h"
#include "runner/RunnerFixture.h"
#include "runner/RunnerSettings.h"

using testing_support::RunnerRig;
using testing_support::RunnerTest;

namespace {

class CameraTest : public RunnerTest {
  protected:
    struct Rig {
        CameraFollow* follow = nullptr;
        engine::Transform* child = nullptr;
        engine::Camera* camera = nullptr;
    };
    // The three levels keep motions apart: CameraFollow moves the top object, the child slides
    // sideways in local space below it, and the camera hangs under the child.
    Rig BuildCameraRig() {
        auto& rigObject = engine::GameObject::Create("CameraRig");
        Rig r;
        r.follow = &rigObject.AddComponent<CameraFollow>();
        auto& child = engine::GameObject::Create("CamChild", &rigObject.transform());
        r.child = &child.transform();
        r.camera = &engine::GameObject::Create("Main Camera", &child.transform())
                        .AddComponent<engine::Camera>();
        return r;
    }
};

TEST_F(CameraTest, TheRigFollowsTheRunnerSmoothlyAndSettlesOnItsAnchor) {
    RunnerRig runner = BuildRunner();
    Rig cam = BuildCameraRig();
    cam.follow->SmoothTime = 0.1f;
    // No frame runs before the checks below, so FollowRunner itself must place the rig on the
    // anchor and register it as the runner's cf.
    cam.follow->FollowRunner(*runner.runner, {0, 11, -13});
    EXPECT_EQ(runner.runner->cf.get(), cam.follow);
    EXPECT_NEAR(glm::distance(cam.follow->transform().position(), engine::Vec3(0, 11, -13)), 0.0f,
                1e-4f);

    Press(runner);
    Frames(30);
    // Running at a steady speed the rig trails its anchor by a bounded lag, never ahead of it.
    const engine::Vec3 anchor = runner.root->transform().position() + engine::Vec3(0, 11, -13);
    const engine::Vec3 at = cam.follow->transform().position();
    EXPECT_LT(at.z, anchor.z);
    // The allowed lag is speed times SmoothTime with half as much again: 30 * 0.1 * 1.5 = 4.5
    // units.
    EXPECT_GT(at.z, anchor.z - 30.0f * 0.1f * 1.5f);
    EXPECT_NEAR(at.y, 11.0f, 1e-3f);

    Release(runner);
    // Two seconds is twenty smoothing times, enough for the remaining lag to fall below the 0.01
    // tolerance.
    Frames(60);
    EXPECT_NEAR(glm::distance(cam.follow->transform().position(),
                              runner.root->transform().position() + engine::Vec3(0, 11, -13)),
                0.0f, 1e-2f);
}

TEST_F(CameraTest, TheChildSlidesAfterTheBodyOnlyToTheLimit) {
    RunnerRig runner = BuildRunner({.wallHalfWidth = 0});
    Rig cam = BuildCameraRig();
    cam.follow->FollowRunner(*runner.runner, {0, 11, -13});
    // Limits the child's local x to -2..2: a body at 1.5 is followed exactly, while 6 and -6 stop
    // at 2 and -2.
    cam.follow->clampedValue = 2.0f;
    Frames(1);
    for (float bodyX : {1.5f, 6.0f, -6.0f}) {
        runner.body->SetLocalPosition({bodyX, 0, 0});
        // Frames(1) of 1 s moves the whole way (fraction clamped to 1).
        Frames(1, 1.0f / 3.0f);
        Frames(3, 1.0f / 3.0f);
        EXPECT_NEAR(cam.child->localPosition().x, std::clamp(bodyX, -2.0f, 2.0f), 1e-3f);
    }
}

TEST_F(CameraTest, TheRigTurnsTowardsTheFacingOfItsTarget) {
    auto& target = engine::GameObject::Create("Target");
    target.transform().SetEulerAngles({0, 90, 0});
    auto& rigObject = engine::GameObject::Create("CameraRig");
    auto& follow = rigObject.AddComponent<CameraFollow>();
    follow.Target = &target.transform();
    follow.Target1 = &target.transform();
    follow.camTransform = &rigObject.transform();
    follow.rotationSpeed = 3.0f;
    Frames(1, 0.1f);
    // One frame turns the fraction dt * rotationSpeed of the way (a linear blend).
    const float angle = glm::degrees(glm::angle(rigObject.transform().rotation()));
    // The tolerance covers the linear blend, which does not turn at an even rate: 0.3 of the way
    // to 90 degrees gives about 26.2 degrees, not 27.
    EXPECT_NEAR(angle, 90.0f * 0.3f, 2.0f);
    // Each frame leaves roughly 0.7 of the remaining turn, so after thirty more almost nothing is
    // left and forward matches the target's +X.
    Frames(30, 0.1f);
    EXPECT_NEAR(glm::dot(rigObject.transform().forward(), engine::Vec3(1, 0, 0)), 1.0f, 1e-4f);
}

TEST_F(CameraTest, AZoneMarkerCoversItsScaleAlongItsOwnAxes) {
    auto& marker = engine::GameObject::Create("Zoom");
    marker.transform().SetPosition({10, 0, 100});
    marker.transform().SetEulerAngles({0, 90, 0});  // its forward is world +X
    // The scale acts as half extents. With the 90 degree turn the local z of 5 lies along world X
    // and the local x of 2 along world Z, so the box covers x 5 to 15, y -1 to 1 and z 98 to 102.
    marker.transform().SetLocalScale({2, 1, 5});
    const OrientedBox box = OrientedBox::FromTransform(marker.transform());
    struct Case {
        engine::Vec3 point;
        bool inside;
    };
    // The points come in pairs just inside and just outside a face, one pair per axis, after the
    // centre itself. Swapped axes would fail: 14.9 is 4.9 from the centre, beyond the 2 allowed on
    // the other horizontal axis.
    const Case cases[] = {{{10, 0, 100}, true},     {{14.9f, 0, 100}, true},
                          {{15.1f, 0, 100}, false}, {{10, 0, 101.9f}, true},
                          {{10, 0, 102.1f}, false}, {{10, 0.9f, 100}, true},
                          {{10, 1.1f, 100}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(box.Contains(c.point), c.inside)
            << c.point.x << "," << c.point.y << "," << c.point.z;
}

TEST_F(CameraTest, TheFieldOfViewNarrowsInsideAZoneAndTheControllerGoesWithoutOne) {
    RunnerRig runner = BuildRunner();
    auto& camObject = engine::GameObject::Create("Main Camera");
    auto& cam = camObject.AddComponent<engine::Camera>();
    cam.fieldOfView = 60.0f;
    auto& marker = engine::GameObject::Create("Zoom");
    marker.transform().SetPosition({0, 0, 40});
    // Used as half extents, this makes the zone reach from z = 30 to z = 50.
    marker.transform().SetLocalScale({10, 10, 10});
    auto& fov = camObject.AddComponent<CameraFovController>();
    fov.gameCamera = &cam;
    // x is the angle inside a zone and y the angle outside.
    fov.fovRange = {40.0f, 60.0f};
    fov.smooth = 100.0f;  // settles within a frame
    fov.zoneMarkers = {&marker.transform()};
    fov.runner = runner.runner;

    Frames(5);
    EXPECT_TRUE(fov.isReady);
    EXPECT_FLOAT_EQ(cam.fieldOfView, 60.0f);
    Press(runner);
    Frames(45);  // z = 45: inside the zone
    EXPECT_FLOAT_EQ(cam.fieldOfView, 40.0f);
    Frames(20);  // z = 65: out again
    EXPECT_FLOAT_EQ(cam.fieldOfView, 60.0f);

    auto& bare = engine::GameObject::Create("Bare").AddComponent<CameraFovController>();
    // A Ref tests false once its component is gone, which a plain pointer could not show.
    engine::Ref<CameraFovController> ref = &bare;
    bare.gameCamera = &cam;
    Frames(6);
    EXPECT_FALSE(ref) << "removed itself: no zone";
}

TEST_F(CameraTest, LerpHelpersBlendPositionsAndRotations) {
    auto& t = engine::GameObject::Create("T").transform();
    CameraLerpControlSimple simple;
    simple.target = &t;
    simple.pos1 = {0, 0, 0};
    simple.pos2 = {10, 0, 0};
    simple.angle1 = engine::EulerToQuat({0, 0, 0});
    simple.angle2 = engine::EulerToQuat({0, 90, 0});
    simple.Update(0.5f);
    EXPECT_NEAR(t.position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(glm::degrees(glm::angle(t.rotation())), 45.0f, 1e-3f);
    // A fraction above 1 counts as 1, so the target stops at pos2 instead of overshooting to x =
    // 30.
    simple.Update(3.0f);  // clamped
    EXPECT_NEAR(t.position().x, 10.0f, 1e-5f);

    // With pos1 the target itself, each call covers the fraction x of the remaining way.
    auto& goal = engine::GameObject::Create("Goal").transform();
    goal.SetPosition({0, 0, 8});
    t.SetPosition({0, 0, 0});
    CameraLerpControlSimpleWithTransform follow;
    follow.target = &t;
    follow.pos1 = &t;
    follow.pos2 = &goal;
    // The start moves along with the target: the first call goes from 0 to 4, the second covers
    // half of the remaining 4 and ends at 6.
    follow.Update(0.5f);
    follow.Update(0.5f);
    EXPECT_NEAR(t.position().z, 6.0f, 1e-5f);

    CameraLerpControl swing;
    swing.target = &t;
    swing.focusPoint = {0, 0, 0};
    swing.pos1 = {10, 0, 0};
    swing.pos2 = {0, 0, 20};
    // Init measures how far pos1 and pos2 lie from the focus point, so it has to follow the
    // assignments above.
    swing.Init();
    EXPECT_FLOAT_EQ(swing.d1, 10.0f);
    EXPECT_FLOAT_EQ(swing.d2, 20.0f);
    // Direction and distance are blended separately. The midpoint (5, 0, 10) gives the direction,
    // and the distance is halfway between 10 and 20, so the target lands 15 from the focus rather
    // than about 11.2.
    swing.Update(0.5f);
    EXPECT_NEAR(glm::length(t.position()), 15.0f, 1e-4f);
    EXPECT_NEAR(t.position().x * 2.0f, t.position().z, 1e-3f) << "on the line from the focus";
}

TEST_F(CameraTest, ABillboardFacesItsObject) {
    auto& cam = engine::GameObject::Create("Cam");
    cam.transform().SetPosition({0, 0, -10});
    auto& board = engine::GameObject::Create("Board");
    board.transform().SetPosition({10, 0, 0});
    board.AddComponent<LookAtObj>().obj = &cam.transform();
    Frames(1);
    const engine::Vec3 toCam = glm::normalize(engine::Vec3(-10, 0, -10));
    // A dot product of 1 between unit vectors means the board's forward axis points straight at
    // the object.
    EXPECT_NEAR(glm::dot(board.transform().forward(), toCam), 1.0f, 1e-4f);
}

TEST_F(CameraTest, TheRunnerTableLoadsAndBadEntriesAreNamed) {
    content::RegisterResources();
    const RunnerSettings s = RunnerSettings::Load();
    EXPECT_GT(s.speedd, 1.0f);
    // A level of 900 to 1300 units runs in 25 to 45 s at this speed.
    EXPECT_GE(900.0f / s.speedd, 25.0f);
    // Together the two bounds hold speedd between about 28.9 and 36 units per second.
    EXPECT_LE(1300.0f / s.speedd, 45.0f);
    EXPECT_LT(s.fovRange.x, s.fovRange.y);

    const std::string text = engine::Resources::LoadText("runner");
    // Returns the error text, or an empty string when the edited table loads. The searches below
    // find nothing in an empty string, so an edit that is wrongly accepted fails its check.
    auto failure = [&](const std::string& edited) -> std::string {
        try {
            RunnerSettings::FromJson(edited);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    };
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        // Only the first match is edited. If the text is not in the table, find returns npos and
        // replace throws, so a renamed key in the data stops the test instead of leaving the table
        // unedited.
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    EXPECT_NE(failure(replaced("\"speedd\"", "\"speed\"")).find("speedd: missing"),
              std::string::npos);
    EXPECT_NE(failure(replaced("\"fovRange\": [", "\"fovRange\": [\"x\", ")).find("fovRange"),
              std::string::npos);
    // Text that does not parse at all must still name the file it came from.
    EXPECT_NE(failure("{").find("data/runner.json"), std::string::npos);
}

}  // namespace
