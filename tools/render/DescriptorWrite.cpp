/*
 * Writes a whole buffer to a descriptor, looking for a stop request after each attempt.
 */
#include "DescriptorWrite.h"

#include "StopRequested.h"
#include "TerminationSignals.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

void writeAllTo(int fd, const void* data, std::size_t size, const OutputTarget& target) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            // Saved at once, before another call can change errno.
            const int error = errno;
            if (error != EINTR) throw std::runtime_error(target.cannotWrite(std::strerror(error)));
        }
        // Stands before the retry, so an interrupted write ends the render instead of blocking
        // again.
        if (TerminationSignals::stopRequested()) throw StopRequested();
        if (written < 0) continue;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}
