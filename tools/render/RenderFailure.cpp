#include "RenderFailure.h"

#include "PathRefused.h"

void throwFailedCall(int error, const std::string& message) {
    if (blamesThePath(error)) throw UsageError(message);
    throw std::runtime_error(message);
}
