#pragma once

#include <stdexcept>

// Bad input on the command line: reported on one line, exit status 2, nothing written.
class UsageError : public std::runtime_error {
  public:
    // message names the offending argument.
    using std::runtime_error::runtime_error;
};
