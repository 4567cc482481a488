/*
 * Calls write() until no bytes are left; a size of 0 returns 0 without a call.
 */
#include "files/WriteEveryByte.h"

#include <unistd.h>

#include <cerrno>

int writeEveryByte(int fd, const void* data, std::size_t size, bool (*stop)()) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno != EINTR) return errno;
        // Asked before the count is taken off, so a stop after the last byte still returns EINTR.
        if (stop != nullptr && stop()) return EINTR;
        if (written < 0) continue;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}
