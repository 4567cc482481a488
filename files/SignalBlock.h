#pragma once

#include <signal.h>

// Blocks every catchable signal for its lifetime, for steps that must not be cut in two.
class SignalBlock {
  public:
    SignalBlock();
    ~SignalBlock();
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

  private:
    sigset_t saved;
};
