#include "engine/services/AdAppKey.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "engine/base/Log.h"

namespace engine {
namespace {
std::string Trim(std::string s) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    while (!s.empty() && !notSpace(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && !notSpace(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}
}  // namespace

bool AdAppKey::IsWellFormed(std::string_view key) {
    if (key.size() != kLength) return false;
    for (char c : key) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string AdAppKey::Masked(std::string_view key) {
    if (key.size() <= 4) return std::string(key.size(), '*');
    return std::string(key.size() - 2, '*') + std::string(key.substr(key.size() - 2));
}

std::string AdAppKey::Load(const std::filesystem::path& dataDir) {
    if (const char* env = std::getenv(std::string(kEnvironmentVariable).c_str())) {
        std::string key = Trim(env);
        if (IsWellFormed(key)) return key;
        Log::Error("ads: " + std::string(kEnvironmentVariable) +
                   " is not 9 hexadecimal characters; ignored");
    }
    const std::filesystem::path file = dataDir / kFileName;
    std::ifstream in(file);
    if (!in) return {};
    std::string line;
    std::getline(in, line);
    std::string key = Trim(line);
    if (IsWellFormed(key)) return key;
    Log::Error("ads: " + file.string() + " does not hold 9 hexadecimal characters; ignored");
    return {};
}

}  // namespace engine
