#pragma once
// The engine log: levelled lines to stderr (and optionally a file), with the recent lines kept
// in memory so that tests can read what was logged.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Off = 3 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Lines below this level are not printed; all lines are still kept for Lines().
    static void SetPrintLevel(LogLevel level);
    static LogLevel PrintLevel();
    // Appends printed lines to this file too; an empty path stops it.
    static void SetFile(const std::string& path);

    // The most recent lines (at most kKept), oldest first.
    static std::vector<LogLine> Lines();
    static bool Contains(std::string_view fragment, LogLevel level);
    static bool Contains(std::string_view fragment);
    static void Clear();

    static constexpr std::size_t kKept = 4096;
};

std::string_view ToString(LogLevel level);
// Accepts "info", "warning", "error", "off" (any case); false for anything else.
bool ParseLogLevel(std::string_view text, LogLevel& out);

}  // namespace engine
