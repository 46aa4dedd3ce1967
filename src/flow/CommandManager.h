#pragma once
// Small commands the fight triggers: the damage report to analytics and the camera shake.
#include <array>
#include <memory>
#include <optional>

#include "core/EnemyData.h"
#include "engine/base/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

class CommandManager {
  public:
    class ICommand {
      public:
        virtual ~ICommand() = default;
        virtual void Execute() = 0;
    };
    static void TriggerCommand(ICommand& command) { command.Execute(); }
    static void TriggerCommand(ICommand&& command) { command.Execute(); }
};

// Reports how much of the current robot's health is gone, as an average and a 5 % bracket.
class GAEventForDamageCommand final : public CommandManager::ICommand {
  public:
    // `damage` is the robot's remaining health, or 100 when `isFull` (finished). The share is
    // taken of the table's first-round health.
    GAEventForDamageCommand(int enemy, const EnemyData& table, float value, bool finished)
        : enemyId(enemy), enemyData(&table), damage(value), isFull(finished) {}
    // The same against the robot's actual maximum (a robot of a later round has more than its
    // first-round health, and the report must not read 0 % while its extra health goes).
    GAEventForDamageCommand(int enemy, const EnemyData& table, float value, bool finished,
                            float maximum)
        : enemyId(enemy), enemyData(&table), damage(value), isFull(finished), fullHealth(maximum) {}

    static constexpr std::array<int, 21> DamageEventBreakDown = {
        0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100};

    // The share of the full health taken away, 0..100 (100 when finished).
    float Percent() const;
    void Execute() override;

    int enemyId;
    const EnemyData* enemyData;
    float damage;
    bool isFull;
    std::optional<float> fullHealth;
};

// Shakes a transform's position and rotation together, fading out.
class CameraShakeCommand final : public CommandManager::ICommand {
  public:
    explicit CameraShakeCommand(engine::Transform& target);
    void Execute() override;

    engine::Ref<engine::Transform> target;
    engine::Vec3 initPos;
    engine::Quat initRotation;
    engine::Vec3 shakingAxisForPosition{10, 10, 0};
    engine::Vec3 shakingAxisForRotation{1, 1, 0};
    int vibrato = 90;
    float shakingDuration = 0.4f;
};
