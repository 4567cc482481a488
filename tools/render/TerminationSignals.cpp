#include "tools/render/TerminationSignals.h"

#include "files/SignalCleanup.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t stopSignalled = 0;

void onStop(int) {
    stopSignalled = 1;
}

void onFatal(int signal) {
    SignalCleanup::removeRegistered();
    // SA_RESETHAND restored the default action; the signal is blocked in the handler and ends
    // the process as soon as the handler returns.
    raise(signal);
}

void installHandler(int signal, void (*handler)(int), int flags) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

} // namespace

void TerminationSignals::install() {
    // No SA_RESTART: a wait for a FIFO's reader or a blocked write must return on Ctrl-C.
    installHandler(SIGINT, onStop, 0);
    installHandler(SIGTERM, onStop, 0);
    // Past a file size limit (ulimit -f) a write then fails with EFBIG, which is reported as the
    // machine's failure, with status 1, instead of the process ending without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    for (const int signal :
         {SIGHUP, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
          SIGPIPE, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGSYS}) {
        installHandler(signal, onFatal, SA_RESETHAND);
    }
#ifdef SIGSTKFLT
    installHandler(SIGSTKFLT, onFatal, SA_RESETHAND);
#endif
#ifdef SIGPWR
    installHandler(SIGPWR, onFatal, SA_RESETHAND);
#endif
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        installHandler(signal, onFatal, SA_RESETHAND);
}

bool TerminationSignals::stopRequested() {
    return stopSignalled != 0;
}
