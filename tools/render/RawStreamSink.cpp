#include "tools/render/RawStreamSink.h"

#include "dsp/AudioFormat.h"
#include "tools/render/RenderFailure.h"
#include "tools/render/TerminationSignals.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

// The raw format is little-endian; on such machines the floats' bytes go out as they are.
static_assert(std::endian::native == std::endian::little, "raw output assumes little-endian");

namespace {
std::runtime_error writeError(int error) {
    return std::runtime_error(std::string("--output -: cannot write: ") + std::strerror(error));
}
} // namespace

void RawStreamSink::write(const float* interleaved, std::size_t frames) {
    const std::size_t count = AudioFormat::channelCount * frames;
    if (std::fwrite(interleaved, sizeof(float), count, stream) != count) {
        const int error = errno;
        // Ctrl-C cuts short a write to a reader that is not reading.
        if (TerminationSignals::stopRequested()) throw StopRequested();
        throw writeError(error);
    }
}

void RawStreamSink::commit() {
    if (std::fflush(stream) != 0) throw writeError(errno);
}
