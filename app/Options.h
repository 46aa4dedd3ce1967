#pragma once
// The command line of the marrow executable.
#include <string>

#include "autoplay/AutoplaySettings.h"

struct AppOptions {
    bool headless = false;
    long frames = 0;  // 0: until the window closes (headless: 300)
    unsigned long long seed = 1;
    std::string dataDir;  // empty: $XDG_DATA_HOME/marrow, else ~/.local/share/marrow
    std::string inputFile;
    std::string logLevel = "warning";
    int variant = 0;
    bool dumpPrefs = false;
    std::string importPrefs;  // a file in the --dump-prefs format
    std::string screenshot;
    std::string window = "720x1280";
    bool fullscreen = false;
    bool demo = false;
    bool fixedStep = false;  // a window run on the engine clock
    int windowWidth = 720;
    int windowHeight = 1280;
    // The level record and test hooks.
    std::string traceFile;      // --trace: one JSON event a line
    std::string dumpStateFile;  // --dump-state: the level's state at exit, as one JSON object
    std::string testTrack;      // --test-track: play this environment instead of the level's
    bool debug = false;         // --debug: the level's debug shortcuts on screen
    long levels = 0;            // --levels: end after this many completed levels (0: no limit)
    std::string ads = "ready";  // --ads: rewarded videos ready, none, or skip (closed early)
    // --autoplay [RUN[,FIGHT]]: the player bot plays (bare: plus,best).
    bool autoplay = false;
    autoplay::AutoplaySettings autoplaySettings;
};

// Fills `out` from the arguments. Returns -1 to go on, or the exit code to stop with
// (0 after --help, 2 after printing a one-line error).
int ParseOptions(int argc, char** argv, AppOptions& out);

// The default data folder.
std::string DefaultDataDir();
