#pragma once

// synth-render's exit statuses, which scripts rely on and --help lists.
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
