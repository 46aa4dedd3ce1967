/*
 * Keeps the log state in one function-local static, built on first use, so logging already works
 * during static initialisation. Write stores each line in a bounded queue first and only then
 * applies the print level; the file receives no line that stderr did not. Lines and both Contains
 * read that queue, so they also see lines that were never printed.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

namespace engine {
namespace {

struct LogState {
    LogLevel printLevel = LogLevel::Warning;
    std::deque<LogLine> lines;
    std::unique_ptr<std::ofstream> file;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Off:
            return "off";
    }
    // Reached only by a value outside the enum.
    return "info";
}

bool ParseLogLevel(std::string_view text, LogLevel& out) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // On no match `out` keeps its old value.
    for (LogLevel l : {LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Off}) {
        if (lower == ToString(l)) {
            out = l;
            return true;
        }
    }
    return false;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    s.lines.push_back({level, std::string(text)});
    if (s.lines.size() > kKept) s.lines.pop_front();
    // Off compares highest, so as print level it silences the other three; a line written at Off
    // itself is kept but not printed.
    if (level < s.printLevel || level == LogLevel::Off) return;
    std::cerr << '[' << ToString(level) << "] " << text << '\n';
    if (s.file && *s.file) {
        *s.file << '[' << ToString(level) << "] " << text << '\n';
        // Flushed line by line, so the file is up to date if the process crashes.
        s.file->flush();
    }
}

void Log::SetPrintLevel(LogLevel level) {
    State().printLevel = level;
}
LogLevel Log::PrintLevel() {
    return State().printLevel;
}

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    s.file.reset();
    if (path.empty()) return;
    s.file = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*s.file) {
        s.file.reset();
        Write(LogLevel::Warning, "cannot open log file " + path);
    }
}

std::vector<LogLine> Log::Lines() {
    const auto& l = State().lines;
    return {l.begin(), l.end()};
}

bool Log::Contains(std::string_view fragment, LogLevel level) {
    const auto& l = State().lines;
    return std::any_of(l.begin(), l.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    });
}

bool Log::Contains(std::string_view fragment) {
    const auto& l = State().lines;
    return std::any_of(l.begin(), l.end(), [&](const LogLine& line) {
        return line.text.find(fragment) != std::string::npos;
    });
}

void Log::Clear() {
    State().lines.clear();
}

}  // namespace engine
