#pragma once
// The runner figure: a jointed body whose 81 parts are built from the body-part table, with
// its animator, its loose twins and its CharacterView; the unlock preview figure; and the
// gate-model templates. All share one mesh per primitive and one material per colour.
#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

class CharacterView;
class GateBonesManager;
class UnlockedBones;

namespace content {

struct FigureSettings {
    // Parts start hidden; the level build shows the unlocked ones.
    bool partsShown = false;
    // Extra animator states and transitions (the fight adds its attacks, hits, dances, falls).
    std::vector<engine::AnimatorStateDef> extraStates;
    std::vector<engine::AnimatorTransitionDef> extraTransitions;
};

struct RunnerBody {
    engine::Ref<CharacterView> view;         // on the runner root
    engine::Ref<engine::Animator> animator;  // on playerMesh
    engine::Ref<engine::GameObject> hips;    // the figure's top joint, under playerMesh
    engine::Ref<engine::GameObject> twins;   // parent of the loose twins, under the runner root
};

// Builds the figure under `playerMesh` (joints and parts, feet at local y = 0, facing +Z; an
// Animator with the runner's states on playerMesh), the loose twins under `runnerRoot`, and a
// CharacterView on `runnerRoot` with every part in mainStructure and its maps built.
RunnerBody BuildRunnerBody(engine::GameObject& runnerRoot, engine::GameObject& playerMesh,
                           const FigureSettings& settings = {});

// The unlock preview figure: the same body, its parts carrying UnlockedBones (hidden), with an
// idle animator. `parts` receives the parts in part-number order (UnlockCharacterView's list).
engine::GameObject& BuildUnlockFigure(engine::Transform* parent,
                                      std::vector<engine::Ref<UnlockedBones>>* parts = nullptr);

// Registers "GateBone_<n>" for every part: the part's shapes as one model with a
// GateModelManager, centred on the origin.
void RegisterGateBoneTemplates();

// The gate-model table of the game (from the body-part table).
std::shared_ptr<const GateBonesManager> GameGateBonesManager();

// The runner's animator states: "Idle", "Run", "Run_Jump", "Jump", "WallCollision",
// "FightIdle"; bools "IsGameRunning", "IsRobot", "StartAgain"; plus the settings' extras.
// The fight adds its attacks, hits, dances and falls as extra states (poses from
// content/FigurePose.h) and hands the result to the runner's animator (SetController).
std::shared_ptr<const engine::AnimatorController> RunnerAnimatorController(
    const FigureSettings& settings = {});

}  // namespace content
