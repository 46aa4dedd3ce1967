#include "core/GameTrace.h"

#include <fstream>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/Time.h"

namespace GameTrace {
namespace {
std::unique_ptr<std::ofstream> g_out;
}  // namespace

bool Open(const std::filesystem::path& file, std::string& error) {
    auto out = std::make_unique<std::ofstream>(file, std::ios::out | std::ios::trunc);
    if (!*out) {
        error = "cannot write the trace file " + file.string();
        return false;
    }
    g_out = std::move(out);
    return true;
}

void Close() {
    g_out.reset();
}

bool Enabled() {
    return g_out != nullptr;
}

void Write(std::string_view event, const nlohmann::ordered_json& fields) {
    if (!g_out) return;
    nlohmann::ordered_json line;
    line["frame"] = engine::Time::frameCount();
    line["event"] = std::string(event);
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) line[key] = value;
    } else if (!fields.is_null()) {
        engine::Log::Error("trace event " + std::string(event) + " has fields that are no object");
    }
    *g_out << line.dump() << '\n';
    g_out->flush();
    if (!*g_out) {
        engine::Log::Error("the trace file could not be written; tracing stops");
        g_out.reset();
    }
}

}  // namespace GameTrace
