/*
 * Turns the result of writeEveryByte into exceptions: EINTR means that a stop was requested, and
 * any other nonzero errno is a failure naming the target.
 */
#include "tools/render/FrameSink.h"

#include "files/WriteEveryByte.h"
#include "tools/render/RenderFailure.h"
#include "tools/render/TerminationSignals.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

void writeAllTo(int fd, const void* data, std::size_t size, const OutputTarget& target) {
    const int error = writeEveryByte(fd, data, size, TerminationSignals::stopRequested);
    if (error == EINTR) throw StopRequested();
    if (error != 0) throw std::runtime_error(target.cannotWrite(std::strerror(error)));
}
