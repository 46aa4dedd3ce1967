/*
 * Drives SqlitePreferenceStore against real files and checks the outcome from four sides: the
 * store's getters, a raw SQLite connection, the bytes on disk and the log. The fixture gives a
 * test its own folder path and an emptied log. Many tests then seed a store with its backup,
 * damage, lock or remove a file, open the store again and compare with the seeded values. Scopes
 * and reset() close a store before its file is tampered with or reopened, and that order matters,
 * because closing a store also settles SQLite's side files.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "support/ReadOnlyFolder.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::SqlitePreferenceStore;

namespace {

// A file that cannot be opened reads as an empty string rather than as a failure, so a comparison
// with some expected text also tells an absent file from the right one.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content and creates the file if needed, but not its folder. The stream closes
// on return, so the next reader sees the bytes.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The bytes depend only on their index, so two calls with one size agree. They begin 13, 151 (7932
// % 251), which is not the text an SQLite file starts with.
std::string Garbage(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
    return bytes;
}

// The name must be longer than the suffix, so a bare "-wal" does not count. For
// "prefs.sqlite3-wal", 17 characters, the four from offset 13 are compared.
bool IsSideFile(const std::string& name) {
    for (const std::string suffix : {"-wal", "-shm", "-journal"}) {
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return true;
        }
    }
    return false;
}

// Files in `dir` whose name starts with `prefix`; SQLite's side files only when asked for.
std::vector<fs::path> Named(const fs::path& dir, const std::string& prefix,
                            bool sideFiles = false) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        if (name.rfind(prefix, 0) == 0 && (sideFiles || !IsSideFile(name))) {
            found.push_back(e.path());
        }
    }
    // Directory order is unspecified; sorting lets tests index the result. A moved file comes
    // first, then the same name with "-shm", then with "-wal".
    std::sort(found.begin(), found.end());
    return found;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        // A subfolder is recorded only by a marker, so a change inside one would not show in a
        // comparison of two maps.
        files[e.path().filename().string()] = e.is_regular_file() ? ReadFile(e.path()) : "<dir>";
    }
    return files;
}

// A plain connection to look at or tamper with a file behind the store's back.
class RawDb {
  public:
    // Opens for writing and creates a missing file, which the case that plants another
    // application's database depends on.
    explicit RawDb(const fs::path& path) { sqlite3_open(path.c_str(), &db_); }
    ~RawDb() { sqlite3_close(db_); }
    // Runs several statements separated by semicolons. ASSERT_EQ needs a void function and on
    // failure leaves only Exec; the calling test goes on.
    void Exec(const std::string& sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "") << " in " << sql;
    }
    // Rows as "col|col|..." strings.
    std::vector<std::string> Rows(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
        // When the statement does not compile, s stays null: the failure is recorded above, the
        // loop is skipped and the caller gets no rows. Finalizing a null statement does nothing.
        while (s != nullptr && sqlite3_step(s) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const unsigned char* t = sqlite3_column_text(s, c);
                // SQLite converts numbers to text here, so 7 comes out as "7" and 0.25 as "0.25".
                // An SQL NULL arrives as a null pointer and has to be replaced before a string is
                // built from it.
                row += (c ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "NULL");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(s);
        return rows;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Gives a test a fresh folder path without creating the folder, so a test that plants files before
// the first Open must create it itself. Printing is switched off during the test and the former
// level is put back afterwards.
class PrefsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id keeps test programs running side by side apart, and the counter keeps
        // apart the tests within one process.
        dir_ = fs::temp_directory_path() /
               ("marrow-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a folder of the same name may be left from an earlier run.
        fs::remove_all(dir_);
        oldLevel_ = Log::PrintLevel();
        Log::SetPrintLevel(LogLevel::Off);
        Log::Clear();
    }
    void TearDown() override {
        Log::SetPrintLevel(oldLevel_);
        // With an error code, a cleanup that fails does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    [[nodiscard]] fs::path File() const { return dir_ / "prefs.sqlite3"; }
    [[nodiscard]] fs::path Backup() const { return dir_ / "prefs.sqlite3.bak"; }

    // Writes values in one session, then opens once more so that the backup holds them.
    void SeedWithBackup() {
        {
            auto store = SqlitePreferenceStore::Open(dir_);
            store->SetInt("currentLevel", 7);
            store->SetFloat("volume", 0.25f);
            store->SetString("mainCoins", "12.5e3");
        }
        // The returned store is a temporary that closes at the end of this statement, so callers
        // find the files free to tamper with. Messages from seeding are cleared below, so later
        // log checks see only what the test itself causes.
        SqlitePreferenceStore::Open(dir_);
        ASSERT_TRUE(fs::exists(Backup()));
        Log::Clear();
    }
    // The defaults differ from the seeded values, so a missing key fails as well as a wrong one.
    // 0.25 is exact in binary, which allows the plain float comparison.
    static void ExpectSeeded(const SqlitePreferenceStore& store) {
        EXPECT_EQ(store.GetInt("currentLevel", 0), 7);
        EXPECT_EQ(store.GetFloat("volume", 0.0f), 0.25f);
        EXPECT_EQ(store.GetString("mainCoins", ""), "12.5e3");
    }

    fs::path dir_;
    LogLevel oldLevel_ = LogLevel::Warning;
};

TEST_F(PrefsStoreTest, ValuesOfEveryTypeSurviveReopen) {
    // Used as key and as value: spliced into SQL text unescaped, it would end the string literal
    // and run its own statement.
    const std::string hostile = "x'); DROP TABLE prefs; --";
    // The explicit length is needed; built from the literal alone, the string would stop at the
    // NUL and hold just "a".
    const std::string withNul("a\0b", 3);
    {
        auto store = SqlitePreferenceStore::Open(dir_);
        ASSERT_TRUE(store->Persistent());
        EXPECT_EQ(store->FilePath(), File());
        store->SetInt("min", std::numeric_limits<int>::min());
        store->SetInt("max", std::numeric_limits<int>::max());
        store->SetFloat("tenth", 0.1f);
        store->SetFloat("negZero", -0.0f);
        store->SetFloat("inf", std::numeric_limits<float>::infinity());
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store->SetString("empty", "");
        store->SetString("utf8", "Ĳsselmeer \xF0\x9F\x92\x80");
        store->SetString(hostile, hostile);
        store->SetString(withNul, withNul);
        store->SetString("retyped", "text first");
        store->SetInt("retyped", 3);  // a key holds one value of one type
    }
    auto store = SqlitePreferenceStore::Open(dir_);
    EXPECT_EQ(store->GetInt("min", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(store->GetInt("max", 0), std::numeric_limits<int>::max());
    EXPECT_EQ(store->GetFloat("tenth", 0.0f), 0.1f);
    // -0.0f compares equal to 0.0f, so only the sign bit shows that the value survived. The
    // positive default makes a lost key fail. NaN below needs isnan for a similar reason: it is
    // not equal even to itself.
    EXPECT_TRUE(std::signbit(store->GetFloat("negZero", 1.0f)));
    EXPECT_EQ(store->GetFloat("inf", 0.0f), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 0.0f)));
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("utf8", ""), "Ĳsselmeer \xF0\x9F\x92\x80");
    EXPECT_EQ(store->GetString(hostile, ""), hostile);
    EXPECT_EQ(store->GetString(withNul, ""), withNul);
    EXPECT_EQ(store->GetInt("retyped", 0), 3);
    // The later integer replaced the text under this key, so the string getter finds another type
    // and gives its default.
    EXPECT_EQ(store->GetString("retyped", "gone"), "gone");

    const auto all = store->All();
    // Twelve Set calls ran, but "retyped" was written twice, which leaves eleven keys.
    ASSERT_EQ(all.size(), 11u);
    // Strictly less, not less or equal: this shows sorted order and the absence of duplicates at
    // once.
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].key, all[i].key);

    // One row per key with its type, and the schema version on the file.
    RawDb raw(File());
    EXPECT_EQ(raw.Rows("PRAGMA user_version"), std::vector<std::string>{"1"});
    // Checks the type code and SQLite's own storage class together: 0 for an integer, 1 for a
    // float stored as real, 2 for text.
    EXPECT_EQ(raw.Rows("SELECT type, typeof(value) FROM prefs WHERE key IN ('max','tenth','utf8') "
                       "ORDER BY key"),
              (std::vector<std::string>{"0|integer", "1|real", "2|text"}));
    EXPECT_EQ(raw.Rows("SELECT count(*) FROM prefs"), std::vector<std::string>{"11"});
}

TEST_F(PrefsStoreTest, WriteIsCommittedBeforeTheCallReturns) {
    auto store = SqlitePreferenceStore::Open(dir_);
    // Another connection sees only committed changes. Reading through it while the store is still
    // open shows that a value does not wait for the store to close.
    RawDb raw(File());
    EXPECT_EQ(raw.Rows("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    store->SetInt("coins", 5);
    EXPECT_EQ(raw.Rows("SELECT value FROM prefs WHERE key = 'coins'"),
              std::vector<std::string>{"5"});
    store->SetInt("coins", 6);
    EXPECT_EQ(raw.Rows("SELECT value FROM prefs WHERE key = 'coins'"),
              std::vector<std::string>{"6"});
}

TEST_F(PrefsStoreTest, MissingKeysAndOtherTypesGiveTheDefault) {
    auto store = SqlitePreferenceStore::OpenInMemory();
    // An in-memory store counts as persistent although it has no path, so an empty FilePath() is
    // no sign of a failed open.
    ASSERT_TRUE(store->Persistent());
    EXPECT_TRUE(store->FilePath().empty());
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", 4), 4);
    EXPECT_EQ(store->GetFloat("a", 1.5f), 1.5f);
    EXPECT_EQ(store->GetString("a", "d"), "d");
    store->SetInt("i", 1);
    store->SetFloat("f", 2.5f);
    store->SetString("s", "3");
    // Getters do not convert between types: the integer 1 read as a float gives the default -1,
    // not 1.0, and the string "3" is not parsed as a number.
    EXPECT_EQ(store->GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("i", "d"), "d");
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetString("f", "d"), "d");
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_EQ(store->GetFloat("s", -1.0f), -1.0f);
    EXPECT_FALSE(Log::Contains("cannot", LogLevel::Error));
}

TEST_F(PrefsStoreTest, CleanOpenRefreshesOneSelfContainedBackup) {
    SeedWithBackup();
    RawDb raw(Backup());
    EXPECT_EQ(raw.Rows("SELECT key, value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"currentLevel|7", "mainCoins|12.5e3", "volume|0.25"}));
    // Mode "delete" means the backup does not need a write-ahead log beside it: the single file
    // can be copied or restored by itself.
    EXPECT_EQ(raw.Rows("PRAGMA journal_mode"), std::vector<std::string>{"delete"});
    // The prefix would also match a leftover temporary copy such as "prefs.sqlite3.bak.new-" with
    // a number, so finding just the backup shows that none stayed behind.
    EXPECT_EQ(Named(dir_, "prefs.sqlite3.bak"), std::vector<fs::path>{Backup()});
}

// Damage of several kinds: each is moved aside untouched and the backup's values come back.
TEST_F(PrefsStoreTest, DamagedFileIsMovedAsideAndBackupRestored) {
    struct Damage {
        const char* name;
        void (*apply)(const fs::path& file);
    };
    const Damage cases[] = {
        {"garbage bytes", [](const fs::path& f) { WriteFile(f, Garbage(9000)); }},
        {"header only", [](const fs::path& f) { WriteFile(f, ReadFile(f).substr(0, 100)); }},
        {"page overwritten",
         [](const fs::path& f) {
             std::string bytes = ReadFile(f);
             // The first 4096 bytes stay intact, so the file still begins like a database and the
             // damage lies further in. The size check makes sure there is more than one such block
             // to overwrite. A failed assertion here leaves only the lambda.
             ASSERT_GT(bytes.size(), 8192u);
             for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = '\x55';
             WriteFile(f, bytes);
         }},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.name);
        // Starting from nothing keeps the damaged file set aside by the previous case out of this
        // case's count of one.
        fs::remove_all(dir_);
        SeedWithBackup();
        damage.apply(File());
        // Taken before Open, since opening moves the file away and puts the backup's content in
        // its place.
        const std::string damagedBytes = ReadFile(File());

        auto store = SqlitePreferenceStore::Open(dir_);
        ExpectSeeded(*store);
        EXPECT_TRUE(store->Persistent());
        EXPECT_TRUE(Log::Contains(File().string() + " is damaged", LogLevel::Error));
        EXPECT_TRUE(Log::Contains("restored from backup " + Backup().string(), LogLevel::Warning));

        const auto aside = Named(dir_, "prefs.sqlite3.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        // Comparing inside EXPECT_TRUE keeps thousands of binary bytes out of the failure message,
        // which EXPECT_EQ would print.
        EXPECT_TRUE(ReadFile(aside[0]) == damagedBytes) << "the damaged file was changed";
        EXPECT_TRUE(Log::Contains("moved aside to " + aside[0].string(), LogLevel::Error));

        // The restored file is a working store again.
        store->SetInt("currentLevel", 8);
        store.reset();
        EXPECT_EQ(SqlitePreferenceStore::Open(dir_)->GetInt("currentLevel", 0), 8);
    }
}

TEST_F(PrefsStoreTest, DamagedFileWithoutSoundBackupStartsEmpty) {
    // The fixture only chooses the path, and writing a file does not create its folder.
    fs::create_directories(dir_);
    WriteFile(File(), Garbage(5000));
    WriteFile(Backup(), Garbage(3000));  // the backup is no better
    {
        auto store = SqlitePreferenceStore::Open(dir_);
        EXPECT_TRUE(store->All().empty());
        EXPECT_TRUE(Log::Contains(File().string() + " is damaged", LogLevel::Error));
        EXPECT_TRUE(Log::Contains("backup " + Backup().string() + " is unusable", LogLevel::Error));
        EXPECT_TRUE(Log::Contains("starting with an empty preference store", LogLevel::Error));
        store->SetInt("fresh", 1);
    }
    // A second damage in the same second gets its own name; both originals are kept.
    fs::remove(Backup());
    WriteFile(File(), Garbage(6000));
    Log::Clear();
    auto store = SqlitePreferenceStore::Open(dir_);
    EXPECT_FALSE(store->HasKey("fresh"));
    EXPECT_TRUE(Log::Contains("starting with an empty preference store", LogLevel::Error));
    const auto aside = Named(dir_, "prefs.sqlite3.corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    // The sizes are added so that the test need not know which name sorts first: 5000 from the
    // first damage and 6000 from the second. Had one replaced the other, the sum would fall short.
    EXPECT_EQ(ReadFile(aside[0]).size() + ReadFile(aside[1]).size(), 11000u);
}

TEST_F(PrefsStoreTest, SideFilesTravelWithTheDamagedFile) {
    SeedWithBackup();
    WriteFile(File(), Garbage(8192));
    WriteFile(dir_ / "prefs.sqlite3-wal", "wal of the damaged file");
    WriteFile(dir_ / "prefs.sqlite3-shm", "shm of the damaged file");

    auto store = SqlitePreferenceStore::Open(dir_);
    ExpectSeeded(*store);
    const auto aside = Named(dir_, "prefs.sqlite3.corrupt-", true);
    ASSERT_EQ(aside.size(), 3u);
    EXPECT_EQ(aside[1].string(), aside[0].string() + "-shm");  // an index SQLite may rebuild
    EXPECT_EQ(aside[2].string(), aside[0].string() + "-wal");
    EXPECT_TRUE(ReadFile(aside[2]) == "wal of the damaged file");
    // The new file carries none of them over.
    EXPECT_FALSE(ReadFile(dir_ / "prefs.sqlite3-wal") == "wal of the damaged file");
    // When the last connection closes, SQLite folds the log into the database and deletes both
    // side files. The hyphen in the prefix below limits the search to side files of the live store
    // and leaves out the ones moved aside.
    store.reset();
    EXPECT_EQ(Named(dir_, "prefs.sqlite3-", true).size(), 0u);
}

TEST_F(PrefsStoreTest, MissingFileComesBackFromBackupAndStraySideFilesAreSetAside) {
    SeedWithBackup();
    fs::remove(File());
    WriteFile(dir_ / "prefs.sqlite3-wal", "stray wal");

    auto store = SqlitePreferenceStore::Open(dir_);
    ExpectSeeded(*store);
    EXPECT_TRUE(Log::Contains(File().string() + " is missing", LogLevel::Warning));
    // Side files must be asked for, because the name of a log that was set aside may still end in
    // "-wal" and would otherwise be filtered out.
    const auto orphans = Named(dir_, "prefs.sqlite3.orphan-", true);
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(ReadFile(orphans[0]), "stray wal");
}

TEST_F(PrefsStoreTest, FailedWriteIsLoggedWithItsKeyAndKeptInMemory) {
    {
        auto store = SqlitePreferenceStore::Open(dir_);
        store->SetString("mainCoins", "100");
        // A database that may not grow fails exactly like a full disk.
        ASSERT_TRUE(store->LimitPages(1));
        // This value is far too large for the pages the file already has, while the small integer
        // written later can still find room in them.
        store->SetString("mainCoins", std::string(100000, '9'));
        EXPECT_TRUE(Log::Contains("cannot save preference \"mainCoins\"", LogLevel::Error));
        EXPECT_TRUE(Log::Contains("full", LogLevel::Error));
        EXPECT_EQ(store->GetString("mainCoins", ""), std::string(100000, '9'));
        // Small writes that still fit go on working.
        store->SetInt("currentLevel", 2);
        EXPECT_FALSE(Log::Contains("\"currentLevel\"", LogLevel::Error));
    }
    auto store = SqlitePreferenceStore::Open(dir_);
    // The long value lived only in the closed session's memory; on disk the last committed one,
    // "100", is still in place.
    EXPECT_EQ(store->GetString("mainCoins", ""), "100");
    EXPECT_EQ(store->GetInt("currentLevel", 0), 2);
}

TEST_F(PrefsStoreTest, FileRemovedWhileInUseIsLoggedAndPlayGoesOn) {
    SeedWithBackup();
    {
        auto store = SqlitePreferenceStore::Open(dir_);
        // On Unix an open file can be unlinked and still be written to. SQLite could report
        // success for data that is gone at close, so the store has to notice that the name no
        // longer exists.
        fs::remove(File());
        store->SetInt("currentLevel", 9);
        EXPECT_TRUE(Log::Contains(
            "cannot save preference \"currentLevel\": " + File().string() + " was removed",
            LogLevel::Error));
        EXPECT_EQ(store->GetInt("currentLevel", 0), 9);
        EXPECT_FALSE(store->Persistent());
        store->SetInt("Sound", 0);
        EXPECT_TRUE(Log::Contains("cannot save preference \"Sound\"", LogLevel::Error));
        EXPECT_EQ(store->GetInt("Sound", 1), 0);
    }
    EXPECT_FALSE(fs::exists(File()));  // nothing was written to a new file behind our back
    // With the file gone, this start restores the backup: currentLevel is 7 again, not the 9 held
    // only in memory.
    auto store = SqlitePreferenceStore::Open(dir_);
    ExpectSeeded(*store);
}

TEST_F(PrefsStoreTest, UnusableFolderKeepsValuesInMemory) {
    fs::create_directories(dir_);
    WriteFile(dir_ / "not-a-folder", "x");
    // A path that is a regular file cannot become a folder for any user, so unlike a permission
    // this also fails when the tests run as root.
    auto store = SqlitePreferenceStore::Open(dir_ / "not-a-folder");
    EXPECT_FALSE(store->Persistent());
    EXPECT_TRUE(Log::Contains("cannot create preference folder", LogLevel::Error));
    store->SetInt("currentLevel", 3);
    EXPECT_EQ(store->GetInt("currentLevel", 0), 3);
    EXPECT_TRUE(Log::Contains("cannot save preference \"currentLevel\"", LogLevel::Error));
}

TEST_F(PrefsStoreTest, NewerSchemaIsUsedWithoutMigrating) {
    {
        auto store = SqlitePreferenceStore::Open(dir_);
        store->SetInt("kept", 1);
    }
    // The temporary connection closes at the end of the statement, before the store opens the file
    // again.
    RawDb(File()).Exec("PRAGMA user_version = 2");
    {
        auto store = SqlitePreferenceStore::Open(dir_);
        EXPECT_TRUE(Log::Contains("schema version 2", LogLevel::Warning));
        EXPECT_EQ(store->GetInt("kept", 0), 1);
        store->SetInt("added", 2);
    }
    EXPECT_TRUE(Named(dir_, "prefs.sqlite3.corrupt-").empty());
    RawDb raw(File());
    // The version must still be 2 after a session that also wrote a value: an older program
    // neither lowers it nor treats the file as damaged.
    EXPECT_EQ(raw.Rows("PRAGMA user_version"), std::vector<std::string>{"2"});
    EXPECT_EQ(raw.Rows("SELECT value FROM prefs WHERE key = 'added'"),
              std::vector<std::string>{"2"});
}

TEST_F(PrefsStoreTest, UnreadableRowsAreReportedAndSkipped) {
    {
        auto store = SqlitePreferenceStore::Open(dir_);
        store->SetInt("good", 1);
    }
    // Each row is unreadable in its own way: 7 is not one of the type codes 0 to 2, 'one' is text
    // under the integer code, 5000000000 exceeds the int maximum of 2147483647, and the last is a
    // blob under the string code.
    RawDb(File()).Exec(
        "INSERT INTO prefs VALUES('unknownType', 7, 1), ('intAsText', 0, 'one'), "
        "('tooBig', 0, 5000000000), ('stringAsBlob', 2, x'00ff')");
    auto store = SqlitePreferenceStore::Open(dir_);
    EXPECT_EQ(store->All().size(), 1u);
    EXPECT_EQ(store->GetInt("good", 0), 1);
    for (const char* key : {"unknownType", "intAsText", "tooBig", "stringAsBlob"}) {
        EXPECT_FALSE(store->HasKey(key)) << key;
        EXPECT_TRUE(Log::Contains("preference \"" + std::string(key) + "\"", LogLevel::Warning))
            << key;
    }
    // Overwriting such a key from the game repairs it.
    store->SetInt("tooBig", 5);
    store.reset();
    EXPECT_EQ(SqlitePreferenceStore::Open(dir_)->GetInt("tooBig", 0), 5);
}

// The default SQLite file system with one change: when SQLite sleeps waiting for a lock, the
// hook runs once (say, to let the other holder go), so a busy wait is tested without a clock.
class SleepHookVfs {
  public:
    explicit SleepHookVfs(std::function<void()> hook) {
        // SQLite calls xSleep as a plain function, so the hook sits in static members; two of
        // these objects must not be alive at once.
        hook_ = std::move(hook);
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;  // the unix methods keep their own data in pAppData; it stays as it is
        vfs_.zName = "marrow-sleep-hook";
        vfs_.xSleep = &Sleep;
        // The 1 makes this the default, so connections opened from now on use it while those
        // already open keep their own. SQLite holds the address of vfs_, so the object must stay
        // in place and outlive the connections opened through it.
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SleepHookVfs() {
        sqlite3_vfs_unregister(&vfs_);
        hook_ = nullptr;
    }
    static int sleeps;

  private:
    static int Sleep(sqlite3_vfs*, int microseconds) {
        ++sleeps;
        // The hook is emptied before it runs, so a sleep during the hook cannot start it again,
        // and later sleeps only count.
        if (hook_) std::exchange(hook_, nullptr)();
        // Reports the whole time as slept without waiting, so SQLite's busy handling moves on to
        // its next attempt at once.
        return microseconds;
    }
    static std::function<void()> hook_;
    static sqlite3_vfs* base_;
    sqlite3_vfs vfs_{};
};
int SleepHookVfs::sleeps = 0;
std::function<void()> SleepHookVfs::hook_;
sqlite3_vfs* SleepHookVfs::base_ = nullptr;

// A file that holds no preference table is damaged or missing: it is never given our table,
// and the empty store never takes the backup's place.
TEST_F(PrefsStoreTest, EmptyOrForeignFileNeverCostsTheBackup) {
    // keptAside tells whether the planted file must turn up under a "corrupt-" name; a file of 0
    // bytes holds nothing worth keeping.
    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
        bool keptAside;
        const char* logged;
    };
    const Case cases[] = {
        {"0 bytes", [](const fs::path& f) { WriteFile(f, ""); }, false, "is empty"},
        {"1 byte", [](const fs::path& f) { WriteFile(f, "x"); }, true, "no preference table"},
        {"another application's database",
         [](const fs::path& f) {
             // Removing the seeded store first makes RawDb create a new database with no trace of
             // the preference table.
             fs::remove(f);
             RawDb(f).Exec("CREATE TABLE scores(name, points); INSERT INTO scores VALUES('a', 3)");
         },
         true, "no preference table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        SeedWithBackup();
        c.make(File());
        // Both files are read before Open: one to compare with the copy set aside, the other to
        // show that the restoring session left the backup as it was.
        const std::string planted = ReadFile(File());
        const std::string backup = ReadFile(Backup());

        SqlitePreferenceStore::Open(dir_)->SetInt("afterwards", 1);
        EXPECT_TRUE(Log::Contains(c.logged)) << "the log says nothing of what happened";
        EXPECT_TRUE(ReadFile(Backup()) == backup) << "the backup was replaced";
        const auto aside = Named(dir_, "prefs.sqlite3.corrupt-");
        if (c.keptAside) {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_TRUE(ReadFile(aside[0]) == planted) << "the planted file was changed";
        } else {
            EXPECT_TRUE(aside.empty());
        }
        // The next start is clean, has every key and refreshes the backup from them.
        auto store = SqlitePreferenceStore::Open(dir_);
        ExpectSeeded(*store);
        EXPECT_EQ(store->GetInt("afterwards", 0), 1);
        // Three seeded keys plus "afterwards" make four, so the backup was taken from the restored
        // and extended store.
        EXPECT_EQ(RawDb(Backup()).Rows("SELECT count(*) FROM prefs"),
                  std::vector<std::string>{"4"});
    }
}

TEST_F(PrefsStoreTest, EmptyStoreNeverReplacesABackupWithRows) {
    SeedWithBackup();
    // The table remains and only its rows go, so this is a sound store: it opens empty and nothing
    // is restored, yet the backup must keep its rows.
    RawDb(File()).Exec("DELETE FROM prefs");
    const std::string backup = ReadFile(Backup());
    EXPECT_TRUE(SqlitePreferenceStore::Open(dir_)->All().empty());
    EXPECT_TRUE(ReadFile(Backup()) == backup);
}

// A store whose table is gone or lacks a column was damaged, not merely busy: it is moved
// aside and the backup comes back, instead of every run being kept in memory.
TEST_F(PrefsStoreTest, WrongSchemaIsDamage) {
    // The second tampering rebuilds the table under the same name without the type column, so
    // finding a table called prefs is not enough to accept the file.
    const char* tamperings[] = {
        "DROP TABLE prefs",
        "CREATE TABLE p2(key TEXT PRIMARY KEY, value); DROP TABLE prefs; "
        "ALTER TABLE p2 RENAME TO prefs",
    };
    for (const char* sql : tamperings) {
        SCOPED_TRACE(sql);
        fs::remove_all(dir_);
        SeedWithBackup();
        RawDb(File()).Exec(sql);
        auto store = SqlitePreferenceStore::Open(dir_);
        ExpectSeeded(*store);
        EXPECT_TRUE(store->Persistent());
        EXPECT_TRUE(Log::Contains(File().string() + " is damaged", LogLevel::Error));
        EXPECT_EQ(Named(dir_, "prefs.sqlite3.corrupt-").size(), 1u);
    }
}

TEST_F(PrefsStoreTest, BusyTimeoutCoversTheFirstQuery) {
    SeedWithBackup();
    RawDb(File()).Exec("PRAGMA journal_mode=DELETE");  // a writer then locks readers out too
    // Opened before the hook is registered, so this connection keeps the ordinary file system. In
    // the mode set above, its exclusive transaction shuts out readers until it commits.
    RawDb holder(File());
    holder.Exec("BEGIN EXCLUSIVE");
    {
        // The COMMIT runs on this same thread, from within the store's wait, so the store's next
        // attempt finds the lock free. The store is declared after vfs and therefore closes before
        // the file system is unregistered.
        SleepHookVfs vfs([&holder] { holder.Exec("COMMIT"); });
        // The count is static and outlives the objects, so it has to start from zero here.
        SleepHookVfs::sleeps = 0;
        auto store = SqlitePreferenceStore::Open(dir_);
        EXPECT_GT(SleepHookVfs::sleeps, 0) << "the store never waited for the lock";
        EXPECT_TRUE(store->Persistent());
        ExpectSeeded(*store);
        EXPECT_FALSE(Log::Contains("locked"));
    }
    // The read-only snapshot waits as well.
    holder.Exec("PRAGMA journal_mode=DELETE");
    holder.Exec("BEGIN EXCLUSIVE");
    SleepHookVfs vfs([&holder] { holder.Exec("COMMIT"); });
    engine::MemoryPreferenceStore snapshot;
    std::string error;
    EXPECT_TRUE(SqlitePreferenceStore::ReadSnapshot(dir_, snapshot, error)) << error;
    EXPECT_EQ(snapshot.GetInt("currentLevel", 0), 7);
}

// The backup is sound but cannot be copied into place: the session keeps its values in memory,
// says so, and the next start still finds the backup as it was.
TEST_F(PrefsStoreTest, FailedRestoreLeavesTheBackupForTheNextStart) {
    SeedWithBackup();
    WriteFile(File(), Garbage(9000));
    const std::string backup = ReadFile(Backup());
    // A folder where the restore writes its copy makes that copy fail.
    std::vector<fs::path> blockers = {dir_ / "prefs.sqlite3.new",
                                      dir_ / ("prefs.sqlite3.new-" + std::to_string(::getpid()))};
    for (const auto& b : blockers) {
        fs::create_directories(b);
        // A folder with something in it cannot be cleared away by a plain remove, so the restore
        // cannot simply delete the obstacle.
        WriteFile(b / "keep", "x");
    }
    {
        auto store = SqlitePreferenceStore::Open(dir_);
        EXPECT_TRUE(store->All().empty());
        EXPECT_FALSE(Log::Contains("no sound backup"));
        EXPECT_TRUE(
            Log::Contains("cannot restore preferences from " + Backup().string(), LogLevel::Error));
        // A write in the failed session must stay in memory: reaching the backup, it would replace
        // the 7 that the next start has to bring back.
        store->SetInt("currentLevel", 1);
    }
    EXPECT_TRUE(ReadFile(Backup()) == backup);
    for (const auto& b : blockers) fs::remove_all(b);
    Log::Clear();
    {
        auto store = SqlitePreferenceStore::Open(dir_);
        ExpectSeeded(*store);
        EXPECT_TRUE(Log::Contains("restored from backup", LogLevel::Warning));
    }
    EXPECT_TRUE(ReadFile(Backup()) == backup);
}

// After a restore the backup is left alone; the first clean start after it refreshes it again.
TEST_F(PrefsStoreTest, BackupIsRefreshedAgainAfterARestore) {
    SeedWithBackup();
    WriteFile(File(), Garbage(9000));
    const std::string backup = ReadFile(Backup());
    // Opens, restores, writes 8 and closes in one statement. The backup still holds 7 afterwards,
    // and only the next Open copies the 8 into it.
    SqlitePreferenceStore::Open(dir_)->SetInt("currentLevel", 8);
    EXPECT_TRUE(ReadFile(Backup()) == backup);
    SqlitePreferenceStore::Open(dir_);
    EXPECT_EQ(RawDb(Backup()).Rows("SELECT value FROM prefs WHERE key = 'currentLevel'"),
              std::vector<std::string>{"8"});
}

// A folder the game may not write to still shows the saved progress; writes fail, are logged
// and stay in memory, and nothing in the folder changes. Also when the last run was killed and
// part of the progress sits in the write-ahead log.
TEST_F(PrefsStoreTest, ReadOnlyFolderStillShowsTheProgress) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "after a kill" : "after a clean exit");
        fs::remove_all(dir_);
        SeedWithBackup();
        if (killed) {
            auto live = SqlitePreferenceStore::Open(dir_);
            live->SetInt("currentLevel", 9);
            // The files are copied while the store is still open, because a proper close would
            // fold the log into the database and delete it. The copy is what a killed process
            // leaves, and it lies beside dir_, so the loop does not meet it.
            const fs::path copy = dir_.string() + "-killed";
            fs::remove_all(copy);
            fs::create_directories(copy);
            for (const auto& e : fs::directory_iterator(dir_)) {
                fs::copy_file(e.path(), copy / e.path().filename());
            }
            live.reset();
            fs::remove_all(dir_);
            fs::rename(copy, dir_);
            // Without an unfinished log this case would merely repeat the clean one, so the test
            // stops here if the log is empty.
            ASSERT_GT(fs::file_size(dir_ / "prefs.sqlite3-wal"), 0u);
        }
        const auto before = Contents(dir_);
        {
            // The store and snapshot are declared after this guard and are destroyed before it, so
            // closing them is also covered by the comparison with the earlier contents.
            testing_support::ReadOnlyFolder readOnly(dir_);
            auto store = SqlitePreferenceStore::Open(dir_);
            EXPECT_EQ(store->GetInt("currentLevel", 0), killed ? 9 : 7);
            EXPECT_EQ(store->GetString("mainCoins", ""), "12.5e3");
            store->SetInt("currentLevel", 10);
            EXPECT_EQ(store->GetInt("currentLevel", 0), 10);
            EXPECT_TRUE(Log::Contains("cannot save preference \"currentLevel\"", LogLevel::Error));

            engine::MemoryPreferenceStore snapshot;
            std::string error;
            EXPECT_TRUE(SqlitePreferenceStore::ReadSnapshot(dir_, snapshot, error)) << error;
            // The snapshot reads what is on disk, so it gives 9 or 7 and not the 10 that the open
            // store holds only in memory.
            EXPECT_EQ(snapshot.GetInt("currentLevel", 0), killed ? 9 : 7);
        }
        EXPECT_TRUE(Contents(dir_) == before) << "the read-only folder was changed";
    }
}

// The snapshot never writes: no side files appear, and a store that is empty or was never
// finished reads as empty.
TEST_F(PrefsStoreTest, SnapshotLeavesTheFolderAsItWas) {
    // make builds the folder from nothing, and keys is the number of preferences the snapshot must
    // then hold. Zero keys still counts as a successful read.
    struct Case {
        const char* name;
        void (*make)(const fs::path& dir);
        std::size_t keys;
    };
    const Case cases[] = {
        {"clean store",
         [](const fs::path& d) { SqlitePreferenceStore::Open(d)->SetInt("currentLevel", 3); }, 1},
        {"0-byte store",
         [](const fs::path& d) {
             fs::create_directories(d);
             WriteFile(d / "prefs.sqlite3", "");
         },
         0},
        {"store without tables",
         [](const fs::path& d) {
             fs::create_directories(d);
             // Setting the journal mode makes a database without any table, as if a store had been
             // stopped before creating its own.
             RawDb(d / "prefs.sqlite3").Exec("PRAGMA journal_mode=WAL");
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        c.make(dir_);
        const auto before = Contents(dir_);
        engine::MemoryPreferenceStore snapshot;
        std::string error;
        EXPECT_TRUE(SqlitePreferenceStore::ReadSnapshot(dir_, snapshot, error)) << error;
        EXPECT_EQ(snapshot.All().size(), c.keys);
        EXPECT_TRUE(Contents(dir_) == before) << "the snapshot changed the folder";
    }
    // Damage is still an error.
    WriteFile(File(), Garbage(5000));
    engine::MemoryPreferenceStore snapshot;
    std::string error;
    EXPECT_FALSE(SqlitePreferenceStore::ReadSnapshot(dir_, snapshot, error));
    EXPECT_NE(error.find(File().string()), std::string::npos) << error;
}

// Every process writes a new file under a name of its own: the half-written copy of another
// running game is never taken, touched or renamed; copies left by killed processes go.
TEST_F(PrefsStoreTest, TemporaryNamesBelongToOneProcess) {
    SeedWithBackup();
    // Provides a process id that belonged to a real process and is now free. The child must be
    // waited for, since an ended child that has not been collected still occupies its id and would
    // look alive.
    const pid_t dead = ::fork();
    // _exit leaves at once, without running exit handlers or flushing output buffers copied from
    // the test program.
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    const fs::path live = dir_ / "prefs.sqlite3.bak.new-1";  // init never ends
    const fs::path stale = dir_ / ("prefs.sqlite3.bak.new-" + std::to_string(dead));
    WriteFile(live, "half of another game's copy");
    WriteFile(stale, "left by a killed game");
    // The seeded store is sound, so this open refreshes the backup, and that is when temporary
    // copies are written and stale ones cleared.
    auto store = SqlitePreferenceStore::Open(dir_);
    ExpectSeeded(*store);
    EXPECT_EQ(ReadFile(live), "half of another game's copy");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_EQ(RawDb(Backup()).Rows("SELECT count(*) FROM prefs"), std::vector<std::string>{"3"});
    // The copy made under this process's own id must have been renamed into place, leaving nothing
    // under the temporary name.
    EXPECT_TRUE(Named(dir_, "prefs.sqlite3.bak.new-" + std::to_string(::getpid())).empty());
}

}  // namespace
