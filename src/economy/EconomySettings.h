#pragma once
// The economy's tuning, from the table "economy" (data/economy.json): the shop's start balance,
// prices, growth factors and earning, and the reward meter's zone multipliers. The defaults are
// the built-in values the components start with.
#include <string>
#include <vector>

#include "core/IdleCurrency.h"

struct EconomySettings {
    // ---- the shop (start values while nothing is saved) ----------------------------------------
    MyCurrency::IdleCurrency mainCoins{300};
    MyCurrency::IdleCurrency organCollectionValue{20};
    float organCollectionMultiplyer = 1.3f;
    MyCurrency::IdleCurrency upgradeOrganCollectionValue{120};
    float upgradeOrganCollectionValueMultiplyer = 0.45f;
    MyCurrency::IdleCurrency humanUpgradeCost{250};
    float humanUpgradeMultiplyer = 0.3f;
    MyCurrency::IdleCurrency additionalValue{10000};
    // Number of the last body part.
    int skinId = 80;
    // ---- the reward meter ------------------------------------------------------------------------
    // Multipliers from the outer zones to the middle one (the meter mirrors them).
    std::vector<float> rewardMultiplyers{1.5f, 2.0f, 3.0f};

    // The table "economy". Throws std::runtime_error naming the file and the entry when the text
    // is not JSON, or a value is missing, of the wrong type or outside its range (an amount must
    // be in the saved form, such as "0.5#3", and not negative).
    static EconomySettings Load();
    static EconomySettings FromJson(const std::string& text);
};
