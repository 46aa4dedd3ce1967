/*
 * Turns SIGINT and SIGTERM into a flag that can be polled while an instance lives, then restores
 * the earlier handlers.
 */
#include "engine/backend/QuitSignals.h"

namespace engine {
namespace {

volatile std::sig_atomic_t g_received = 0;

// Does no more than store the number, since little else is allowed inside a signal handler.
extern "C" void OnQuitSignal(int signal) {
    g_received = signal;
}

void Install(int signal, struct sigaction& previous) {
    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // One-shot: the next one of the same signal takes its default action.
    action.sa_flags = SA_RESETHAND;
    sigaction(signal, &action, &previous);
}

}  // namespace

QuitSignals::QuitSignals() : previousReceived_(g_received) {
    g_received = 0;
    Install(SIGINT, previousInt_);
    Install(SIGTERM, previousTerm_);
}

QuitSignals::~QuitSignals() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    // With no signal of its own, gives back the value found at construction.
    if (g_received == 0) g_received = previousReceived_;
}

int QuitSignals::received() {
    return g_received;
}

}  // namespace engine
