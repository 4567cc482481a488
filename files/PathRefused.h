#pragma once

#include <stdexcept>
#include <string>

// A path the user named that cannot take or give the file: no such folder, no permission, a
// folder or device where a file must be. The user's to put right; any other failure of the
// machine (a full disk, an I/O error) is a plain std::runtime_error. Each program words and
// weighs them itself (synth-render by its exit status, the window in a box).
class PathRefused : public std::runtime_error {
  public:
    // message names the path.
    using std::runtime_error::runtime_error;
};

// Whether a failed system call on a path the user named blames the path (no such folder, no
// permission, a read-only file system, a name too long...) rather than the machine (a full
// disk, an I/O error, no memory or descriptors left), by its errno. Read errno right after the
// call and pass it here before anything else can change it.
bool blamesThePath(int error);

// Throws PathRefused when error blames the path, else std::runtime_error, with message.
[[noreturn]] void throwPathCallFailed(int error, const std::string& message);
