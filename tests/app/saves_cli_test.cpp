// The saves and inputs of the marrow executable, tried as a hostile user or a script would:
// numbers out of range, files that are no files, two games on one folder, read-only folders,
// and the dump and import of the saved progress.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/prefs/SqlitePreferenceStore.h"
#include "support/MarrowProcess.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing_support::CountOf;
using testing_support::FolderContents;
using testing_support::ReadBytes;
using testing_support::RunMarrow;
using testing_support::WriteBytes;

namespace {

// A hang would stall the whole run; a minute is far more than any case here needs.
const std::string kTimeout = "timeout 20 ";

// Tests usually run as root, whom file modes do not stop; without these capabilities the game
// sees a read-only folder as a player would.
std::string WithoutOverride() {
    return ::geteuid() == 0 ? "setpriv --bounding-set -dac_override,-dac_read_search,-fowner " : "";
}

class SavesCli : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("marrow-saves-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        data = dir / "data";
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    std::string DataDir() const { return " --data-dir " + data.string(); }
    std::string Dump() const { return RunMarrow("--dump-prefs" + DataDir()).out; }
    // A save with every kind of value a dump can hold.
    void SeedAwkwardSave() const {
        auto store = engine::SqlitePreferenceStore::Open(data);
        store->SetInt("currentLevel", 12);
        store->SetInt("min", std::numeric_limits<int>::min());
        store->SetFloat("robotHealthBar", 0.1f);
        store->SetFloat("negZero", -0.0f);
        store->SetFloat("inf", -std::numeric_limits<float>::infinity());
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store->SetFloat("tiny", 1e-45f);
        store->SetString("mainCoins", "0.5#3");
        store->SetString("odd\tkey\\", "line\nbreak\r\\t");
        store->SetString("", "empty key");
        store->SetString("utf8", "\xC4\xB2sselmeer \xF0\x9F\x92\x80");
        store->SetString(std::string("nul\0key", 7), std::string("a\0b", 3));
    }
    fs::path dir;
    fs::path data;
};

TEST_F(SavesCli, NumbersOutOfRangeAndEmptyNamesAreRejected) {
    struct Case {
        std::string args;
        std::string mentions;
    };
    const std::string huge(320, '9');
    for (const Case& c : {
             Case{"--frames 99999999999999999999", "--frames"},
             Case{"--frames " + huge, "--frames"},
             Case{"--frames 1e3", "--frames"},
             Case{"--seed -1", "--seed"},
             Case{"--seed 18446744073709551616", "--seed"},
             Case{"--variant 99999999999", "--variant"},
             Case{"--data-dir ''", "--data-dir"},
             Case{"--import-prefs ''", "--import-prefs"},
             Case{"--screenshot " + (dir / "x.png").string(), "--screenshot"},
         }) {
        const auto r = RunMarrow(
            c.args + " --headless" + (c.args.find("--data-dir") == 0 ? "" : DataDir()), kTimeout);
        EXPECT_EQ(r.code, 2) << c.args << ": " << r.out;
        EXPECT_EQ(CountOf(r.out, "\n"), 1) << c.args << ": " << r.out;
        EXPECT_THAT(r.out, HasSubstr(c.mentions)) << c.args;
        EXPECT_LT(r.out.size(), 160u) << r.out;
    }
    EXPECT_FALSE(fs::exists(data)) << "a rejected command line wrote to the data folder";
    // The ends of the ranges are accepted.
    EXPECT_EQ(RunMarrow("--headless --frames 1 --seed 18446744073709551615" + DataDir()).code, 0);
}

TEST_F(SavesCli, FilesThatAreNoFilesAreRefused) {
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WriteBytes(dir / "huge.json", std::string(5u << 20, ' '));
    WriteBytes(dir / "typed.json", R"({"events": [{"frame": 1, "action": 5}]})");
    for (const fs::path& input :
         {fs::path("/dev/zero"), fifo, dir / "huge.json", dir / "typed.json"}) {
        const auto r =
            RunMarrow("--headless --frames 1 --input " + input.string() + DataDir(), kTimeout);
        EXPECT_EQ(r.code, 2) << input << ": " << r.out;
        EXPECT_EQ(CountOf(r.out, "\n"), 1) << r.out;
        EXPECT_THAT(r.out, HasSubstr(input.string()));
    }
    // The ad key file is optional: refused with a line in the log, and the game plays on.
    fs::create_directories(data);
    for (const bool isFifo : {true, false}) {
        const fs::path key = data / "ad_app_key";
        fs::remove(key);
        if (isFifo) {
            ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0);
        } else {
            WriteBytes(key, std::string(1u << 20, 'a'));
        }
        const auto r = RunMarrow("--headless --frames 1" + DataDir(), kTimeout);
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_THAT(ReadBytes(data / "marrow.log"), HasSubstr(key.string()));
    }
}

// One game per data folder: with the folder's lock held elsewhere the game says why it stops,
// exits 2 and writes nothing at all. Dumping still works.
TEST_F(SavesCli, SecondInstanceStopsAndWritesNothing) {
    ASSERT_EQ(RunMarrow("--headless --frames 300" + DataDir()).code, 0);
    const int fd = ::open((data / "marrow.lock").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0) << "the game keeps no lock file";
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    WriteBytes(dir / "empty.txt", "");
    const auto before = FolderContents(data);
    for (const std::string& args : {std::string("--headless --frames 300"),
                                    "--import-prefs " + (dir / "empty.txt").string()}) {
        const auto r = RunMarrow(args + DataDir());
        EXPECT_EQ(r.code, 2) << args << ": " << r.out;
        EXPECT_EQ(CountOf(r.out, "\n"), 1) << r.out;
        EXPECT_THAT(r.out, HasSubstr("another instance"));
        EXPECT_THAT(r.out, HasSubstr(data.string()));
    }
    EXPECT_EQ(RunMarrow("--dump-prefs" + DataDir()).code, 0);
    EXPECT_TRUE(FolderContents(data) == before) << "a refused instance wrote to the folder";
    ::close(fd);
    EXPECT_EQ(RunMarrow("--headless --frames 1" + DataDir()).code, 0);
}

// Two games started together on one folder, many times: the backup is never empty or damaged,
// and whenever one stops, it says why.
TEST_F(SavesCli, PairedStartsNeverHarmTheBackup) {
    ASSERT_EQ(RunMarrow("--headless --frames 300" + DataDir()).code, 0);
    ASSERT_EQ(RunMarrow("--headless --frames 300" + DataDir()).code, 0);
    // Each start runs into the level and builds it (its saves come with it), and no further:
    // a hundred pairs of whole levels would take minutes in the sanitizer build.
    const std::string cmd =
        std::string(MARROW_EXECUTABLE) + " --headless --frames 40" + DataDir() + " 2>&1";
    int refused = 0;
    for (int pair = 0; pair < 100; ++pair) {
        FILE* a = popen(cmd.c_str(), "r");
        FILE* b = popen(cmd.c_str(), "r");
        ASSERT_TRUE(a && b);
        for (FILE* p : {a, b}) {
            std::string out;
            char buf[512];
            while (std::fgets(buf, sizeof buf, p)) out += buf;
            const int status = pclose(p);
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (code == 2) {
                ++refused;
                EXPECT_THAT(out, HasSubstr("another instance")) << out;
            } else {
                EXPECT_EQ(code, 0) << out;
            }
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2((data / "prefs.sqlite3.bak").c_str(), &db, SQLITE_OPEN_READONLY,
                                  nullptr),
                  SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(
                db, "SELECT (SELECT count(*) FROM prefs), (SELECT * FROM pragma_integrity_check)",
                -1, &s, nullptr),
            SQLITE_OK)
            << "pair " << pair << ": " << sqlite3_errmsg(db);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_GT(sqlite3_column_int(s, 0), 0) << "pair " << pair << ": the backup is empty";
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), "ok");
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    RecordProperty("refused", refused);
}

// The dump reads and never writes: the folder is the same byte for byte afterwards, and a store
// that is empty or was never finished prints nothing.
TEST_F(SavesCli, DumpLeavesTheFolderAsItWas) {
    ASSERT_EQ(RunMarrow("--headless --frames 300" + DataDir()).code, 0);
    ASSERT_EQ(RunMarrow("--headless --frames 300" + DataDir()).code, 0);
    auto before = FolderContents(data);
    auto r = RunMarrow("--dump-prefs" + DataDir());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("FirstTime\tint\t"));
    EXPECT_TRUE(FolderContents(data) == before) << "the dump changed the folder";

    for (const bool blank : {false, true}) {
        fs::remove_all(data);
        fs::create_directories(data);
        if (blank) {
            sqlite3* db = nullptr;
            sqlite3_open((data / "prefs.sqlite3").c_str(), &db);
            sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else {
            WriteBytes(data / "prefs.sqlite3", "");
        }
        before = FolderContents(data);
        r = RunMarrow("--dump-prefs" + DataDir());
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(FolderContents(data) == before) << "the dump changed the folder";
    }
}

// Dump, import into a fresh folder, dump again: the same text. Keys not in the file stay.
TEST_F(SavesCli, ImportIsTheExactInverseOfTheDump) {
    SeedAwkwardSave();
    const std::string dump = Dump();
    ASSERT_THAT(dump, HasSubstr("odd\\tkey\\\\\tstring\tline\\nbreak\\r\\\\t\n"));
    WriteBytes(dir / "save.txt", dump);

    data = dir / "fresh";
    auto r = RunMarrow("--import-prefs " + (dir / "save.txt").string() + DataDir());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Dump(), dump);

    // Into a folder that has progress: the file's keys win, the others stay.
    data = dir / "played";
    {
        auto store = engine::SqlitePreferenceStore::Open(data);
        store->SetInt("currentLevel", 40);
        store->SetInt("Sound", 0);
    }
    WriteBytes(dir / "level.txt", "currentLevel\tint\t3\nmainCoins\tstring\t0.25#6\n");
    EXPECT_EQ(RunMarrow("--import-prefs " + (dir / "level.txt").string() + DataDir()).code, 0);
    EXPECT_EQ(Dump(), "Sound\tint\t0\ncurrentLevel\tint\t3\nmainCoins\tstring\t0.25#6\n");
}

// Any bad line: one line naming the file and the line number, exit 2, nothing written.
TEST_F(SavesCli, ImportWithABadLineWritesNothing) {
    {
        auto store = engine::SqlitePreferenceStore::Open(data);
        store->SetInt("currentLevel", 40);
    }
    struct Case {
        std::string text;
        int line;
    };
    const std::string good = "Sound\tint\t1\n";
    for (const Case& c : {
             Case{good + "currentLevel\tinteger\t3\n", 2},
             Case{good + "currentLevel\tint\t3.5\n", 2},
             Case{good + "currentLevel\tint\t2147483648\n", 2},
             Case{good + "currentLevel\tint\t2000000000\n", 2},  // a count that would overflow
             Case{good + "robotHealthBar\tfloat\tlots\n", 2},
             Case{good + "robotHealthBar\tfloat\t1e50\n", 2},
             Case{good + "Sound\tint\t0\n", 2},  // twice
             Case{good + "mainCoins\tstring\t1.5K\n", 2},
             Case{good + "mainCoins\tstring\t0.5#2147483647\n", 2},
             Case{good + "mainCoins\tint\t500\n", 2},
             Case{good + "name\tstring\tbad \\q escape\n", 2},
             Case{good + "only two\tfields\n", 2},
             Case{good + "\n", 2},
             Case{"Sound\tint\t1\r\n", 1},
         }) {
        WriteBytes(dir / "bad.txt", c.text);
        const auto before = FolderContents(data);
        const auto r = RunMarrow("--import-prefs " + (dir / "bad.txt").string() + DataDir());
        EXPECT_EQ(r.code, 2) << c.text << r.out;
        EXPECT_EQ(CountOf(r.out, "\n"), 1) << r.out;
        EXPECT_THAT(r.out,
                    HasSubstr((dir / "bad.txt").string() + ":" + std::to_string(c.line) + ":"))
            << c.text;
        EXPECT_TRUE(FolderContents(data) == before) << c.text << "was partly written";
    }
    const auto r = RunMarrow("--import-prefs " + (dir / "missing.txt").string() + DataDir());
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.out, HasSubstr("missing.txt"));
    EXPECT_EQ(Dump(), "currentLevel\tint\t40\n");
}

// A data folder the game may not write: it plays with the saved progress, its writes fail in
// the log only, the dump works, and the folder is unchanged.
TEST_F(SavesCli, ReadOnlyFolderShowsTheProgress) {
    SeedAwkwardSave();
    ASSERT_EQ(RunMarrow("--headless --frames 300" + DataDir()).code, 0);
    const std::string dump = Dump();
    const auto before = FolderContents(data);
    // As on a read-only medium: neither the folder nor its files take writes.
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const auto& e : fs::directory_iterator(data)) {
        fs::permissions(e.path(), write, fs::perm_options::remove);
    }
    fs::permissions(data, write, fs::perm_options::remove);
    auto r = RunMarrow("--headless --frames 300 --log-level info" + DataDir(), WithoutOverride());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("changes are kept in memory only"));
    EXPECT_THAT(r.out, ::testing::Not(HasSubstr("0 values")));
    r = RunMarrow("--dump-prefs" + DataDir(), WithoutOverride());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out, dump);
    WriteBytes(dir / "level.txt", "currentLevel\tint\t3\n");
    r = RunMarrow("--import-prefs " + (dir / "level.txt").string() + DataDir(), WithoutOverride());
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_TRUE(FolderContents(data) == before) << "the read-only folder was changed";
}

}  // namespace
