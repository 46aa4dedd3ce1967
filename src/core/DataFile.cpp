/*
 * Turns a table name into its text, or into an error that starts with the table's path; Load and
 * Named both take that path from Path, so the prefix has one form.
 */
#include "core/DataFile.h"

#include "engine/resource/Resources.h"

namespace DataFile {

std::string Path(std::string_view table) {
    return "data/" + std::string(table) + ".json";
}

std::string Load(std::string_view table) {
    if (!engine::Resources::HasText(table))
        throw std::runtime_error(Path(table) + ": missing (the table is not in this build)");
    try {
        return engine::Resources::LoadText(table);
    } catch (const std::exception& e) {
        throw std::runtime_error(Path(table) + ": cannot be read: " + e.what());
    }
}

std::string Named(std::string_view table, std::string_view message) {
    const std::string path = Path(table);
    // A message that already starts with the path passes unchanged, so it is not prefixed twice.
    if (message.starts_with(path)) return std::string(message);
    const std::string name(table);
    for (const std::string& prefix : {name + ".json: ", name + ": "}) {
        if (message.starts_with(prefix))
            return path + ": " + std::string(message.substr(prefix.size()));
    }
    return path + ": " + std::string(message);
}

}  // namespace DataFile
