#include "files/SignalCleanup.h"

#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>

namespace {

// Read by a signal handler, so a plain buffer and a flag.
char temporaryPath[PATH_MAX];
volatile std::sig_atomic_t temporaryRegistered = 0;

} // namespace

void SignalCleanup::removeOnSignal(const std::string& path) {
    temporaryRegistered = 0;
    // A name the system accepted fits; a longer one could not have been created.
    if (path.size() >= sizeof temporaryPath) return;
    std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
    temporaryRegistered = 1;
}

void SignalCleanup::keepOnSignal() {
    temporaryRegistered = 0;
}

void SignalCleanup::removeRegistered() {
    if (temporaryRegistered != 0) unlink(temporaryPath);
}
