#pragma once

#include <csignal>

// In a forked child: nothing blocked, nothing ignored, as a shell starts a program (a test runner
// may ignore SIGINT and SIGQUIT, and its children would inherit that).
inline void startSignalsAfresh() {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s)
        sigaction(s, &defaults, nullptr);
}
