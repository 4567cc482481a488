/*
 * Sorts failed system calls into bad input and system failures by errno.
 */
#include "FailedCall.h"

#include "PathRefused.h"
#include "UsageError.h"

#include <stdexcept>

void throwFailedCall(int error, const std::string& message) {
    if (blamesThePath(error)) throw UsageError(message);
    throw std::runtime_error(message);
}
