/*
 * Finds the ad application key and vets its form before handing it out. Load tries the
 * environment, then the file; text from both passes through Trim and IsWellFormed, so a caller
 * gets a key of the right shape or an empty string. Nothing is cached, so each call looks again.
 */
#include "engine/services/AdAppKey.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "engine/base/BoundedFile.h"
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
    // Up to four characters are starred out whole, as two shown would be half or more; a
    // nine-character key becomes seven stars and its last two.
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
    std::error_code ec;
    // symlink_status does not follow links, so a missing entry returns quietly while a dangling
    // link goes on to the read.
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) {
        return {};
    }
    // A key is one short line; anything bigger, or a device or FIFO in its place, is refused.
    std::string text;
    try {
        text = ReadBoundedFile(file, kMaxFileBytes);
    } catch (const std::runtime_error& e) {
        Log::Error(std::string("ads: ") + e.what() + "; no app key is used");
        return {};
    }
    // Without a newline find gives npos and substr takes the whole text; Trim drops the carriage
    // return of a CRLF line.
    std::string key = Trim(text.substr(0, text.find('\n')));
    if (IsWellFormed(key)) return key;
    Log::Error("ads: " + file.string() + " does not hold 9 hexadecimal characters; ignored");
    return {};
}

}  // namespace engine
