// The layering of the source tree, checked on every #include under src/ and app/:
// - the engine names nothing of the game;
// - only the SDL and OpenGL backends (engine/backend/sdl, engine/backend/gl) touch SDL2 or
//   OpenGL; only the engine touches Bullet (in physics/) and SQLite (in prefs/), and no engine
//   header outside a detail/ folder includes them, so they stay private to the engine library;
// - a detail/ header is included only by its own subsystem;
// - game code never includes a backend, and a game folder includes only folders below it.
// The app is the top: it may include everything except the libraries behind the engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Game folders from low to high. A folder may include its own headers and those of folders
// before it. Why this order:
// - core: the big numbers, saved progress, the build's identity, and the records every
//   subsystem names (the game's enumerations, the enemy table); needs nothing of the game.
// - presentation: sound, music, haptics and effect helpers; every part of the game plays its
//   sounds and effects through them, and they need only the saved settings.
// - flow: boot, the variant, the analytics and ads wrappers and the level controller, the hub
//   the rest of a level reaches through GameManager::instance. It names the gameplay classes
//   it holds by forward declaration only; its operations on them are defined next to the code
//   they drive, in the folders above.
// - track, runner, fight, economy: the level's data, body and gates, the run on it, the fight
//   at its end, then the rewards and shops that follow the fight and train the skills.
// - content: builds the scenes and wires every folder together.
// - autoplay: the player bot, which reads the whole level and plays it through the pointer.
// - content: builds the scenes and wires every folder together.
// Headers follow the order strictly. The level's own folders (flow to economy) are one hub in
// the game's design: the level controller and the subsystems call each other's operations
// (a gate pays through the shop, the fight's end opens the reward meter). Their sources may
// therefore include each other's headers; their headers only forward declare upward, so the
// interfaces stay layered and no include cycle can form.
const std::vector<std::string> kGameOrder = {
    "core", "presentation", "flow", "track", "runner", "fight", "economy", "autoplay", "content"};

bool IsLevelFolder(std::string_view folder) {
    return folder == "flow" || folder == "track" || folder == "runner" || folder == "fight" ||
           folder == "economy";
}

int GameRank(std::string_view folder) {
    for (std::size_t i = 0; i < kGameOrder.size(); ++i)
        if (kGameOrder[i] == folder) return static_cast<int>(i);
    return -1;
}

std::string FirstSegment(std::string_view path) {
    return std::string(path.substr(0, path.find('/')));
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

enum class Library { None, Sdl, Gl, Bullet, Sqlite };

// Which of the libraries kept behind the engine or its backends an angled include names.
Library LibraryOf(std::string_view header) {
    if (StartsWith(header, "SDL") || StartsWith(header, "SDL2/")) return Library::Sdl;
    if (StartsWith(header, "epoxy/") || StartsWith(header, "GL/") || StartsWith(header, "GLES") ||
        StartsWith(header, "KHR/") || StartsWith(header, "EGL/"))
        return Library::Gl;
    if (StartsWith(header, "bt") || StartsWith(header, "Bullet") ||
        StartsWith(header, "LinearMath/"))
        return Library::Bullet;
    if (StartsWith(header, "sqlite3")) return Library::Sqlite;
    return Library::None;
}

const char* LibraryName(Library l) {
    switch (l) {
        case Library::Sdl:
            return "SDL";
        case Library::Gl:
            return "OpenGL";
        case Library::Bullet:
            return "Bullet";
        case Library::Sqlite:
            return "SQLite";
        case Library::None:
            break;
    }
    return "";
}

// The subsystem folder of an engine path ("engine/physics/detail/X.h" gives "physics"), or ""
// for the engine's top level.
std::string EngineSubsystem(std::string_view enginePath) {
    const std::string_view rest = enginePath.substr(std::string_view("engine/").size());
    const std::size_t slash = rest.find('/');
    return slash == std::string_view::npos ? "" : std::string(rest.substr(0, slash));
}

// The rule a single include breaks, or "" when it is allowed. `file` is relative to the
// repository ("src/flow/InitManager.cpp", "app/main.cpp"); `target` is what the include names;
// `angled` tells <...> from "...".
std::string Violation(std::string_view file, std::string_view target, bool angled) {
    const bool inApp = StartsWith(file, "app/");
    if (!inApp && !StartsWith(file, "src/")) return "not a source of src/ or app/";
    const std::string_view self = inApp ? file : file.substr(4);  // without "src/"
    const std::string selfFolder = inApp ? "app" : FirstSegment(self);
    const bool inEngine = selfFolder == "engine";
    const bool inBackend =
        StartsWith(self, "engine/backend/sdl/") || StartsWith(self, "engine/backend/gl/");
    if (!inApp && !inEngine && GameRank(selfFolder) < 0)
        return "folder src/" + selfFolder + " has no place in the layering order";

    if (angled) {
        const Library lib = LibraryOf(target);
        if (lib == Library::None) return "";
        const std::string name = LibraryName(lib);
        if (lib == Library::Sdl || lib == Library::Gl) {
            return inBackend ? "" : name + " is only for engine/backend/sdl and engine/backend/gl";
        }
        if (!inEngine) return name + " is only for the engine";
        const std::string sub = EngineSubsystem(self);
        const std::string home = lib == Library::Bullet ? "physics" : "prefs";
        if (sub != home) return name + " is only for engine/" + home;
        const bool header = self.ends_with(".h");
        if (header && self.find("/detail/") == std::string_view::npos)
            return "public engine header includes " + name + " (keep it in a source or detail/)";
        return "";
    }

    const std::string folder = FirstSegment(target);
    if (target.find('/') == std::string_view::npos) return "";  // local or generated header
    if (folder == "engine") {
        const std::size_t detail = target.find("/detail/");
        if (detail != std::string_view::npos) {
            const std::string owner(target.substr(0, detail + 1));  // "engine/physics/"
            if (!StartsWith(self, owner)) return "detail header of another subsystem";
        }
        const bool backendHeader = StartsWith(target, "engine/backend/");
        if (backendHeader && !inEngine && !inApp) return "game code includes a backend";
        const bool platformBackend =
            StartsWith(target, "engine/backend/sdl/") || StartsWith(target, "engine/backend/gl/");
        if (platformBackend && inEngine && !inBackend)
            return "engine code outside the backends includes the SDL/GL backend";
        return "";
    }
    const int targetRank = GameRank(folder);
    if (targetRank < 0) return "";  // not a folder of ours (a local subfolder name)
    if (inApp) return "";
    if (inEngine) return "the engine includes game code (" + folder + ")";
    const bool levelSource =
        self.ends_with(".cpp") && IsLevelFolder(selfFolder) && IsLevelFolder(folder);
    if (targetRank > GameRank(selfFolder) && !levelSource)
        return "lower folder " + selfFolder + " includes higher folder " + folder;
    return "";
}

// ---- the rules themselves -------------------------------------------------------------------

TEST(IncludeRules, RulesAllowAndRejectWhatTheyShould) {
    struct Case {
        const char* file;
        const char* target;
        bool angled;
        bool allowed;
    };
    const Case cases[] = {
        // the engine
        {"src/engine/scene/World.cpp", "engine/base/Log.h", false, true},
        {"src/engine/scene/World.cpp", "core/Constant.h", false, false},
        {"src/engine/audio/Synthesis.cpp", "content/GameSounds.h", false, false},
        {"src/engine/Engine.cpp", "presentation/SoundManager.h", false, false},
        {"src/engine/Engine.h", "vector", true, true},
        // SDL and OpenGL only in their backends
        {"src/engine/backend/sdl/DesktopBackend.cpp", "SDL.h", true, true},
        {"src/engine/backend/gl/GlUtil.cpp", "epoxy/gl.h", true, true},
        {"src/engine/render/Camera.cpp", "SDL.h", true, false},
        {"src/engine/backend/HeadlessBackend.cpp", "epoxy/gl.h", true, false},
        {"src/engine/Engine.cpp", "engine/backend/gl/GlRenderer.h", false, false},
        {"src/engine/backend/sdl/DesktopBackend.cpp", "engine/backend/gl/GlRenderer.h", false,
         true},
        {"app/main.cpp", "engine/backend/sdl/DesktopBackend.h", false, true},
        {"app/main.cpp", "SDL.h", true, false},
        // Bullet and SQLite only behind the engine, never in its public headers
        {"src/engine/physics/Collider.cpp", "btBulletDynamicsCommon.h", true, true},
        {"src/engine/physics/detail/PhysicsBullet.h", "btBulletDynamicsCommon.h", true, true},
        {"src/engine/physics/PhysicsWorld.h", "btBulletDynamicsCommon.h", true, false},
        {"src/engine/render/Mesh.cpp", "LinearMath/btVector3.h", true, false},
        {"src/engine/prefs/SqlitePreferenceStore.cpp", "sqlite3.h", true, true},
        {"src/engine/prefs/SqlitePreferenceStore.h", "sqlite3.h", true, false},
        {"src/core/Constant.cpp", "sqlite3.h", true, false},
        {"app/main.cpp", "sqlite3.h", true, false},
        {"src/flow/InitManager.cpp", "SDL.h", true, false},
        // detail/ stays inside its subsystem
        {"src/engine/physics/Rigidbody.cpp", "engine/physics/detail/PhysicsBullet.h", false, true},
        {"src/engine/render/Mesh.cpp", "engine/physics/detail/PhysicsBullet.h", false, false},
        {"src/fight/Robot.cpp", "engine/animation/detail/TweenCore.h", false, false},
        // game code and backends
        {"src/flow/InitManager.cpp", "engine/backend/HeadlessBackend.h", false, false},
        {"src/content/FlowScenes.cpp", "engine/backend/sdl/DesktopBackend.h", false, false},
        {"src/content/FlowScenes.cpp", "engine/ui/Canvas.h", false, true},
        // game folder order
        {"src/flow/InitManager.cpp", "core/BuildInfo.h", false, true},
        {"src/flow/AnalyticsEvents.h", "core/EnumManager.h", false, true},
        {"src/flow/AnalyticsEvents.h", "track/GateLayout.h", false, false},
        {"src/track/EnvironmentSetup.cpp", "flow/GameManager.h", false, true},
        {"src/flow/InitManager.cpp", "content/BuildInfo.h", false, false},
        {"src/core/Constant.cpp", "flow/VantorInit.h", false, false},
        {"src/presentation/SoundManager.cpp", "flow/GameManager.h", false, false},
        {"src/track/GateLayout.h", "fight/Robot.h", false, false},
        {"src/economy/Shop.cpp", "fight/Skills.h", false, true},
        // the level's hub: sources call across, headers stay in order
        {"src/flow/GameManager.cpp", "economy/CoinManager.h", false, true},
        {"src/track/GamePlayHandler.cpp", "fight/SkillManager.h", false, true},
        {"src/flow/GameManager.h", "economy/CoinManager.h", false, false},
        {"src/presentation/UIManager.cpp", "fight/DamageEffectView.h", false, false},
        {"src/economy/CoinManager.cpp", "autoplay/Bot.h", false, false},
        {"src/autoplay/Bot.cpp", "economy/CoinManager.h", false, true},
        {"src/flow/GameManager.cpp", "content/GameScene.h", false, false},
        {"src/content/FlowScenes.cpp", "flow/GameManager.h", false, true},
        {"app/main.cpp", "content/GameContent.h", false, true},
        {"src/gadgets/Thing.cpp", "core/Constant.h", false, false},  // unknown folder
        // local and generated headers
        {"src/core/BuildInfo.cpp", "BuildNumber.inc", false, true},
        {"app/main.cpp", "Options.h", false, true},
    };
    for (const Case& c : cases) {
        const std::string v = Violation(c.file, c.target, c.angled);
        EXPECT_EQ(v.empty(), c.allowed) << c.file << " -> " << c.target << ": " << v;
    }
}

// ---- the tree ---------------------------------------------------------------------------------

struct Found {
    std::string file;
    int line;
    std::string target;
    bool angled;
};

std::vector<Found> ReadIncludes(const fs::path& root, const fs::path& dir, int& files) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Found> out;
    for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".in")) continue;
        ++files;
        std::ifstream in(entry.path());
        std::string text;
        int n = 0;
        while (std::getline(in, text)) {
            ++n;
            std::smatch m;
            if (std::regex_search(text, m, kInclude)) {
                out.push_back({fs::relative(entry.path(), root).generic_string(), n, m[2].str(),
                               m[1].str() == "<"});
            }
        }
    }
    return out;
}

TEST(IncludeRules, SourceTreeFollowsTheLayering) {
    const char* source = std::getenv("MARROW_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "MARROW_SOURCE_DIR is not set (CTest sets it)";
    const fs::path root(source);
    int files = 0;
    std::vector<Found> includes;
    for (const char* dir : {"src", "app"}) {
        ASSERT_TRUE(fs::is_directory(root / dir)) << (root / dir);
        for (Found& f : ReadIncludes(root, dir, files)) includes.push_back(std::move(f));
    }
    // A wrong root would find nothing and pass; the tree has well over a hundred sources.
    ASSERT_GT(files, 100);
    ASSERT_GT(includes.size(), 500u);
    int engineFiles = 0;
    for (const Found& f : includes) engineFiles += StartsWith(f.file, "src/engine/") ? 1 : 0;
    ASSERT_GT(engineFiles, 0);
    for (const Found& f : includes) {
        const std::string v = Violation(f.file, f.target, f.angled);
        EXPECT_TRUE(v.empty()) << f.file << ":" << f.line << ": #include " << (f.angled ? '<' : '"')
                               << f.target << (f.angled ? '>' : '"') << ": " << v;
    }
}

// Only the engine's entry point sits at the top of src/engine; everything else lives in the
// folder of its subsystem.
TEST(IncludeRules, EngineTopLevelHoldsOnlyTheEntryPoint) {
    const char* source = std::getenv("MARROW_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path engine = fs::path(source) / "src" / "engine";
    ASSERT_TRUE(fs::is_directory(engine)) << engine;
    std::vector<std::string> loose;
    for (const auto& entry : fs::directory_iterator(engine)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name != "Engine.h" && name != "Engine.cpp")
            loose.push_back(name);
    }
    EXPECT_TRUE(loose.empty()) << "move into a subsystem folder: " << testing::PrintToString(loose);
}

}  // namespace
