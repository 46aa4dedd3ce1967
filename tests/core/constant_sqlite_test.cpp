// Every kind of saved key written through Constant survives closing and reopening the SQLite
// preference store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/Constant.h"
#include "core/IdleCurrencyExtension.h"
#include "core/PreferenceDump.h"
#include "engine/prefs/Preferences.h"
#include "engine/prefs/SqlitePreferenceStore.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using engine::SqlitePreferenceStore;
using MyCurrency::IdleCurrency;
using MyCurrency::IdleCurrencyExtension;

namespace {

// Gives each test its own directory. The installed store is global, so it is taken down again
// after the test.
class ConstantSqliteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep parallel runs apart; the removal below clears anything
        // left under the same name.
        dir_ = fs::temp_directory_path() /
               ("marrow-constant-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    void TearDown() override {
        // The store goes first, so that its file is closed before the directory is deleted. The
        // error_code overload keeps a failed deletion from throwing here.
        PlayerPrefs::Install(nullptr);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Called again within a test, it reopens the same directory. A failed ASSERT leaves only this
    // helper, not the calling test.
    void Open() {
        auto store = SqlitePreferenceStore::Open(dir_);
        ASSERT_TRUE(store->Persistent());
        PlayerPrefs::Install(std::move(store));
    }
    fs::path dir_;
};

}  // namespace

TEST_F(ConstantSqliteTest, EveryKeyTypeSurvivesAReopen) {
    Open();
    Constant::Set_CurrentLevel(17);
    Constant::Set_DisableEnemyParts(-1);
    Constant::SetPowerLevel(4);
    Constant::Set_Skill(12, 2);
    Constant::Set_Gesture(6, 1);
    // 0.1f has no exact binary form and the next value is the largest float, so rounding on the
    // way to disk would show.
    Constant::Set_RobotHealthBar(0.1f);
    Constant::Set_HumanHealthBarMax(3.4028235e38f);
    IdleCurrencyExtension::SaveIdleCurrencyFromPreference(Constant::MAIN_COINS,
                                                          IdleCurrency(0.123456789012345, 250));
    {
        IdleCurrency skillPrice(0.75, 4);
        // Declared after skillPrice, the registration is destroyed first and its getter never
        // outlives the captured variable.
        const Constant::SourceRegistration reg = Constant::RegisterSaveSource(
            CurrencySource::NextValueForNewUpdate, [&skillPrice] { return skillPrice; });
        Constant::SaveNewValueForNewUpgrade();
    }
    const std::string before = DumpPreferences(PlayerPrefs::Store());
    PlayerPrefs::Install(nullptr);  // closes the file

    Open();
    EXPECT_EQ(Constant::Get_CurrentLevel(), 17);
    EXPECT_EQ(Constant::Get_DisableEnemyParts(), -1);
    EXPECT_EQ(Constant::GetPowerLevel(), 4);
    EXPECT_EQ(Constant::Get_Skill(12), 2);
    EXPECT_TRUE(Constant::HasKey_Gesture(6));
    EXPECT_EQ(Constant::Get_RobotHealthBar(), 0.1f);
    EXPECT_EQ(Constant::Get_HumanHealthBarMax(), 3.4028235e38f);
    EXPECT_EQ(Constant::Get_MainCoins(), "0.123456789012345#250");
    const IdleCurrency coins = IdleCurrencyExtension::LoadIdleCurrencyFromPreference(
        Constant::MAIN_COINS, IdleCurrency::Zero);
    EXPECT_TRUE(coins.Equals(IdleCurrency(0.123456789012345, 250)));
    EXPECT_TRUE(IdleCurrencyExtension::LoadIdleCurrencyFromPreference(
                    Constant::NEW_VALUE_FOR_NEW_UPDATE, IdleCurrency::Zero)
                    .Equals(IdleCurrency(0.75, 4)));
    // Only index 12 was written, while this query looks at index 0.
    EXPECT_FALSE(Constant::HasKey_Skill());
    // Comparing whole dumps also catches keys that were lost, added or changed in type by the
    // reopen.
    EXPECT_EQ(DumpPreferences(PlayerPrefs::Store()), before);
}
