/*
 * Drives the tutorial hand, the joystick steering and the touch query by setting input state or
 * raising joystick events, then checks the resulting positions. The two movement tests step frames
 * of a known length, so the expected places follow from speed and time. The touch query runs no
 * frames at all: it must answer correctly straight after the pointer changes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/animation/Tween.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "runner/HandMover.h"
#include "runner/PlayerController.h"
#include "runner/TouchUtility.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class TouchHelpersTest : public EngineTest {};

TEST_F(TouchHelpersTest, TheTutorialHandSwingsWhileEnabledAndWaitsAtTheLeftWhenNot) {
    auto& hand = engine::GameObject::Create("Hand");
    hand.transform().SetLocalPosition({-230, 50, 0});
    auto& mover = hand.AddComponent<HandMover>();
    // Thirty steps of 1/30 s make one second, which is one crossing from -230 to 230; the next
    // thirty bring the hand back.
    Frames(30, 1.0f / 30.0f);
    EXPECT_NEAR(hand.transform().localPosition().x, 230.0f, 1e-2f);
    Frames(30, 1.0f / 30.0f);
    EXPECT_NEAR(hand.transform().localPosition().x, -230.0f, 1e-2f);
    Frames(10, 1.0f / 30.0f);
    // Ten steps leave the hand in mid-swing, so the exact start position below shows that
    // disabling puts it back and ends the tween.
    mover.SetEnabled(false);
    EXPECT_EQ(hand.transform().localPosition(), engine::Vec3(-230, 50, 0));
    EXPECT_FALSE(engine::Tweens::IsTweening(hand.transform()));
    Frames(10);
    EXPECT_EQ(hand.transform().localPosition().x, -230.0f);
}

TEST_F(TouchHelpersTest, TheJoystickSteersBetweenTheLimitsAndStopsAtThem) {
    auto& player = engine::GameObject::Create("Player");
    auto& model = engine::GameObject::Create("Model", &player.transform());
    auto& pc = player.AddComponent<PlayerController>();
    pc.playerModel = &model.transform();
    pc.speed = 2.0f;
    pc.movementLimit = {-1.0f, 1.0f};
    Frames(1, 0.02f);
    Joystick::OnDrag.Raise({1.0f, 1.0f});
    Frames(10, 0.02f);  // ten steps of 0.02 s at speed 2
    EXPECT_NEAR(player.transform().localPosition().x, 0.4f, 1e-4f);
    // It turns towards a yaw of atan2(x, y) * 90 / pi = 22.5 degrees.
    EXPECT_GT(model.transform().localEulerAngles().y, 0.0f);
    // Another 0.6 s at speed 2 would add 1.2 and reach 1.6, so the limit of 1 has to cut the move
    // short.
    Frames(30, 0.02f);
    EXPECT_FLOAT_EQ(player.transform().localPosition().x, 1.0f);
    EXPECT_EQ(pc.direction(), engine::Vec2(0.0f)) << "the limit resets the direction";
    Joystick::OnDrag.Raise({-1.0f, 0.0f});
    // Five steps take the player about 0.2 back from the limit, so the stop checked next comes
    // from the release and not from a limit.
    Frames(5, 0.02f);
    Joystick::OnRelease.Raise();
    const float x = player.transform().localPosition().x;
    Frames(5, 0.02f);
    EXPECT_FLOAT_EQ(player.transform().localPosition().x, x);
    pc.SetEnabled(false);
    EXPECT_EQ(Joystick::OnDrag.Count(), 0u);
}

TEST_F(TouchHelpersTest, OneTouchAtMostAndOnlyWhileHeld) {
    EXPECT_EQ(TouchUtility::TouchCount(), 0);
    EXPECT_THROW(TouchUtility::GetTouch(0), std::out_of_range);
    engine::Input::SetPointer({12, 34});
    engine::Input::Press();
    EXPECT_EQ(TouchUtility::TouchCount(), 1);
    EXPECT_EQ(TouchUtility::GetTouch(0).position, engine::Vec2(12, 34));
    EXPECT_EQ(TouchUtility::GetTouch(0).phase, Touch::Phase::Began);
    EXPECT_THROW(TouchUtility::GetTouch(1), std::out_of_range);
    engine::Input::Release();
}

}  // namespace
