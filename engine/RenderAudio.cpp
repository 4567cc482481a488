#include "RenderAudio.h"

#include "Envelope.h"
#include "SineOscillator.h"
#include "SynthParams.h"

#include <cstddef>

namespace {
// Voice frequency settings above this sound at tooHighFrequency, those at or below
// tooLowSetting at tooLowFrequency.
constexpr float highestSetting = 1000.0f;
constexpr float tooHighFrequency = 220.0f;
constexpr float tooLowSetting = 5.0f;
constexpr float tooLowFrequency = 880.0f;
// A modulated frequency below zero is replaced by this one.
constexpr float negativeReplacement = 10.0f;
// The first voice frequency setting below this sets the frequency-modulation scale.
constexpr float fmScaleLimit = 10.0f;
// Offset added to the second FM oscillator's sample before it scales the first one's frequency.
constexpr float fmOffset = 0.001f;

// The frequency a voice oscillator's setting sounds at before frequency modulation.
inline float baseFrequency(float setting) SYNTH_NONBLOCKING {
    if (setting > highestSetting) return tooHighFrequency;
    if (setting <= tooLowSetting) return tooLowFrequency;
    return setting;
}

// One scale for every voice's frequency modulation, chosen from the first three settings.
inline float fmScale(const SynthParams& p) SYNTH_NONBLOCKING {
    const float f0 = p.oscFreq[0].load();
    if (f0 < fmScaleLimit) return f0;
    const float f1 = p.oscFreq[1].load();
    if (f1 < fmScaleLimit) return f1;
    // The third setting only selects; the value taken is the second oscillator's.
    if (p.oscFreq[2].load() < fmScaleLimit) return f1;
    return fmScaleLimit;
}

inline float replaceNegative(float frequency) SYNTH_NONBLOCKING {
    return frequency < 0.0f ? negativeReplacement : frequency;
}

// Left alone, GCC hoists the address of each of the 34 atomic fields out of the frame loop,
// runs out of registers and reloads the addresses from the stack on every frame. An empty asm
// that "changes" the block pointer each frame keeps every load a single base-plus-offset access.
inline void reloadBlockAddress(const SynthParams*& block) SYNTH_NONBLOCKING {
#if defined(__GNUC__)
    asm("" : "+r"(block));
#else
    (void)block;
#endif
}

// One frame of the voice. The nine objects are called in a fixed order, once each.
inline float renderFrame(const SynthParams& p) SYNTH_NONBLOCKING {
    const float e = p.envelope->nextLevel(p.envTime[0].load(), p.envTime[1].load(),
                                          p.envTime[2].load(), p.envTime[3].load(),
                                          p.envTime[4].load(), p.envMidLevel.load(), true, true);

    // Amplitude modulation: the second oscillator shapes the depth of the first.
    const float b = p.amOsc[1]->nextSample(p.amOscFreq[1].load());
    const float q = 0.5f * p.amOscAmp[1].load() * b + 0.5f;
    const float c = p.amOsc[0]->nextSample(p.amOscFreq[0].load());
    const float a = 0.5f * p.amOscAmp[0].load() * q * c + 0.5f;

    // Frequency modulation: the second oscillator modulates the frequency of the first.
    const float d = p.fmOsc[1]->nextSample(p.fmOscFreq[1].load());
    const float fmFreq = p.fmOscFreq[0].load();
    const float g = fmFreq + fmFreq * p.fmOscAmp[1].load() * (d + 1.0f + fmOffset);
    const float h = p.fmOsc[0]->nextSample(replaceNegative(g));
    const float f = h * p.fmOscAmp[0].load();

    const float m = f * fmScale(p);

    float sum = 0.0f;
    // Unrolled, the four voices' arithmetic interleaves and the loop bookkeeping disappears.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 4
#endif
    for (std::size_t i = 0; i < p.osc.size(); ++i) {
        const float frequency =
            replaceNegative(baseFrequency(p.oscFreq[i].load()) + m * p.oscFmDepth[i].load());
        const float v = p.osc[i]->nextSample(frequency);
        const float envDepth = p.oscEnvDepth[i].load();
        sum += v * (1.0f - a * p.oscAmDepth[i].load()) * p.oscAmp[i].load() *
               (e * envDepth + (1.0f - envDepth));
    }
    return sum;
}
} // namespace

int RenderAudio(const void* /*input*/, void* output, unsigned long frameCount,
                const PaStreamCallbackTimeInfo* /*timeInfo*/, PaStreamCallbackFlags /*statusFlags*/,
                void* userData) SYNTH_NONBLOCKING {
    const auto* params = static_cast<const SynthParams*>(userData);
    auto* out = static_cast<float*>(output);
    for (unsigned long frame = 0; frame < frameCount; ++frame) {
        reloadBlockAddress(params);
        const float sample = renderFrame(*params);
        out[2 * frame] = sample;
        out[2 * frame + 1] = sample;
    }
    return paContinue;
}
