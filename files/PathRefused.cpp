/*
 * One errno list decides which of two exception types is thrown; a value not listed counts as the
 * machine's failure.
 */
#include "files/PathRefused.h"

#include <cerrno>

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

void throwPathCallFailed(int error, const std::string& message) {
    // PathRefused is itself a std::runtime_error, so its handler must come first.
    if (blamesThePath(error)) throw PathRefused(message);
    throw std::runtime_error(message);
}
