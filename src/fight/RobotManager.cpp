#include "fight/RobotManager.h"

#include <cmath>

#include "core/Constant.h"
#include "core/NumberText.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"

namespace {

bool IsTapVariant() {
    return VantorInit::variantType == VarientTypes::TapVariant;
}

std::string Whole(float v) {
    return MyCurrency::text::ShortestFloat(std::nearbyint(v));
}

}  // namespace

void RobotManager::Awake() {
    singleton_.Claim(*this);
    if (!Constant::HasKey_RobotHealthBar()) {
        const auto* bar = enemyHealthBar.get();
        Constant::Set_RobotHealthBar(bar ? bar->maxValue() : FullHealthOfFirstRobot());
    }
    if (!Constant::HasKey_DisableEnemyParts()) Constant::Set_DisableEnemyParts(-1);
    if (!Constant::HasKey_CurrentPlayerId()) Constant::Set_CurrentPlayerId(0);
    if (!Constant::HasKey_EnemyRound()) Constant::Set_EnemyRound(0);
}

void RobotManager::Start() {
    StartCoroutine(StartSequence());
}

void RobotManager::OnDestroy() {
    singleton_.Release();
}

float RobotManager::FullHealthOfFirstRobot() const {
    if (enemyData.enemyInfos.empty()) return 0.0f;
    const auto& first = enemyData.enemyInfos.front();
    return static_cast<float>(IsTapVariant() ? first.healthPoints_Swipe : first.healthPoints);
}

engine::Routine RobotManager::StartSequence() {
    if (!Constant::HasKey_RobotHealthBarMax())
        Constant::Set_RobotHealthBarMax(FullHealthOfFirstRobot());
    Constant::Set_Gesture(0, 1);
    Constant::Set_Gesture(6, 1);
    co_await engine::WaitForSeconds{0.05f};
    enemyId = enemyData.CurrentEnemyId();
    SetEnemyData();
}

void RobotManager::SetEnemyData() {
    const float value = Constant::Get_RobotHealthBar();
    if (auto* bar = enemyHealthBar.get()) {
        bar->SetMaxValue(Constant::Get_RobotHealthBarMax());
        bar->SetValue(value);
    }
    if (auto* t = enemyPerc.get()) t->text = Whole(value);
    if (enemyId >= 0 && enemyId < static_cast<int>(enemyData.enemyInfos.size())) {
        if (auto* t = enemyName.get())
            t->text = enemyData.enemyInfos[static_cast<std::size_t>(enemyId)].enemyName;
    }
    if (auto* e = enemy.get()) {
        e->SetActive(true);
        enemyAnimator = e->GetComponentInChildren<engine::Animator>(true);
    }
    SetHealthBar();
}

void RobotManager::SetHealthBar() {
    if (!IsTapVariant()) return;
    const float value = Constant::Get_HumanHealthBar();
    if (auto* bar = playerHealthBar.get()) {
        bar->SetMaxValue(Constant::Get_HumanHealthBarMax());
        bar->SetValue(value);
    }
    if (auto* t = humanPerc.get()) t->text = Whole(value);
}

void RobotManager::SaveRobotHealthBar() {
    const auto* bar = enemyHealthBar.get();
    const float max = bar ? bar->maxValue() : Constant::Get_RobotHealthBarMax();
    const float value = bar ? bar->value() : Constant::Get_RobotHealthBar();
    if (auto* s = sliderOfEnemyForCompletePanel.get()) {
        s->SetMaxValue(max);
        s->SetValue(value);
    }
    if (auto* t = percentageValue.get()) t->text = "Damaged    " + Whole(max - value) + " pts";
    if (auto* t = perValue.get()) {
        t->text = MyCurrency::text::ShortestFloat(value) + "/" +
                  MyCurrency::text::ShortestFloat(Constant::Get_RobotHealthBarMax());
    }
    if (value <= 0.0f) {
        if (auto* f = fillOfSlider.get()) f->SetActive(false);
    } else {
        Constant::Set_RobotHealthBar(value);
    }
}
