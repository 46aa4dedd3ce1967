// The gate-row layout of a level: the rows are shuffled into the track's slots at level start
// and laid out from the body's state, and after every organ gate the rows beyond the next two
// are laid out again.
#include <algorithm>
#include <map>
#include <string>

#include "core/Constant.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "flow/GameManager.h"
#include "runner/PlayerMovemennt.h"
#include "track/Bones.h"
#include "track/ChallengeCard.h"
#include "track/CharacterView.h"
#include "track/EnvironmentData.h"
#include "track/GamePlayHandler.h"
#include "track/GateRecord.h"
#include "track/SuffleClass.h"
#include "track/ToonRobot.h"

using EnumManager::GateChecker;
using EnumManager::PlusMinusManager;

namespace {

bool IsControl() {
    return GameManager::variantType() == VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
}

// Null for an empty reference, an object without a card, or a card whose gateType is not None.
// allGates mixes gate rows with obstacles, so the layout code tells them apart through this test.
ChallengeCard* GateRowCard(const engine::Ref<engine::GameObject>& ref) {
    engine::GameObject* go = ref.get();
    ChallengeCard* card = go ? go->GetComponent<ChallengeCard>() : nullptr;
    return card && card->gateType == EnumManager::GateType::None ? card : nullptr;
}

// Every mark of the body agrees with the offers the live gates make: a part offered by a gate
// carries that gate's sign, and a mark no gate backs any more is released.
void ReconcileOffers(CharacterView& view) {
    // A minus gate whose part was knocked off meanwhile offers nothing: it goes first, or its
    // gate would mark a part that is no longer on the body.
    for (const auto& ref : GateRecord::LevelRows())
        if (ChallengeCard* c = ref.get()) c->WithdrawLostOffers();
    std::map<int, EnumManager::checkMathamatics> offered;
    // Rows() also covers the final row of the control variant, so its offers keep their marks.
    // Collected rows are passed over. If two rows offer one part, the later row's sign wins.
    for (const GateRecord::RowView& row : GateRecord::Rows()) {
        if (row.collected) continue;
        for (const GateRecord::GateView& g : row.gates)
            if (g.shown && g.part >= 0) offered[g.part] = g.sign;
    }
    for (const auto& ref : view.mainStructure) {
        Bones* b = ref.get();
        if (!b) continue;
        auto it = offered.find(b->boneNumber);
        if (it != offered.end()) {
            b->plusMinusManager = it->second == EnumManager::checkMathamatics::minus
                                      ? PlusMinusManager::Minus
                                      : PlusMinusManager::Plus;
        } else if (b->plusMinusManager == PlusMinusManager::Plus) {
            b->plusMinusManager = PlusMinusManager::None;
        } else if (b->plusMinusManager == PlusMinusManager::Minus) {
            // A part still on the body becomes ready for a minus gate again and counts towards the
            // doubles in OrgansGeneration; a hidden one has nothing to take away.
            b->plusMinusManager =
                b->shown() ? PlusMinusManager::isReadyForMinus : PlusMinusManager::None;
        }
    }
}

}  // namespace

// Works in a fixed order: reset the cards, build the shuffled allGates, mark the rows before
// robots, then let SetRandomGates place everything. The markers must come before SetRandomGates,
// which turns them into isBeforeRobot, and after the last shuffle, since their numbers are
// positions in allGates.
void GameManager::SetGeneralData() {
    EnvironmentData* env = env_Data.get();
    if (!env) {
        engine::Log::Error("GameManager: no environment to lay the gate rows out in");
        return;
    }
    // A fresh layout: nothing of an earlier layout of this environment (the tap variant lays
    // the same rows out again after a human upgrade) carries over.
    std::vector<engine::Ref<engine::GameObject>> everyRow = env->gates;
    // After a control layout the final row is no longer in env->gates, so it is added to this copy
    // or it would miss the reset.
    everyRow.push_back(env->lastGate);
    for (const auto& ref : everyRow) {
        engine::GameObject* go = ref.get();
        ChallengeCard* card = go ? go->GetComponent<ChallengeCard>() : nullptr;
        if (!card) continue;
        for (ToonRobot* marker : go->GetComponents<ToonRobot>()) engine::Destroy(*marker);
        card->isFirstTimeFirstGate = false;
        card->isCollected = false;
        card->isAvailable = false;
        card->isBeforeRobot = false;
        card->isSingleSkillForFirstRobot = false;
        card->ResetData();
        card->ResetAllGates();
    }
    // SetRandomGates counts up from here; without the restart a second layout could leave every
    // row without the special flags.
    threeSkillsinFirstEnemy = 0;

    if (IsControl() && !env->gates.empty()) env->gates.pop_back();  // the final row, below
    // Integer division drops the fraction: 14 rows at 30 percent give 420 / 100 = 4. The control
    // variant's final row is already off the list and does not count.
    skillNumbers = static_cast<int>(env->gates.size()) * skillPercentage / 100;

    std::vector<engine::Ref<engine::GameObject>> rows = env->gates;
    SuffleClass::Shuffle(rows, 0);
    std::vector<engine::Ref<engine::GameObject>> obstacles = env->obstacles;
    SuffleClass::Shuffle(obstacles, 0);
    allGates = rows;
    // An obstacle that is also listed as a gate row is not added again, or one object would be
    // given two slots.
    for (const auto& o : obstacles)
        if (std::find(allGates.begin(), allGates.end(), o) == allGates.end()) allGates.push_back(o);
    SuffleClass::Shuffle(allGates, skillNumbers);

    if (enemyId > 0) {
        for (const SkillBeforeMidPathRobot& entry : skillBeforeMidPathRobot_SmallTracks) {
            if (entry.levelNumber != levelNum) continue;
            for (int p : entry.robotBeforeSkillsPositionNumber) SetBeforeGates(p);
        }
    }

    SetRandomGates();

    if (IsControl()) {
        lastGate = env->lastGate;
        lastPos = env->lastPos;
        engine::GameObject* row = lastGate.get();
        engine::GameObject* slot = lastPos.get();
        if (row && slot) {
            row->transform().SetLocalPosition(slot->transform().localPosition());
            row->transform().SetLocalRotation(slot->transform().localRotation());
            if (ChallengeCard* card = row->GetComponent<ChallengeCard>()) card->SetLastGate();
        }
    }
}

// Marks the nearest gate row at or below slot num, stepping back over obstacles. With 8 entries
// and num 9 the search starts at slot 7; if that is an obstacle, slot 6 is tried. Slot 0 is never
// marked, and a row that already has a marker ends the search without getting a second one.
void GameManager::SetBeforeGates(int num) {
    engine::Log::Error(std::to_string(num) + "   NUM  ");
    const int last = static_cast<int>(allGates.size()) - 1;
    for (int k = std::min(num, last); k >= 1; --k) {
        engine::Log::Error(std::to_string(k));
        const auto& ref = allGates[static_cast<std::size_t>(k)];
        if (GateRowCard(ref)) {
            if (!ref->GetComponent<ToonRobot>()) ref->AddComponent<ToonRobot>();
            return;
        }
    }
}

void GameManager::ClearAll() {
    for (const auto& ref : allGates)
        if (ChallengeCard* card = GateRowCard(ref)) card->ClearAll();
}

void GameManager::SetRandomGates() {
    EnvironmentData* env = env_Data.get();
    if (!env) return;
    ClearAll();
    // Entry i goes to slot i. Where gatesPosTemp has no slot i, the object keeps its place but its
    // card is still set up.
    for (std::size_t i = 0; i < allGates.size(); ++i) {
        engine::GameObject* go = allGates[i].get();
        if (!go) continue;
        engine::GameObject* slot =
            i < env->gatesPosTemp.size() ? env->gatesPosTemp[i].get() : nullptr;
        ChallengeCard* card = GateRowCard(allGates[i]);
        if (!card) {
            if (slot) {
                go->transform().SetLocalPosition(slot->transform().localPosition());
                go->transform().SetLocalRotation(slot->transform().localRotation());
            }
        } else {
            if (i == 0 && !Constant::HasKey_Tutorial_JumpVariant()) {
                if (PlayerMovemennt* p = player.get()) p->firstGateForTutorial = *go;
                card->isFirstTimeFirstGate = true;
            }
            if (go->GetComponent<ToonRobot>()) card->isBeforeRobot = true;
            if (slot) {
                go->transform().SetLocalPosition(slot->transform().localPosition());
                // Turned a quarter about the vertical against its slot: the lanes run across.
                go->transform().SetLocalRotation(slot->transform().localRotation() *
                                                 engine::AngleAxis(90.0f, {0.0f, 1.0f, 0.0f}));
            }
            // For enemyId 0, slots 6, 10, 14 and so on qualify. The counter rises only on gate
            // rows: with gate rows in all three, the first two get isBeforeRobot and the third
            // isSingleSkillForFirstRobot, while an obstacle in slot 10 moves the second turn to
            // slot 14. Once three rows are served, this rule flags no more.
            if (enemyId == 0 && i >= 6 && i % 4 == 2) {
                if (threeSkillsinFirstEnemy < 2)
                    card->isBeforeRobot = true;
                else if (threeSkillsinFirstEnemy == 2)
                    card->isSingleSkillForFirstRobot = true;
                ++threeSkillsinFirstEnemy;
            }
            card->SetSingleOrDoubleGates();
        }
        if (ChallengeCard* any = go->GetComponent<ChallengeCard>()) any->isAvailable = false;
    }
    std::vector<engine::Ref<engine::GameObject>> laidOut;
    for (const auto& ref : allGates)
        if (GateRowCard(ref)) laidOut.push_back(ref);
    // From here on env->gates holds the gate rows in slot order, which GateRecord::LevelRows
    // relies on for its row indices.
    env->gates = std::move(laidOut);
}

void GameManager::OrgansGeneration(
    const std::vector<engine::Ref<ChallengeCard>>& availableobjsGates,
    const std::vector<engine::Ref<Bones>>& disabledObjsOrgans) {
    CharacterView* view = characterView.get();
    if (!view) return;
    // Rows set aside for a robot keep their offers: they are neither released, nor given a new
    // kind, nor passed to ResetAllData.
    auto relaid = [](const ChallengeCard& c) {
        return !c.isBeforeRobot && !c.isSingleSkillForFirstRobot;
    };
    // Re-laying releases the old offers first, so no part stays marked for a gate that no
    // longer offers it, and none is offered twice.
    for (const auto& ref : availableobjsGates) {
        ChallengeCard* c = ref.get();
        if (!c || !relaid(*c)) continue;
        for (const auto& g : c->childrenOfGamePlay)
            if (GamePlayHandler* gate = g.get()) ChallengeCard::ReleaseOffer(*gate);
    }
    // Has to run before ready is counted, since it turns released minus marks back into
    // isReadyForMinus.
    ReconcileOffers(*view);

    for (const auto& ref : availableobjsGates)
        if (ChallengeCard* c = ref.get()) c->ResetData();

    int ready = 0;
    for (const auto& ref : view->mainStructure)
        if (const Bones* b = ref.get();
            b && b->plusMinusManager == PlusMinusManager::isReadyForMinus)
            ++ready;
    const int rowsCount = static_cast<int>(availableobjsGates.size());
    const int hidden = static_cast<int>(disabledObjsOrgans.size());
    // The scarcest of the four limits the doubles, and singles fill the rows left over. With 20
    // parts in mainStructure, 5 rows, 6 hidden and 3 ready parts, doubles is 3 and singles is
    // min(5 - 3, 6) = 2.
    int doubles =
        std::min({static_cast<int>(view->mainStructure.size()), rowsCount, hidden, ready});
    const int singles = doubles == rowsCount ? 0 : std::min(rowsCount - doubles, hidden);

    std::vector<ChallengeCard*> candidates;
    for (const auto& ref : availableobjsGates) {
        ChallengeCard* c = ref.get();
        if (c && c->gateChecker == GateChecker::None && relaid(*c)) candidates.push_back(c);
    }
    std::size_t next = 0;
    if (IsControl()) {
        if (doubles < 3 || enemyId <= 0) {
            engine::Log::Info("Enemy id is 0 OR sendCounterForDoubleGates not > 2 : " +
                              std::to_string(doubles));
        } else if (next < candidates.size()) {
            // The skill double is taken out of the doubles, so 3 become one with a skill and two
            // plain ones.
            candidates[next++]->gateChecker = GateChecker::isDoubleGateWithSkill;
            doubles -= 1;
        }
    }
    // next runs on through both loops, so no row gets two kinds. rowsCount includes rows that
    // relaid rejects, so the candidates can run out first.
    for (int k = 0; k < doubles && next < candidates.size(); ++k)
        candidates[next++]->gateChecker = GateChecker::isDoubleGate;
    for (int k = 0; k < singles && next < candidates.size(); ++k)
        candidates[next++]->gateChecker = GateChecker::isSingleGate;

    for (const auto& ref : availableobjsGates) {
        ChallengeCard* c = ref.get();
        if (c && relaid(*c)) c->ResetAllData();
    }
    GateRecord::TraceLayout();
}

nlohmann::ordered_json GameManager::RowsRecord() const {
    return GateRecord::RowsJson();
}

void GameManager::WriteLayoutRecord() const {
    GateRecord::TraceLayout();
}
