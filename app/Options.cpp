/*
 * Turns the command line into an AppOptions and finds the default data folder. CLI11 writes
 * accepted values straight into the caller's struct, so options not given keep the defaults they
 * had. Checks run in two stages: validators judge single values during parsing, then ParseOptions
 * settles the autoplay choice, tests combinations and splits the window size. The second stage
 * runs only after a successful parse, and each failure prints one line to standard error.
 */
#include "Options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string_view>

#include "engine/base/Log.h"

namespace {

// An argument as an error message shows it: one short line whatever was typed.
std::string Shown(std::string_view text) {
    constexpr std::size_t kShown = 24;
    std::string out = "\"";
    // A text of exactly 24 characters is shown whole; one of 25 keeps its first 24 and gains
    // "...".
    out += text.size() <= kShown ? text : text.substr(0, kShown);
    if (text.size() > kShown) out += "...";
    return out + "\"";
}

// A whole-number option: decimal digits, with a leading '-' only when `min` is below zero, from
// `min` to `max`. Anything else (a sign that wraps, a number past the type, "1e3", " 5") is an
// error naming the option instead of a value quietly capped or wrapped.
template <class T>
CLI::Option* AddWholeNumber(CLI::App& app, const std::string& name, T& target, T min, T max,
                            const std::string& help) {
    // The bounds are captured by value because CLI11 keeps this check and runs it during parsing,
    // after AddWholeNumber has returned.
    const auto check = [min, max](std::string& text) -> std::string {
        T value{};
        const char* end = text.data() + text.size();
        // The sign is tested apart from the range because "-0" would otherwise pass as 0 where
        // `min` is 0.
        const bool digits = !text.empty() && (text[0] != '-' || min < 0) && text[0] != '+';
        const auto [rest, error] = std::from_chars(text.data(), end, value);
        // from_chars stops at the first character it cannot use: "1e3" yields 1 with `rest` at the
        // 'e', so `rest != end` refuses it. A number too big for the type sets `error` instead.
        if (!digits || error != std::errc() || rest != end || value < min || value > max) {
            return "expected a whole number from " + std::to_string(min) + " to " +
                   std::to_string(max) + ", got " + Shown(text);
        }
        // CLI11 reads an empty string as valid and any other text as the error message.
        return {};
    };
    // The check only accepts or refuses the text; CLI11 converts it into `target` itself, once the
    // check has passed.
    return app.add_option(name, target, help)->check(CLI::Validator(check, "INT", ""));
}

// A folder or file name that must not be empty: an empty one would quietly mean "the default".
CLI::Validator NotEmpty() {
    return CLI::Validator(
        [](std::string& text) { return text.empty() ? std::string("the name is empty") : ""; },
        "NAME", "");
}

// Options that do not work together, found after parsing. Empty when all is well.
std::string CheckCombinations(const AppOptions& o) {
    // An empty string stands for an option not given, here and in the tests below. The first clash
    // found is the one reported.
    if (!o.screenshot.empty() && o.headless) {
        return "--screenshot needs a window; it cannot be used with --headless";
    }
    // The bot and the script would both drive the same pointer.
    if (o.autoplay && !o.inputFile.empty()) {
        return "--autoplay plays by itself; it cannot be used with --input";
    }
    // Run prints the dump and returns before it reaches the import, so the import would be dropped
    // without a word.
    if (!o.importPrefs.empty() && o.dumpPrefs) {
        return "--import-prefs and --dump-prefs cannot be used together";
    }
    return {};
}

}  // namespace

// A variable that is set but empty counts as unset. With HOME=/home/a and no XDG_DATA_HOME the
// result is /home/a/.local/share/marrow; with neither, a folder relative to the working directory.
// Nothing is created here.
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
    AddWholeNumber(app, "--frames", o.frames, 0L, std::numeric_limits<long>::max(),
                   "Number of frames to run (headless default 300)");
    // With a minimum of 0, "-1" is refused rather than wrapping round to the largest seed.
    AddWholeNumber(app, "--seed", o.seed, 0ULL, std::numeric_limits<unsigned long long>::max(),
                   "Seed of the random numbers");
    app.add_option("--data-dir", o.dataDir,
                   "Folder of saves and logs (default $XDG_DATA_HOME/marrow or "
                   "~/.local/share/marrow)")
        ->check(NotEmpty());
    app.add_option("--input", o.inputFile, "Scripted pointer as JSON (press, move, release)")
        ->check(CLI::ExistingFile);
    // The check ignores case but does not rewrite the text, so "WARNING" is accepted and stored as
    // typed.
    app.add_option("--log-level", o.logLevel, "info, warning, error or off")
        ->check(CLI::IsMember({"info", "warning", "error", "off"}, CLI::ignore_case));
    AddWholeNumber(app, "--variant", o.variant, std::numeric_limits<int>::min(),
                   std::numeric_limits<int>::max(),
                   "Play variant number (0 control, 1 tap, 2 tap + jump)");
    app.add_flag("--dump-prefs", o.dumpPrefs,
                 "Print every saved key as key, type, value; no writes");
    app.add_option("--import-prefs", o.importPrefs,
                   "Write every key of FILE (the --dump-prefs format) in one transaction, "
                   "then exit")
        ->check(NotEmpty());
    app.add_option("--screenshot", o.screenshot, "Write the last frame as a PNG to this file")
        ->check(NotEmpty());
    // Taken as plain text here and split into width and height after parsing.
    app.add_option("--window", o.window, "Window size WxH (default 720x1280)");
    app.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
    app.add_flag("--demo", o.demo, "Open the engine demo scene instead of the game");
    app.add_flag("--fixed-step", o.fixedStep,
                 "In a window too, every frame covers a fixed 1/30 s (repeatable runs)");
    app.add_option("--trace", o.traceFile, "Write the level record (one JSON event a line)");
    app.add_option("--dump-state", o.dumpStateFile,
                   "Write the level's state as one JSON object at exit");
    app.add_option("--test-track", o.testTrack, "Play the named test track instead of the level");
    app.add_flag("--debug", o.debug, "Show the level's debug shortcuts");
    // The minimum is 1 because 0 in `levels` means no limit.
    AddWholeNumber(app, "--levels", o.levels, 1L, 1'000'000L,
                   "End with exit 0 once this many levels are completed, printing one line");
    // Case matters here because Run compares the text exactly: "Skip", if accepted, would act as
    // "ready".
    app.add_option("--ads", o.ads,
                   "Rewarded videos of the built-in ad provider: ready (watched to the end), "
                   "none (never available) or skip (closed early)")
        ->check(CLI::IsMember({"ready", "none", "skip"}));
    // CLI11 keeps a reference to this string and fills it during parsing, so it must live until
    // then.
    std::string autoplayText;
    // The option is kept for its count: a bare --autoplay also counts once, while its text cannot
    // tell it from an option not given.
    CLI::Option* autoplayOption =
        app.add_option("--autoplay", autoplayText,
                       "The player bot plays, through the pointer: RUN is plus (every plus or "
                       "skill gate), minus or avoid; FIGHT is best, miss or random (default "
                       "plus,best)")
            ->expected(0, 1)
            ->type_name("RUN[,FIGHT]")
            ->check(CLI::Validator(
                [](std::string& text) {
                    // Parsed only to judge the text; the settings are thrown away and read again
                    // once parsing has succeeded.
                    autoplay::AutoplaySettings ignored;
                    std::string error;
                    return autoplay::ParseAutoplay(text, ignored, error) ? std::string() : error;
                },
                "RUN[,FIGHT]", ""));
    // CallForHelp is itself a kind of ParseError, so its handler must come first; otherwise --help
    // would print an error and return 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::string msg = e.what();
        // Only the first line of the message is kept, so that an error stays on one line.
        if (const auto nl = msg.find('\n'); nl != std::string::npos) msg.resize(nl);
        std::cerr << "marrow: " << msg << '\n';
        return 2;
    }
    // Must run before CheckCombinations, which reads `o.autoplay` to find the clash with --input.
    if (autoplayOption->count() > 0) {
        o.autoplay = true;
        std::string ignored;
        autoplay::ParseAutoplay(autoplayText, o.autoplaySettings, ignored);
    }
    if (const std::string problem = CheckCombinations(o); !problem.empty()) {
        std::cerr << "marrow: " << problem << '\n';
        return 2;
    }
    int w = 0, h = 0;
    char x = 0;
    char extra = 0;
    // Exactly three items must be read: "720x" gives two, and "720x1280px" gives four because
    // `extra` catches the 'p'. The limits are inclusive, so 64x64 passes and 63x64 does not. The
    // default text takes the same path.
    if (std::sscanf(o.window.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 ||
        (x != 'x' && x != 'X') || w < 64 || h < 64 || w > 16384 || h > 16384) {
        std::cerr << "marrow: --window: expected WxH such as 720x1280, got \"" << o.window
                  << "\"\n";
        return 2;
    }
    // Stored only once every check has passed, so a refused size leaves both fields as they were.
    o.windowWidth = w;
    o.windowHeight = h;
    // Negative because main treats 0 and above as an exit code.
    return -1;
}
