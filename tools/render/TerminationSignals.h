#pragma once

#include <string>

// How synth-render ends on a signal. SIGINT and SIGTERM ask the render to stop, so that it
// removes what it began and exits with status 130. Every other signal that ends a process and
// can be caught first removes the registered temporary file, if any, and then ends the process
// as the signal would have. A signal ignored when the program starts (nohup, a background job)
// stays ignored.
class TerminationSignals {
  public:
    // Installs the handlers.
    static void install();
    // Whether SIGINT or SIGTERM has arrived since install().
    static bool stopRequested();
    // Removes path if a terminating signal arrives before keepOnSignal(); one path at a time.
    // Call with the catchable signals blocked, so that no handler sees half a name.
    static void removeOnSignal(const std::string& path);
    // Forgets the registered path.
    static void keepOnSignal();
};
