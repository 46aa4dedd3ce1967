/*
 * Turns the live gate rows into plain snapshots and into JSON for the game trace. LevelRows
 * collects the cards of the environment's rows, Rows describes them with their two gates and adds
 * the final row, ToJson formats the result, and the trace functions write it out. Nothing is
 * cached, so a snapshot holds only for the moment it is taken. With no GameManager or environment
 * the row list is empty and row lookups give -1.
 */
#include "track/GateRecord.h"

#include "core/GameTrace.h"
#include "engine/scene/GameObject.h"
#include "flow/GameManager.h"
#include "track/ChallengeCard.h"
#include "track/EnvironmentData.h"
#include "track/GamePlayHandler.h"

namespace GateRecord {

namespace {

using nlohmann::ordered_json;

ChallengeCard* CardOf(const engine::Ref<engine::GameObject>& row) {
    engine::GameObject* go = row.get();
    return go ? go->GetComponent<ChallengeCard>() : nullptr;
}

int SlotOf(const ChallengeCard& card) {
    const GameManager* gm = GameManager::instance;
    if (!gm) return -1;
    for (std::size_t i = 0; i < gm->allGates.size(); ++i)
        if (gm->allGates[i].get() == &card.gameObject()) return static_cast<int>(i);
    return -1;
}

ChallengeCard* FinalRow() {
    const GameManager* gm = GameManager::instance;
    const EnvironmentData* env = gm ? gm->env_Data.get() : nullptr;
    if (!env || GameManager::variantType() != VarientTypes::TurnBasedFightWithSkillAndButtonsFight)
        return nullptr;
    ChallengeCard* last = CardOf(env->lastGate);
    if (!last) return nullptr;
    // SetGeneralData removes the final row from this list; before that, returning it here too
    // would make Rows list it twice.
    for (const auto& row : env->gates)
        if (row.get() == &last->gameObject()) return nullptr;  // still an ordinary row
    return last;
}

RowView DescribeRow(ChallengeCard& card, int index) {
    RowView v;
    v.index = index;
    v.slot = SlotOf(card);
    v.collected = card.isCollected;
    v.layout = card.gateChecker;
    v.position = card.transform().position();
    for (int lane = 0; lane < 2; ++lane) {
        const GamePlayHandler* g = card.childrenOfGamePlay[static_cast<std::size_t>(lane)].get();
        // A missing or destroyed gate leaves a default GateView with only its lane set, so it
        // counts as not shown.
        if (g && !g->gameObject().destroyed()) {
            v.gates[lane] = Describe(*g, lane);
        } else {
            v.gates[lane].lane = lane;
        }
    }
    return v;
}

// Zero is a valid number and stays one; only negatives, which stand for none, become null.
ordered_json NumberOrNull(int n) {
    return n >= 0 ? ordered_json(n) : ordered_json(nullptr);
}

}  // namespace

std::vector<engine::Ref<ChallengeCard>> LevelRows() {
    std::vector<engine::Ref<ChallengeCard>> rows;
    const GameManager* gm = GameManager::instance;
    const EnvironmentData* env = gm ? gm->env_Data.get() : nullptr;
    if (!env) return rows;
    // Rows without a live card are skipped, so an index counts cards, not entries of env->gates.
    // Rows and RowIndex both go through this list and so agree on the numbers.
    for (const auto& row : env->gates)
        if (ChallengeCard* c = CardOf(row)) rows.emplace_back(c);
    return rows;
}

GateView Describe(const GamePlayHandler& gate, int lane) {
    GateView v;
    v.lane = lane;
    v.shown = gate.gameObject().activeInHierarchy();
    v.kind = gate.gateType;
    v.sign = gate.checkEnumMaths;
    // Only the number that fits the gate's kind is asked for: an organ gate has skill -1, a skill
    // gate has part -1, and other kinds have both at -1.
    v.part = gate.gateType == EnumManager::GateType_Child::organ ? gate.OfferedPart() : -1;
    v.skill = gate.gateType == EnumManager::GateType_Child::skill ? gate.OfferedSkill() : -1;
    // SetRandomGates turns the ordinary rows a quarter about the vertical against their slots, so
    // a row's local z runs across the track.
    v.lateral = gate.transform().localPosition().z;
    v.position = gate.transform().position();
    return v;
}

std::vector<RowView> Rows() {
    std::vector<RowView> out;
    const auto rows = LevelRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (ChallengeCard* c = rows[i].get()) out.push_back(DescribeRow(*c, static_cast<int>(i)));
    if (ChallengeCard* last = FinalRow()) {
        // With 12 level rows numbered 0 to 11, the final row gets index 12, the same number
        // RowIndex returns for it.
        out.push_back(DescribeRow(*last, static_cast<int>(rows.size())));
        out.back().last = true;
    }
    return out;
}

int RowIndex(const GamePlayHandler& gate) {
    const ChallengeCard* card = gate.challengeCard.get();
    if (!card) return -1;
    const auto rows = LevelRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].get() == card) return static_cast<int>(i);
    if (FinalRow() == card) return static_cast<int>(rows.size());
    return -1;
}

ordered_json ToJson(const std::vector<RowView>& rows) {
    ordered_json out = ordered_json::array();
    for (const RowView& r : rows) {
        ordered_json row;
        row["index"] = r.index;
        row["slot"] = NumberOrNull(r.slot);
        row["kind"] =
            EnumManager::NameOf(EnumManager::kGateCheckerNames, static_cast<int>(r.layout));
        if (r.last) row["last"] = true;
        row["collected"] = r.collected;
        // Set up as an array at once, so a row with no shown gate is written as [] and not as
        // null.
        ordered_json gates = ordered_json::array();
        for (const GateView& g : r.gates) {
            if (!g.shown) continue;
            ordered_json gate;
            gate["lane"] = g.lane;
            gate["kind"] =
                EnumManager::NameOf(EnumManager::kGateTypeChildNames, static_cast<int>(g.kind));
            gate["sign"] =
                EnumManager::NameOf(EnumManager::kCheckMathamaticsNames, static_cast<int>(g.sign));
            gate["part"] = NumberOrNull(g.part);
            gate["skill"] = NumberOrNull(g.skill);
            gate["lateral"] = g.lateral;
            gate["position"] = {g.position.x, g.position.y, g.position.z};
            gates.push_back(std::move(gate));
        }
        row["gates"] = std::move(gates);
        out.push_back(std::move(row));
    }
    return out;
}

ordered_json RowsJson() {
    return ToJson(Rows());
}

void TraceGate(int row, int lane, EnumManager::GateType_Child kind,
               EnumManager::checkMathamatics sign, int part, int skill, const char* coins) {
    if (!GameTrace::Enabled()) return;
    ordered_json f;
    f["row"] = row;
    f["lane"] = lane;
    f["kind"] = EnumManager::NameOf(EnumManager::kGateTypeChildNames, static_cast<int>(kind));
    f["sign"] = EnumManager::NameOf(EnumManager::kCheckMathamaticsNames, static_cast<int>(sign));
    f["part"] = NumberOrNull(part);
    f["skill"] = NumberOrNull(skill);
    f["coins"] = coins ? ordered_json(coins) : ordered_json(nullptr);
    GameTrace::Write("gate", f);
}

// Part and skill come from the caller rather than from the gate, while row and lane are looked up
// through its card; both are -1 when the gate has no card.
void TraceGate(const GamePlayHandler& gate, int part, int skill, const char* coins) {
    const ChallengeCard* card = gate.challengeCard.get();
    TraceGate(RowIndex(gate), card ? card->LaneOf(gate) : -1, gate.gateType, gate.checkEnumMaths,
              part, skill, coins);
}

void TraceLayout() {
    if (!GameTrace::Enabled()) return;
    ordered_json f;
    f["rows"] = RowsJson();
    GameTrace::Write("layout", f);
}

}  // namespace GateRecord
