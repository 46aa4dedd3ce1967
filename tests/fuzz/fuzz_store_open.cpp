// The preference store opened on a file of fuzzed bytes. The first byte says where the bytes
// go and what lies beside them:
//   bit 0  a sound backup beside them        bit 1  the bytes are the backup; no store file
//   bit 2  the bytes are also a -wal file    bit 3  read a snapshot first
// Whatever the bytes, the store opens without a crash; a store that says it is persistent
// keeps what is written to it; a snapshot never changes the folder; a sound backup survives.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/base/Log.h"
#include "engine/prefs/SqlitePreferenceStore.h"

namespace fs = std::filesystem;
using engine::SqlitePreferenceStore;

namespace {

fs::path base;
std::string soundBackup;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& p, const std::uint8_t* data, std::size_t size) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::map<std::string, std::string> Contents(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = Read(e.path());
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetPrintLevel(engine::LogLevel::Off);
    // A memory file system when there is one: the store syncs every commit.
    const fs::path shm = "/dev/shm";
    base = (fs::is_directory(shm) ? shm : fs::temp_directory_path()) /
           ("marrow-fuzz-store-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "seed");
    {
        auto store = SqlitePreferenceStore::Open(base / "seed");
        store->SetInt("currentLevel", 7);
        store->SetString("mainCoins", "0.5#3");
    }
    SqlitePreferenceStore::Open(base / "seed");  // writes the backup
    soundBackup = Read(base / "seed" / "prefs.sqlite3.bak");
    std::atexit([] { fs::remove_all(base); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    ++data;
    --size;
    engine::Log::Clear();
    const fs::path dir = base / "run";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / SqlitePreferenceStore::kFileName;
    const fs::path backup = dir / "prefs.sqlite3.bak";
    const bool bytesAreBackup = (flags & 2) != 0;
    Write(bytesAreBackup ? backup : file, data, size);
    if ((flags & 1) != 0 && !bytesAreBackup) {
        std::ofstream(backup, std::ios::binary) << soundBackup;
    }
    if ((flags & 4) != 0) Write(dir / "prefs.sqlite3-wal", data, size);
    if ((flags & 8) != 0) {
        const auto before = Contents(dir);
        engine::MemoryPreferenceStore snapshot;
        std::string error;
        (void)SqlitePreferenceStore::ReadSnapshot(dir, snapshot, error);
        if (Contents(dir) != before) std::abort();
    }
    bool persistent = false;
    {
        auto store = SqlitePreferenceStore::Open(dir);
        persistent = store->Persistent();
        store->SetInt("fuzz", 1);
        (void)store->All();
    }
    if (persistent && SqlitePreferenceStore::Open(dir)->GetInt("fuzz", 0) != 1) std::abort();
    if ((flags & 1) != 0 && !bytesAreBackup) {
        // The sound backup is either untouched or refreshed from a sound store with rows.
        engine::MemoryPreferenceStore kept;
        fs::rename(backup, dir / "check");
        fs::create_directories(dir / "b");
        fs::rename(dir / "check", dir / "b" / SqlitePreferenceStore::kFileName);
        std::string error;
        if (!SqlitePreferenceStore::ReadSnapshot(dir / "b", kept, error) || kept.All().empty()) {
            std::abort();
        }
    }
    return 0;
}
