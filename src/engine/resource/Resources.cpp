/*
 * Keeps a per-engine table from names to texts, where an entry holds either the text itself or a
 * path under the data folder. Registration only stores the entry; files are opened at each load,
 * so a load sees the file and the folder setting as they are then. Template requests are passed on
 * to Templates, and a failed lookup checks the other registry to give a clearer message.
 */
#include "engine/resource/Resources.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/base/Context.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

struct TextEntry {
    std::string text;            // used when file is empty
    std::filesystem::path file;  // relative to the data folder
};

// The current engine's registrations.
struct TextRegistry {
    // The transparent comparator lets a string_view be looked up without building a std::string
    // first.
    std::map<std::string, TextEntry, std::less<>> texts;
    std::filesystem::path folder = "data";
};

std::map<std::string, TextEntry, std::less<>>& Texts() {
    return Context::Current().Get<TextRegistry>().texts;
}

std::filesystem::path& Folder() {
    return Context::Current().Get<TextRegistry>().folder;
}

std::string Quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

std::string ReadFile(std::string_view name, const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload does not throw, so a missing file, a directory and a failed query
    // all end in the same error, which names the resource.
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw std::runtime_error("text resource " + Quoted(name) + ": no readable file at " +
                                 path.string());
    }
    // Binary mode keeps the bytes as stored, with no line-ending translation.
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        throw std::runtime_error("text resource " + Quoted(name) + ": cannot open " +
                                 path.string());
    }
    std::ostringstream out;
    out << in.rdbuf();  // an empty file sets failbit on `out` only, which is fine
    if (in.bad()) {
        throw std::runtime_error("text resource " + Quoted(name) + ": reading " + path.string() +
                                 " failed");
    }
    return std::move(out).str();
}

}  // namespace

void Resources::RegisterText(std::string name, std::string text) {
    // The whole entry is replaced, so a name that was registered as a file becomes an in-memory
    // text with an empty path.
    Texts()[std::move(name)] = TextEntry{std::move(text), {}};
}

void Resources::RegisterTextFile(std::string name, std::filesystem::path relativePath) {
    // The path comes from code, but keep even a slip inside the data folder.
    bool ok = !relativePath.empty() && relativePath.is_relative() && !relativePath.has_root_name();
    // Compares whole path parts, so "a..b.json" passes while "sub/../b.json" is refused, even
    // though it would resolve inside the folder.
    for (const auto& part : relativePath) {
        if (part == "..") ok = false;
    }
    if (!ok) {
        throw std::invalid_argument("text resource " + Quoted(name) + ": " + relativePath.string() +
                                    " is not a path inside the data folder");
    }
    // The name is moved only after the checks, because the error message above still needs it.
    Texts()[std::move(name)] = TextEntry{{}, std::move(relativePath)};
}

bool Resources::HasText(std::string_view name) {
    return Texts().find(name) != Texts().end();
}

std::vector<std::string> Resources::TextNames() {
    std::vector<std::string> out;
    // The map is ordered by key, so the names come out sorted.
    for (const auto& [k, v] : Texts()) out.push_back(k);
    return out;
}

std::string Resources::LoadText(std::string_view name) {
    auto it = Texts().find(name);
    if (it == Texts().end()) {
        if (Templates::Has(name)) {
            throw std::out_of_range("no text resource " + Quoted(name) +
                                    " (that name is a template)");
        }
        throw std::out_of_range("unknown text resource " + Quoted(name));
    }
    // An empty path marks an in-memory text; this is unambiguous because RegisterTextFile refuses
    // empty paths.
    if (it->second.file.empty()) return it->second.text;
    return ReadFile(name, Folder() / it->second.file);
}

std::optional<std::string> Resources::TryLoadText(std::string_view name) {
    try {
        return LoadText(name);
    } catch (const std::exception& e) {
        Log::Error(e.what());
        return std::nullopt;
    }
}

GameObject& Resources::Instantiate(std::string_view name, Transform* parent) {
    if (!Templates::Has(name)) {
        if (HasText(name)) {
            throw std::out_of_range("no template resource " + Quoted(name) +
                                    " (that name is a text)");
        }
        throw std::out_of_range("unknown template resource " + Quoted(name));
    }
    return Templates::Instantiate(name, parent);
}

void Resources::SetDataFolder(std::filesystem::path folder) {
    Folder() = std::move(folder);
}

const std::filesystem::path& Resources::DataFolder() {
    return Folder();
}

void Resources::ClearTexts() {
    Texts().clear();
    Folder() = "data";
}

}  // namespace engine
