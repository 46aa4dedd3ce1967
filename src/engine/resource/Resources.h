#pragma once
// Resources by name: text resources and templates, each looked up in its own registry, so a
// lookup asks for a kind as well as a name. A name is only ever a key: files are read only
// through registrations whose path the code fixed, relative to the data folder. The
// registrations belong to the current engine (see Context).
//
//   Resources::RegisterText("build_number", "build:42");
//   Resources::RegisterTextFile("enemies", "enemies.json");   // DATA/enemies.json
//   std::string json = Resources::LoadText("enemies");
//   GameObject& env = Resources::Instantiate("Environment_3");  // forwards to Templates
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Templates.h"

namespace engine {

class Resources {
  public:
    // ---- text --------------------------------------------------------------------------------
    // A text kept in memory. Registering a name again replaces it.
    static void RegisterText(std::string name, std::string text);
    // A text read from `relativePath` under the data folder at each load. The path must be
    // relative and stay inside the folder (no ".." parts); otherwise std::invalid_argument.
    static void RegisterTextFile(std::string name, std::filesystem::path relativePath);
    static bool HasText(std::string_view name);
    static std::vector<std::string> TextNames();

    // std::out_of_range naming the resource when no text has that name (the message says when
    // the name belongs to a template instead); std::runtime_error naming the resource and its
    // file when a registered file cannot be read.
    static std::string LoadText(std::string_view name);
    // The same without throwing: nullopt, and the reason in the log as an error.
    static std::optional<std::string> TryLoadText(std::string_view name);

    // ---- templates (the Templates registry, not a copy of it) ---------------------------------
    static bool HasTemplate(std::string_view name) { return Templates::Has(name); }
    // std::out_of_range naming the resource when no template has that name.
    static GameObject& Instantiate(std::string_view name, Transform* parent = nullptr);

    // ---- data folder ---------------------------------------------------------------------------
    // Where registered files are read from; "data" (relative to the working folder) by default.
    static void SetDataFolder(std::filesystem::path folder);
    static const std::filesystem::path& DataFolder();

    // Forgets every text registration and restores the default data folder (templates stay).
    static void ClearTexts();
};

}  // namespace engine
