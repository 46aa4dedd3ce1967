#pragma once
// A folder made read-only for the calling thread, as a read-only medium or a folder of another
// user would be. Tests often run as root, whom file modes do not stop: the guard also takes the
// permission-override capabilities out of this thread's effective set until it ends.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace testing_support {

class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(std::filesystem::path dir) : dir_(std::move(dir)) {
        namespace fs = std::filesystem;
        for (const auto& e : fs::directory_iterator(dir_)) {
            if (e.is_regular_file()) files_.push_back(e.path());
        }
        for (const auto& f : files_) fs::permissions(f, kWrite, fs::perm_options::remove);
        fs::permissions(dir_, kWrite, fs::perm_options::remove);
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (syscall(SYS_capget, &header_, saved_) == 0) {
            __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
            for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
                reduced[cap / 32].effective &= ~(1u << (cap % 32));
            }
            dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
        }
    }
    ~ReadOnlyFolder() {
        namespace fs = std::filesystem;
        if (dropped_) syscall(SYS_capset, &header_, saved_);
        std::error_code ec;
        fs::permissions(dir_, kWrite, fs::perm_options::add, ec);
        for (const auto& f : files_) fs::permissions(f, kWrite, fs::perm_options::add, ec);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  private:
    static constexpr std::filesystem::perms kWrite = std::filesystem::perms::owner_write |
                                                     std::filesystem::perms::group_write |
                                                     std::filesystem::perms::others_write;
    std::filesystem::path dir_;
    std::vector<std::filesystem::path> files_;
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

}  // namespace testing_support
