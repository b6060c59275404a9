/*
 * Installs one handler for SIGTERM, SIGINT and SIGHUP that only sets a flag, which is read later
 * by polling and never cleared.
 */
#include "foundation/platform_signals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t termination_flag = 0;

extern "C" void on_termination_signal(int) {
    // A store to a volatile sig_atomic_t is all the handler does; any real work waits for the
    // poll.
    termination_flag = 1;
}

} // namespace

void xirr_install_termination_handler() {
    struct sigaction action = {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool xirr_termination_requested() {
    return termination_flag != 0;
}
