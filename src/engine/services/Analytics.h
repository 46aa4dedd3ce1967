#pragma once
// Analytics: design events by name, optionally with a value. Implementations never throw into
// game code and never stop play: a failing sink logs and carries on.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class IAnalytics {
  public:
    virtual ~IAnalytics() = default;
    // Once at start-up; events sent before it are still kept.
    virtual void Initialize() = 0;
    virtual void DesignEvent(std::string_view name) = 0;
    virtual void DesignEvent(std::string_view name, float value) = 0;
};

// The default until a sink is installed: events go to the log at info level.
class LogAnalytics final : public IAnalytics {
  public:
    void Initialize() override;
    void DesignEvent(std::string_view name) override;
    void DesignEvent(std::string_view name, float value) override;
};

// Keeps every event, for tests.
class RecordingAnalytics final : public IAnalytics {
  public:
    struct Event {
        std::string name;
        std::optional<float> value;
        friend bool operator==(const Event&, const Event&) = default;
    };
    void Initialize() override { ++initializeCount; }
    void DesignEvent(std::string_view name) override { events.push_back({std::string(name), {}}); }
    void DesignEvent(std::string_view name, float value) override {
        events.push_back({std::string(name), value});
    }
    // Names only, in order.
    std::vector<std::string> Names() const;

    int initializeCount = 0;
    std::vector<Event> events;
};

// One JSON object per line, appended to DATA_DIR/analytics.jsonl:
//   {"time":12.5,"event":"Track_Finish:lvl_3"}
//   {"time":14.0,"event":"Damage:red_robot_avg","value":25.0}
// The keys come in this order (time, event, value) on every line.
// "time" is real seconds since start on the engine clock. Each line is flushed as it is
// written, so a crash loses at most the line being written. An unusable file is reported once
// in the log; later events try again quietly.
class JsonlAnalytics final : public IAnalytics {
  public:
    static constexpr std::string_view kFileName = "analytics.jsonl";

    explicit JsonlAnalytics(std::filesystem::path dataDir);
    ~JsonlAnalytics() override;
    JsonlAnalytics(const JsonlAnalytics&) = delete;
    JsonlAnalytics& operator=(const JsonlAnalytics&) = delete;

    void Initialize() override;
    void DesignEvent(std::string_view name) override;
    void DesignEvent(std::string_view name, float value) override;

    const std::filesystem::path& FilePath() const { return path_; }
    // Lines that could not be written so far.
    int FailedLines() const { return failed_; }

    // The line for one event, without the newline (also used by tests).
    static std::string FormatLine(double time, std::string_view name, std::optional<float> value);

  private:
    void Append(std::string_view name, std::optional<float> value);
    bool EnsureOpen();

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool reported_ = false;
    int failed_ = 0;
};

}  // namespace engine
