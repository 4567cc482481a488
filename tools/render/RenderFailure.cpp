/*
 * Turns a failed call's errno into one of two exception types, passing the message on unchanged.
 */
#include "tools/render/RenderFailure.h"

#include "files/PathRefused.h"

void throwFailedCall(int error, const std::string& message) {
    if (blamesThePath(error)) throw UsageError(message);
    throw std::runtime_error(message);
}
