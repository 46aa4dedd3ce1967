#include "Options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>

#include "engine/base/Log.h"

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/marrow";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/marrow";
    }
    return ".marrow";
}

int ParseOptions(int argc, char** argv, AppOptions& o) {
    CLI::App app{"Marrow: run, grow from a skeleton into an armoured fighter, beat the robot."};
    app.add_flag("--headless", o.headless, "Run without a window (fixed frame time)");
    app.add_option("--frames", o.frames, "Number of frames to run (headless default 300)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--seed", o.seed, "Seed of the random numbers");
    app.add_option("--data-dir", o.dataDir,
                   "Folder of saves and logs (default $XDG_DATA_HOME/marrow or "
                   "~/.local/share/marrow)");
    app.add_option("--input", o.inputFile, "Scripted pointer as JSON (press, move, release)")
        ->check(CLI::ExistingFile);
    app.add_option("--log-level", o.logLevel, "info, warning, error or off")
        ->check(CLI::IsMember({"info", "warning", "error", "off"}, CLI::ignore_case));
    app.add_option("--variant", o.variant, "Play variant number (0 control, 1 tap, 2 tap + jump)");
    app.add_flag("--dump-prefs", o.dumpPrefs,
                 "Print every saved key as key, type, value; no writes");
    app.add_option("--screenshot", o.screenshot, "Write the last frame as a PNG to this file");
    app.add_option("--window", o.window, "Window size WxH (default 720x1280)");
    app.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
    app.add_flag("--demo", o.demo, "Open the engine demo scene instead of the game");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::string msg = e.what();
        if (const auto nl = msg.find('\n'); nl != std::string::npos) msg.resize(nl);
        std::cerr << "marrow: " << msg << '\n';
        return 2;
    }
    int w = 0, h = 0;
    char x = 0;
    char extra = 0;
    if (std::sscanf(o.window.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 ||
        (x != 'x' && x != 'X') || w < 64 || h < 64 || w > 16384 || h > 16384) {
        std::cerr << "marrow: --window: expected WxH such as 720x1280, got \"" << o.window
                  << "\"\n";
        return 2;
    }
    o.windowWidth = w;
    o.windowHeight = h;
    return -1;
}
