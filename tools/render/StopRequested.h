#pragma once

#include <exception>

// Thrown where a wait or a write was cut short by SIGINT or SIGTERM: synth-render stops as it
// does between callbacks, with status 130.
class StopRequested : public std::exception {
  public:
    const char* what() const noexcept override { return "interrupted"; }
};
