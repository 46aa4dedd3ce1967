#pragma once
// The runner: carries the player character along the level's path. It keeps one number, the
// distance travelled, advances it on frames where the input gate is open, places the runner
// root on the path there, and lets the player steer the body sideways between two boundaries
// found by ray casts against the track's side walls. At the end of the path it stops itself
// and hands over to the level-end arena.
//
// Hierarchy it expects (references left unset are found by these names under the root when
// the component wakes):
//     Runner (this, movablePlayer)
//       PlayerParent
//         PlayerMesh (playerMesh: box collider tagged "Player", Animator)
//       ExtraCollider (extraCollider)
//       LeftRaycast, RightRaycast, RaycastPointLeft, RaycastPointRight
//
// Play styles: hold-to-run (the gate is "pointer held" on the gameplay surface) and, with the
// jump feature, auto-run after the first tap with an upward swipe to jump.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Signal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
class AudioSource;
class BezierPath;
class BoxCollider;
class Camera;
class Collider;
class GameObject;
class Transform;
namespace ui {
struct PointerEventData;
}
}  // namespace engine

class GameplayInput;
struct RunnerSettings;
class CameraFollow;
class SmallRobotManager;

class PlayerMovemennt : public engine::Component {
  public:
    // The input gate: the runner advances only on frames where it returns true.
    using InputGate = std::function<bool()>;

    // True from the creation of a runner until its run ends; the body reads it to choose how a
    // lost part falls away. Survives scene loads.
    static inline bool GameRunning = false;

    // ---- scene references --------------------------------------------------------------------
    // A second collider on the player that every track trigger ignores.
    engine::Ref<engine::Collider> extraCollider;
    bool isGameRunning = true;
    engine::Ref<engine::Camera> mainCamera;  // its parent object is the camera rig
    engine::Ref<GameplayInput> gameplayInput;
    // The visible body: moved sideways in the root's frame; carries the box collider tagged
    // "Player".
    engine::Ref<engine::Transform> playerMesh;
    engine::Ref<engine::GameObject> tapAndHold;  // the hold-to-run hint
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Transform> movablePlayer;  // the root placed on the path
    engine::Ref<engine::GameObject> mainCoins;
    engine::Ref<engine::GameObject> SettingButton;
    engine::Ref<engine::GameObject> boneCounter;
    engine::Ref<engine::GameObject> bulletCounter;

    // ---- movement ----------------------------------------------------------------------------
    float rotateSpeed = 1.0f;
    // The level's path, handed over by the level controller when the environment is built.
    std::shared_ptr<const engine::BezierPath> path;
    float speedd = 0.5f;
    float distanceTravelled = 0.0f;
    // Ray origins; each ray runs along its origin's local right axis.
    engine::Ref<engine::Transform> leftRaycast;
    engine::Ref<engine::Transform> rightRaycast;
    engine::Ref<SmallRobotManager> currentActiveSmallRobot;
    InputGate gameInputSystem;

    // Centre height and height of the body's box collider during a running jump and outside.
    float jumpCenter = 1.7f;
    float jumpSize = 0.5f;
    float originalCenter = 0.6650325f;
    float originalSize = 1.330065f;
    engine::Vec3 positionOfCameraForJumpVariant{0.0f};

    // Points near which the upward swipe is switched off; filled when started.
    std::vector<engine::Ref<engine::GameObject>> distancePoints;
    // The first gate of a level that still owes the jump tutorial.
    engine::Ref<engine::GameObject> firstGateForTutorial;
    engine::Ref<engine::GameObject> nextTrampolinePoint;
    bool endPath = false;
    engine::Ref<CameraFollow> cf;
    // Markers moved to where the boundary rays hit; their local x values bound the body.
    engine::Ref<engine::Transform> raycastPointLeft;
    engine::Ref<engine::Transform> raycastPointRight;
    float boundaryOffset = 1.0f;
    unsigned layerMaskForBoundary = engine::LayerMask::kAll;
    engine::Vec2 firstPressPos{0.0f};
    engine::Vec2 secondPressPos{0.0f};
    engine::Vec2 currentSwipe{0.0f};

    // Raised once when the run reaches the end of the path, after the hand-over.
    engine::Signal<> onPathEnd;

    bool IsSwipeAllowed() const { return isSwipeAllowed_; }
    void SetIsSwipeAllowed(bool value) { isSwipeAllowed_ = value; }

    // ---- lifecycle ---------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // ---- operations used by others -----------------------------------------------------------
    // Jump collider on (centre height, height = jumpCenter, jumpSize) and off again.
    void SetCollider();
    void ResetCollider();
    // Hides the settings button and the gameplay surface, disables this component, clears
    // GameRunning.
    void SetEndOfRunning();
    void Apply(const RunnerSettings& settings);

    // ---- the input gate ----------------------------------------------------------------------
    static InputGate Always();
    static InputGate Never();
    // The gameplay surface is held (false while input on it is disabled).
    InputGate PointerHeld() const;
    // The gate this play style runs with when nothing holds the runner back: pointer held, or
    // in the jump style always open after the first tap.
    InputGate PlayGate() const;
    // The settings panel closes the gate while it is open and gives back the gate that was in
    // force when it closes. A hazard that restores the gate while the panel is open changes the
    // gate given back instead (RestoreGate), so the runner never runs under an open panel.
    void HoldForSettings();
    void ReleaseSettingsHold();
    bool settingsHold() const { return settingsHold_; }
    void RestoreGate(InputGate gate);
    bool IsGateOpen() const { return gameInputSystem && gameInputSystem(); }

    // ---- read-outs for the level record ------------------------------------------------------
    float PathLength() const;
    float LateralX() const;  // the body's local x

    // The box collider of the body (on playerMesh), or null.
    engine::BoxCollider* BodyCollider() const;

  private:
    void FindUnsetReferences();
    void CastBoundaryRays();
    void MoveAlongPath();
    void PlaceOnPath();
    void Steer();
    void RunningCheck();
    void ClampToBoundaries();
    void HideStartPanels();
    void FirstGateCheck();
    void SwipeOffPointCheck();
    void SwipeToJumpTest();
    void OnPlayerReachedToPathEnd();
    void OnPlayerReachedToPathEndJumpVariant();
    void HandOverToLevelEnd();
    void SaveCoins();
    void StartGameWithDelayForVariant(engine::ui::PointerEventData& e);
    void ApplySweep();
    engine::AudioSource* RunningSound() const;

    bool isSwipeAllowed_ = true;
    bool settingsHold_ = false;
    InputGate gateAfterSettings_;
    bool jumpStyleStarted_ = false;
    std::uint64_t tapDownSubscription_ = 0;
    bool wasRunning_ = false;  // the gate was open last frame (for the running sound)
    // Ground covered since the last physics step; the body collider reaches back over it.
    float sweepSpan_ = 0.0f;
    bool stepSinceMove_ = false;
    float appliedSpan_ = 0.0f;  // what the box's depth holds of it now (local units)
    bool pathMissingLogged_ = false;
    // Where the root stood when the boundary rays were last cast.
    bool raysCast_ = false;
    engine::Vec3 rayFrom_{0.0f};
    engine::Quat rayFacing_{1, 0, 0, 0};
};
