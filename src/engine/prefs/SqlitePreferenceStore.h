#pragma once
// The preference store kept in an SQLite file: one row per key with its type. Reads are served
// from an in-memory copy; every write goes to that copy and is then committed to the file before
// the call returns (WAL journal, synchronous=FULL). A write that cannot reach the file is logged
// with its key and stays in memory, so play goes on.
//
// At open a damaged file (SQLite calls it corrupt, or it holds no preference table: another
// application's file, a table that lost a column) is moved aside, never deleted, and replaced
// from the backup (prefs.sqlite3.bak); a missing or 0-byte file is replaced from it too. The
// backup is refreshed by every open that found the file sound and not empty; a restore or an
// empty store never touches it. Without a sound backup the store starts empty; with a sound one
// that cannot be copied into place the session keeps its values in memory and the backup waits
// for the next start. A file that cannot be written is still read (read-only, or a snapshot),
// and its writes are logged as failed. New files appear whole: they are written under a name of
// this process and renamed into place.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/prefs/Preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePreferenceStore final : public PreferenceStore {
  public:
    static constexpr int kSchemaVersion = 1;
    static constexpr std::string_view kFileName = "prefs.sqlite3";
    static constexpr std::string_view kBackupSuffix = ".bak";

    // Opens (or creates) DATA_DIR/prefs.sqlite3, creating the folder if needed. Never fails:
    // when no file can be used the store keeps values in memory and says so in the log.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& dataDir);
    // Reads DATA_DIR/prefs.sqlite3 without writing anything in DATA_DIR (no schema, no backup, no
    // repair, no side files); a missing, 0-byte or never finished store gives an empty store.
    // False with `error` (naming the file) when the file is damaged or cannot be read.
    static bool ReadSnapshot(const std::filesystem::path& dataDir, MemoryPreferenceStore& out,
                             std::string& error);
    // A store on an in-memory database, for tests; nothing reaches a file.
    static std::unique_ptr<SqlitePreferenceStore> OpenInMemory();

    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    int GetInt(std::string_view key, int defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    bool HasKey(std::string_view key) const override;
    std::vector<PrefEntry> All() const override;

    // Writes every entry in one transaction: all of them reach the file or none does (then
    // `error` says why and the values in memory are unchanged too).
    bool SetAll(const std::vector<PrefEntry>& entries, std::string& error);

    // The database file; empty for the in-memory store.
    const std::filesystem::path& FilePath() const { return path_; }
    // True while writes reach a database (for the in-memory store: the in-memory database).
    bool Persistent() const { return db_ != nullptr && !readOnly_; }
    // Caps the database at this many pages (never below its current size); a write that would
    // grow it further fails the way a full disk does. False when no database is open.
    bool LimitPages(std::int64_t pages);

  private:
    SqlitePreferenceStore() = default;
    void Write(std::string_view key, const std::variant<int, float, std::string>& value);
    // False with `error` when no database takes writes now; `what` names what was to be saved.
    bool CanWrite(std::string_view what, std::string& error);
    bool Upsert(std::string_view key, const std::variant<int, float, std::string>& value,
                std::string& error);
    // Closes the database; without a checkpoint when the file at path_ may no longer be ours.
    void CloseDatabase(bool checkpoint);
    bool FileStillOurs() const;

    MemoryPreferenceStore cache_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::filesystem::path path_;
    std::uint64_t fileDevice_ = 0;
    std::uint64_t fileInode_ = 0;
    bool readOnly_ = false;
};

}  // namespace engine
