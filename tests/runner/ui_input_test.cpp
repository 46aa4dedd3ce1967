/*
 * Checks how pointer input reaches gameplay through the UI, on a 720 by 1280 screen with one
 * canvas. One test follows a press, a move and a release through a full-screen surface, running a
 * frame after each change so that the surface can see it. The other asks directly what lies under
 * the pointer, with no frame between the change and the question.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Ui.h"
#include "runner/DetectClickOnUI.h"
#include "runner/GameplayInput.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class UiInputTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(720, 1280);
        canvas = &engine::ui::CreateUiObject("Canvas", nullptr);
        canvas->AddComponent<engine::ui::Canvas>();
    }
    // The image is fully transparent yet still catches the pointer, as both tests rely on;
    // stretching it to the canvas puts any on-screen point over it.
    engine::GameObject& FullScreen(const char* name) {
        engine::GameObject& go = engine::ui::CreateUiObject(name, &canvas->transform());
        engine::ui::RectOf(go).StretchToParent();
        go.AddComponent<engine::ui::Image>().color = engine::Color::Clear();
        return go;
    }
    engine::GameObject* canvas = nullptr;
};

TEST_F(UiInputTest, TheSurfaceIsHeldFromPressToReleaseThroughTheInterface) {
    engine::GameObject& go = FullScreen("GameplayInput");
    auto& surface = go.AddComponent<GameplayInput>();
    surface.isInputEnable = true;
    int downs = 0, ups = 0;
    surface.onTapDownEvent.Subscribe([&](engine::ui::PointerEventData&) { ++downs; });
    surface.onTapUpEvent.Subscribe([&](engine::ui::PointerEventData&) { ++ups; });
    Frames(1);
    engine::Input::SetPointer({360, 640});
    engine::Input::Press();
    Frames(1);
    EXPECT_TRUE(surface.isTapDown());
    engine::Input::SetPointer({300, 640});
    Frames(1);
    // The move is a percentage of the screen width: 60 of 720 pixels gives about 8.33. Dragging
    // left, from 360 to 300, counts as positive.
    EXPECT_NEAR(surface.pointerMoved().x, 60.0f / 720.0f * 100.0f, 1e-4f);
    engine::Input::Release();
    Frames(1);
    EXPECT_FALSE(surface.isTapDown());
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

TEST_F(UiInputTest, OnlyElementsOfTheUiLayerCountAsTheInterface) {
    engine::GameObject& panel = FullScreen("Panel");
    engine::Input::SetPointer({100, 100});
    panel.layer = engine::LayerMask::NameToLayer("UI");
    EXPECT_TRUE(DetectClickOnUI::IsPointerOverUIElement());
    EXPECT_EQ(DetectClickOnUI::IsPointerOverUIElementObject(), &panel);
    // Only the layer changes here; the panel stays under the pointer, so the layer alone decides
    // the answer.
    panel.layer = 0;
    EXPECT_FALSE(DetectClickOnUI::IsPointerOverUIElement());
    EXPECT_EQ(DetectClickOnUI::IsPointerOverUIElementObject(), nullptr);
}

}  // namespace
