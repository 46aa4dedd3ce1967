#include "runner/GameplayInput.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "flow/GameManager.h"

void GameplayInput::OnPointerDown(engine::ui::PointerEventData& eventData) {
    if (GameManager* gm = GameManager::instance) {
        if (engine::GameObject* hint = gm->swipeToContinue.get()) hint->SetActive(false);
        if (engine::GameObject* button = gm->EnemyButton.get()) button->SetActive(false);
    }
    m_isTapDown = true;
    onTapDownEvent.Raise(eventData);
}

void GameplayInput::OnPointerUp(engine::ui::PointerEventData& eventData) {
    m_isTapDown = false;
    onTapUpEvent.Raise(eventData);
}

void GameplayInput::SetTrue() {
    SamplePosition();
    m_isTapDown = true;
}

void GameplayInput::SetFalse() {
    m_isTapDown = false;
}

// The engine reads a single pointer, so multi-touch is off by construction.
void GameplayInput::Start() {}

void GameplayInput::OnEnable() {
    m_isTapDown = false;
    SamplePosition();
}

void GameplayInput::OnDisable() {
    m_isTapDown = false;
    SamplePosition();
}

void GameplayInput::OnDestroy() {
    m_isTapDown = false;
}

void GameplayInput::Update() {
    // A hold whose release went to another element (the press came through an overlay) ends
    // when the pointer is up: the runner never runs without a finger down.
    if (m_isTapDown && !engine::Input::GetMouseButton(0)) m_isTapDown = false;
    if (m_isTapDown && isInputEnable) {
        if (skipFrame) {
            SamplePosition();
            skipFrame = false;
            return;
        }
        const engine::Vec3 now = engine::Input::mousePosition();
        const int w = engine::Screen::width();
        const int h = engine::Screen::height();
        if (w > 0 && h > 0) {
            pointerMoved_ = (engine::Vec2(previousMousePos) - engine::Vec2(now)) /
                            engine::Vec2(static_cast<float>(w), static_cast<float>(h)) * 100.0f;
        } else {
            pointerMoved_ = engine::Vec2(0.0f);
        }
        SamplePosition();
    } else {
        pointerMoved_ = engine::Vec2(0.0f);
        skipFrame = true;
        SamplePosition();
    }
}

void GameplayInput::SamplePosition() {
    previousMousePos = engine::Input::mousePosition();
}
