#pragma once

// Puts a pipe in place of the process's standard error and forwards what arrives there through
// a LineThrottle to the real standard error. The libraries beneath the audio library write there
// directly, and one of them can loop for ever.
//
// The reader is a small process of its own (named PROGRAM-stderr), forked before any thread
// exists, that drains the pipe until its end: whatever ends this program (abort, a crash,
// SIGKILL, _exit, an uncaught exception, a sanitizer's report written after the exit handlers),
// every line written before reaches the real standard error, since the kernel closes the pipe's
// writing end only then. It never stops draining the pipe, so a real standard error that nobody
// reads never blocks the program: past a bound, lines are dropped and counted. Should the reader
// end before the program (killed), a thread of the program points standard error straight at
// the real one, after a line that says so.
class StandardErrorFilter {
  public:
    // Fills closed standard descriptors, installs the pipe and starts the reader and the thread
    // that watches it. Call before any thread starts. Later calls do nothing; so does a call when the pipe or the reader
    // cannot be made (standard error stays as it is).
    static void install();
    // The real standard error while the filter is installed, for a program started from here;
    // -1 otherwise.
    static int originalDescriptor();
    // Processor time the reader has used so far, in seconds; 0 without one. The reader's work
    // is the program's: a library flooding standard error keeps the two busy together.
    static double readerCpuSeconds();
};
