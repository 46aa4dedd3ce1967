#pragma once
// One gate of a gate row, on the lane object that carries the gate's trigger. When the runner's
// body collider (tagged "Player", not its second collider) enters, the gate takes effect once
// for its whole row: a skill gate adds one use of its skill; an organ gate wins or loses its
// part, pays for a part won, and has the rows further ahead laid out again from the new body.
#include <memory>
#include <string>
#include <vector>

#include "core/EnumManager.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class AudioClip;
class Collider;
class GameObject;
class TextMesh;
}  // namespace engine

class Bones;
class ChallengeCard;

class GamePlayHandler : public engine::Component {
  public:
    engine::Ref<engine::GameObject> gate;  // the frame, whose material shows the sign
    std::vector<engine::Ref<engine::GameObject>> gatePipes;
    engine::Ref<engine::GameObject> boneInThisGate;  // the cloned part model, or none
    std::shared_ptr<engine::AudioClip> clipForThisGate;
    std::string skillInThisGate;  // the skill offered: its gate clip name
    engine::Ref<ChallengeCard> challengeCard;
    engine::Ref<engine::TextMesh> skillName;
    engine::Ref<engine::TextMesh> skillDamage;
    EnumManager::checkMathamatics checkEnumMaths = EnumManager::checkMathamatics::None;
    EnumManager::GateType_Child gateType = EnumManager::GateType_Child::None;

    // The part number the gate offers (from its model), or -1.
    int OfferedPart() const;
    // The skill id the gate offers (its clip in the skill table), or -1.
    int OfferedSkill() const;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnCloned(const engine::CloneMap& map) override;

    // The organ reaction's steps, given the level's body structure.
    void CheckPlusMinus(const std::vector<engine::Ref<Bones>>& mainstructure);
    // The hidden parts of the structure, in structure order.
    std::vector<engine::Ref<Bones>> ResetBones(
        const std::vector<engine::Ref<Bones>>& mainstructure) const;
    // The rows that may be laid out again after this row was passed.
    std::vector<engine::Ref<ChallengeCard>> ResetGates(
        const std::vector<engine::Ref<Bones>>& mainstructure);
    // On the level's rows (track order) after row `index` was passed: the next
    // `nextGenerationCount` rows keep what the runner sees, the rows beyond them become
    // available for a re-lay, offers left behind are released and the rows up to the passed
    // one lose their gates.
    static void ResetAllAfterCollision(const std::vector<engine::Ref<ChallengeCard>>& rows,
                                       int index, int nextGenerationCount,
                                       const std::vector<engine::Ref<Bones>>& mainstructure);

  private:
    void SkillReaction();
    void OrganReaction();
};
