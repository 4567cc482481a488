#pragma once

#include <string>

// synth-render's verdict on a failed system call on a path the user named: UsageError (exit
// status 2) when the errno blames the path, else std::runtime_error (exit status 1).
[[noreturn]] void throwFailedCall(int error, const std::string& message);
