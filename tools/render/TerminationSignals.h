#pragma once

// How synth-render ends on a signal. SIGINT and SIGTERM ask the render to stop, so that it
// removes what it began and exits with status 130. SIGXFSZ is ignored: a write past the file
// size limit fails instead, and is reported. Every other signal that ends a process and can be
// caught first removes the temporary file SignalCleanup holds, if any, and then ends the process
// as the signal would have. A signal ignored when the program starts (nohup, a background job)
// stays ignored.
class TerminationSignals {
  public:
    // Installs the handlers.
    static void install();
    // Whether SIGINT or SIGTERM has arrived since install().
    static bool stopRequested();
};
