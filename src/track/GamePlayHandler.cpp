/*
 * Carries out what a gate does when the runner enters its trigger. OnTriggerEnter marks the row's
 * ChallengeCard as collected, then hands over to the skill or the organ reaction. The organ
 * reaction changes the body first, then gathers the hidden parts and the rows open for a re-lay,
 * and passes both to the level controller after a short delay. The steps share two pieces of
 * state: the flags on each ChallengeCard and the plusMinusManager mark on each Bones, which
 * records whether a part is on offer.
 */
#include "track/GamePlayHandler.h"

#include <string>

#include "core/GameTrace.h"
#include "core/IdleCurrencyExtension.h"
#include "economy/CoinManager.h"
#include "economy/ParticleCollectionEffect.h"
#include "engine/animation/Tween.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "fight/SkillManager.h"
#include "flow/GameManager.h"
#include "presentation/EffectManager.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "runner/PlayerMovemennt.h"
#include "track/Bones.h"
#include "track/ChallengeCard.h"
#include "track/CharacterView.h"
#include "track/EnvironmentData.h"
#include "track/GateBonesManager.h"
#include "track/GateModelManager.h"
#include "track/GateRecord.h"
#include "track/TemporaryBones.h"

using EnumManager::checkMathamatics;
using EnumManager::GateType_Child;
using EnumManager::PlusMinusManager;

namespace {

// Seconds between an organ gate's passage and the re-lay of the rows ahead.
constexpr float kRelayDelay = 0.1f;

// Matches on boneNumber and not on list position, so the order of the structure does not matter.
// Dead references are skipped, and null means that no live part has the number.
Bones* PartIn(const std::vector<engine::Ref<Bones>>& structure, int number) {
    for (const auto& ref : structure)
        if (Bones* b = ref.get(); b && b->boneNumber == number) return b;
    return nullptr;
}

// Null when the level controller or the runner is missing, so callers must test the result.
engine::Transform* RunnerTransform() {
    const GameManager* gm = GameManager::instance;
    PlayerMovemennt* p = gm ? gm->player.get() : nullptr;
    return p ? &p->transform() : nullptr;
}

// Effects are optional: a missing manager, runner or template name makes this do nothing, and the
// gate's reaction goes on.
void PlayFollowingRunner(const TemplateRef& effect, const engine::Vec3& position) {
    EffectManager* em = EffectManager::instance;
    engine::Transform* runner = RunnerTransform();
    if (!em || !runner || effect.empty()) return;
    em->PlayParticleEffectPlusMinus(effect, position, *runner);
}

}  // namespace

// The number on the model's GateModelManager wins; otherwise the object's name is looked up in the
// gate model table. A model named "GateBone_7(Clone)" with no number gives 7 if the table lists
// that part. A destroyed model gives -1, so this must be read before the gate is torn down.
int GamePlayHandler::OfferedPart() const {
    const engine::GameObject* model = boneInThisGate.get();
    if (!model || model->destroyed()) return -1;
    if (const auto* gmm = model->GetComponent<GateModelManager>(); gmm && gmm->modelNumber >= 0)
        return gmm->modelNumber;
    const GameManager* gm = GameManager::instance;
    if (!gm || !gm->gateBonesManager) return -1;
    return gm->gateBonesManager->FindIndexByName(model->name).value_or(-1);
}

int GamePlayHandler::OfferedSkill() const {
    const SkillManager* sm = SkillManager::instance;
    if (!sm || skillInThisGate.empty()) return -1;
    return sm->skillData.ClipIndex(skillInThisGate);
}

// The copied references still name the template's objects, so each one is mapped to its
// counterpart in the clone. The clip and the skill name are not scene objects and need no mapping.
void GamePlayHandler::OnCloned(const engine::CloneMap& map) {
    gate = map.Map(gate);
    for (auto& p : gatePipes) p = map.Map(p);
    boneInThisGate = map.Map(boneInThisGate);
    challengeCard = map.Map(challengeCard);
    skillName = map.Map(skillName);
    skillDamage = map.Map(skillDamage);
}

void GamePlayHandler::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // The runner's second collider is told apart by identity, since the tag test alone would let
    // it through if it carries the same tag.
    if (const PlayerMovemennt* p = gm->player.get(); p && p->extraCollider.get() == &other) return;
    ChallengeCard* card = challengeCard.get();
    if (!card || card->isCollected) return;
    // Set before the reaction runs, so a neighbouring gate of the same row that is touched next
    // finds the row taken and returns.
    card->isCollected = true;
    // ResetAllAfterCollision stops at row 1 when it clears this flag, so when row 0 is the one
    // passed, this line is what keeps it out of the re-lay.
    card->isAvailable = false;
    switch (gateType) {
        case GateType_Child::skill:
            SkillReaction();
            break;
        case GateType_Child::organ:
            OrganReaction();
            break;
        default:
            engine::Log::Error("Gate Type is None : " +
                               std::string(EnumManager::NameOf(EnumManager::kGateTypeChildNames,
                                                               static_cast<int>(gateType))));
            break;
    }
}

// Uses the level controller without a test because OnTriggerEnter has already checked it. Destroy
// comes last, since the effect and the trace still read this gate.
void GamePlayHandler::SkillReaction() {
    GameManager* gm = GameManager::instance;
    SkillManager* sm = SkillManager::instance;
    const int id = OfferedSkill();
    if (EffectManager* em = EffectManager::instance)
        PlayFollowingRunner(em->collectSkill, transform().position());
    if (sm) sm->SetSkillData(id);
    gm->totalCounter += 1;
    if (SoundManager* sound = SoundManager::instance)
        sound->PlayCollectedLooseSound(sound->skillCollection);
    GateRecord::TraceGate(*this, -1, id, nullptr);
    engine::Destroy(gameObject());
}

void GamePlayHandler::OrganReaction() {
    GameManager* gm = GameManager::instance;
    CharacterView* view = gm->characterView.get();
    if (!view) {
        engine::Log::Error("GamePlayHandler: the level has no body");
        return;
    }
    // A copy, so the body change and both resets work on the same list whatever happens to the
    // view's own. The references still lead to the live parts, so shown() gives their current
    // state.
    const std::vector<engine::Ref<Bones>> structure = view->mainStructure;
    // Part, row, lane and sign are read up front because CheckPlusMinus may destroy this gate, and
    // the trace needs them afterwards.
    const int part = OfferedPart();
    const int row = GateRecord::RowIndex(*this);
    const int lane = challengeCard ? challengeCard->LaneOf(*this) : -1;
    const EnumManager::checkMathamatics sign = checkEnumMaths;

    const CoinManager* shop = CoinManager::instance;
    // The balance before the gate. The credit is traced only if the balance has risen, so a gate
    // that paid nothing is traced with a null amount.
    const MyCurrency::IdleCurrency before = shop ? shop->mainCoins : MyCurrency::IdleCurrency();
    CheckPlusMinus(structure);
    std::string coins;
    if (shop && shop->mainCoins > before)
        coins = MyCurrency::IdleCurrencyExtension::GetStringForSave(shop->PlusGateCredit());
    GateRecord::TraceGate(row, lane, GateType_Child::organ, sign, part, -1,
                          coins.empty() ? nullptr : coins.c_str());

    // Must follow CheckPlusMinus, so that the list describes the body after the win or loss.
    std::vector<engine::Ref<Bones>> hidden = ResetBones(structure);
    std::vector<engine::Ref<ChallengeCard>> rows = ResetGates(structure);
    // The level controller runs the re-lay: this gate and its row's children are gone by then.
    engine::Ref<ChallengeCard> card = challengeCard;
    // The callback captures its lists and the card by value and does not touch this gate, which is
    // gone when it runs. The controller and the card are tested again inside. The card's type is
    // cleared after the generation, which also covers row 0, left out by the reset loop.
    engine::Tweens::DelayedCall(kRelayDelay, [rows = std::move(rows), hidden = std::move(hidden),
                                              card] {
        if (GameManager* g = GameManager::instance) g->OrgansGeneration(rows, hidden);
        if (ChallengeCard* c = card.get()) c->gateType = EnumManager::GateType::None;
    }).SetOwner(*gm);
}

// Applies the gate's sign to the body and moves the part's mark on: a minus gate sets it to None,
// a plus gate takes it from Plus to isReadyForMinus. If the view, the model or the part is
// missing, it logs an error and leaves the body alone, though the gate's sound has already been
// played.
void GamePlayHandler::CheckPlusMinus(const std::vector<engine::Ref<Bones>>& mainstructure) {
    GameManager* gm = GameManager::instance;
    CharacterView* view = gm ? gm->characterView.get() : nullptr;
    SoundManager* sound = SoundManager::instance;
    EffectManager* effects = EffectManager::instance;
    if (sound) sound->PlayCollectedLooseSound(clipForThisGate);

    engine::GameObject* model = boneInThisGate.get();
    const int num = OfferedPart();
    Bones* part = num >= 0 ? PartIn(mainstructure, num) : nullptr;
    if (!view || !model || !part) {
        engine::Log::Error("GamePlayHandler: organ gate \"" + gameObject().name +
                           "\" offers no part of the body");
        return;
    }

    if (checkEnumMaths == checkMathamatics::minus) {
        // Cleared even if the part is no longer shown, because the offer is used up either way.
        part->plusMinusManager = PlusMinusManager::None;
        // A part already knocked off on the way costs nothing more.
        if (part->shown() && view->LosePart(num, "gate")) {
            if (TemporaryBones* twin = view->FindTempBone(num); twin && effects)
                PlayFollowingRunner(effects->looseOrgan, twin->transform().position());
        }
        engine::Destroy(gameObject());
    } else if (checkEnumMaths == checkMathamatics::plus) {
        // The offer is won once: a part already on the body pays nothing again.
        if (part->plusMinusManager != PlusMinusManager::Plus || part->shown()) {
            engine::Log::Error("GamePlayHandler: part " + std::to_string(num) +
                               " is not on offer at \"" + gameObject().name + "\"");
            return;
        }
        // Moving the mark off Plus makes a second gate with the same part fail the test above. It
        // also protects the win from ResetAllAfterCollision, which changes only the marks Plus and
        // Minus.
        part->plusMinusManager = PlusMinusManager::isReadyForMinus;
        // Three coin icons fly from the gate to the balance.
        if (UIManager* ui = UIManager::Instance) {
            if (ParticleCollectionEffect* cash = ui->mainCashCollectionEffect.get())
                cash->DisplayEffectUsingWorldPosition(transform().position(), 3, 0.1f);
        }
        gm->totalCollectedGates += 1;
        // Needs the live model, so it has to run before ResetGates destroys the children of the
        // row.
        view->WinPart(num, *model, "gate");
        if (effects) PlayFollowingRunner(effects->collectOrgan, part->transform().position());
        // Coins are paid only in these two variants; in the others the part is won without this
        // credit.
        const auto variant = GameManager::variantType();
        if (variant == VarientTypes::TurnBasedFightWithSkillAndButtonsFight ||
            variant == VarientTypes::TapVariant) {
            if (CoinManager* coins = CoinManager::instance)
                coins->UpdateCoinsWhenCollidingToPlusOrgans();
        }
    }
}

// Reads shown() at the moment of the call and changes nothing, so its result depends on the body
// change having been made first.
std::vector<engine::Ref<Bones>> GamePlayHandler::ResetBones(
    const std::vector<engine::Ref<Bones>>& mainstructure) const {
    // The marks of parts whose offers go with the re-laid rows are released by the re-lay
    // itself, which knows which rows those are.
    std::vector<engine::Ref<Bones>> hidden;
    for (const auto& ref : mainstructure)
        if (const Bones* b = ref.get(); b && !b->shown()) hidden.push_back(ref);
    return hidden;
}

// Finds the passed row by its object's name, so row names must be unique within a level: with a
// duplicate, the earlier row would be taken. If there is no card or no match, nothing is reset and
// the result is empty.
std::vector<engine::Ref<ChallengeCard>> GamePlayHandler::ResetGates(
    const std::vector<engine::Ref<Bones>>& mainstructure) {
    const std::vector<engine::Ref<ChallengeCard>> rows = GateRecord::LevelRows();
    int index = -1;
    const ChallengeCard* card = challengeCard.get();
    for (std::size_t i = 0; i < rows.size() && card; ++i) {
        const ChallengeCard* r = rows[i].get();
        if (r && r->gameObject().name == card->gameObject().name) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) return {};
    ResetAllAfterCollision(rows, index, 2, mainstructure);
    // Gathered only after the reset, which has just rewritten the isAvailable flags.
    std::vector<engine::Ref<ChallengeCard>> available;
    for (const auto& r : rows)
        if (r && r->isAvailable) available.push_back(r);
    return available;
}

// With 8 rows, index 2 and a count of 2, rows 3 to 7 are first made available, then rows 4 down to
// 1 are withdrawn, which leaves 5, 6 and 7 for the re-lay. Rows 3 and 4 keep their gates, while
// rows 2 to 0 have their offers released and their children destroyed.
void GamePlayHandler::ResetAllAfterCollision(const std::vector<engine::Ref<ChallengeCard>>& rows,
                                             int index, int nextGenerationCount,
                                             const std::vector<engine::Ref<Bones>>& mainstructure) {
    const int n = static_cast<int>(rows.size());
    auto row = [&rows](int k) { return rows[static_cast<std::size_t>(k)].get(); };
    // Near the end nothing new is opened: with 8 rows and index 6, 6 < 6 is false.
    if (index < n - nextGenerationCount) {
        for (int k = index + 1; k < n; ++k)
            if (ChallengeCard* c = row(k)) c->isAvailable = true;
    }
    // Must run after the loop above, because it takes the next rows back out. The min keeps the
    // start inside the list: index 6 of 8 starts at 7, not 8.
    for (int k = std::min(index + nextGenerationCount, n - 1); k >= 1; --k) {
        if (ChallengeCard* c = row(k)) {
            c->isAvailable = false;
            c->gateType = EnumManager::GateType::None;
        }
    }
    // Offers of the rows left behind were not taken: their parts go back.
    for (int k = index; k >= 0; --k) {
        ChallengeCard* c = row(k);
        if (!c) continue;
        for (const auto& gateRef : c->childrenOfGamePlay) {
            const GamePlayHandler* g = gateRef.get();
            const int num = g ? g->OfferedPart() : -1;
            Bones* b = num >= 0 ? PartIn(mainstructure, num) : nullptr;
            if (!b) continue;
            // An untaken Minus offer leaves the part ready for another minus gate, and an untaken
            // Plus offer returns to None. A part that was just won or lost carries neither mark
            // and is left as it is.
            if (b->plusMinusManager == PlusMinusManager::Minus)
                b->plusMinusManager = PlusMinusManager::isReadyForMinus;
            else if (b->plusMinusManager == PlusMinusManager::Plus)
                b->plusMinusManager = PlusMinusManager::None;
        }
    }
    // A separate pass after the release, because OfferedPart gives -1 for a destroyed model and
    // the marks could then no longer be found. The destroyed() test passes over a child that is
    // already gone, such as a minus gate that removed itself.
    for (int k = index; k >= 0; --k) {
        ChallengeCard* c = row(k);
        if (!c) continue;
        for (engine::Transform* child : c->transform().children())
            if (!child->gameObject().destroyed()) engine::Destroy(child->gameObject());
    }
}
