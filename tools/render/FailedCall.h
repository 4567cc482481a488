#pragma once

#include <string>

// What a failed system call on a path the user named says about whom to blame, by its errno:
// the path (no such folder, no permission, a read-only file system, a name too long...) or
// the machine (a full disk, an I/O error, no memory or descriptors left). Read errno right
// after the call and pass it here before anything else can change it.
bool blamesThePath(int error);

// Throws UsageError (exit status 2) when error blames the path, else std::runtime_error
// (exit status 1), with message.
[[noreturn]] void throwFailedCall(int error, const std::string& message);
