#pragma once
// A gate row across the track: two lanes (0 left, 1 right), each with one gate
// (GamePlayHandler). The row dresses its gates from the body's state when the level lays it
// out, and again when the runner's passage of an organ gate re-lays the rows further ahead.
//
// Offers and part marks: a gate that offers a part marks it (Plus for a part to win, Minus for
// a part won on this run that may be lost again). A part is offered by at most one gate at a
// time: a gate only takes parts whose mark is free (None) or ready (isReadyForMinus), and every
// path that drops an offer (re-laying, a passed row) releases its mark.
//
// A gate that ends up with nothing to offer (no part left, no skill unlocked) is hidden and has
// kind None, so it can neither be seen nor passed. So is a minus gate whose part a hazard has
// already knocked off (the hazard clears the part's mark): it is withdrawn in the same frame.
#include <array>
#include <memory>
#include <vector>

#include "core/EnumManager.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
class GameObject;
class Material;
class SpriteRenderer;
class TextMesh;
class Transform;
}  // namespace engine

class Bones;
class GamePlayHandler;

// The display parts of one lane, in the order of the row's gates.
struct ChildrenOfChallengeCard {
    engine::Ref<engine::GameObject> children;  // the organ display (a child of the lane's gate)
    engine::Ref<engine::GameObject> skill;     // the skill display
    std::array<engine::Ref<engine::GameObject>, 2> signs;  // [0] plus, [1] minus
    engine::Ref<engine::Transform> boneParent;             // where the part model is cloned
    engine::Ref<engine::Animator> anim;                    // the skill display's animator
    engine::Ref<engine::SpriteRenderer> skill_sprite;      // the skill picture
    engine::Ref<engine::TextMesh> damageOfSkill;
    engine::Ref<engine::TextMesh> partLabel;  // the offered part's name under the model
};

struct ChallengeCardSettings {
    float raisedHeight = 30.0f;  // local height of a gate that must be jumped through
    float swayTime = 1.0f;       // seconds from one side of the track to the other
};

class ChallengeCard : public engine::Component {
  public:
    bool isFirstTimeFirstGate = false;
    bool isCollected = false;
    bool isAvailable = false;
    bool isBeforeRobot = false;
    bool isSingleSkillForFirstRobot = false;
    std::array<engine::Ref<GamePlayHandler>, 2> childrenOfGamePlay;
    EnumManager::GateChecker gateChecker = EnumManager::GateChecker::None;
    std::vector<ChildrenOfChallengeCard> children;
    std::shared_ptr<engine::Material> cardMat;     // frame of a minus gate
    std::shared_ptr<engine::Material> cardMatSky;  // frame of a plus gate
    engine::Color redPipeMaterial = engine::Color::Hex(0xe8384a);
    engine::Color skyPipeMaterial = engine::Color::Hex(0x2f9be8);
    EnumManager::GateType gateType = EnumManager::GateType::None;
    ChallengeCardSettings settings;

    bool IsBeforeRobot() const { return isBeforeRobot; }
    bool IsSingleSkillForFirstRobot() const { return isSingleSkillForFirstRobot; }

    // Before a re-lay: stops the swaying and clears the layout (kept for the single skill row
    // of the first robot).
    void ResetData();
    // Empties both gates, then lays the row out again by its layout (rows left with layout
    // None keep nothing to offer and are hidden).
    void ResetAllData();
    // Each gate: no sway, back in its lane at the common height, no sign, no kind, no part
    // model (its mark released), no skill, no sound.
    void ResetAllGates();
    // Both gates without kind and hidden, their offers released (a fresh layout follows).
    void AllReset();
    // Hides every sign of both lanes.
    void ClearAll();
    // The final row of the control variant: two skill gates.
    void SetLastGate();
    void SetSingleOrDoubleGates();
    void SetSingleChild();
    void SetDoubleChildren();
    void SetOrgansOrSkills();
    void GenerateOtherOrgans();
    // Every shown gate sways from its lane to the mirrored lane and back, without end.
    void MovementOfObject();

    // Hides every shown minus gate whose part has left the body since it was offered (its mark
    // is no longer Minus). Runs after each frame's hazards, and before every re-lay.
    void WithdrawLostOffers();
    void LateUpdate() override { WithdrawLostOffers(); }

    // Drops the offer of a gate: its part's mark goes back (Plus to None, Minus to
    // isReadyForMinus) and its part model is destroyed.
    static void ReleaseOffer(GamePlayHandler& gate);

    // Lane of a gate of this row (0, 1), or -1.
    int LaneOf(const GamePlayHandler& gate) const;
    ChildrenOfChallengeCard* Lane(int lane);

    void OnCloned(const engine::CloneMap& map) override;

  private:
    // Which part each kind of gate would take, worked out once per dressing.
    struct Offers {
        std::vector<Bones*> ready;  // marked isReadyForMinus, structure order
        std::vector<Bones*> free;   // hidden and not ready, structure order
        Bones* FirstReady() const;
        Bones* FirstFree() const;  // the first free part marked None
    };
    Offers CollectOffers() const;
    void CheckWhichOrganShouldPut(const Offers& offers);
    void SingleOrganOnLane(int lane, const Offers& offers);
    void OrganPair(const Offers& offers);
    // Dresses `lane` as a plus or minus gate for `part`; with no part the gate is hidden with
    // kind None.
    void DressOrgan(int lane, Bones* part, EnumManager::checkMathamatics sign);
    void HideGate(int lane);
    void ShowGate(int lane);
    GamePlayHandler* Gate(int lane) const;
    bool IsAmongFirstThreeEntries() const;
    void SetSkillsOnLane(int lane);
    void SetSkillsOnBothLanes();
};
