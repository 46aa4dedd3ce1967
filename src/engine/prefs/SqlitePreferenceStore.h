#pragma once
// The preference store kept in an SQLite file: one row per key with its type. Reads are served
// from an in-memory copy; every write goes to that copy and is then committed to the file before
// the call returns (WAL journal, synchronous=FULL). A write that cannot reach the file is logged
// with its key and stays in memory, so play goes on.
//
// At open a damaged file is moved aside (never deleted) and replaced from the backup that every
// clean open refreshes (prefs.sqlite3.bak); without a sound backup the store starts empty.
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
    // Reads DATA_DIR/prefs.sqlite3 without writing to it (no schema, no backup, no repair);
    // a missing file gives an empty store. False with `error` set when the file cannot be read.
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

    // The database file; empty for the in-memory store.
    const std::filesystem::path& FilePath() const { return path_; }
    // True while writes reach a database (for the in-memory store: the in-memory database).
    bool Persistent() const { return db_ != nullptr; }
    // Caps the database at this many pages (never below its current size); a write that would
    // grow it further fails the way a full disk does. False when no database is open.
    bool LimitPages(std::int64_t pages);

  private:
    SqlitePreferenceStore() = default;
    void Write(std::string_view key, const std::variant<int, float, std::string>& value);
    // Closes the database; without a checkpoint when the file at path_ may no longer be ours.
    void CloseDatabase(bool checkpoint);
    bool FileStillOurs() const;

    MemoryPreferenceStore cache_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::filesystem::path path_;
    std::uint64_t fileDevice_ = 0;
    std::uint64_t fileInode_ = 0;
};

}  // namespace engine
