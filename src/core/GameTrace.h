#pragma once
// The level record behind --trace: one JSON object a line, {"frame": N, "event": "...", ...},
// so a level's course can be checked without reading pixels. Writing is a no-op while no file
// is open, so callers never test for it. Lines are flushed as they are written, so a run that
// stops early still leaves every event before the stop.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace GameTrace {

// Opens (truncates) the record; false with `error` set when the file cannot be written.
bool Open(const std::filesystem::path& file, std::string& error);
// Records into memory instead (in-process tests: no disk that can fill up under them).
void OpenInMemory();
void Close();
bool Enabled();
// The lines recorded in memory since the last OpenInMemory, kept after Close; empty when the
// record went to a file.
std::string Recorded();

// Appends one event. `fields` must be a JSON object (or null for none); "frame" and "event"
// come first, the fields follow in their own order.
void Write(std::string_view event, const nlohmann::ordered_json& fields = {});

}  // namespace GameTrace
