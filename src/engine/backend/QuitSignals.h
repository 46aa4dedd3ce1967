#pragma once
// SIGINT and SIGTERM as a request to quit: while a QuitSignals lives, the first such signal only
// sets a flag that the main loop reads between frames, so the quit runs on the main thread after
// the frame in progress. The handler then resets itself, so a second signal ends a process that
// no longer reaches its loop. The handlers found before are put back on destruction.
#include <csignal>

namespace engine {

class QuitSignals {
  public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The signal received since construction, or 0.
    static int received();

  private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
    int previousReceived_ = 0;
};

}  // namespace engine
