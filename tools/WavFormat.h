#pragma once

#include <sndfile.h>

// The sound synth-render writes as WAV: 32-bit float samples, 2 channels, 44100 Hz.
inline SF_INFO wavFormat() {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    return info;
}
