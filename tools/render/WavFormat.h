#pragma once

#include "AudioFormat.h"

#include <sndfile.h>

// The sound synth-render writes as WAV: 32-bit float samples in the system's audio format.
inline SF_INFO wavFormat() {
    SF_INFO info{};
    info.samplerate = AudioFormat::sampleRate;
    info.channels = AudioFormat::channelCount;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    return info;
}
