#pragma once

#include "engine/RelaxedFloat.h"

#include <array>
#include <cstddef>

class SineOscillator;
class Envelope;

// The slots of SynthParams::envTime, by the setting each holds.
namespace EnvTimeSlot {
inline constexpr std::size_t attack = 0;        // envTime1
inline constexpr std::size_t firstHold = 1;     // envTime2
inline constexpr std::size_t decayAndClimb = 2; // envTime34
inline constexpr std::size_t secondHold = 3;    // envTime5
inline constexpr std::size_t release = 4;       // envTime6
} // namespace EnvTimeSlot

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
    // Attack, first hold, decay and climb back, second hold, release: indexed by EnvTimeSlot,
    // since the slots do not carry the numbers of the settings (envTime5 is in slot 3).
    std::array<RelaxedFloat, 5> envTime;
    RelaxedFloat envMidLevel;
};
