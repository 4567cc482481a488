#include "FailedCall.h"

#include "UsageError.h"

#include <cerrno>
#include <stdexcept>

bool blamesThePath(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP:
    case ENAMETOOLONG:
    case ENXIO:
    case ENODEV:
    case ETXTBSY:
        return true;
    default:
        return false;
    }
}

void throwFailedCall(int error, const std::string& message) {
    if (blamesThePath(error)) throw UsageError(message);
    throw std::runtime_error(message);
}
