#pragma once

#include <stdexcept>

// Bad input from the user (an argument, a setting, a settings file), found before anything is
// written: synth-render reports it on one line with exit status 2, as it does a PathRefused.
class UsageError : public std::runtime_error {
  public:
    // message names the offending input.
    using std::runtime_error::runtime_error;
};
