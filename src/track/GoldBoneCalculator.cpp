/*
 * Adds the level's golden bones to the saved total once, then hands the figures before and after
 * to a freshly cloned progress screen. Hiding the runner's counters comes first and repeats on
 * each enable, while tallied_ guards the rest. GameManager supplies the level's count; without it
 * no counter is hidden and the tally adds 0.
 */
#include "track/GoldBoneCalculator.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/Constant.h"
#include "core/GameTrace.h"
#include "economy/CoinManager.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Graphic.h"
#include "flow/GameManager.h"
#include "runner/PlayerMovemennt.h"
#include "track/GoldenBoneProgressView.h"

void GoldBoneCalculator::OnEnable() {
    GameManager* gm = GameManager::instance;
    if (gm) {
        if (PlayerMovemennt* runner = gm->player.get()) {
            if (auto* coins = runner->mainCoins.get()) coins->SetActive(false);
            if (auto* bones = runner->boneCounter.get()) bones->SetActive(false);
        }
    }
    if (tallied_) return;
    if (totalBonesCounter <= 0) {
        // The percentages have no meaning without a positive goal; the saved total stays.
        engine::Log::Error("GoldBoneCalculator: totalBonesCounter must be positive, not " +
                           std::to_string(totalBonesCounter));
        // tallied_ is still false here, so a later enable with a valid goal can run the tally.
        return;
    }
    // Without its screen the tally still counts: the saved total does not depend on a picture.
    GoldenBoneProgressView* view = nullptr;
    if (engine::Templates::Has(goldBonePanel)) {
        engine::GameObject& clone = engine::Templates::Instantiate(goldBonePanel, &transform());
        view = clone.GetComponent<GoldenBoneProgressView>();
        panel_ = view;
    } else {
        engine::Log::Error("GoldBoneCalculator: no progress screen template named \"" +
                           goldBonePanel + "\"");
    }

    tallied_ = true;
    // With a goal of 100, 95 saved and 10 from the level, now is min(105, 100) = 100 and the
    // golden human is unlocked.
    const int old = std::clamp(Constant::Get_CurrentCollectedGoldenBones(), 0, totalBonesCounter);
    const int level = gm ? std::max(gm->currentCollectedGoldBones, 0) : 0;
    const int now = std::min(old + level, totalBonesCounter);
    Constant::Set_CurrentCollectedGoldenBones(now);
    if (now == totalBonesCounter) Constant::Set_IsGoldenBoneUnlocked(1);
    if (GameTrace::Enabled()) {
        nlohmann::ordered_json f;
        f["level"] = level;
        f["total"] = now;
        f["unlocked"] = Constant::Get_IsGoldenBoneUnlocked() == 1;
        f["reason"] = "tally";
        GameTrace::Write("golden_bone", f);
    }
    if (!view) return;
    if (auto* text = view->mainCoins.get()) {
        const CoinManager* shop = CoinManager::instance;
        text->text = shop ? shop->mainCoins.ToString() : std::string("0");
    }
    const double goal = static_cast<double>(totalBonesCounter);
    // Both percentages are cut to whole numbers: 7 of 40 is 17.5 and becomes 17.
    view->humanGoldenBoneProgress = static_cast<int>(static_cast<double>(now) / goal * 100.0);
    view->initialHumanProgressValue = static_cast<int>(static_cast<double>(old) / goal * 100.0);
    view->totalCollectedGoldenBones = level;
}
