// Runs through a whole level of the real game scene, steered only through the pointer as a
// player would: press on the start screen, hold to run, drag towards the chosen lane of each
// row ahead. The level record (--trace) tells what the gates did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "core/Constant.h"
#include "core/GameTrace.h"
#include "core/IdleCurrencyExtension.h"
#include "core/SceneId.h"
#include "economy/CoinManager.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/World.h"
#include "engine/services/Services.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "runner/PlayerMovemennt.h"
#include "support/TraceEvents.h"
#include "track/ChallengeCard.h"
#include "track/GateRecord.h"

namespace {

using nlohmann::json;

enum class Policy { Plus, Avoid };

struct RunRecord {
    std::vector<json> events;
    bool reachedEnd = false;
    MyCurrency::IdleCurrency startBalance;  // the shop's balance when the run began
    std::vector<json> Of(const std::string& name) const {
        return testing_support::EventsNamed(events, name);
    }
};

// Where the runner should be across the track for the row ahead.
float TargetLateral(const GateRecord::RowView& row, Policy policy) {
    const GateRecord::GateView* take = nullptr;
    const GateRecord::GateView* shown = nullptr;
    for (const GateRecord::GateView& g : row.gates) {
        if (!g.shown) continue;
        shown = &g;
        const bool plus = g.kind == EnumManager::GateType_Child::skill ||
                          (g.kind == EnumManager::GateType_Child::organ &&
                           g.sign == EnumManager::checkMathamatics::plus);
        if (plus && policy == Policy::Plus) take = &g;
    }
    if (take) return take->lateral;
    if (!shown) return 0.0f;
    const bool both = row.gates[0].shown && row.gates[1].shown;
    if (both) return 0.0f;   // no way round: through the middle
    return -shown->lateral;  // the free lane
}

class GateRun {
  public:
    GateRun(int unlocked, std::uint64_t seed) : engine_({.seed = seed}) {
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        Constant::Set_UpgradeOrgan(unlocked);
        Constant::Set_FirstTime(0);
        VantorInit::ChooseVariant(0);
        GameTrace::OpenInMemory();  // a full shared disk must not fail the run's checks
        content::RegisterGameContent();
        engine_.world().LoadScene(SceneId::Game);
    }
    ~GateRun() {
        GameTrace::Close();
        engine::PlayerPrefs::Install(nullptr);
    }

    RunRecord Play(Policy policy, int maxFrames = 3000) {
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        engine::Vec2 pointer{w * 0.5f, h * 0.5f};
        RunRecord rec;
        for (int frame = 0; frame < maxFrames; ++frame) {
            PlayerMovemennt* runner =
                GameManager::instance ? GameManager::instance->player.get() : nullptr;
            if (frame == 40) {
                if (CoinManager::instance) rec.startBalance = CoinManager::instance->mainCoins;
                engine::Input::SetPointer(pointer);
                engine::Input::Press();
            } else if (frame > 40 && runner) {
                if (runner->endPath) {
                    rec.reachedEnd = true;
                    break;
                }
                if (!engine::Input::S().held) {
                    // Lifted last frame at the edge of the screen: press again in the middle.
                    pointer.x = w * 0.5f;
                    engine::Input::SetPointer(pointer);
                    engine::Input::Press();
                } else {
                    pointer.x += Steer(*runner, policy, w);
                    engine::Input::SetPointer(pointer);
                    if (pointer.x < 40.0f || pointer.x > w - 40.0f) engine::Input::Release();
                }
            }
            engine_.RunFrames(1);
        }
        engine::Input::Release();
        engine_.RunFrames(1);
        GameTrace::Close();
        std::istringstream in(GameTrace::Recorded());
        for (std::string line; std::getline(in, line);) rec.events.push_back(json::parse(line));
        return rec;
    }

  private:
    // Where the body should be across the track (the runner's frame) for the nearest thing
    // ahead: a gate row (its chosen lane) or a hazard (the free side of the track).
    static bool Goal(const PlayerMovemennt& runner, Policy policy, const engine::Vec3& me,
                     float& goal) {
        const engine::Transform& root = runner.transform();
        float nearest = 1e9f;
        bool found = false;
        for (const GateRecord::RowView& r : GateRecord::Rows()) {
            if (r.collected || !r.HasShownGate()) continue;
            const engine::Vec3 at = root.InverseTransformPoint(r.position);
            const float ahead = at.z - me.z;
            if (ahead > -1.0f && ahead < nearest) {
                nearest = ahead;
                // The row's lateral axis is the track's right.
                goal = at.x + TargetLateral(r, policy);
                found = true;
            }
        }
        for (const auto& ref : GameManager::instance->allGates) {
            const engine::GameObject* go = ref.get();
            if (!go || go->GetComponent<ChallengeCard>()) continue;
            for (const engine::BoxCollider* box :
                 go->GetComponentsInChildren<engine::BoxCollider>()) {
                if (!box->isTrigger() || !box->inPhysicsWorld()) continue;
                const engine::Transform& t = box->transform();
                const engine::Vec3 half{box->size().x * 0.5f, 0.0f, 0.0f};
                const engine::Vec3 a =
                    root.InverseTransformPoint(t.TransformPoint(box->center() - half));
                const engine::Vec3 b =
                    root.InverseTransformPoint(t.TransformPoint(box->center() + half));
                const float ahead = 0.5f * (a.z + b.z) - me.z;
                if (ahead < -1.0f || ahead >= nearest) continue;
                nearest = ahead;
                // Round whichever end leaves more room, clear of the body's half width.
                const float lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
                goal = (lo + 9.0f > 9.0f - hi) ? lo - 2.6f : hi + 2.6f;
                found = true;
            }
        }
        return found;
    }

    // Pixels to drag this frame towards the goal.
    static float Steer(PlayerMovemennt& runner, Policy policy, float screenWidth) {
        engine::Transform* body = runner.playerMesh.get();
        if (!body) return 0.0f;
        const engine::Vec3 me = runner.transform().InverseTransformPoint(body->position());
        float goal = 0.0f;
        if (!Goal(runner, policy, me, goal)) return 0.0f;
        // 20 units of sideways travel per screen width dragged.
        return std::clamp((goal - me.x) * screenWidth / 20.0f, -30.0f, 30.0f);
    }

    engine::Engine engine_;
};

std::vector<int> PartsWon(const RunRecord& r) {
    std::vector<int> parts;
    for (const json& e : r.Of("part_on"))
        if (e["cause"] == "gate") parts.push_back(e["part"].get<int>());
    return parts;
}

// Every organ gate the record ever shows offers a part.
void ExpectNoEmptyOrganGate(const RunRecord& r) {
    int organGates = 0;
    for (const json& e : r.events) {
        if (e["event"] != "level_start" && e["event"] != "layout") continue;
        for (const json& row : e["rows"]) {
            for (const json& g : row["gates"]) {
                if (g["kind"] != "organ") continue;
                ++organGates;
                EXPECT_FALSE(g["part"].is_null()) << e.dump();
            }
        }
    }
    EXPECT_GT(organGates, 0);
}

TEST(GateRun, TakingEveryPlusGateWinsConsecutivePartsOnce) {
    for (std::uint64_t seed : {1u, 5u}) {
        GateRun run(4, seed);
        const RunRecord r = run.Play(Policy::Plus);
        EXPECT_TRUE(r.reachedEnd);
        const std::vector<int> won = PartsWon(r);
        ASSERT_GE(won.size(), 5u) << "seed " << seed;
        for (std::size_t i = 0; i < won.size(); ++i) EXPECT_EQ(won[i], 5 + static_cast<int>(i));
        EXPECT_FALSE(r.Of("layout").empty());
        // Every plus gate paid once: the coin events match the gates that paid, and the saved
        // balance grew by their sum.
        int paid = 0;
        MyCurrency::IdleCurrency sum = r.startBalance;
        for (const json& g : r.Of("gate"))
            if (g["sign"] == "plus") ++paid;
        for (const json& c : r.Of("coins"))
            sum += MyCurrency::IdleCurrencyExtension::ConvertStringToIdleCurrency(
                c["delta"].get<std::string>(), {});
        EXPECT_EQ(paid, static_cast<int>(won.size()));
        EXPECT_EQ(static_cast<int>(r.Of("coins").size()), paid);
        EXPECT_EQ(Constant::Get_MainCoins(),
                  MyCurrency::IdleCurrencyExtension::GetStringForSave(sum));
        ExpectNoEmptyOrganGate(r);
    }
}

TEST(GateRun, TakingNoGateChangesNothingAndNeverRelays) {
    GateRun run(4, 3);
    const RunRecord r = run.Play(Policy::Avoid);
    EXPECT_TRUE(r.reachedEnd);
    EXPECT_TRUE(PartsWon(r).empty());
    EXPECT_TRUE(r.Of("layout").empty());
    EXPECT_TRUE(r.Of("coins").empty());
    for (const json& g : r.Of("gate")) EXPECT_EQ(g["kind"], "skill") << g.dump();
    // The path's end saves the balance it began with.
    EXPECT_EQ(Constant::Get_MainCoins(),
              MyCurrency::IdleCurrencyExtension::GetStringForSave(r.startBalance));
}

TEST(GateRun, NearlyFullBodyShowsNoEmptyOrganGate) {
    GateRun run(78, 2);
    const RunRecord r = run.Play(Policy::Plus);
    EXPECT_TRUE(r.reachedEnd);
    EXPECT_EQ(PartsWon(r), (std::vector<int>{79, 80}));
    ExpectNoEmptyOrganGate(r);
}

}  // namespace
