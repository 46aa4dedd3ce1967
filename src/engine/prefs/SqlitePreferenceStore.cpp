#include "engine/prefs/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <type_traits>
#include <utility>

#include "engine/base/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Another program (a backup tool, a second reader) may hold a lock for a moment; a player does not
// wait longer. Set on every connection before its first statement.
constexpr int kBusyTimeoutMs = 1000;

// The type column holds PrefType's value; these numbers are on disk and must not change.
static_assert(static_cast<int>(PrefType::Int) == 0 && static_cast<int>(PrefType::Float) == 1 &&
              static_cast<int>(PrefType::String) == 2);

constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, type, value FROM prefs";
constexpr const char* kColumns[] = {"key", "type", "value"};

// Files SQLite keeps next to a database; they belong to it and travel with it.
constexpr std::string_view kSideSuffixes[] = {"-wal", "-shm", "-journal"};

enum class Health { Sound, Damaged, Unavailable };

struct Outcome {
    Health health = Health::Sound;
    std::string reason;
    [[nodiscard]] bool ok() const { return health == Health::Sound; }
};

// Only a file SQLite calls damaged is moved aside; locks, permissions and I/O errors leave it be.
Outcome Failure(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return {damaged ? Health::Damaged : Health::Unavailable, std::move(text)};
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

std::string WithSuffix(const fs::path& path, std::string_view suffix) {
    return path.string() + std::string(suffix);
}

// A name that cannot be looked at counts as taken, so nothing is ever written over it.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

void SyncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// `name` is a path, or a URI when `flags` has SQLITE_OPEN_URI. `guarded`: closing must not
// checkpoint a WAL into a file that may be damaged.
Outcome OpenConnection(const std::string& name, int flags, bool guarded, Db& out) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    out.reset(raw);  // SQLite hands back a handle even when the open fails
    if (rc != SQLITE_OK) return Failure(raw, rc);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, guarded ? 1 : 0, nullptr);
    return {};
}

// A file: URI of `path` that opens it without locks, journals or side files. Only right when no
// connection is writing it, and it reads nothing that sits in a -wal file.
std::string ImmutableUri(const fs::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : fs::absolute(path).string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '_' || c == '-' ||
                           c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

Outcome Exec(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? Outcome{} : Failure(db, rc);
}

// First column of the first row of a statement without parameters.
Outcome QueryFirst(sqlite3* db, const char* sql, std::string* text, int* number) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Stmt stmt(raw);
    if (rc != SQLITE_OK) return Failure(db, rc);
    rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) return Failure(db, rc == SQLITE_DONE ? SQLITE_ERROR : rc);
    if (text != nullptr) {
        const unsigned char* t = sqlite3_column_text(raw, 0);
        *text = t != nullptr ? reinterpret_cast<const char*>(t) : "";
    }
    if (number != nullptr) *number = sqlite3_column_int(raw, 0);
    return {};
}

// The full check, not quick_check: a damaged index can pass quick_check and still fail every
// later write. The store is small; this costs a few milliseconds at most.
Outcome IntegrityCheck(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &raw, nullptr);
    Stmt stmt(raw);
    if (rc != SQLITE_OK) return Failure(db, rc);
    std::string problems;
    int shown = 0;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(raw, 0);
        const std::string line = t != nullptr ? reinterpret_cast<const char*>(t) : "";
        if (line == "ok") continue;
        if (shown++ < 3) problems += (problems.empty() ? "" : "; ") + line;
    }
    if (rc != SQLITE_DONE) return Failure(db, rc);
    if (shown > 0) return {Health::Damaged, "integrity_check: " + problems};
    return {};
}

// Sound with `blank` false when the prefs table has its columns; sound with `blank` true when
// the database holds no table at all (a file SQLite reads as empty); damaged otherwise: the file
// of another application, or a table that lost a column. Nothing is written.
Outcome CheckSchema(sqlite3* db, bool& blank) {
    int objects = 0;
    Outcome o = QueryFirst(db, "SELECT count(*) FROM sqlite_master", nullptr, &objects);
    if (!o.ok()) return o;
    blank = objects == 0;
    if (blank) return {};
    sqlite3_stmt* raw = nullptr;
    int rc =
        sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs')", -1, &raw, nullptr);
    Stmt stmt(raw);
    if (rc != SQLITE_OK) return Failure(db, rc);
    std::vector<std::string> columns;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(raw, 0);
        columns.emplace_back(t != nullptr ? reinterpret_cast<const char*>(t) : "");
    }
    if (rc != SQLITE_DONE) return Failure(db, rc);
    if (columns.empty()) return {Health::Damaged, "it holds no preference table"};
    for (const char* wanted : kColumns) {
        if (std::find(columns.begin(), columns.end(), wanted) == columns.end()) {
            return {Health::Damaged,
                    std::string("its preference table has no column \"") + wanted + "\""};
        }
    }
    return {};
}

Outcome CreateSchema(sqlite3* db) {
    const std::string sql =
        std::string("BEGIN IMMEDIATE; ") + kCreateSchema +
        "; PRAGMA user_version = " + std::to_string(SqlitePreferenceStore::kSchemaVersion) +
        "; COMMIT";
    Outcome o = Exec(db, sql.c_str());
    if (!o.ok()) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return o;
}

// WAL journal and synchronous=FULL: a commit is on disk, WAL included, when the call returns.
Outcome Configure(sqlite3* db, const fs::path& path, bool onDisk) {
    if (onDisk) {
        std::string mode;
        Outcome o = QueryFirst(db, "PRAGMA journal_mode=WAL", &mode, nullptr);
        if (!o.ok()) return o;
        if (mode != "wal") {
            Log::Warning("preference file " + path.string() + " stays in journal mode " + mode +
                         " (WAL not available)");
        }
        o = Exec(db, "PRAGMA synchronous=FULL");
        if (!o.ok()) return o;
    }
    int version = 0;
    Outcome o = QueryFirst(db, "PRAGMA user_version", nullptr, &version);
    if (!o.ok()) return o;
    if (version == 0) {
        // A table of a build from before the version number: it only gains the number.
        o = CreateSchema(db);
        if (!o.ok()) return o;
    } else if (version != SqlitePreferenceStore::kSchemaVersion) {
        // A newer build wrote this file. Its data stays where that build expects it, so it is
        // used as it stands (the prefs table only ever gains columns) and never migrated.
        Log::Warning("preference file " + path.string() + " has schema version " +
                     std::to_string(version) + ", this build knows " +
                     std::to_string(SqlitePreferenceStore::kSchemaVersion) +
                     "; using it without migrating");
    }
    return {};
}

// Reads every row into `values`; rows this build cannot read are reported and left alone.
Outcome LoadRows(sqlite3* db, const std::string& where, MemoryPreferenceStore& values) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &raw, nullptr);
    Stmt stmt(raw);
    if (rc != SQLITE_OK) return Failure(db, rc);
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (sqlite3_column_type(raw, 0) != SQLITE_TEXT) {
            Log::Warning("preference file " + where + " has a row without a text key; ignored");
            continue;
        }
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        const std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(raw, 0)));
        const sqlite3_int64 type = sqlite3_column_int64(raw, 1);
        const int storage = sqlite3_column_type(raw, 2);
        bool read = false;
        if (type == static_cast<int>(PrefType::Int) && storage == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(raw, 2);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                values.SetInt(key, static_cast<int>(v));
                read = true;
            }
        } else if (type == static_cast<int>(PrefType::Float)) {
            // SQLite stores a NaN as NULL.
            if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
                values.SetFloat(key, static_cast<float>(sqlite3_column_double(raw, 2)));
                read = true;
            } else if (storage == SQLITE_NULL) {
                values.SetFloat(key, std::numeric_limits<float>::quiet_NaN());
                read = true;
            }
        } else if (type == static_cast<int>(PrefType::String) && storage == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 2));
            values.SetString(
                key,
                std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(raw, 2))));
            read = true;
        }
        if (!read) {
            Log::Warning("preference \"" + key + "\" in " + where +
                         " has a type or value this build cannot read; ignored");
        }
    }
    if (rc != SQLITE_DONE) return Failure(db, rc);
    return {};
}

struct Opened {
    Db db;
    Stmt upsert;
    MemoryPreferenceStore values;
    bool readOnly = false;
};

enum class Use {
    Write,     // configured for writing (WAL, synchronous=FULL)
    Read,      // used as it is
    InMemory,  // a new in-memory database that gets the schema
};

// Opens a database and proves it sound before anything is written to it: integrity_check, the
// preference table in place, rows read.
Outcome UseDatabase(const fs::path& path, int flags, Use use, Opened& out) {
    out = Opened{};
    Outcome o = OpenConnection(path.string(), flags, /*guarded=*/true, out.db);
    if (o.ok()) o = IntegrityCheck(out.db.get());
    bool blank = false;
    if (o.ok()) o = CheckSchema(out.db.get(), blank);
    if (o.ok() && blank) {
        o = use == Use::InMemory ? CreateSchema(out.db.get())
                                 : Outcome{Health::Damaged, "it holds no preference table"};
    }
    if (o.ok() && use != Use::Read) o = Configure(out.db.get(), path, use == Use::Write);
    if (o.ok()) {
        sqlite3_stmt* raw = nullptr;
        const int rc =
            sqlite3_prepare_v3(out.db.get(), kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        out.upsert.reset(raw);
        // On a sound file whose table has our columns this only fails on a schema it cannot use.
        if (rc != SQLITE_OK) {
            o = Failure(out.db.get(), rc);
            if ((rc & 0xff) == SQLITE_ERROR) o.health = Health::Damaged;
        }
    }
    if (o.ok()) o = LoadRows(out.db.get(), path.string(), out.values);
    if (o.ok()) {
        out.readOnly = sqlite3_db_readonly(out.db.get(), "main") == 1;
        sqlite3_db_config(out.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    } else {
        out = Opened{};
    }
    return o;
}

bool IsEmptyFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rows of a database opened only to be read; one without any table reads as empty.
Outcome ReadRows(sqlite3* db, const fs::path& path, MemoryPreferenceStore& out) {
    Outcome o = IntegrityCheck(db);
    bool blank = false;
    if (o.ok()) o = CheckSchema(db, blank);
    if (o.ok() && !blank) o = LoadRows(db, path.string(), out);
    return o;
}

// Reads a store without writing anything beside it. With no WAL in use the file is read as it
// stands; otherwise the file and its WAL are copied to a private folder and read there, where
// SQLite may replay the WAL. The copy is taken again while the file changed under it.
Outcome ReadWithoutWriting(const fs::path& path, MemoryPreferenceStore& out) {
    std::error_code ec;
    const fs::path wal = WithSuffix(path, "-wal");
    const bool walInUse = (Exists(wal) && !IsEmptyFile(wal)) || Exists(WithSuffix(path, "-shm"));
    if (!walInUse) {
        Db db;
        Outcome o = OpenConnection(ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                   /*guarded=*/true, db);
        if (o.ok()) o = ReadRows(db.get(), path, out);
        return o;
    }
    std::string pattern = (fs::temp_directory_path(ec) / "marrow-prefs-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        return {Health::Unavailable, "no private folder to read a copy in"};
    }
    const fs::path copyDir = pattern;
    const fs::path copy = copyDir / SqlitePreferenceStore::kFileName;
    Outcome o{Health::Unavailable, "the file kept changing while it was copied"};
    for (int attempt = 0; attempt < 5 && !o.ok(); ++attempt) {
        fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec);
        if (!ec && Exists(wal)) {
            fs::copy_file(wal, WithSuffix(copy, "-wal"), fs::copy_options::overwrite_existing, ec);
        }
        if (ec) {
            o = {Health::Unavailable, ec.message()};
            break;
        }
        if (ReadAll(path) == ReadAll(copy)) o = {};
    }
    if (o.ok()) {
        Db db;
        o = OpenConnection(copy.string(), SQLITE_OPEN_READWRITE, /*guarded=*/false, db);
        if (o.ok()) o = ReadRows(db.get(), path, out);
    }
    fs::remove_all(copyDir, ec);
    return o;
}

// Temporary files of our own making; a leftover from an interrupted run is safe to drop.
void RemoveTemporary(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    for (std::string_view suffix : kSideSuffixes) fs::remove(WithSuffix(path, suffix), ec);
}

constexpr std::string_view kTempTag = ".new-";

// The name this process writes a new `target` under before renaming it into place; no other
// process ever writes under it.
fs::path TempName(const fs::path& target) {
    return WithSuffix(target, std::string(kTempTag) + std::to_string(::getpid()));
}

// Temporary files left by processes that were killed while writing one.
void RemoveStaleTemporaries(const fs::path& dir) {
    const std::string stem(SqlitePreferenceStore::kFileName);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::size_t tag = name.find(kTempTag);
        if (name.rfind(stem, 0) != 0 || tag == std::string::npos) continue;
        const char* digits = name.data() + tag + kTempTag.size();
        long pid = 0;
        const auto [rest, err] = std::from_chars(digits, name.data() + name.size(), pid);
        if (err != std::errc() || rest == digits || pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

// Copies `source` into a fresh file at `target` through SQLite's backup API, written beside it
// and renamed into place, so `target` is always either the old file or the whole new one.
Outcome CopyDatabase(sqlite3* source, const fs::path& target) {
    const fs::path temp = TempName(target);
    RemoveTemporary(temp);
    Outcome o;
    {
        Db dest;
        o = OpenConnection(temp.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false, dest);
        if (o.ok()) o = Exec(dest.get(), "PRAGMA synchronous=FULL");
        if (o.ok()) {
            sqlite3_backup* backup = sqlite3_backup_init(dest.get(), "main", source, "main");
            if (backup == nullptr) {
                o = Failure(dest.get(), sqlite3_errcode(dest.get()));
            } else {
                const int step = sqlite3_backup_step(backup, -1);
                const int finish = sqlite3_backup_finish(backup);
                if (step != SQLITE_DONE) {
                    o = Failure(dest.get(), step);
                } else if (finish != SQLITE_OK) {
                    o = Failure(dest.get(), finish);
                }
            }
        }
        // The copy carries the source's WAL flag; a copy at rest is one self-contained file.
        if (o.ok()) o = Exec(dest.get(), "PRAGMA journal_mode=DELETE");
    }
    std::error_code ec;
    if (o.ok()) {
        fs::rename(temp, target, ec);
        if (ec) o = {Health::Unavailable, ec.message()};
    }
    if (o.ok()) {
        SyncDirectory(target.parent_path());
    } else {
        RemoveTemporary(temp);
    }
    return o;
}

// The first name of the form <base><tag>-<stamp>[-n] that neither the file nor a side file holds.
std::string FreeName(const fs::path& path, std::string_view tag) {
    const std::string base = path.string() + std::string(tag) + "-" + UtcStamp();
    std::string name = base;
    for (int n = 2;; ++n) {
        bool taken = Exists(name);
        for (std::string_view suffix : kSideSuffixes)
            taken = taken || Exists(name + std::string(suffix));
        if (!taken) return name;
        name = base + "-" + std::to_string(n);
    }
}

// Moves a damaged file aside with its side files: a WAL left behind would be replayed into the
// new file at this path and corrupt it, and nothing of the player's data is ever deleted.
bool MoveAside(const fs::path& path, const std::string& reason) {
    const std::string aside = FreeName(path, ".corrupt");
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Error("preference file " + path.string() + " is damaged (" + reason +
                   ") and cannot be moved aside: " + ec.message());
        return false;
    }
    for (std::string_view suffix : kSideSuffixes) {
        const std::string side = WithSuffix(path, suffix);
        if (Exists(side)) fs::rename(side, aside + std::string(suffix), ec);
    }
    SyncDirectory(path.parent_path());
    Log::Error("preference file " + path.string() + " is damaged (" + reason +
               "); moved aside to " + aside);
    return true;
}

// Side files without their database (an interrupted move, a file removed by hand) must not be
// replayed into a new database at that path.
void MoveOrphansAside(const fs::path& path) {
    std::string aside;
    for (std::string_view suffix : kSideSuffixes) {
        const std::string side = WithSuffix(path, suffix);
        if (!Exists(side)) continue;
        if (aside.empty()) aside = FreeName(path, ".orphan");
        std::error_code ec;
        fs::rename(side, aside + std::string(suffix), ec);
        if (ec) {
            Log::Error("cannot move stray " + side + " aside: " + ec.message());
        } else {
            Log::Warning("stray " + side + " without its preference file moved aside to " + aside +
                         std::string(suffix));
        }
    }
    if (!aside.empty()) SyncDirectory(path.parent_path());
}

enum class Restore { Restored, NoSoundBackup, CopyFailed };

Restore RestoreFromBackup(const fs::path& path) {
    const fs::path backup = WithSuffix(path, SqlitePreferenceStore::kBackupSuffix);
    if (!Exists(backup)) return Restore::NoSoundBackup;
    Opened source;
    Outcome o = UseDatabase(backup, SQLITE_OPEN_READONLY, Use::Read, source);
    if (!o.ok()) {
        Log::Error("preference backup " + backup.string() + " is unusable (" + o.reason + ")");
        return Restore::NoSoundBackup;
    }
    o = CopyDatabase(source.db.get(), path);
    if (!o.ok()) {
        Log::Error("cannot restore preferences from " + backup.string() + ": " + o.reason +
                   "; the backup is kept for the next start and this session keeps its values "
                   "in memory only");
        return Restore::CopyFailed;
    }
    Log::Warning("preferences restored from backup " + backup.string() + " (" +
                 std::to_string(source.values.All().size()) + " values)");
    return Restore::Restored;
}

// A new store with the schema and no rows, put in place whole.
Outcome CreateEmptyStore(const fs::path& path) {
    Opened blank;
    Outcome o =
        UseDatabase(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY,
                    Use::InMemory, blank);
    if (o.ok()) o = CopyDatabase(blank.db.get(), path);
    return o;
}

// Values for a session that cannot write: the file as it is on disk, else its backup.
MemoryPreferenceStore ReadOnlyValues(const fs::path& path, bool fileUsable) {
    MemoryPreferenceStore values;
    if (fileUsable) {
        const Outcome o = ReadWithoutWriting(path, values);
        if (o.ok()) {
            Log::Error("preference file " + path.string() +
                       " is read as it is; changes are kept in memory only");
            return values;
        }
        Log::Error("cannot read preference file " + path.string() + " (" + o.reason + ")");
        values = MemoryPreferenceStore{};
    }
    const fs::path backup = WithSuffix(path, SqlitePreferenceStore::kBackupSuffix);
    if (Exists(backup)) {
        const Outcome o = ReadWithoutWriting(backup, values);
        if (o.ok()) {
            Log::Error("preferences read from backup " + backup.string() +
                       "; changes are kept in memory only");
            return values;
        }
        values = MemoryPreferenceStore{};
    }
    Log::Error("no saved preferences can be read; preferences are kept in memory only");
    return values;
}

}  // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::OpenInMemory() {
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore());
    Opened opened;
    const Outcome o =
        UseDatabase(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY,
                    Use::InMemory, opened);
    if (!o.ok()) {
        Log::Error("cannot open an in-memory preference database: " + o.reason);
        return store;
    }
    store->db_ = opened.db.release();
    store->upsert_ = opened.upsert.release();
    return store;
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const fs::path& dataDir) {
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore());
    const fs::path path = dataDir / kFileName;
    const fs::path backup = WithSuffix(path, kBackupSuffix);
    store->path_ = path;

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        Log::Error("cannot create preference folder " + dataDir.string() + ": " + ec.message() +
                   "; preferences are kept in memory only");
        return store;
    }
    RemoveStaleTemporaries(dataDir);

    // Puts the backup (or, without a sound one, an empty store) in the place of a file that is
    // gone or was moved aside. False when the session must keep its values in memory.
    const auto replaceFile = [&path]() {
        switch (RestoreFromBackup(path)) {
            case Restore::Restored:
                return true;
            case Restore::CopyFailed:
                return false;
            case Restore::NoSoundBackup:
                break;
        }
        Log::Error("no sound backup of " + path.string() +
                   "; starting with an empty preference store");
        const Outcome o = CreateEmptyStore(path);
        if (!o.ok()) {
            Log::Error("cannot create preference file " + path.string() + ": " + o.reason +
                       "; preferences are kept in memory only");
        }
        return o.ok();
    };

    bool clean = true;
    const bool present = Exists(path);
    if (!present || IsEmptyFile(path)) {
        MoveOrphansAside(path);
        // The game never removes or empties its preference file; one that is gone or empty while
        // its backup is there was lost, and the backup is the player's progress.
        if (Exists(backup)) {
            clean = false;
            Log::Warning("preference file " + path.string() +
                         (present ? " is empty" : " is missing") + "; trying the backup");
            if (!replaceFile()) return store;
        } else {
            if (present) {
                Log::Warning("preference file " + path.string() +
                             " is empty and has no backup; starting with an empty store");
            }
            const Outcome o = CreateEmptyStore(path);
            if (!o.ok()) {
                Log::Error("cannot create preference file " + path.string() + ": " + o.reason);
            }
        }
    }

    Opened opened;
    Outcome o = UseDatabase(path, SQLITE_OPEN_READWRITE, Use::Write, opened);
    if (o.health == Health::Damaged) {
        if (!MoveAside(path, o.reason)) {
            store->cache_ = ReadOnlyValues(path, false);
            return store;
        }
        clean = false;
        if (!replaceFile()) return store;
        o = UseDatabase(path, SQLITE_OPEN_READWRITE, Use::Write, opened);
    }
    if (!o.ok()) {
        Log::Error("cannot open preference file " + path.string() + " for writing (" + o.reason +
                   ")");
        // Saved values still count for this session even when nothing can be written.
        o = UseDatabase(path, SQLITE_OPEN_READONLY, Use::Read, opened);
        if (!o.ok()) {
            store->cache_ = ReadOnlyValues(path, o.health != Health::Damaged);
            return store;
        }
        opened.readOnly = true;
    }
    if (opened.readOnly) {
        Log::Error("preference file " + path.string() +
                   " opened read-only; changes are kept in memory only");
    }

    store->db_ = opened.db.release();
    store->upsert_ = opened.upsert.release();
    store->cache_ = std::move(opened.values);
    store->readOnly_ = opened.readOnly;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        store->fileDevice_ = static_cast<std::uint64_t>(st.st_dev);
        store->fileInode_ = static_cast<std::uint64_t>(st.st_ino);
    }
    Log::Info("preferences: " + std::to_string(store->cache_.All().size()) + " values from " +
              path.string());

    // Nothing in the game deletes keys: an empty store has lost something, or holds nothing
    // worth keeping; either way the backup stays as it is.
    if (clean && !store->readOnly_ && !store->cache_.All().empty()) {
        o = CopyDatabase(store->db_, backup);
        if (!o.ok()) {
            Log::Warning("cannot refresh preference backup " + backup.string() + ": " + o.reason);
        }
    }
    return store;
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    CloseDatabase(true);
}

void SqlitePreferenceStore::CloseDatabase(bool checkpoint) {
    if (db_ == nullptr) return;
    if (!checkpoint) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqlitePreferenceStore::FileStillOurs() const {
    if (path_.empty()) return true;
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return false;
    return static_cast<std::uint64_t>(st.st_dev) == fileDevice_ &&
           static_cast<std::uint64_t>(st.st_ino) == fileInode_;
}

bool SqlitePreferenceStore::CanWrite(std::string_view what, std::string& error) {
    const std::string where =
        path_.empty() ? std::string("the in-memory database") : path_.string();
    if (db_ == nullptr) {
        error = "cannot save " + std::string(what) + ": no preference file is open";
        return false;
    }
    if (!FileStillOurs()) {
        // Writing on would go to a file nobody can open again; and closing must not checkpoint
        // into, or delete the WAL of, whatever now sits at that path.
        error = "cannot save " + std::string(what) + ": " + where +
                " was removed or replaced while in use";
        CloseDatabase(false);
        return false;
    }
    return true;
}

bool SqlitePreferenceStore::Upsert(std::string_view key,
                                   const std::variant<int, float, std::string>& value,
                                   std::string& error) {
    sqlite3_stmt* s = upsert_;
    sqlite3_bind_text64(s, 1, key.data(), static_cast<sqlite3_uint64>(key.size()), SQLITE_STATIC,
                        SQLITE_UTF8);
    sqlite3_bind_int(s, 2, static_cast<int>(value.index()));
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(s, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(s, 3, static_cast<double>(*f));
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text64(s, 3, text.data(), static_cast<sqlite3_uint64>(text.size()),
                            SQLITE_STATIC, SQLITE_UTF8);
    }
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
}

void SqlitePreferenceStore::Write(std::string_view key,
                                  const std::variant<int, float, std::string>& value) {
    const std::string what = "preference \"" + std::string(key) + "\"";
    std::string error;
    if (!CanWrite(what, error)) {
        Log::Error(error + "; the value is kept in memory only");
        return;
    }
    if (!Upsert(key, value, error)) {
        const std::string where =
            path_.empty() ? std::string("the in-memory database") : path_.string();
        Log::Error("cannot save " + what + " to " + where + ": " + error +
                   "; the value is kept in memory only");
    }
}

bool SqlitePreferenceStore::SetAll(const std::vector<PrefEntry>& entries, std::string& error) {
    if (!CanWrite(std::to_string(entries.size()) + " preferences", error)) return false;
    if (readOnly_) {
        error = path_.string() + " is read-only";
        return false;
    }
    const auto fail = [this, &error](std::string reason) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        error = std::move(reason);
        return false;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail(sqlite3_errmsg(db_));
    }
    for (const PrefEntry& e : entries) {
        std::string reason;
        if (!Upsert(e.key, e.value, reason)) return fail("\"" + e.key + "\": " + reason);
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail(sqlite3_errmsg(db_));
    }
    for (const PrefEntry& e : entries) {
        std::visit(
            [this, &e](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, int>) {
                    cache_.SetInt(e.key, v);
                } else if constexpr (std::is_same_v<V, float>) {
                    cache_.SetFloat(e.key, v);
                } else {
                    cache_.SetString(e.key, v);
                }
            },
            e.value);
    }
    return true;
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
    cache_.SetInt(key, value);
    Write(key, value);
}

void SqlitePreferenceStore::SetFloat(std::string_view key, float value) {
    cache_.SetFloat(key, value);
    Write(key, value);
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    cache_.SetString(key, value);
    Write(key, std::string(value));
}

int SqlitePreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    return cache_.GetInt(key, defaultValue);
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    return cache_.GetFloat(key, defaultValue);
}

std::string SqlitePreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
    return cache_.GetString(key, defaultValue);
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const {
    return cache_.HasKey(key);
}

std::vector<PrefEntry> SqlitePreferenceStore::All() const {
    return cache_.All();
}

bool SqlitePreferenceStore::LimitPages(std::int64_t pages) {
    if (db_ == nullptr) return false;
    // PRAGMA takes no bound parameters; the value is a formatted integer, never text from outside.
    const std::string sql = "PRAGMA max_page_count = " + std::to_string(pages);
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqlitePreferenceStore::ReadSnapshot(const std::filesystem::path& dataDir,
                                         MemoryPreferenceStore& out, std::string& error) {
    const fs::path path = dataDir / kFileName;
    if (!Exists(path) || IsEmptyFile(path)) return true;
    const Outcome o = ReadWithoutWriting(path, out);
    if (!o.ok()) {
        error = path.string() + ": " + o.reason;
        out = MemoryPreferenceStore{};
        return false;
    }
    return true;
}

}  // namespace engine
