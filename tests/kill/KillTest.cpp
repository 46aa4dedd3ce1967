// The kill test: runs the game again and again on one data folder and kills it with SIGKILL at
// random moments: 0-300 ms after the start, while it refreshes the backup, or while it imports a
// save (one transaction of many keys). After every run the store and its backup must pass
// PRAGMA integrity_check, nothing may have been moved aside as damaged, and no key that was
// ever seen may be gone; an import that finished must have written all its keys, one that was
// killed all or none. Prints runs / corrupt / lost; exits 1 when either count is not 0.
//
//   marrow_kill_test --marrow PATH [--runs N] [--seed S] [--dir DIR]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Only `marrow` must be given. An empty `dir` makes main create a temporary folder of its own.
struct Options {
    std::string marrow;
    long runs = 1000;
    unsigned seed = 1;
    fs::path dir;
};

// Forks and runs args[0] as a path, with no search of PATH. The child has its own copy of `args`,
// so the pointers in `argv` stay valid until execv replaces the process. If execv fails the child
// leaves with 127, which Wait returns as an ordinary exit code.
pid_t Start(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// The exit code, or -signal when the process was killed.
int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The sign keeps the two cases apart: exit code 1 gives 1, death by SIGKILL gives -9.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Busy-waits on the steady clock, since a sleep could overrun a delay of a few microseconds by far
// more than its length.
void Spin(std::chrono::microseconds d) {
    const auto end = Clock::now() + d;
    while (Clock::now() < end) {
    }
}

// Waits (at most two seconds) for a file event in `dir` whose name starts with `prefix`.
bool AwaitFile(int inotify, const std::string& prefix) {
    const auto end = Clock::now() + std::chrono::seconds(2);
    // The events are read in place through an inotify_event pointer, so the buffer needs that
    // type's alignment.
    alignas(inotify_event) char buffer[4096];
    while (Clock::now() < end) {
        pollfd p{inotify, POLLIN, 0};
        // The short poll timeout brings the loop back to the deadline check even when no event
        // comes.
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::read(inotify, buffer, sizeof buffer);
        for (ssize_t i = 0; i < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + i);
            // The first match returns at once and drops the rest of the buffer, to lose as little
            // time as possible before the kill.
            if (e->len > 0 && std::string(e->name).rfind(prefix, 0) == 0) return true;
            // Records vary in length: a fixed header, then `len` bytes of padded name.
            i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    return false;
}

// A check that is not sound carries no keys, so main then counts every key seen before as gone.
struct Check {
    bool sound = true;
    std::string problem;
    std::set<std::string> keys;
};

// integrity_check of one database file, and its keys.
Check Inspect(const fs::path& file) {
    Check c;
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database. Write
    // access lets SQLite recover what a killed process left behind.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // A failed open normally still yields a handle; the message must be copied from it before
        // it is closed.
        c = {false, "cannot open: " + std::string(sqlite3_errmsg(db)), {}};
        sqlite3_close(db);
        return c;
    }
    sqlite3_busy_timeout(db, 5000);
    // Closing the last connection would otherwise checkpoint a write-ahead log and delete it. This
    // way the next start of the game still meets the log that the kill left.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
        // A sound file gives the single row "ok", a damaged one a row for each problem; the last
        // such row is kept.
        while (sqlite3_step(s) == SQLITE_ROW) {
            const std::string line = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            if (line != "ok") c = {false, "integrity_check: " + line, {}};
        }
    } else {
        c = {false, sqlite3_errmsg(db), {}};
    }
    sqlite3_finalize(s);
    // Keys are read only after a passed check. A query that cannot be prepared, for example
    // because the table is missing, also makes the file unsound.
    if (c.sound && sqlite3_prepare_v2(db, "SELECT key FROM prefs", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            c.keys.emplace(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        }
        sqlite3_finalize(s);
    } else if (c.sound) {
        c = {false, sqlite3_errmsg(db), {}};
    }
    sqlite3_close(db);
    return c;
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--marrow") {
            o.marrow = value;
        } else if (name == "--runs") {
            o.runs = std::stol(value);
        } else if (name == "--seed") {
            o.seed = static_cast<unsigned>(std::stoul(value));
        } else if (name == "--dir") {
            o.dir = value;
        } else {
            return false;
        }
    }
    // The program name plus whole name and value pairs make argc odd. With argc 4 the last name
    // has no value, the loop skips it, and this test rejects the line.
    return !o.marrow.empty() && o.runs > 0 && argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: marrow_kill_test --marrow PATH [--runs N] [--seed S] [--dir DIR]\n");
        return 2;
    }
    const bool ownDir = o.dir.empty();
    if (ownDir) {
        std::string pattern = (fs::temp_directory_path() / "marrow-kill-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so `pattern` holds the real folder name
        // afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) return 2;
        o.dir = pattern;
    }
    const fs::path data = o.dir / "data";
    fs::create_directories(data);
    // Each run draws two numbers, the mode and the delay, whichever branch it takes. The same seed
    // therefore repeats the same draws, though not the exact moment at which a kill lands.
    std::mt19937 random(o.seed);

    // A save of some size, so that the backup copy and the transactions take a moment.
    {
        std::ofstream save(o.dir / "seed.txt");
        for (int i = 0; i < 300; ++i) {
            save << "seed_" << i << "\tstring\t"
                 << std::string(100, static_cast<char>('a' + i % 26)) << "\n";
        }
    }
    // This import is left to finish, so that every later run starts from a store that has keys to
    // lose.
    if (Wait(Start({o.marrow, "--import-prefs", (o.dir / "seed.txt").string(), "--data-dir",
                    data.string()})) != 0) {
        std::fprintf(stderr, "kill-test: the first import failed\n");
        return 2;
    }

    // Non-blocking, so that the drain loop before each start ends when the queue is empty.
    const int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ::inotify_add_watch(inotify, data.c_str(), IN_CREATE | IN_MOVED_TO);
    std::set<std::string> seen;
    long corrupt = 0, lost = 0, killed = 0, inRefresh = 0;
    for (long run = 1; run <= o.runs; ++run) {
        const int mode = static_cast<int>(random() % 4);  // 0, 1: any moment; 2: refresh; 3: import
        std::vector<std::string> importKeys;
        std::vector<std::string> args = {o.marrow,     "--headless", "--frames",
                                         "10000000",   "--seed",     std::to_string(run),
                                         "--data-dir", data.string()};
        if (mode == 3) {
            std::ofstream save(o.dir / "run.txt", std::ios::trunc);
            for (int j = 0; j < 50; ++j) {
                // The run number makes the names new in each run, such as run_12_3, so finding one
                // proves that this import wrote it.
                importKeys.push_back("run_" + std::to_string(run) + "_" + std::to_string(j));
                save << importKeys.back() << "\tint\t" << j << "\n";
            }
            // Flushes the save to the file before the game is started to read it.
            save.close();
            args = {o.marrow, "--import-prefs", (o.dir / "run.txt").string(), "--data-dir",
                    data.string()};
        }
        char drain[4096];
        // Throws away events of earlier runs and of the inspection; a stale one would make
        // AwaitFile return before this run's refresh.
        while (::read(inotify, drain, sizeof drain) > 0) {
        }
        const pid_t pid = Start(args);
        std::string moment;
        // When no refresh shows up within two seconds, the run falls through to the last branch
        // and is killed after a further 0-300 ms.
        if (mode == 2 && AwaitFile(inotify, "prefs.sqlite3.bak.new-")) {
            const auto us = std::chrono::microseconds(random() % 3000);
            Spin(us);
            moment = "refresh +" + std::to_string(us.count()) + " us";
            ++inRefresh;
        } else if (mode == 3) {
            const auto us = std::chrono::microseconds(random() % 150000);
            Spin(us);
            moment = "import +" + std::to_string(us.count()) + " us";
        } else {
            const auto ms = std::chrono::milliseconds(random() % 301);
            Spin(ms);
            moment = "start +" + std::to_string(ms.count()) + " ms";
        }
        ::kill(pid, SIGKILL);
        // Until this wait the child's pid cannot be reused, so the kill above cannot hit another
        // process even if the child had already ended.
        const int code = Wait(pid);
        if (code == -SIGKILL) ++killed;

        bool bad = false;
        std::string report;
        const Check store = Inspect(data / "prefs.sqlite3");
        if (!store.sound) report += " store: " + store.problem + ";";
        // A missing backup is no fault, as the kill may come before one was ever written.
        if (fs::exists(data / "prefs.sqlite3.bak")) {
            const Check backup = Inspect(data / "prefs.sqlite3.bak");
            if (!backup.sound) report += " backup: " + backup.problem + ";";
        }
        for (const auto& e : fs::directory_iterator(data)) {
            const std::string name = e.path().filename().string();
            if (name.find(".corrupt-") != std::string::npos)
                report += " moved aside: " + name + ";";
        }
        if (!report.empty()) {
            ++corrupt;
            bad = true;
        }
        std::size_t gone = 0;
        for (const auto& k : seen) gone += store.keys.count(k) == 0;
        std::size_t imported = 0;
        for (const auto& k : importKeys) imported += store.keys.count(k);
        // Of 50 keys, 0 or 50 are fine and 17 is a torn transaction. In the other modes
        // `importKeys` is empty, so this and the next test are both false.
        const bool partial = imported != 0 && imported != importKeys.size();
        const bool finishedButMissing = code == 0 && imported != importKeys.size();
        if (gone > 0 || partial || finishedButMissing) {
            ++lost;
            bad = true;
            report += " keys: " + std::to_string(gone) + " gone, " + std::to_string(imported) +
                      " of " + std::to_string(importKeys.size()) + " imported (exit " +
                      std::to_string(code) + ");";
        }
        if (bad) std::printf("run %ld (%s):%s\n", run, moment.c_str(), report.c_str());
        // Added only after the comparison; from here on each of these keys must be found in every
        // later run.
        seen.insert(store.keys.begin(), store.keys.end());
        if (bad) {
            // Go on from a clean state so one fault is not counted again at every later run.
            for (const auto& e : fs::directory_iterator(data)) {
                if (e.path().filename().string().find(".corrupt-") != std::string::npos) {
                    fs::remove_all(e.path());
                }
            }
        }
        if (run % 100 == 0) {
            std::printf("... %ld runs, %ld killed, %zu keys\n", run, killed, seen.size());
            std::fflush(stdout);
        }
    }
    std::printf(
        "runs %ld  corrupt %ld  lost %ld  (killed %ld, %ld of them in a backup refresh; "
        "keys %zu)\n",
        o.runs, corrupt, lost, killed, inRefresh, seen.size());
    // After a failure the temporary folder stays, so that its databases can be looked at. A folder
    // given with --dir is never removed.
    if (ownDir && corrupt == 0 && lost == 0) fs::remove_all(o.dir);
    return corrupt == 0 && lost == 0 ? 0 : 1;
}
