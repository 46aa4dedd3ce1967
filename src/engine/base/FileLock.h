#pragma once
// An advisory lock on a file, held while the object lives. The system drops it when the process
// ends, however it ends, so a killed holder never leaves a stale lock behind.
#include <filesystem>

namespace engine {

class FileLock {
  public:
    enum class Result {
        Held,         // this object holds the lock now
        Busy,         // another process holds it
        Unavailable,  // the lock file cannot be created or opened (a read-only folder)
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock without waiting, creating the file (empty) when it is missing.
    Result Acquire(const std::filesystem::path& file);
    bool Held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace engine
