/*
 * Keeps one current output stream, a file or a memory buffer, and appends each event to it as a
 * JSON line stamped with the frame count. Opening either kind closes the one before, and a null
 * g_out means tracing is off.
 */
#include "core/GameTrace.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Time.h"

namespace GameTrace {
namespace {
std::unique_ptr<std::ostream> g_out;
std::ostringstream* g_memory = nullptr;  // g_out while recording in memory
std::string g_recorded;                  // what the last memory record held when it closed
}  // namespace

bool Open(const std::filesystem::path& file, std::string& error) {
    // The new file is opened before Close, so a failure leaves the current record running.
    auto out = std::make_unique<std::ofstream>(file, std::ios::out | std::ios::trunc);
    if (!*out) {
        error = "cannot write the trace file " + file.string();
        return false;
    }
    Close();
    g_recorded.clear();
    g_out = std::move(out);
    return true;
}

void OpenInMemory() {
    Close();
    // Must follow Close, which refills g_recorded from a memory record still open.
    g_recorded.clear();
    auto out = std::make_unique<std::ostringstream>();
    g_memory = out.get();
    g_out = std::move(out);
}

void Close() {
    // The text is copied before g_out.reset(), which destroys the stream g_memory points to.
    if (g_memory) g_recorded = g_memory->str();
    g_memory = nullptr;
    g_out.reset();
}

std::string Recorded() {
    return g_memory ? g_memory->str() : g_recorded;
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
        Close();
    }
}

}  // namespace GameTrace
