// The marrow executable: command line, backend choice, saved state, main loop.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "InputScript.h"
#include "Options.h"
#include "autoplay/PlayerBot.h"
#include "content/GameContent.h"
#include "core/Constant.h"
#include "core/GameTrace.h"
#include "core/IdleCurrencyExtension.h"
#include "core/PreferenceDump.h"
#include "core/PreferenceImport.h"
#include "core/SceneId.h"
#include "economy/RewardManager.h"
#include "engine/Engine.h"
#include "engine/animation/Tween.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/base/BoundedFile.h"
#include "engine/base/FileLock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/scene/Templates.h"
#include "engine/services/AdAppKey.h"
#include "engine/services/Analytics.h"
#include "engine/services/BuiltInAdProvider.h"
#include "engine/services/Services.h"
#include "flow/AdsManager.h"
#include "flow/GameManager.h"
#include "flow/LevelRecord.h"
#include "flow/VantorInit.h"
#ifdef MARROW_HAS_DESKTOP
#include "engine/backend/sdl/DesktopBackend.h"
#endif

namespace {

// A save to import is a few hundred short lines; far more is not a save.
constexpr std::size_t kMaxImportBytes = 16u << 20;

// One running game per data folder: a second one would write the same saves. The lock lives as
// long as the process (it is never released by hand; the system drops it at exit, also after a
// crash or a kill), so nothing the game does on its way out runs unlocked.
bool LockDataFolder(const std::filesystem::path& dataDir) {
    static auto* lock = new engine::FileLock();
    switch (lock->Acquire(dataDir / "marrow.lock")) {
        case engine::FileLock::Result::Held:
            return true;
        case engine::FileLock::Result::Busy:
            std::cerr << "marrow: another instance of the game is using the data folder "
                      << dataDir.string() << "; only one may run at a time\n";
            return false;
        case engine::FileLock::Result::Unavailable:
            // No lock file can be made: nothing can be written there either, so two instances
            // cannot harm each other's saves.
            return true;
    }
    return true;
}

int Run(const AppOptions& o) {
    engine::LogLevel level = engine::LogLevel::Warning;
    engine::ParseLogLevel(o.logLevel, level);
    engine::Log::SetPrintLevel(level);

    const std::filesystem::path dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;

    InputScript script;
    if (!o.inputFile.empty()) {
        try {
            script = LoadInputScript(o.inputFile);
        } catch (const std::exception& e) {
            std::cerr << "marrow: " << e.what() << '\n';
            return 2;
        }
    }

    if (o.dumpPrefs) {
        // Reads the store as it is on disk; nothing is created, repaired or written.
        engine::MemoryPreferenceStore snapshot;
        std::string error;
        if (!engine::SqlitePreferenceStore::ReadSnapshot(dataDir, snapshot, error)) {
            std::cerr << "marrow: cannot read saved progress: " << error << '\n';
            return 1;
        }
        std::cout << DumpPreferences(snapshot);
        return 0;
    }

    // The whole file is read and checked before anything is written.
    std::vector<engine::PrefEntry> imported;
    if (!o.importPrefs.empty()) {
        try {
            imported = ParsePreferences(engine::ReadBoundedFile(o.importPrefs, kMaxImportBytes));
        } catch (const PreferenceImportError& e) {
            std::cerr << "marrow: " << o.importPrefs << ":" << e.line() << ": " << e.what() << '\n';
            return 2;
        } catch (const std::exception& e) {
            std::cerr << "marrow: --import-prefs: " << e.what() << '\n';
            return 2;
        }
    }

    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::cerr << "marrow: cannot create data folder " << dataDir.string() << ": "
                  << ec.message() << '\n';
        return 2;
    }
    if (!LockDataFolder(dataDir)) return 2;
    engine::Log::SetFile((dataDir / "marrow.log").string());
    auto store = engine::SqlitePreferenceStore::Open(dataDir);
    if (!o.importPrefs.empty()) {
        std::string error;
        if (!store->SetAll(imported, error)) {
            std::cerr << "marrow: cannot import " << o.importPrefs << " into " << dataDir.string()
                      << ": " << error << '\n';
            return 1;
        }
        return 0;
    }
    engine::PlayerPrefs::Install(std::move(store));
    engine::Services::Install(std::make_unique<engine::JsonlAnalytics>(dataDir));
    engine::BuiltInAdSettings adSettings;
    adSettings.rewardedAvailable = o.ads != "none";
    adSettings.outcome =
        o.ads == "skip" ? engine::RewardedOutcome::ClosedEarly : engine::RewardedOutcome::Watched;
    engine::Services::Install(std::make_unique<engine::BuiltInAdProvider>(adSettings));
    AdsManager::appKey = engine::AdAppKey::Load(dataDir);
    // No motor on a desktop: a heavy impact becomes a short tilt of the view.
    auto haptics = std::make_unique<engine::CameraPulseHaptics>();
    haptics->onPulse = [](float strength) {
        if (engine::Camera* cam = engine::Camera::main()) {
            engine::Tweens::ShakeRotation(cam->transform(), 0.15f, strength * 10.0f, 20);
        }
    };
    engine::Services::Install(std::move(haptics));
    VantorInit::variantID = o.variant;
    GameManager::launchOptions.debug = o.debug;
    GameManager::launchOptions.testTrack = o.testTrack;
    if (!o.traceFile.empty()) {
        std::string error;
        if (!GameTrace::Open(o.traceFile, error)) {
            std::cerr << "marrow: --trace: " << error << '\n';
            return 2;
        }
    }

    engine::Engine eng({.seed = o.seed});
    content::RegisterGameContent();
    if (!o.testTrack.empty() && !engine::Templates::Has(o.testTrack)) {
        std::cerr << "marrow: --test-track: no track named \"" << o.testTrack << "\"\n";
        return 2;
    }

    engine::BackendSettings settings;
    settings.width = o.windowWidth;
    settings.height = o.windowHeight;
    settings.fullscreen = o.fullscreen;
    settings.screenshotPath = o.screenshot;
    settings.fixedStep = o.fixedStep;
    settings.title = "Marrow";

    std::unique_ptr<engine::Backend> backend;
    bool headless = o.headless;
#ifdef MARROW_HAS_DESKTOP
    if (!headless) {
        auto desktop = std::make_unique<engine::DesktopBackend>();
        desktop->prewarmTextAtlases = true;
        if (desktop->Init(settings)) {
            backend = std::move(desktop);
        } else {
            std::cerr << "marrow: no window could be opened here; run with --headless\n";
            return 1;
        }
    }
#else
    headless = true;
#endif
    if (!backend) {
        backend = std::make_unique<engine::HeadlessBackend>();
        backend->Init(settings);
    }
    backend->SetPointerScript(std::move(script.pointer));
    // Events aimed at UI objects act on top of whichever backend runs.
    TargetedInputBackend input(std::move(backend), std::move(script.targeted));
    // The bot plays through the engine's pointer, after the backend's own events of a frame.
    std::unique_ptr<autoplay::PlayerBot> bot;
    if (o.autoplay) {
        bot = autoplay::MakePlayerBot(o.autoplaySettings, o.seed);
        bot->Install();
    }
    // --levels: the run ends once that many levels are collected (with --frames as a bound).
    long levelsDone = 0;
    RewardManager::onLevelCollected = nullptr;
    if (o.levels > 0) {
        RewardManager::onLevelCollected = [&levelsDone, &o](int) {
            if (++levelsDone >= o.levels) engine::Input::S().quitRequested = true;
        };
    }
    const long frames = o.frames > 0 ? o.frames : (headless && o.levels == 0 ? 300 : 0);
    const auto wallStart = std::chrono::steady_clock::now();
    eng.world().LoadScene(o.demo ? SceneId::Demo : SceneId::Loading);
    engine::RunLoop(eng, input, frames);
    RewardManager::onLevelCollected = nullptr;
    if (o.levels > 0) {
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const auto balance = MyCurrency::IdleCurrencyExtension::LoadIdleCurrencyFromPreference(
            Constant::MAIN_COINS, MyCurrency::IdleCurrency{});
        std::printf("levels %ld, game seconds %.1f, wall seconds %.2f, final balance %s (%s)\n",
                    levelsDone, engine::Time::timeAsDouble(), wall, balance.ToString().c_str(),
                    MyCurrency::IdleCurrencyExtension::GetStringForSave(balance).c_str());
        if (levelsDone < o.levels) {
            std::cerr << "marrow: --levels: the run ended after " << levelsDone << " of "
                      << o.levels << " levels\n";
            GameTrace::Close();
            return 1;
        }
    }
    if (!input.error().empty()) {
        std::cerr << "marrow: --input: " << input.error() << '\n';
        return 2;
    }
    if (!o.dumpStateFile.empty()) {
        std::string error;
        if (!WriteLevelState(o.dumpStateFile, error)) {
            std::cerr << "marrow: --dump-state: " << error << '\n';
            return 1;
        }
    }
    GameTrace::Close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    if (int code = ParseOptions(argc, argv, options); code >= 0) return code;
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::cerr << "marrow: " << e.what() << '\n';
        return 1;
    }
}
