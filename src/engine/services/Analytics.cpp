#include "engine/services/Analytics.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/base/Time.h"

namespace engine {
namespace {

// The double nearest the float's shortest decimal form, so 0.1f is written 0.1, not
// 0.10000000149011612. Non-finite values stay as they are (JSON writes them as null).
double ShortestDouble(float v) {
    if (!std::isfinite(v)) return double{v};
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0.0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

std::string Describe(std::string_view name, std::optional<float> value) {
    std::string s = "analytics: " + std::string(name);
    if (value) s += " = " + nlohmann::json(ShortestDouble(*value)).dump();
    return s;
}

}  // namespace

// ---- log and recording -------------------------------------------------------------------------

void LogAnalytics::Initialize() {
    Log::Info("analytics: initialised (log only)");
}
void LogAnalytics::DesignEvent(std::string_view name) {
    Log::Info(Describe(name, {}));
}
void LogAnalytics::DesignEvent(std::string_view name, float value) {
    Log::Info(Describe(name, value));
}

std::vector<std::string> RecordingAnalytics::Names() const {
    std::vector<std::string> out;
    for (const Event& e : events) out.push_back(e.name);
    return out;
}

// ---- JSON lines --------------------------------------------------------------------------------

JsonlAnalytics::JsonlAnalytics(std::filesystem::path dataDir)
    : path_(std::move(dataDir) / kFileName) {}

JsonlAnalytics::~JsonlAnalytics() {
    if (file_) std::fclose(file_);
}

std::string JsonlAnalytics::FormatLine(double time, std::string_view name,
                                       std::optional<float> value) {
    nlohmann::ordered_json j;
    // Microseconds are plenty and keep the numbers short.
    j["time"] = std::isfinite(time) ? std::round(time * 1e6) / 1e6 : 0.0;
    j["event"] = std::string(name);
    if (value) j["value"] = ShortestDouble(*value);
    // Names are game text; a stray byte that is not UTF-8 must not lose the event.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool JsonlAnalytics::EnsureOpen() {
    if (file_) return true;
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    // "a+": every write appends, and the last byte can be read back.
    file_ = std::fopen(path_.c_str(), "a+b");
    if (!file_) {
        if (!reported_) {
            reported_ = true;
            Log::Error("analytics: cannot open " + path_.string() + "; events are not recorded");
        }
        return false;
    }
    // A line cut short (a crash, a failed write) must not swallow the next one.
    const bool cut = std::fseek(file_, -1, SEEK_END) == 0 && std::fgetc(file_) != '\n';
    std::fseek(file_, 0, SEEK_END);  // a read must be followed by a seek before writing
    if (cut) {
        std::fputc('\n', file_);
        std::fflush(file_);
    }
    return true;
}

void JsonlAnalytics::Initialize() {
    if (EnsureOpen()) Log::Info("analytics: writing to " + path_.string());
}

void JsonlAnalytics::DesignEvent(std::string_view name) {
    Append(name, {});
}

void JsonlAnalytics::DesignEvent(std::string_view name, float value) {
    Append(name, value);
}

void JsonlAnalytics::Append(std::string_view name, std::optional<float> value) {
    if (!EnsureOpen()) {
        ++failed_;
        return;
    }
    const std::string line = FormatLine(Time::realtimeAsDouble(), name, value) + "\n";
    const bool ok =
        std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fflush(file_) == 0;
    if (ok) {
        reported_ = false;  // a later outage is worth reporting again
        return;
    }
    ++failed_;
    if (!reported_) {
        reported_ = true;
        Log::Error("analytics: writing to " + path_.string() + " failed; event \"" +
                   std::string(name) + "\" is lost");
    }
    // Reopen on the next event: the file may have been moved or its folder removed.
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace engine
