/*
 * Encodes frames as FLAC through libsndfile into a replacement file. Writes go to the encoder, and
 * commit closes it before the file takes its final place; without a commit the destructor only
 * closes the encoder.
 */
#include "tools/render/FlacFileSink.h"

#include "dsp/AudioFormat.h"
#include "tools/render/RenderFailure.h"
#include "tools/render/TerminationSignals.h"

#include <stdexcept>

FlacFileSink::FlacFileSink(const OutputTarget& target, std::uint32_t rate)
    : target(target), file(target) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = AudioFormat::channelCount;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    // SF_FALSE keeps sf_close from closing the descriptor, which file still needs for its commit.
    sound = sf_open_fd(file.descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (sound == nullptr) throw UsageError(target.cannotWrite(sf_strerror(nullptr)));
    // Without it a sample above 1.0 wraps around to a loud negative one.
    sf_command(sound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

FlacFileSink::~FlacFileSink() {
    if (sound != nullptr) sf_close(sound);
}

void FlacFileSink::write(const float* interleaved, std::size_t frames) {
    const auto count = static_cast<sf_count_t>(frames);
    if (sf_writef_float(sound, interleaved, count) != count) {
        // A short write may come from a signal, so a stop is not reported as a failure.
        if (TerminationSignals::stopRequested()) throw StopRequested();
        throw std::runtime_error(target.cannotWrite(sf_strerror(sound)));
    }
}

void FlacFileSink::commit() {
    const int closed = sf_close(sound);
    // Cleared before the check, so that the destructor does not close it again when this throws.
    sound = nullptr;
    if (closed != 0) throw std::runtime_error(target.cannotWrite(sf_error_number(closed)));
    file.commit();
}
