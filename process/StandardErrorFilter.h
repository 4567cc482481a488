#pragma once

// Puts a pipe in place of the process's standard error and forwards what arrives there through
// a LineThrottle, on a small thread of its own, to the real standard error. The libraries
// beneath the audio library write there directly, and one of them can loop for ever.
class StandardErrorFilter {
  public:
    // Installs the pipe and the forwarding thread, and arranges finish() at exit. Later calls
    // do nothing; so does a call when the pipe cannot be made (standard error stays as it is).
    static void install();
    // The real standard error while the filter is installed, for a program started from here;
    // -1 otherwise.
    static int originalDescriptor();
    // Points standard error at /dev/null, so that a looping library writes nowhere, forwards
    // what is still in the pipe and waits a moment for the thread to end. Called at exit.
    static void finish();
};
