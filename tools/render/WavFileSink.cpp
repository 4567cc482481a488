#include "WavFileSink.h"

#include "StopRequested.h"
#include "TerminationSignals.h"
#include "WavFormat.h"

#include <stdexcept>

WavFileSink::WavFileSink(const OutputTarget& target) : target(target), file(target) {
    SF_INFO info = wavFormat();
    sound = sf_open_fd(file.descriptor(), SFM_WRITE, &info, SF_FALSE);
    // The file exists by now: what fails here is writing the header.
    if (sound == nullptr) throw std::runtime_error(target.cannotWrite(sf_strerror(nullptr)));
}

WavFileSink::~WavFileSink() {
    if (sound != nullptr) sf_close(sound);
}

void WavFileSink::write(const float* interleaved, std::size_t frames) {
    const auto count = static_cast<sf_count_t>(frames);
    if (sf_writef_float(sound, interleaved, count) != count) {
        if (TerminationSignals::stopRequested()) throw StopRequested();
        throw std::runtime_error(target.cannotWrite(sf_strerror(sound)));
    }
}

void WavFileSink::commit() {
    const int closed = sf_close(sound);
    sound = nullptr;
    if (closed != 0) throw std::runtime_error(target.cannotWrite(sf_error_number(closed)));
    file.commit();
}
