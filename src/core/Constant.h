#pragma once
// Constant: the names of the saved keys and typed accessors around the preference store.
// Every accessor acts on engine::PlayerPrefs at once; a key never written reads as 0, 0.0 or
// the empty string. Currency keys hold the saved text form of IdleCurrencyExtension; their
// setters take an IdleCurrency, so display text ("1.5K") can never be stored in one.
//
// The Save operations copy a live controller's currency field into its key. The controllers
// own those fields, so each one registers a getter for its fields when it is created and the
// registration ends with it (see RegisterSaveSource). A Save with no live source logs an error
// naming the key and writes nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/IdleCurrency.h"

// The controller fields the Save operations copy.
enum class CurrencySource {
    MainCoins,                     // CoinManager.mainCoins
    OrganCollectionValue,          // CoinManager.organCollectionValue
    UpgradeOrganCollectionValue,   // CoinManager.upgradeOrganCollectionValue
    HumanUpgradeCost,              // CoinManager.humanUpgradeCost
    HealthCollectionValue,         // CoinManager_SwipeGesture.healthCollectionValue
    PowerCollectionValue,          // CoinManager_SwipeGesture.powerCollectionValue
    UpgradeHealthCollectionValue,  // CoinManager_SwipeGesture.upgradeHealthCollectionValue
    UpgradePowerCollectionValue,   // CoinManager_SwipeGesture.upgradePowerCollectionValue
    NextValueForNewUpdate,         // SkillManager.nextValueForNewUpdate
    Count
};

class Constant {
  public:
    Constant() = delete;

    // ---- progress keys (int) ----
    static constexpr std::string_view CURRENT_LEVEL = "currentLevel";
    static constexpr std::string_view UPGRADE_ORGAN = "UnlockedOrgan_";
    static constexpr std::string_view FIRST_FIVE_UPGRADE = "firstFiveUpgrade";
    static constexpr std::string_view CURRENT_COLLECTED_GOLDEN_BONES = "currentCollectedBones";
    static constexpr std::string_view IS_GOLDEN_UNLOCKED = "isGoldenUnlocked";
    static constexpr std::string_view UNLOCKED_WEAPON_ID = "unlockedWeaponId";
    static constexpr std::string_view GETLASTOBSTACLEINDEX = "GetLastObstacleIndex";
    static constexpr std::string_view POWER_UPGRADE_LEVEL = "powerUpgradeLevel";

    // ---- currency keys (string, saved text form) ----
    static constexpr std::string_view MAIN_COINS = "mainCoins";
    static constexpr std::string_view ORGAN_COLLECTION_VALUE = "organCollectionValue";
    static constexpr std::string_view UPGRADE_ORGAN_COLLECTION_VALUE =
        "upgradeOrganCollectionValue";
    static constexpr std::string_view HUMAN_UPGRADE_COST = "humanUpgradeCost";
    static constexpr std::string_view HEALTH_COLLECTION_VALUE = "healthCollectionValue";
    static constexpr std::string_view POWER_COLLECTION_VALUE = "powerCollectionValue";
    static constexpr std::string_view UPGRADE_HEALTH_COLLECTION_VALUE =
        "upgradeHealthCollectionValue";
    static constexpr std::string_view UPGRADE_POWER_COLLECTION_VALUE =
        "upgradePowerCollectionValue";
    static constexpr std::string_view NEW_VALUE_FOR_NEW_UPDATE = "nextValueForNewUpdate";

    // ---- skill, fight and gesture keys ----
    static constexpr std::string_view SKILL = "skill_";  // + index, int
    static constexpr std::string_view CURRENT_SKILL_UPGRADE_NUM = "currentSkillUpgradeNum";
    static constexpr std::string_view GESTUER = "UnlockGesture_";          // + animation id, int
    static constexpr std::string_view ROBOT_HEALTHBAR = "robotHealthBar";  // float
    static constexpr std::string_view ROBOT_HEALTHBAR_Max = "robotHealthBarMax";  // float
    static constexpr std::string_view HUMAN_HEALTHBAR = "humanHealthBar";         // float
    static constexpr std::string_view HUMAN_HEALTHBAR_Max = "humanHealthBarMax";  // float
    static constexpr std::string_view DISABLE_ENEMY_PARTS = "enableRobotParts";
    static constexpr std::string_view CURRENT_PLAYER_ID = "currentPlayerId";
    static constexpr std::string_view ENEMY_ROUNDS = "RoundOfEnemies";

    // ---- tutorial and first-run flags (int) ----
    static constexpr std::string_view FIRST_TIME = "FirstTime";
    static constexpr std::string_view TUTORIAL_JUMPVARIANT = "tutorialJumpVariant";

    // No key: appended to percentage numbers.
    static constexpr std::string_view PERCENT_SIGN = "%";
    static std::string GetPerc() { return std::string(PERCENT_SIGN); }

    // ---- plain accessors ----
    static void Set_FirstTime(int value) { SetInt(FIRST_TIME, value); }
    static int Get_FirstTime() { return GetInt(FIRST_TIME); }
    static bool HasKey_FirstTime() { return Has(FIRST_TIME); }

    static void Set_MainCoins(const MyCurrency::IdleCurrency& value) {
        SetCurrency(MAIN_COINS, value);
    }
    static std::string Get_MainCoins() { return GetString(MAIN_COINS); }
    static bool HasKey_MainCoins() { return Has(MAIN_COINS); }

    static void Set_UpgradeOrgan(int value) { SetInt(UPGRADE_ORGAN, value); }
    static int Get_UpgradeOrgan() { return GetInt(UPGRADE_ORGAN); }
    static bool HasKey_UpgradeOrgan() { return Has(UPGRADE_ORGAN); }

    static void Set_OrganCollectionValue(const MyCurrency::IdleCurrency& value) {
        SetCurrency(ORGAN_COLLECTION_VALUE, value);
    }
    static std::string Get_OrganCollectionValue() { return GetString(ORGAN_COLLECTION_VALUE); }
    static bool HasKey_OrganCollectionValue() { return Has(ORGAN_COLLECTION_VALUE); }

    static void Set_HealthCollectionValue(const MyCurrency::IdleCurrency& value) {
        SetCurrency(HEALTH_COLLECTION_VALUE, value);
    }
    static std::string Get_HealthCollectionValue() { return GetString(HEALTH_COLLECTION_VALUE); }
    static bool HasKey_HealthCollectionValue() { return Has(HEALTH_COLLECTION_VALUE); }

    static void Set_PowerCollectionValue(const MyCurrency::IdleCurrency& value) {
        SetCurrency(POWER_COLLECTION_VALUE, value);
    }
    static std::string Get_PowerCollectionValue() { return GetString(POWER_COLLECTION_VALUE); }
    static bool HasKey_PowerCollectionValue() { return Has(POWER_COLLECTION_VALUE); }

    static void Set_UpgradeOrganCollectionValue(const MyCurrency::IdleCurrency& value) {
        SetCurrency(UPGRADE_ORGAN_COLLECTION_VALUE, value);
    }
    static std::string Get_UpgradeOrganCollectionValue() {
        return GetString(UPGRADE_ORGAN_COLLECTION_VALUE);
    }
    static bool HasKey_UpgradeOrganCollectionValue() { return Has(UPGRADE_ORGAN_COLLECTION_VALUE); }

    static void Set_HumanUpgradeCost(const MyCurrency::IdleCurrency& value) {
        SetCurrency(HUMAN_UPGRADE_COST, value);
    }
    static std::string Get_HumanUpgradeCost() { return GetString(HUMAN_UPGRADE_COST); }
    static bool HasKey_HumanUpgradeCost() { return Has(HUMAN_UPGRADE_COST); }

    static void Set_UpgradePowerCollectionValue(const MyCurrency::IdleCurrency& value) {
        SetCurrency(UPGRADE_POWER_COLLECTION_VALUE, value);
    }
    static std::string Get_UpgradePowerCollectionValue() {
        return GetString(UPGRADE_POWER_COLLECTION_VALUE);
    }
    static bool HasKey_UpgradePowerCollectionValue() { return Has(UPGRADE_POWER_COLLECTION_VALUE); }

    static void Set_UpgradeHealthCollectionValue(const MyCurrency::IdleCurrency& value) {
        SetCurrency(UPGRADE_HEALTH_COLLECTION_VALUE, value);
    }
    static std::string Get_UpgradeHealthCollectionValue() {
        return GetString(UPGRADE_HEALTH_COLLECTION_VALUE);
    }
    static bool HasKey_UpgradeHealthCollectionValue() {
        return Has(UPGRADE_HEALTH_COLLECTION_VALUE);
    }

    static void Set_CurrentSkillUpgradeNumber(int value) {
        SetInt(CURRENT_SKILL_UPGRADE_NUM, value);
    }
    static int Get_CurrentSkillUpgradeNumber() { return GetInt(CURRENT_SKILL_UPGRADE_NUM); }
    static bool HasKey_CurrentSkillUpgradeNumber() { return Has(CURRENT_SKILL_UPGRADE_NUM); }

    static void Set_NewValueForNewUpgrade(const MyCurrency::IdleCurrency& value) {
        SetCurrency(NEW_VALUE_FOR_NEW_UPDATE, value);
    }
    static std::string Get_NewValueForNewUpgrade() { return GetString(NEW_VALUE_FOR_NEW_UPDATE); }
    static bool HasKey_NewValueForNewUpgrade() { return Has(NEW_VALUE_FOR_NEW_UPDATE); }

    static void Set_RobotHealthBar(float value) { SetFloat(ROBOT_HEALTHBAR, value); }
    static float Get_RobotHealthBar() { return GetFloat(ROBOT_HEALTHBAR); }
    static bool HasKey_RobotHealthBar() { return Has(ROBOT_HEALTHBAR); }

    static void Set_HumanHealthBar(float value) { SetFloat(HUMAN_HEALTHBAR, value); }
    static float Get_HumanHealthBar() { return GetFloat(HUMAN_HEALTHBAR); }
    static bool HasKey_HumanHealthBar() { return Has(HUMAN_HEALTHBAR); }

    static void Set_RobotHealthBarMax(float value) { SetFloat(ROBOT_HEALTHBAR_Max, value); }
    static float Get_RobotHealthBarMax() { return GetFloat(ROBOT_HEALTHBAR_Max); }
    static bool HasKey_RobotHealthBarMax() { return Has(ROBOT_HEALTHBAR_Max); }

    static void Set_HumanHealthBarMax(float value) { SetFloat(HUMAN_HEALTHBAR_Max, value); }
    static float Get_HumanHealthBarMax() { return GetFloat(HUMAN_HEALTHBAR_Max); }
    static bool HasKey_HumanHealthBarMax() { return Has(HUMAN_HEALTHBAR_Max); }

    static void Set_DisableEnemyParts(int value) { SetInt(DISABLE_ENEMY_PARTS, value); }
    static int Get_DisableEnemyParts() { return GetInt(DISABLE_ENEMY_PARTS); }
    static bool HasKey_DisableEnemyParts() { return Has(DISABLE_ENEMY_PARTS); }

    static void Set_CurrentLevel(int value) { SetInt(CURRENT_LEVEL, value); }
    static int Get_CurrentLevel() { return GetInt(CURRENT_LEVEL); }
    static bool HasKey_CurrentLevel() { return Has(CURRENT_LEVEL); }

    static void Set_CurrentPlayerId(int value) { SetInt(CURRENT_PLAYER_ID, value); }
    static int Get_CurrentPlayerId() { return GetInt(CURRENT_PLAYER_ID); }
    static bool HasKey_CurrentPlayerId() { return Has(CURRENT_PLAYER_ID); }

    static void Set_GetLastObstacleIndex(int value) { SetInt(GETLASTOBSTACLEINDEX, value); }
    static int Get_GetLastObstacleIndex() { return GetInt(GETLASTOBSTACLEINDEX); }
    static bool HasKey_GetLastObstacleIndex() { return Has(GETLASTOBSTACLEINDEX); }

    static void Set_EnemyRound(int value) { SetInt(ENEMY_ROUNDS, value); }
    static int Get_EnemyRound() { return GetInt(ENEMY_ROUNDS); }
    static bool HasKey_EnemyRound() { return Has(ENEMY_ROUNDS); }

    static void Set_CurrentCollectedGoldenBones(int value) {
        SetInt(CURRENT_COLLECTED_GOLDEN_BONES, value);
    }
    static int Get_CurrentCollectedGoldenBones() { return GetInt(CURRENT_COLLECTED_GOLDEN_BONES); }
    static bool HasKey_CurrentCollectedGoldenBones() { return Has(CURRENT_COLLECTED_GOLDEN_BONES); }

    static void Set_IsGoldenBoneUnlocked(int value) { SetInt(IS_GOLDEN_UNLOCKED, value); }
    static int Get_IsGoldenBoneUnlocked() { return GetInt(IS_GOLDEN_UNLOCKED); }
    static bool HasKey_IsGoldenBoneUnlocked() { return Has(IS_GOLDEN_UNLOCKED); }

    static void Set_FirstFiveUpgrade(int value) { SetInt(FIRST_FIVE_UPGRADE, value); }
    static int Get_FirstFiveUpgrade() { return GetInt(FIRST_FIVE_UPGRADE); }
    static bool HasKey_FirstFiveUpgrade() { return Has(FIRST_FIVE_UPGRADE); }

    static void Set_UnlockedWeaponId(int value) { SetInt(UNLOCKED_WEAPON_ID, value); }
    static int Get_UnlockedWeaponId() { return GetInt(UNLOCKED_WEAPON_ID); }
    static bool HasKey_UnlockedWeaponId() { return Has(UNLOCKED_WEAPON_ID); }

    static void Set_Tutorial_JumpVariant(int value) { SetInt(TUTORIAL_JUMPVARIANT, value); }
    static int Get_Tutorial_JumpVariant() { return GetInt(TUTORIAL_JUMPVARIANT); }
    static bool HasKey_Tutorial_JumpVariant() { return Has(TUTORIAL_JUMPVARIANT); }

    // The power level is the one set spelled differently.
    static void SetPowerLevel(int level) { SetInt(POWER_UPGRADE_LEVEL, level); }
    static int GetPowerLevel() { return GetInt(POWER_UPGRADE_LEVEL); }
    static bool HasKey_PowerLevel() { return Has(POWER_UPGRADE_LEVEL); }

    // ---- indexed keys: prefix + index in decimal digits (skill_12) ----
    static std::string SkillKey(int index);
    static std::string GestureKey(int index);
    static void Set_Skill(int i, int amount) { SetInt(SkillKey(i), amount); }
    static int Get_Skill(int num) { return GetInt(SkillKey(num)); }
    // Tests "skill_0" alone: the skill defaults are written together, starting with index 0.
    static bool HasKey_Skill() { return Has(SkillKey(0)); }
    static void Set_Gesture(int i, int amount) { SetInt(GestureKey(i), amount); }
    static int Get_Gesture(int num) { return GetInt(GestureKey(num)); }
    static bool HasKey_Gesture(int i) { return Has(GestureKey(i)); }

    // ---- Save operations ----
    // Each copies one live controller field (CurrencySource) into its key in the saved text
    // form. The first four read CoinManager in both play variants.
    static void SaveMainCoins();
    static void SaveOrganCollectionValue();
    static void SaveUpgradeOrganCollectionValue();
    static void SaveHumanUpgradeCost();
    static void SaveHealthCollectionValue();
    static void SavePowerCollectionValue();
    static void SaveUpgradeHealthCollectionValue();
    static void SaveUpgradePowerCollectionValue();
    static void SaveNewValueForNewUpgrade();

    using CurrencyGetter = std::function<MyCurrency::IdleCurrency()>;

    // Keeps a source registered while it lives; moving it moves the registration. Ending it
    // clears the source only if no newer registration replaced it, so a controller of the next
    // scene that registered before the old one went away keeps its place.
    class SourceRegistration {
      public:
        SourceRegistration() = default;
        SourceRegistration(SourceRegistration&& other) noexcept;
        SourceRegistration& operator=(SourceRegistration&& other) noexcept;
        SourceRegistration(const SourceRegistration&) = delete;
        SourceRegistration& operator=(const SourceRegistration&) = delete;
        ~SourceRegistration() { Reset(); }
        void Reset();
        bool Active() const { return id_ != 0; }

      private:
        friend class Constant;
        SourceRegistration(CurrencySource source, std::uint64_t id) : source_(source), id_(id) {}
        CurrencySource source_ = CurrencySource::MainCoins;
        std::uint64_t id_ = 0;
    };

    // A controller registers a getter for each field it owns when it is created (the getter
    // reads the live field), and keeps the registration as a member so that it ends with it.
    [[nodiscard]] static SourceRegistration RegisterSaveSource(CurrencySource source,
                                                               CurrencyGetter getter);
    static bool HasSaveSource(CurrencySource source);
    // The key a source is saved under.
    static std::string_view SaveKey(CurrencySource source);

    // ---- saved values the game cannot use ----
    // Counters the game raises by one (the level, the unlocked part, indices that move on, the
    // upgrade counters). A saved count above this could overflow on a later change: it counts as
    // missing for the session (HasKey_X false, Get_X 0, reported once), so the key's first-run
    // writer puts its default in place.
    static constexpr int kMaxCount = 1'000'000'000;
    static bool IsUsableInt(std::string_view key, int value);
    // The keys that hold an amount in the saved text form.
    static bool IsCurrencyKey(std::string_view key);

  private:
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key);
    static void SetString(std::string_view key, std::string_view value);
    static void SetCurrency(std::string_view key, const MyCurrency::IdleCurrency& value);
    static std::string GetString(std::string_view key);
    static bool Has(std::string_view key);
    static void SaveFromSource(CurrencySource source, std::string_view operation);
};
