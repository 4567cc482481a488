#pragma once

#include "dsp/Nonblocking.h"
#include "engine/SynthParams.h"

#include <array>

class SineOscillator;
class Envelope;

// The nine signal objects one voice advances, not owned: four voice oscillators, the amplitude-
// and the frequency-modulation pairs, the envelope.
struct VoiceObjects {
    std::array<SineOscillator*, 4> osc{};
    std::array<SineOscillator*, 2> amOsc{};
    std::array<SineOscillator*, 2> fmOsc{};
    Envelope* envelope = nullptr;

    // The block's own objects.
    static VoiceObjects of(const SynthParams& p) SYNTH_NONBLOCKING { return {p.osc, p.amOsc, p.fmOsc, p.envelope}; }
};
