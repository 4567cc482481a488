#include "TerminationSignals.h"

#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>

namespace {

volatile std::sig_atomic_t stopSignalled = 0;
// The temporary file to remove; read by the handler, so a plain buffer and a flag.
char temporaryPath[PATH_MAX];
volatile std::sig_atomic_t temporaryRegistered = 0;

void onStop(int) {
    stopSignalled = 1;
}

void onFatal(int signal) {
    if (temporaryRegistered != 0) unlink(temporaryPath);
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
    for (const int signal :
         {SIGHUP, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
          SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGSYS}) {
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

void TerminationSignals::removeOnSignal(const std::string& path) {
    temporaryRegistered = 0;
    // A name the system accepted fits; a longer one could not have been created.
    if (path.size() >= sizeof temporaryPath) return;
    std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
    temporaryRegistered = 1;
}

void TerminationSignals::keepOnSignal() {
    temporaryRegistered = 0;
}
