#pragma once
// The ad account's application key is a setting of the build, not a constant in code: it comes
// from the environment (MARROW_AD_APP_KEY) or from the file `ad_app_key` in the data folder of
// the user (first line; the file must be a regular file of at most 4 KB). It is 9 hexadecimal
// characters.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class AdAppKey {
  public:
    static constexpr std::string_view kEnvironmentVariable = "MARROW_AD_APP_KEY";
    static constexpr std::string_view kFileName = "ad_app_key";
    static constexpr std::size_t kLength = 9;
    static constexpr std::size_t kMaxFileBytes = 4096;

    static bool IsWellFormed(std::string_view key);
    // The environment first, then DATA_DIR/ad_app_key; empty when neither gives one. A value
    // that is not well formed is reported in the log (without the value) and ignored.
    static std::string Load(const std::filesystem::path& dataDir);
    // For log lines: the length and the last two characters only.
    static std::string Masked(std::string_view key);
};

}  // namespace engine
