#pragma once

#include "dsp/Nonblocking.h"
#include "engine/SynthParams.h"

// The rules by which the voice turns its frequency settings into the frequencies its oscillators
// sound at. The renderer applies them per frame; the benchmark's peer voice applies the same ones.

// A voice frequency setting above this sounds at baseForHighSetting.
inline constexpr float highestVoiceSetting = 1000.0f;
inline constexpr float baseForHighSetting = 220.0f;
// A voice frequency setting at or below this sounds at baseForLowSetting.
inline constexpr float lowestVoiceSetting = 5.0f;
inline constexpr float baseForLowSetting = 880.0f;

// A modulated frequency below zero is replaced by this one.
inline constexpr float negativeFrequencyReplacement = 10.0f;

// The first of the first three voice frequency settings that lies below the threshold selects
// the frequency-modulation scale; with none below it the scale is defaultFmScale.
inline constexpr float fmScaleThreshold = 10.0f;
inline constexpr float defaultFmScale = 10.0f;

// Added, with 1, to the second FM oscillator's sample before it scales the first one's frequency.
inline constexpr float fmSampleOffset = 0.001f;

// The frequency a voice oscillator's setting sounds at before frequency modulation.
inline float baseFrequency(float setting) SYNTH_NONBLOCKING {
    // One conditional expression: the if-return form costs the benchmark's STK voice, which
    // works in double, more instructions.
    return setting > highestVoiceSetting   ? baseForHighSetting
           : setting <= lowestVoiceSetting ? baseForLowSetting
                                           : setting;
}

// One scale for every voice's frequency modulation, chosen from the first three settings.
inline float fmScale(const SynthParams& p) SYNTH_NONBLOCKING {
    const float first = p.oscFreq[0].load();
    if (first < fmScaleThreshold) return first;
    const float second = p.oscFreq[1].load();
    if (second < fmScaleThreshold) return second;
    // The third setting only selects; the value taken is the second oscillator's.
    if (p.oscFreq[2].load() < fmScaleThreshold) return second;
    return defaultFmScale;
}

// A modulated frequency, with a negative one replaced.
inline float replaceNegative(float frequency) SYNTH_NONBLOCKING {
    return frequency < 0.0f ? negativeFrequencyReplacement : frequency;
}
