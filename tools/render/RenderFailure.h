#pragma once

#include <exception>
#include <stdexcept>
#include <string>

// How synth-render fails, and the exit status each failure gives: scripts rely on these and
// --help lists them.
namespace ExitStatus {
// The sound is complete (also --help, --version and --settings-markdown).
inline constexpr int done = 0;
// The machine failed, whatever the stage: a full disk, an I/O error, a failing fsync.
inline constexpr int failed = 1;
// A bad argument or settings file; nothing is written.
inline constexpr int badInput = 2;
// SIGINT or SIGTERM stopped the render, 128 + SIGINT as shells report it.
inline constexpr int interrupted = 130;
} // namespace ExitStatus

// Bad input from the user (an argument, a setting, a settings file), found before anything is
// written: synth-render reports it on one line with exit status 2, as it does a PathRefused.
class UsageError : public std::runtime_error {
  public:
    // message names the offending input.
    using std::runtime_error::runtime_error;
};

// Thrown where a wait or a write was cut short by SIGINT or SIGTERM: synth-render stops as it
// does between callbacks, with status 130.
class StopRequested : public std::exception {
  public:
    const char* what() const noexcept override { return "interrupted"; }
};

// synth-render's verdict on a failed system call on a path the user named: UsageError (exit
// status 2) when the errno blames the path, else std::runtime_error (exit status 1).
[[noreturn]] void throwFailedCall(int error, const std::string& message);
