// The saved keys behind Constant, the currency load/save helpers and the preference dump.
#include "core/Constant.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/IdleCurrencyExtension.h"
#include "core/PreferenceDump.h"
#include "engine/base/Log.h"
#include "engine/prefs/Preferences.h"

using engine::PlayerPrefs;
using MyCurrency::IdleCurrency;
using MyCurrency::IdleCurrencyExtension;

namespace {

// Each test starts with an empty in-memory store and an empty log, so the key counts and warning
// counts below include nothing from another test. The store is global, which is why TearDown
// removes it.
class ConstantTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        engine::Log::Clear();
    }
    void TearDown() override { PlayerPrefs::Install(nullptr); }
};

// One row per saved int, so that the same checks can loop over all of them. The key is spelled out
// as a literal in the tables: renaming a saved key would orphan existing saves, and this way the
// tests notice it.
struct IntAccessor {
    const char* key;
    std::function<void(int)> set;
    std::function<int()> get;
    std::function<bool()> has;
};

// Same shape as the int rows, but with float in the signatures, because the store keeps a type
// with each key.
struct FloatAccessor {
    const char* key;
    std::function<void(float)> set;
    std::function<float()> get;
    std::function<bool()> has;
};

// Currency keys: set from an amount, read as the saved text.
struct StringAccessor {
    const char* key;
    std::function<void(const IdleCurrency&)> set;
    std::function<std::string()> get;
    std::function<bool()> has;
};

// Fills a row in field order: key, set, get, has. Pasting X after the three prefixes means a row
// can't mix the setter of one value with the getter of another. An accessor without the underscore
// in its setter and getter, such as SetPowerLevel, has to be written out by hand.
#define ACCESSOR(X, key) \
    { key, Constant::Set_##X, Constant::Get_##X, Constant::HasKey_##X }

// Built on the first call and then shared, so callers may hold the reference. Key and accessor
// names often differ, for instance UpgradeOrgan is saved as "UnlockedOrgan_"; the key is what
// existing saves depend on. A new int accessor needs a row here to be covered by the loops below.
const std::vector<IntAccessor>& IntAccessors() {
    static const std::vector<IntAccessor> list = {
        ACCESSOR(FirstTime, "FirstTime"),
        ACCESSOR(UpgradeOrgan, "UnlockedOrgan_"),
        ACCESSOR(CurrentSkillUpgradeNumber, "currentSkillUpgradeNum"),
        ACCESSOR(DisableEnemyParts, "enableRobotParts"),
        ACCESSOR(CurrentLevel, "currentLevel"),
        ACCESSOR(CurrentPlayerId, "currentPlayerId"),
        ACCESSOR(GetLastObstacleIndex, "GetLastObstacleIndex"),
        ACCESSOR(EnemyRound, "RoundOfEnemies"),
        ACCESSOR(CurrentCollectedGoldenBones, "currentCollectedBones"),
        ACCESSOR(IsGoldenBoneUnlocked, "isGoldenUnlocked"),
        ACCESSOR(FirstFiveUpgrade, "firstFiveUpgrade"),
        ACCESSOR(UnlockedWeaponId, "unlockedWeaponId"),
        ACCESSOR(Tutorial_JumpVariant, "tutorialJumpVariant"),
        {"powerUpgradeLevel", Constant::SetPowerLevel, Constant::GetPowerLevel,
         Constant::HasKey_PowerLevel},
    };
    return list;
}

const std::vector<FloatAccessor>& FloatAccessors() {
    static const std::vector<FloatAccessor> list = {
        ACCESSOR(RobotHealthBar, "robotHealthBar"),
        ACCESSOR(HumanHealthBar, "humanHealthBar"),
        ACCESSOR(RobotHealthBarMax, "robotHealthBarMax"),
        ACCESSOR(HumanHealthBarMax, "humanHealthBarMax"),
    };
    return list;
}

// The last row again has differing names: NewValueForNewUpgrade is saved as
// "nextValueForNewUpdate".
const std::vector<StringAccessor>& StringAccessors() {
    static const std::vector<StringAccessor> list = {
        ACCESSOR(MainCoins, "mainCoins"),
        ACCESSOR(OrganCollectionValue, "organCollectionValue"),
        ACCESSOR(HealthCollectionValue, "healthCollectionValue"),
        ACCESSOR(PowerCollectionValue, "powerCollectionValue"),
        ACCESSOR(UpgradeOrganCollectionValue, "upgradeOrganCollectionValue"),
        ACCESSOR(HumanUpgradeCost, "humanUpgradeCost"),
        ACCESSOR(UpgradePowerCollectionValue, "upgradePowerCollectionValue"),
        ACCESSOR(UpgradeHealthCollectionValue, "upgradeHealthCollectionValue"),
        ACCESSOR(NewValueForNewUpgrade, "nextValueForNewUpdate"),
    };
    return list;
}

#undef ACCESSOR

}  // namespace

// A getter's 0 or empty text alone can't tell a missing key from a stored one, so has() is checked
// beside it. Reading must not create the key either, which the empty store at the end shows.
TEST_F(ConstantTest, MissingKeysReadAsZeroOrEmpty) {
    for (const auto& a : IntAccessors()) {
        EXPECT_FALSE(a.has()) << a.key;
        EXPECT_EQ(a.get(), 0) << a.key;
    }
    for (const auto& a : FloatAccessors()) {
        EXPECT_FALSE(a.has()) << a.key;
        EXPECT_EQ(a.get(), 0.0f) << a.key;
    }
    for (const auto& a : StringAccessors()) {
        EXPECT_FALSE(a.has()) << a.key;
        EXPECT_EQ(a.get(), "") << a.key;
    }
    EXPECT_EQ(Constant::Get_Skill(5), 0);
    EXPECT_EQ(Constant::Get_Gesture(6), 0);
    EXPECT_TRUE(PlayerPrefs::Store().All().empty()) << "reading writes nothing";
}

// Each accessor writes its own key with its own type, and reads back what it wrote.
TEST_F(ConstantTest, EveryAccessorUsesItsKeyAndType) {
    // Never reset between the loops, so each int and currency key gets a number of its own: 11 to
    // 24 for the ints, 25 to 33 for the currencies. Two accessors crossed by mistake would then
    // read the wrong number.
    int n = 10;
    for (const auto& a : IntAccessors()) {
        a.set(++n);
        EXPECT_TRUE(a.has()) << a.key;
        EXPECT_EQ(a.get(), n) << a.key;
        // Goes round the accessor and reads the literal key. The default of -999 is a value no
        // setter wrote, so a wrong key or type can't pass by chance.
        EXPECT_EQ(PlayerPrefs::GetInt(a.key, -999), n) << a.key;
    }
    float f = 0.25f;
    for (const auto& a : FloatAccessors()) {
        // Gives 0.75, 2.25, 6.75 and 20.25, all exact in binary, so plain equality is enough.
        f *= 3.0f;
        a.set(f);
        EXPECT_TRUE(a.has()) << a.key;
        EXPECT_EQ(a.get(), f) << a.key;
        EXPECT_EQ(PlayerPrefs::GetFloat(a.key, -1.0f), f) << a.key;
    }
    for (const auto& a : StringAccessors()) {
        // The increment happens here, and the amount below uses the same n. The saved text is the
        // fraction, a '#' and the exponent: 0.5 with 25 becomes "0.5#25".
        const std::string text = std::string("0.5#") + std::to_string(++n);
        a.set(IdleCurrency(0.5, n));
        EXPECT_TRUE(a.has()) << a.key;
        EXPECT_EQ(a.get(), text) << a.key;
        EXPECT_EQ(PlayerPrefs::GetString(a.key, "?"), text) << a.key;
    }
    // 14 ints, 4 floats and 9 currencies make 27 keys. If two accessors wrote one key, the store
    // would hold fewer.
    const std::size_t expected =
        IntAccessors().size() + FloatAccessors().size() + StringAccessors().size();
    EXPECT_EQ(PlayerPrefs::Store().All().size(), expected) << "two accessors share a key";
}

TEST_F(ConstantTest, IndexedKeys) {
    Constant::Set_Skill(12, 2);
    // The index is appended in decimal to a fixed prefix. Reading the literal key pins that
    // format, which existing saves rely on.
    EXPECT_EQ(PlayerPrefs::GetInt("skill_12", -1), 2);
    EXPECT_EQ(Constant::Get_Skill(12), 2);
    EXPECT_EQ(Constant::Get_Skill(-3), 0);  // any index is accepted
    // Only "skill_0" answers HasKey_Skill.
    Constant::Set_Skill(1, 1);
    EXPECT_FALSE(Constant::HasKey_Skill());
    Constant::Set_Skill(0, 2);
    EXPECT_TRUE(Constant::HasKey_Skill());

    Constant::Set_Gesture(6, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockGesture_6", -1), 1);
    EXPECT_TRUE(Constant::HasKey_Gesture(6));
    // Unlike HasKey_Skill, this one takes the index, so gesture 6 doesn't answer for gesture 0.
    EXPECT_FALSE(Constant::HasKey_Gesture(0));
    EXPECT_EQ(Constant::Get_Gesture(6), 1);
    EXPECT_EQ(Constant::SkillKey(7), "skill_7");
    // A negative index keeps its sign in the key; it is neither clamped nor refused.
    EXPECT_EQ(Constant::GestureKey(-1), "UnlockGesture_-1");
}

TEST_F(ConstantTest, PercentSign) {
    EXPECT_EQ(Constant::GetPerc(), "%");
}

// ---------------------------------------------------------------- currency load and save

// Display text can never reach a currency key: the setters take an amount only.
static_assert(!std::is_invocable_v<decltype(&Constant::Set_MainCoins), const char*>);
// Checked at compile time: an implicit conversion from text to IdleCurrency would make the setter
// callable with a string and stop the build here.
static_assert(!std::is_invocable_v<decltype(&Constant::Set_HumanUpgradeCost), std::string>);

TEST_F(ConstantTest, LoadingACurrencyKey) {
    // An amount is a fraction times a power of ten, so this is 0.25 * 10^2 = 25. It differs from
    // every amount saved below, which makes a fallback to the default recognisable.
    const IdleCurrency shopDefault(0.25, 2);
    // Missing: the default, and nothing written.
    EXPECT_TRUE(
        IdleCurrencyExtension::LoadIdleCurrencyFromPreference(Constant::MAIN_COINS, shopDefault)
            .Equals(shopDefault));
    EXPECT_FALSE(Constant::HasKey_MainCoins());

    Constant::Set_MainCoins(IdleCurrency(0.5, 3));
    EXPECT_EQ(Constant::Get_MainCoins(), "0.5#3");
    const IdleCurrency coins =
        IdleCurrencyExtension::LoadIdleCurrencyFromPreference(Constant::MAIN_COINS, shopDefault);
    // 500 and 0.5 * 10^3 are the same amount, so a plain number and its saved form have to compare
    // equal.
    EXPECT_TRUE(coins == IdleCurrency(500));
    EXPECT_TRUE(coins.Equals(IdleCurrency(0.5, 3)));

    // Text that is no number: the default, a warning, and the text stays for the next save.
    for (const char* broken : {"abc", "1.5K", ""}) {
        // A malformed key is expected to warn again for each of the three texts, although the key
        // is the same, so each gets a new store and a cleared log.
        PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());  // a new session
        engine::Log::Clear();
        // Written straight to the store, because the currency setter accepts no text.
        PlayerPrefs::SetString(Constant::MAIN_COINS, broken);  // written by something else
        EXPECT_TRUE(
            IdleCurrencyExtension::LoadIdleCurrencyFromPreference(Constant::MAIN_COINS, shopDefault)
                .Equals(shopDefault))
            << broken;
        EXPECT_TRUE(engine::Log::Contains("mainCoins", engine::LogLevel::Warning)) << broken;
        // Loading must not replace the text with the default; only a real save may overwrite it.
        EXPECT_EQ(Constant::Get_MainCoins(), broken);
    }
    // A key of another type reads as no text.
    PlayerPrefs::SetInt("otherType", 5);
    EXPECT_TRUE(IdleCurrencyExtension::LoadIdleCurrencyFromPreference("otherType", shopDefault)
                    .Equals(shopDefault));

    // The save replaces the unreadable text left by the loop. 1234 is stored as 0.1234 * 10^4.
    IdleCurrencyExtension::SaveIdleCurrencyFromPreference(Constant::MAIN_COINS, IdleCurrency(1234));
    EXPECT_EQ(Constant::Get_MainCoins(), "0.1234#4");
}

// Saved numbers that parse but would overflow on their next change: the default for the
// session, one warning naming the key however often it is read, the stored value untouched.
TEST_F(ConstantTest, NumbersThatWouldOverflowLaterCountAsTheDefault) {
    const IdleCurrency shopDefault(0.25, 2);
    // Multiplying adds exponents. Squaring the first would need 4294967294, far above the int
    // limit of 2147483647. In the second, 5e300 is 0.5 * 10^301, which brings the exponent to
    // 2147483301: it still fits, but not once doubled. The third sits at the lower end of the
    // range.
    for (const char* text : {"0.5#2147483647", "5e300#2147483000", "0.5#-2147483648"}) {
        SCOPED_TRACE(text);
        PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        engine::Log::Clear();
        PlayerPrefs::SetString(Constant::MAIN_COINS, text);
        // Three loads stand for three levels in one session; together they may log a single
        // warning.
        for (int level = 0; level < 3; ++level) {
            IdleCurrency coins = IdleCurrencyExtension::LoadIdleCurrencyFromPreference(
                Constant::MAIN_COINS, shopDefault);
            EXPECT_TRUE(coins.Equals(shopDefault));
            // The load has to return an amount that can be worked with: 25 + 1000 = 1025, which is
            // then squared. Done on a local copy, this leaves the stored text alone.
            EXPECT_NO_THROW(coins += IdleCurrency(1000));
            EXPECT_NO_THROW(coins *= coins);
        }
        // Counts the log lines that name the key, each match adding 1, since a plain Contains
        // check couldn't tell one warning from three.
        int warnings = 0;
        for (const auto& line : engine::Log::Lines())
            warnings += line.text.find("mainCoins") != std::string::npos;
        EXPECT_EQ(warnings, 1);
        EXPECT_EQ(Constant::Get_MainCoins(), text);
    }
    // The largest usable amounts still work with each other.
    IdleCurrency big;
    // The exponents add up to 2000000000, still below the int limit. 0.9 * 0.9 = 0.81, and
    // doubling that to 1.62 raises the exponent by one at most. The ASSERT is needed because big
    // holds no parsed amount if this fails.
    ASSERT_TRUE(IdleCurrencyExtension::TryParseUsable("0.9#1000000000", big));
    EXPECT_NO_THROW(big = IdleCurrency::Multiply(big, big));
    EXPECT_NO_THROW(big += big);

    // A count at the top of the int range: missing for the session, so the first-run writer
    // puts its default back; one warning; the stored number is still there until then.
    engine::Log::Clear();
    // Written past the Constant setter, to put a number in the store that counts as out of range.
    PlayerPrefs::SetInt(Constant::UPGRADE_ORGAN, 2147483647);
    for (int level = 0; level < 3; ++level) {
        // Both queries must agree that the key is missing. If has() said true while get() gave 0,
        // code that writes a default only for missing keys would leave the 0 standing.
        EXPECT_FALSE(Constant::HasKey_UpgradeOrgan());
        EXPECT_EQ(Constant::Get_UpgradeOrgan(), 0);
    }
    // The quotes are part of the search text, so only a message naming exactly this key matches.
    // The next check allows no other line in the log, which was cleared before the loop.
    EXPECT_TRUE(engine::Log::Contains("\"UnlockedOrgan_\"", engine::LogLevel::Warning));
    EXPECT_EQ(engine::Log::Lines().size(), 1u);
    // The raw store still holds the number: it is hidden by the accessors, not erased.
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::UPGRADE_ORGAN, 0), 2147483647);
    // Adds 4 to the 0 that is read, not to the stored 2147483647, where the sum would overflow.
    // After this write the key counts as present again.
    Constant::Set_UpgradeOrgan(Constant::Get_UpgradeOrgan() + 4);
    EXPECT_EQ(Constant::Get_UpgradeOrgan(), 4);
    // Counts in range and keys that are no counts are left alone.
    Constant::Set_CurrentLevel(Constant::kMaxCount);
    // The limit itself is still a valid count.
    EXPECT_EQ(Constant::Get_CurrentLevel(), Constant::kMaxCount);
    // The same number that hid the count above is returned unchanged here, because the range check
    // doesn't apply to this key.
    Constant::Set_FirstTime(2147483647);
    EXPECT_EQ(Constant::Get_FirstTime(), 2147483647);
}

TEST_F(ConstantTest, SaveOperationsWriteTheirLiveSource) {
    // Ties a source to the function that saves it, the key it must write, and the function name
    // that its error message must contain.
    struct Op {
        CurrencySource source;
        void (*save)();
        const char* key;
        const char* name;
    };
    const std::vector<Op> ops = {
        {CurrencySource::MainCoins, Constant::SaveMainCoins, "mainCoins", "SaveMainCoins"},
        {CurrencySource::OrganCollectionValue, Constant::SaveOrganCollectionValue,
         "organCollectionValue", "SaveOrganCollectionValue"},
        {CurrencySource::UpgradeOrganCollectionValue, Constant::SaveUpgradeOrganCollectionValue,
         "upgradeOrganCollectionValue", "SaveUpgradeOrganCollectionValue"},
        {CurrencySource::HumanUpgradeCost, Constant::SaveHumanUpgradeCost, "humanUpgradeCost",
         "SaveHumanUpgradeCost"},
        {CurrencySource::HealthCollectionValue, Constant::SaveHealthCollectionValue,
         "healthCollectionValue", "SaveHealthCollectionValue"},
        {CurrencySource::PowerCollectionValue, Constant::SavePowerCollectionValue,
         "powerCollectionValue", "SavePowerCollectionValue"},
        {CurrencySource::UpgradeHealthCollectionValue, Constant::SaveUpgradeHealthCollectionValue,
         "upgradeHealthCollectionValue", "SaveUpgradeHealthCollectionValue"},
        {CurrencySource::UpgradePowerCollectionValue, Constant::SaveUpgradePowerCollectionValue,
         "upgradePowerCollectionValue", "SaveUpgradePowerCollectionValue"},
        {CurrencySource::NextValueForNewUpdate, Constant::SaveNewValueForNewUpgrade,
         "nextValueForNewUpdate", "SaveNewValueForNewUpgrade"},
    };
    // Count is the enum's end marker, so adding a source without a row here fails before the loop
    // runs.
    ASSERT_EQ(ops.size(), static_cast<std::size_t>(CurrencySource::Count));
    int n = 0;
    for (const Op& op : ops) {
        EXPECT_EQ(Constant::SaveKey(op.source), op.key);
        // No controller yet: an error naming the key, nothing written.
        engine::Log::Clear();
        // With no source registered, saving must only log. The log was cleared just before, so the
        // error found below comes from this call.
        op.save();
        EXPECT_FALSE(PlayerPrefs::HasKey(op.key)) << op.name;
        EXPECT_TRUE(
            engine::Log::Contains(std::string("\"") + op.key + "\"", engine::LogLevel::Error))
            << op.name;
        EXPECT_TRUE(engine::Log::Contains(op.name, engine::LogLevel::Error)) << op.name;

        // A live field: the getter is read at save time, not at registration.
        IdleCurrency field(0.5, ++n);
        {
            // The getter captures field by reference, and the inner scope destroys the
            // registration before field goes away.
            const Constant::SourceRegistration reg =
                Constant::RegisterSaveSource(op.source, [&field] { return field; });
            EXPECT_TRUE(Constant::HasSaveSource(op.source));
            // Changed after registering. For the first row n is 1, so the field goes from 0.5#1 to
            // 0.75#3, and only a getter called during the save gives "0.75#3".
            field = IdleCurrency(0.75, n + 2);
            op.save();
            EXPECT_EQ(PlayerPrefs::GetString(op.key, ""), "0.75#" + std::to_string(n + 2))
                << op.name;
        }
        // Gone with its controller.
        EXPECT_FALSE(Constant::HasSaveSource(op.source));
        // Cleared again, so that the error from the first save can't satisfy the next check.
        engine::Log::Clear();
        op.save();
        EXPECT_TRUE(engine::Log::Contains(op.key, engine::LogLevel::Error)) << op.name;
        // A save without a source leaves the last saved amount in place rather than writing zero
        // over it.
        EXPECT_EQ(PlayerPrefs::GetString(op.key, ""), "0.75#" + std::to_string(n + 2));
    }
}

// A later registration for the same source replaces the earlier one. Destroying the earlier object
// afterwards must then clear nothing, or the new scene could no longer save.
TEST_F(ConstantTest, OldRegistrationDoesNotClearANewerOne) {
    IdleCurrency oldCoins(0.1, 2);
    IdleCurrency newCoins(0.9, 9);
    // Held by pointer so that it can be destroyed in the middle of the test, while the newer one
    // is alive.
    auto oldReg = std::make_unique<Constant::SourceRegistration>(
        Constant::RegisterSaveSource(CurrencySource::MainCoins, [&] { return oldCoins; }));
    // The next scene's controller registers before the old one is destroyed.
    Constant::SourceRegistration newReg =
        Constant::RegisterSaveSource(CurrencySource::MainCoins, [&] { return newCoins; });
    oldReg.reset();
    ASSERT_TRUE(Constant::HasSaveSource(CurrencySource::MainCoins));
    Constant::SaveMainCoins();
    // The old getter would have given "0.1#2".
    EXPECT_EQ(Constant::Get_MainCoins(), "0.9#9");

    // Moving the registration keeps it; the moved-from one no longer owns it.
    Constant::SourceRegistration moved = std::move(newReg);
    EXPECT_FALSE(newReg.Active());  // NOLINT(bugprone-use-after-move): checking the moved-from
    EXPECT_TRUE(moved.Active());
    EXPECT_TRUE(Constant::HasSaveSource(CurrencySource::MainCoins));
    // Ends the registration before the object leaves scope, with the same effect on the source as
    // destroying it.
    moved.Reset();
    EXPECT_FALSE(Constant::HasSaveSource(CurrencySource::MainCoins));
}

// A null getter is turned away at registration, with an error and an inactive object, so a later
// save never has an empty function to call.
TEST_F(ConstantTest, RegistrationWithoutGetterIsRefused) {
    const Constant::SourceRegistration reg =
        Constant::RegisterSaveSource(CurrencySource::HumanUpgradeCost, nullptr);
    EXPECT_FALSE(reg.Active());
    EXPECT_FALSE(Constant::HasSaveSource(CurrencySource::HumanUpgradeCost));
    EXPECT_TRUE(engine::Log::Contains("RegisterSaveSource", engine::LogLevel::Error));
}

// ---------------------------------------------------------------- dump

TEST_F(ConstantTest, DumpListsEveryKeySortedWithType) {
    // A local store handed straight to the dump, independent of the installed one.
    engine::MemoryPreferenceStore store;
    store.SetString("mainCoins", "0.5#3");
    store.SetInt("currentLevel", 12);
    store.SetFloat("robotHealthBar", 0.1f);
    store.SetFloat("humanHealthBar", 1e20f);
    store.SetInt("Sound", -1);
    // A raw tab or newline would break the layout of one line per key with three tab-separated
    // fields. Both are escaped, and so is the backslash, which keeps an escaped tab distinct from
    // a backslash followed by t.
    store.SetString("odd\tkey", "line\nbreak\\");
    // Keys come in byte order, not the order they were set: capital 'S' sorts before the
    // lower-case letters. Floats use a short form, so 0.1f prints as 0.1.
    EXPECT_EQ(DumpPreferences(store),
              "Sound\tint\t-1\n"
              "currentLevel\tint\t12\n"
              "humanHealthBar\tfloat\t1e+20\n"
              "mainCoins\tstring\t0.5#3\n"
              "odd\\tkey\tstring\tline\\nbreak\\\\\n"
              "robotHealthBar\tfloat\t0.1\n");
    // An empty store gives empty text, with no heading or trailing newline.
    EXPECT_EQ(DumpPreferences(engine::MemoryPreferenceStore{}), "");
}

TEST_F(ConstantTest, DumpFloatsReadBackExactly) {
    engine::MemoryPreferenceStore store;
    // Covers both zeros, a repeating fraction, the largest float and the smallest positive one.
    // 16777217 is just past the range where floats hold every integer and is already rounded to
    // 16777216 here.
    const std::vector<float> values = {0.0f,   -0.0f,       1.0f / 3.0f, 3.4028235e38f,
                                       1e-45f, 123456.789f, -2.5f,       16777217.0f};
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The dump is sorted by key, and the loop below relies on lines following the index. That
        // holds for k0 to k7; with more than ten values, k10 would sort before k2.
        store.SetFloat("k" + std::to_string(i), values[i]);
    }
    const std::string dump = DumpPreferences(store);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Searches backwards from the end of the line, so it finds the tab in front of the value
        // and not the one before the type. For a line ending in a tab and -2.5, end - tab - 1 is
        // 4, exactly those characters.
        const std::size_t tab = dump.rfind('\t', dump.find('\n', pos));
        const std::size_t end = dump.find('\n', pos);
        const std::string text = dump.substr(tab + 1, end - tab - 1);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), values[i]) << text;
        // The decimal mark must be a point whatever the locale, or the text wouldn't read back
        // elsewhere.
        EXPECT_EQ(text.find(','), std::string::npos);
        // Moves past the newline to the start of the next key.
        pos = end + 1;
    }
}
