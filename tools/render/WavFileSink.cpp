/*
 * Writes a WAV file front to back: the constructor sends a header that already announces the frame
 * count, write() counts down from it, and commit() accepts the file at exactly zero frames left.
 */
#include "tools/render/WavFileSink.h"

#include "dsp/AudioFormat.h"
#include "tools/render/FrameSink.h"
#include "tools/render/WavHeader.h"

#include <bit>
#include <stdexcept>
#include <vector>

// A float WAV file's samples are little-endian; on such machines the floats go out as they are.
static_assert(std::endian::native == std::endian::little, "WAV files assume little-endian");

WavFileSink::WavFileSink(const OutputTarget& target, std::uint64_t frames, std::uint32_t rate)
    : target(target), file(target), framesLeft(frames) {
    const std::vector<unsigned char> header = wavHeader(frames, rate);
    writeAllTo(file.descriptor(), header.data(), header.size(), target);
}

void WavFileSink::write(const float* interleaved, std::size_t frames) {
    // Checked before anything is written, so a block that is too large leaves the file and the
    // count as they were.
    if (frames > framesLeft) throw std::logic_error("more frames than the WAV header announces");
    writeAllTo(file.descriptor(), interleaved, frames * AudioFormat::bytesPerFrame, target);
    framesLeft -= frames;
}

void WavFileSink::commit() {
    // Throws ahead of file.commit(), so a short file is not put at the target's path.
    if (framesLeft != 0) throw std::logic_error("fewer frames than the WAV header announces");
    file.commit();
}
