#pragma once

#include "RelaxedFloat.h"

#include <array>

class SineOscillator;
class Envelope;

// The record through which the window and the audio callback share the voice: non-owning
// pointers to the nine signal objects, then one float per slider. The GUI thread stores single
// fields while the audio thread renders; the pointers are set once, before any stream exists.
struct SynthParams {
    std::array<SineOscillator*, 4> osc{};
    std::array<SineOscillator*, 2> amOsc{};
    std::array<SineOscillator*, 2> fmOsc{};
    Envelope* envelope = nullptr;

    std::array<RelaxedFloat, 4> oscAmp;
    // Hz; above 1000 sounds as 220 Hz, at 5 or below as 880 Hz.
    std::array<RelaxedFloat, 4> oscFreq;
    std::array<RelaxedFloat, 4> oscAmDepth;
    std::array<RelaxedFloat, 4> oscFmDepth;
    std::array<RelaxedFloat, 4> oscEnvDepth;
    std::array<RelaxedFloat, 2> amOscAmp;
    std::array<RelaxedFloat, 2> amOscFreq;
    std::array<RelaxedFloat, 2> fmOscAmp;
    std::array<RelaxedFloat, 2> fmOscFreq;
    // Attack, first hold, decay and climb back, second hold, release.
    std::array<RelaxedFloat, 5> envTime;
    RelaxedFloat envMidLevel;
};
