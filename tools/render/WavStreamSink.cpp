#include "tools/render/WavStreamSink.h"

#include "dsp/AudioFormat.h"
#include "tools/render/FrameSink.h"
#include "tools/render/RenderFailure.h"
#include "tools/render/TerminationSignals.h"
#include "tools/render/WavHeader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>

// A float WAV file's samples are little-endian; on such machines the floats go out as they are.
static_assert(std::endian::native == std::endian::little, "WAV streams assume little-endian");

WavStreamSink::WavStreamSink(const OutputTarget& target, std::uint64_t frames, std::uint32_t rate)
    : target(target), framesLeft(frames) {
    // Opening a FIFO waits for its reader; Ctrl-C ends the wait.
    do {
        if (TerminationSignals::stopRequested()) throw StopRequested();
        fd = open(target.path().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error != EINTR) throwFailedCall(error, target.cannotWrite(std::strerror(error)));
        }
    } while (fd < 0);
    // What was a device or FIFO when looked at may have been swapped for a file since; a file
    // written over in place would keep its old tail.
    struct stat status {};
    if (fstat(fd, &status) != 0 || !(S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) {
        close(fd);
        fd = -1;
        throw UsageError(target.cannotWrite("it changed while being opened"));
    }
    const std::vector<unsigned char> header = wavHeader(frames, rate);
    writeAll(header.data(), header.size());
}

WavStreamSink::~WavStreamSink() {
    if (fd >= 0) close(fd);
}

void WavStreamSink::write(const float* interleaved, std::size_t frames) {
    if (frames > framesLeft) throw std::logic_error("more frames than the WAV header announces");
    writeAll(interleaved, frames * AudioFormat::bytesPerFrame);
    framesLeft -= frames;
}

void WavStreamSink::commit() {
    if (framesLeft != 0) throw std::logic_error("fewer frames than the WAV header announces");
    const int closed = close(fd);
    const int error = errno;
    fd = -1;
    if (closed != 0) throw std::runtime_error(target.cannotWrite(std::strerror(error)));
}

void WavStreamSink::writeAll(const void* data, std::size_t size) {
    writeAllTo(fd, data, size, target);
}
