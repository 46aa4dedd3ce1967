// The gate rows of a real level: the layout at level start, the reaction of a passed gate and
// the re-lay of the rows ahead. Gates are passed by handing them the runner's own colliders.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/Constant.h"
#include "core/IdleCurrencyExtension.h"
#include "economy/CoinManager.h"
#include "economy/ParticleCollectionEffect.h"
#include "engine/animation/Tween.h"
#include "engine/base/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "fight/SkillArrangement.h"
#include "fight/SkillManager.h"
#include "presentation/UIManager.h"
#include "runner/PlayerMovemennt.h"
#include "runner/WallManager.h"
#include "support/GameLevel.h"
#include "track/Bones.h"
#include "track/ChallengeCard.h"
#include "track/CharacterView.h"
#include "track/GamePlayHandler.h"
#include "track/GateRecord.h"

using EnumManager::checkMathamatics;
using EnumManager::GateChecker;
using EnumManager::GateType_Child;
using EnumManager::PlusMinusManager;
using GateRecord::GateView;
using GateRecord::RowView;
using testing_support::GameLevel;

namespace {

std::function<void()> Unlocked(int n, int enemy = 0, int level = 1) {
    return [=] {
        Constant::Set_UpgradeOrgan(n);
        Constant::Set_CurrentPlayerId(enemy);
        Constant::Set_CurrentLevel(level);
        Constant::Set_FirstTime(0);
    };
}

GamePlayHandler& GateAt(int row, int lane) {
    ChallengeCard* card = GateRecord::LevelRows().at(static_cast<std::size_t>(row)).get();
    GamePlayHandler* g = card->childrenOfGamePlay[static_cast<std::size_t>(lane)].get();
    EXPECT_NE(g, nullptr);
    return *g;
}

engine::Collider& Body(GameLevel& level) {
    return *level.gm().player->BodyCollider();
}

// Hands the gate a collider inside the next frame, as the physics step would (what a gate
// destroys then goes at the end of that frame).
class Passer : public engine::Component {
  public:
    std::vector<std::pair<engine::Ref<engine::Component>, engine::Ref<engine::Collider>>> passes;
    void Update() override {
        for (auto& [gate, collider] : passes)
            if (gate && collider) gate->OnTriggerEnter(*collider);
        passes.clear();
    }
};

void Pass(GameLevel& level, engine::Component& gate, engine::Collider& collider, int times = 1) {
    static engine::Ref<Passer> passer;
    if (!passer) passer = engine::GameObject::Create("Passer").AddComponent<Passer>();
    for (int i = 0; i < times; ++i) passer->passes.emplace_back(gate, collider);
    level.Frames(1);
}

// The runner hits a wall of its own: the wall knocks off the last part shown.
int HitWall(GameLevel& level) {
    const auto shown = level.gm().characterView->GetActiveBoneList();
    const int last = shown.empty() ? -1 : shown.back()->boneNumber;
    engine::GameObject& wall = engine::GameObject::Create("TestWall");
    wall.tag = "Wall";
    Pass(level, wall.AddComponent<WallManager>(), Body(level));
    return last;
}

const GateView* ShownGate(const RowView& r, GateType_Child kind, checkMathamatics sign) {
    for (const GateView& g : r.gates)
        if (g.shown && g.kind == kind && (sign == checkMathamatics::None || g.sign == sign))
            return &g;
    return nullptr;
}

// Every part is offered by at most one shown gate, and its mark says so: Plus for a part a plus
// gate offers, Minus for one a minus gate offers, neither for a part no gate offers.
void ExpectMarksMatchOffers(GameLevel& level, const std::string& when) {
    std::map<int, checkMathamatics> offered;
    for (const RowView& r : GateRecord::Rows()) {
        if (r.collected) continue;
        for (const GateView& g : r.gates) {
            if (!g.shown || g.kind != GateType_Child::organ) continue;
            EXPECT_GE(g.part, 0) << when << ": an organ gate without a part is shown";
            EXPECT_FALSE(offered.count(g.part)) << when << ": part " << g.part << " offered twice";
            offered[g.part] = g.sign;
        }
    }
    for (const auto& ref : level.gm().characterView->mainStructure) {
        const Bones& b = *ref;
        const auto it = offered.find(b.boneNumber);
        const PlusMinusManager m = b.plusMinusManager;
        if (it == offered.end()) {
            EXPECT_TRUE(m == PlusMinusManager::None || m == PlusMinusManager::isReadyForMinus)
                << when << ": part " << b.boneNumber << " marked for an offer no gate makes";
        } else {
            EXPECT_EQ(m, it->second == checkMathamatics::plus ? PlusMinusManager::Plus
                                                              : PlusMinusManager::Minus)
                << when << ": part " << b.boneNumber;
        }
        // Only a part on the body can be lost at a gate or wait for one.
        if (m == PlusMinusManager::Minus || m == PlusMinusManager::isReadyForMinus) {
            EXPECT_TRUE(b.shown()) << when << ": part " << b.boneNumber << " is off the body";
        }
    }
}

// ---- level start --------------------------------------------------------------------------------

TEST(GateLayout, FirstRobotOffersConsecutivePartsWithItsThreeSkillRows) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        GameLevel level(seed, Unlocked(10));
        GameManager& gm = level.gm();
        const auto rows = GateRecord::Rows();
        ASSERT_GE(rows.size(), 8u);
        int nextPart = 11;
        int gateRowsSeen = 0;
        for (const RowView& r : rows) {
            if (r.last) {
                EXPECT_EQ(r.layout, GateChecker::isDoubleGateBothSkills);
                EXPECT_TRUE(r.gates[0].shown && r.gates[1].shown);
                EXPECT_EQ(r.gates[0].kind, GateType_Child::skill);
                EXPECT_EQ(r.gates[1].kind, GateType_Child::skill);
                continue;
            }
            ++gateRowsSeen;
            const bool skillSlot = r.slot >= 6 && r.slot % 4 == 2;
            // Which of the skill slots this is: the first two are double skill rows, the third
            // a single skill row, any further one an organ row.
            int skillSlotsBefore = 0;
            for (int s = 6; s < r.slot; s += 4) {
                const auto& go = gm.allGates[static_cast<std::size_t>(s)];
                if (go && go->GetComponent<ChallengeCard>() &&
                    go->GetComponent<ChallengeCard>()->gateType == EnumManager::GateType::None)
                    ++skillSlotsBefore;
            }
            if (skillSlot && skillSlotsBefore < 2) {
                EXPECT_EQ(r.layout, GateChecker::isDoubleGateBothSkills) << "slot " << r.slot;
                EXPECT_TRUE(r.gates[0].shown && r.gates[1].shown);
                EXPECT_GE(r.gates[0].skill, 0);
                EXPECT_GE(r.gates[1].skill, 0);
                EXPECT_NE(r.gates[0].skill, r.gates[1].skill);
            } else if (skillSlot && skillSlotsBefore == 2) {
                EXPECT_NE(ShownGate(r, GateType_Child::skill, checkMathamatics::None), nullptr)
                    << "slot " << r.slot;
            } else {
                EXPECT_EQ(r.layout, GateChecker::isSingleGate);
                EXPECT_NE(r.gates[0].shown, r.gates[1].shown) << "one lane only, slot " << r.slot;
                const GateView* g = ShownGate(r, GateType_Child::organ, checkMathamatics::plus);
                ASSERT_NE(g, nullptr) << "slot " << r.slot;
                EXPECT_EQ(g->part, nextPart++);
            }
        }
        EXPECT_GT(gateRowsSeen, 6);
        ExpectMarksMatchOffers(level, "level start");
        // The record shows the same rows.
        const auto starts = level.Events("level_start");
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0]["rows"], GateRecord::ToJson(rows));
    }
}

TEST(GateLayout, LaterRobotsOpenWithOrganGatesAndSkillsBeforeTheirRobots) {
    int skillGates = 0;
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        GameLevel level(seed, Unlocked(10, 2, 4));
        const GameManager& gm = level.gm();
        for (const RowView& r : GateRecord::Rows()) {
            if (r.last) continue;
            const auto& go = gm.allGates[static_cast<std::size_t>(r.slot)];
            if (r.slot <= 2 && !go->GetComponent<ChallengeCard>()->isBeforeRobot) {
                EXPECT_NE(ShownGate(r, GateType_Child::organ, checkMathamatics::plus), nullptr)
                    << "seed " << seed << " slot " << r.slot;
            }
            for (const GateView& g : r.gates)
                if (g.shown && g.kind == GateType_Child::skill) ++skillGates;
        }
        // Rows marked for a mid-track robot are double skill rows.
        for (const auto& go : gm.allGates) {
            const ChallengeCard* c = go ? go->GetComponent<ChallengeCard>() : nullptr;
            if (c && c->isBeforeRobot) {
                EXPECT_EQ(c->gateChecker, GateChecker::isDoubleGateBothSkills);
            }
        }
    }
    EXPECT_GT(skillGates, 0);
}

// ---- passing gates ------------------------------------------------------------------------------

TEST(GatePassage, PlusGateWinsPaysOnceAndRelaysTheRowsBeyondTheNextTwo) {
    GameLevel level(1, Unlocked(4));
    GameManager& gm = level.gm();
    CharacterView& body = *gm.characterView;
    const RowView first = GateRecord::Rows()[0];
    const GateView* plus = ShownGate(first, GateType_Child::organ, checkMathamatics::plus);
    ASSERT_NE(plus, nullptr);
    ASSERT_EQ(plus->part, 5);
    GamePlayHandler& gate = GateAt(0, plus->lane);

    // The runner's second collider is ignored, the body's counts once for the whole row.
    ChallengeCard& row = *gate.challengeCard;
    ASSERT_TRUE(gm.player->extraCollider) << "the runner's second collider is not wired";
    Pass(level, gate, *gm.player->extraCollider);
    EXPECT_FALSE(row.isCollected);
    Pass(level, gate, Body(level), 2);
    EXPECT_TRUE(row.isCollected);
    EXPECT_EQ(gm.totalCollectedGates, 1);
    EXPECT_EQ(body.GetBone(5).plusMinusManager, PlusMinusManager::isReadyForMinus);
    EXPECT_FALSE(body.GetBone(5).shown());  // on the body when the twin lands
    const auto coins = level.Events("coins");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]["delta"], MyCurrency::IdleCurrencyExtension::GetStringForSave(
                                     CoinManager::instance->organCollectionValue / 2));
    EXPECT_EQ(Constant::Get_MainCoins(), coins[0]["balance"]);
    const auto gates = level.Events("gate");
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_EQ(gates[0]["row"], 0);
    EXPECT_EQ(gates[0]["part"], 5);
    EXPECT_EQ(gates[0]["coins"], coins[0]["delta"]);

    level.Frames(1);
    EXPECT_TRUE(level.Events("layout").empty());  // 0.1 s later
    level.Frames(2);
    ASSERT_EQ(level.Events("layout").size(), 1u);
    level.Frames(4);
    EXPECT_TRUE(body.GetBone(5).shown());
    // Three coin icons left the gate, 0.1 s apart, and are on their way to the balance.
    ASSERT_TRUE(UIManager::Instance && UIManager::Instance->mainCashCollectionEffect);
    EXPECT_EQ(UIManager::Instance->mainCashCollectionEffect->iconsInFlight(), 3);

    // Rows 1 and 2 keep what the runner sees; row 3 is the first re-laid one: the part just won
    // on one lane, the next free part on the other.
    const auto rows = GateRecord::Rows();
    EXPECT_EQ(ShownGate(rows[1], GateType_Child::organ, checkMathamatics::plus)->part, 6);
    EXPECT_EQ(ShownGate(rows[2], GateType_Child::organ, checkMathamatics::plus)->part, 7);
    EXPECT_EQ(rows[3].layout, GateChecker::isDoubleGate);
    EXPECT_EQ(ShownGate(rows[3], GateType_Child::organ, checkMathamatics::minus)->part, 5);
    EXPECT_EQ(ShownGate(rows[3], GateType_Child::organ, checkMathamatics::plus)->part, 8);
    EXPECT_FALSE(rows[0].HasShownGate());  // the passed row lost its gates
    ExpectMarksMatchOffers(level, "after the first plus gate");
}

TEST(GatePassage, MinusGateTakesThePartAtOnceAndTheRelayStillRuns) {
    GameLevel level(1, Unlocked(4));
    GameManager& gm = level.gm();
    CharacterView& body = *gm.characterView;
    GamePlayHandler& first = GateAt(
        0, ShownGate(GateRecord::Rows()[0], GateType_Child::organ, checkMathamatics::plus)->lane);
    Pass(level, first, Body(level));
    level.Frames(10);
    ASSERT_TRUE(body.GetBone(5).shown());
    // Row 3 now offers minus 5 on one lane.
    const RowView row3 = GateRecord::Rows()[3];
    const GateView* minus = ShownGate(row3, GateType_Child::organ, checkMathamatics::minus);
    ASSERT_NE(minus, nullptr);
    ASSERT_EQ(minus->part, 5);
    const std::string balance = Constant::Get_MainCoins();
    GamePlayHandler& gate = GateAt(3, minus->lane);
    engine::Ref<engine::GameObject> gateObject(gate.gameObject());
    Pass(level, gate, Body(level));
    EXPECT_FALSE(body.GetBone(5).shown());
    EXPECT_EQ(body.GetBone(5).plusMinusManager, PlusMinusManager::None);
    EXPECT_EQ(Constant::Get_MainCoins(), balance);
    EXPECT_FALSE(gateObject);  // gone with the frame that passed it
    level.Frames(3);
    EXPECT_EQ(level.Events("layout").size(), 2u);  // the gate is gone, its re-lay is not
    const auto parts = level.Events("part_off");
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(parts.back()["part"], 5);
    ExpectMarksMatchOffers(level, "after the minus gate");
}

TEST(GatePassage, PartKnockedOffWithdrawsTheMinusGateThatOfferedIt) {
    GameLevel level(1, Unlocked(4));
    CharacterView& body = *level.gm().characterView;
    const RowView row0 = GateRecord::Rows()[0];
    Pass(level, GateAt(0, ShownGate(row0, GateType_Child::organ, checkMathamatics::plus)->lane),
         Body(level));
    level.Frames(10);
    const RowView row3 = GateRecord::Rows()[3];
    const GateView* minus = ShownGate(row3, GateType_Child::organ, checkMathamatics::minus);
    ASSERT_NE(minus, nullptr);
    ASSERT_EQ(minus->part, 5);
    const int lane = minus->lane;

    ASSERT_EQ(HitWall(level), 5);
    ASSERT_FALSE(body.GetBone(5).shown());
    // The gate would take a part that is gone: it is withdrawn at once.
    const GateView after = GateRecord::Rows()[3].gates[static_cast<std::size_t>(lane)];
    EXPECT_FALSE(after.shown);
    EXPECT_EQ(after.kind, GateType_Child::None);
    ExpectMarksMatchOffers(level, "after the wall");

    // The lost part is free again: the next re-lay offers it once, as a plus gate.
    const RowView row1 = GateRecord::Rows()[1];
    Pass(level, GateAt(1, ShownGate(row1, GateType_Child::organ, checkMathamatics::plus)->lane),
         Body(level));
    level.Frames(10);
    int offers = 0;
    for (const RowView& r : GateRecord::Rows())
        for (const GateView& g : r.gates)
            if (!r.collected && g.shown && g.part == 5) {
                ++offers;
                EXPECT_EQ(g.sign, checkMathamatics::plus);
            }
    EXPECT_EQ(offers, 1);
    ExpectMarksMatchOffers(level, "after the re-lay");
}

TEST(GatePassage, OffersStayUniqueAndMarkedWhateverLanesAreTaken) {
    // Random runs through the rows: either lane, or none (a single row passed on its free
    // lane), now and then a wall before the row. After every re-lay no part is offered twice
    // and every mark matches an offer; a part on the body is never won again.
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        GameLevel level(seed, Unlocked(seed % 2 ? 4 : 60, seed % 3 == 0 ? 1 : 0, 3));
        engine::RandomStream choice(seed * 977);
        std::set<int> won;
        const auto rows = GateRecord::LevelRows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (choice.Range(0, 4) == 0) {
                won.erase(HitWall(level));
                ExpectMarksMatchOffers(level, "seed " + std::to_string(seed) + " wall before row " +
                                                  std::to_string(i));
            }
            const RowView r = GateRecord::Rows()[i];
            std::vector<int> lanes;
            for (const GateView& g : r.gates)
                if (g.shown) lanes.push_back(g.lane);
            const int pick = choice.Range(0, static_cast<int>(lanes.size()) + 1);
            if (pick < static_cast<int>(lanes.size())) {
                const GateView g = r.gates[lanes[static_cast<std::size_t>(pick)]];
                Pass(level, GateAt(static_cast<int>(i), g.lane), Body(level));
                // Won at most once while on the body; a minus gate may take it off again.
                if (g.sign == checkMathamatics::plus) {
                    EXPECT_TRUE(won.insert(g.part).second) << "part " << g.part << " won twice";
                } else {
                    won.erase(g.part);
                }
            }
            level.Frames(8);
            ExpectMarksMatchOffers(level,
                                   "seed " + std::to_string(seed) + " row " + std::to_string(i));
        }
        int paid = 0;
        for (const auto& g : level.Events("gate"))
            if (g["sign"] == "plus") ++paid;
        EXPECT_EQ(static_cast<int>(level.Events("coins").size()), paid);
    }
}

TEST(GatePassage, SkillGateAddsAUseAndItsIcon) {
    GameLevel level(1, Unlocked(4));
    GameManager& gm = level.gm();
    const auto rows = GateRecord::Rows();
    const RowView& last = rows.back();
    ASSERT_TRUE(last.last);
    ChallengeCard* card = gm.lastGate->GetComponent<ChallengeCard>();
    GamePlayHandler& gate = *card->childrenOfGamePlay[0];
    const int skill = last.gates[0].skill;
    Pass(level, gate, Body(level));
    level.Frames(4);
    EXPECT_EQ(gm.totalCounter, 1);
    EXPECT_EQ(SkillManager::instance->UsesOf(skill), 1);
    const auto icons = gm.skillUpperPanel->GetComponentsInChildren<SkillArrangement>();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->skillId, skill);
    EXPECT_TRUE(level.Events("layout").empty());
    const auto gates = level.Events("gate");
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_EQ(gates[0]["kind"], "skill");
    EXPECT_EQ(gates[0]["skill"], skill);
    EXPECT_EQ(gates[0]["row"], last.index);
}

// ---- skills to offer ----------------------------------------------------------------------------

TEST(GateLayout, SkillRowsWithFewerThanTwoUnlockedSkills) {
    // One unlocked skill: both gates of a double skill row offer it.
    {
        GameLevel level(1, [] {
            Unlocked(4)();
            Constant::Set_Skill(0, 2);
            Constant::Set_Skill(1, 0);
        });
        const RowView last = GateRecord::Rows().back();
        ASSERT_TRUE(last.last);
        EXPECT_EQ(last.gates[0].skill, 0);
        EXPECT_EQ(last.gates[1].skill, 0);
    }
    // None: the skill gates have nothing to offer and do not show.
    {
        GameLevel level(1, [] {
            Unlocked(4)();
            Constant::Set_Skill(0, 0);
        });
        for (const RowView& r : GateRecord::Rows())
            EXPECT_EQ(ShownGate(r, GateType_Child::skill, checkMathamatics::None), nullptr);
    }
}

// ---- looks and motion ---------------------------------------------------------------------------

TEST(GateLayout, FromLevelThreeSingleRowsSway) {
    int swaying = 0, still = 0;
    for (std::uint64_t seed : {1u, 2u}) {
        GameLevel level(seed, Unlocked(4, 0, 3));
        for (const RowView& r : GateRecord::Rows()) {
            if (r.layout != GateChecker::isSingleGate) continue;
            for (const GateView& g : r.gates) {
                if (!g.shown) continue;
                const GamePlayHandler& gate = GateAt(r.index, g.lane);
                engine::Tweens::IsTweening(gate.transform()) ? ++swaying : ++still;
            }
        }
        level.Frames(15);  // half a sway: the swaying gates are near the middle
    }
    EXPECT_GT(swaying, 2);
    EXPECT_GT(still, 2);
}

TEST(GateLayout, JumpPlayRaisesGatesToJumpThrough) {
    GameLevel level(3, Unlocked(4), 2);
    int raised = 0, low = 0;
    const auto rows = GateRecord::Rows();
    for (const RowView& r : rows) {
        for (const GateView& g : r.gates) {
            if (!g.shown) continue;
            EXPECT_EQ(g.kind, GateType_Child::organ);  // no skill gates in the tap variant
            const float y = GateAt(r.index, g.lane).transform().localPosition().y;
            y > 29.0f ? ++raised : ++low;
        }
    }
    // The jump tutorial is still owed: the first row is always raised.
    const GateView* first = ShownGate(rows[0], GateType_Child::organ, checkMathamatics::plus);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(GateAt(0, first->lane).transform().localPosition().y, 29.0f);
    EXPECT_GT(raised, 1);
    EXPECT_GT(low, 1);
}

}  // namespace

namespace {

TEST(GateLayout, TapVariantRecalculationLaysTheSameRowsOutAfresh) {
    GameLevel level(2, Unlocked(4), 1);
    GameManager& gm = level.gm();
    // A human upgrade bought on the start screen: two more parts, the level laid out again.
    Constant::Set_UpgradeOrgan(6);
    gm.RecalculateAll();
    level.Frames(2);
    int nextPart = 7;
    for (const RowView& r : GateRecord::Rows()) {
        const GateView* g = ShownGate(r, GateType_Child::organ, checkMathamatics::plus);
        ASSERT_NE(g, nullptr) << "row " << r.index;
        EXPECT_EQ(g->part, nextPart++);
        // One model per gate: the earlier layout's models went with its offers.
        const ChallengeCard* card =
            GateRecord::LevelRows()[static_cast<std::size_t>(r.index)].get();
        const auto& lane = card->children[static_cast<std::size_t>(g->lane)];
        EXPECT_EQ(lane.boneParent->childCount(), 1) << "row " << r.index;
    }
    ExpectMarksMatchOffers(level, "after the recalculation");
}

}  // namespace
