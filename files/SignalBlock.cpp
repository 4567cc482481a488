/*
 * Fills the signal mask, then restores the saved one, so blocks can nest.
 */
#include "files/SignalBlock.h"

SignalBlock::SignalBlock() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &saved);
}

SignalBlock::~SignalBlock() {
    sigprocmask(SIG_SETMASK, &saved, nullptr);
}
