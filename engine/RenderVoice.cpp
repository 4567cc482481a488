#include "RenderVoice.h"

#include "AudioFormat.h"
#include "Envelope.h"
#include "SineOscillator.h"
#include "VoiceRules.h"

#include <cstddef>
#include <initializer_list>
#include <typeinfo>

namespace {
// How a frame reaches the per-sample steps of the nine signal objects: through their virtual
// slots, right for any object, or bound at compile time, right for objects that are exactly the
// classes the engine creates and no derived ones.
enum class SignalCalls { throughSlots, bound };

template <SignalCalls calls>
inline float nextSampleOf(SineOscillator& oscillator, float frequency) SYNTH_NONBLOCKING {
    if constexpr (calls == SignalCalls::bound) {
        return oscillator.nextSampleBound(frequency);
    } else {
        return oscillator.nextSample(frequency);
    }
}

// The envelope's next level under the block's time values and mid level, running and looping.
template <SignalCalls calls>
inline float nextLevelOf(Envelope& envelope, const SynthParams& p) SYNTH_NONBLOCKING {
    const float attack = p.envTime[EnvTimeSlot::attack].load();
    const float firstHold = p.envTime[EnvTimeSlot::firstHold].load();
    const float decayAndClimb = p.envTime[EnvTimeSlot::decayAndClimb].load();
    const float secondHold = p.envTime[EnvTimeSlot::secondHold].load();
    const float release = p.envTime[EnvTimeSlot::release].load();
    const float midLevel = p.envMidLevel.load();
    if constexpr (calls == SignalCalls::bound) {
        return envelope.nextLevelBound(attack, firstHold, decayAndClimb, secondHold, release,
                                       midLevel, true, true);
    } else {
        return envelope.nextLevel(attack, firstHold, decayAndClimb, secondHold, release, midLevel,
                                  true, true);
    }
}

// True when every signal object of the block is a SineOscillator or an Envelope itself, not an
// object of a derived class, so that no slot of theirs is replaced and the bound steps give
// exactly the samples of the virtual ones.
bool holdsOnlyEngineClasses(const SynthParams& p) SYNTH_NONBLOCKING {
    for (const SineOscillator* oscillator :
         {p.osc[0], p.osc[1], p.osc[2], p.osc[3], p.amOsc[0], p.amOsc[1], p.fmOsc[0], p.fmOsc[1]}) {
        if (typeid(*oscillator) != typeid(SineOscillator)) return false;
    }
    return typeid(*p.envelope) == typeid(Envelope);
}

// Left alone, GCC hoists the address of each of the 34 atomic fields out of the frame loop,
// runs out of registers and reloads the addresses from the stack on every frame. An empty asm
// that "changes" the block pointer each frame keeps every load a single base-plus-offset access.
// Clang gains nothing from it.
inline void reloadBlockAddress(const SynthParams*& block) SYNTH_NONBLOCKING {
#if defined(__GNUC__) && !defined(__clang__)
    asm("" : "+r"(block));
#else
    (void)block;
#endif
}

// One frame of the voice. The nine objects are called in a fixed order, once each.
template <SignalCalls calls> inline float renderFrame(const SynthParams& p) SYNTH_NONBLOCKING {
    const float envelopeLevel = nextLevelOf<calls>(*p.envelope, p);

    // Amplitude modulation: the second oscillator shapes the depth of the first. Both the shape
    // and the resulting factor lie from 0 to 1 while the amplitudes do.
    const float amShapeSample = nextSampleOf<calls>(*p.amOsc[1], p.amOscFreq[1].load());
    const float amShape = 0.5f * p.amOscAmp[1].load() * amShapeSample + 0.5f;
    const float amSample = nextSampleOf<calls>(*p.amOsc[0], p.amOscFreq[0].load());
    const float amFactor = 0.5f * p.amOscAmp[0].load() * amShape * amSample + 0.5f;

    // Frequency modulation: the second oscillator modulates the frequency of the first, whose
    // scaled sample is the signal that shifts the voices.
    const float fmModulatorSample = nextSampleOf<calls>(*p.fmOsc[1], p.fmOscFreq[1].load());
    const float fmCarrierSetting = p.fmOscFreq[0].load();
    const float fmCarrierFrequency =
        fmCarrierSetting +
        fmCarrierSetting * p.fmOscAmp[1].load() * (fmModulatorSample + 1.0f + fmSampleOffset);
    const float fmCarrierSample =
        nextSampleOf<calls>(*p.fmOsc[0], replaceNegative(fmCarrierFrequency));
    const float fmSignal = fmCarrierSample * p.fmOscAmp[0].load();

    const float frequencyShift = fmSignal * fmScale(p);

    float sum = 0.0f;
    // Unrolled, the four voices' arithmetic interleaves and the loop bookkeeping disappears
    // with GCC; with Clang full unrolling costs instructions.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 4
#endif
    for (std::size_t i = 0; i < p.osc.size(); ++i) {
        const float frequency = replaceNegative(baseFrequency(p.oscFreq[i].load()) +
                                                frequencyShift * p.oscFmDepth[i].load());
        const float voiceSample = nextSampleOf<calls>(*p.osc[i], frequency);
        const float envDepth = p.oscEnvDepth[i].load();
        sum += voiceSample * (1.0f - amFactor * p.oscAmDepth[i].load()) * p.oscAmp[i].load() *
               (envelopeLevel * envDepth + (1.0f - envDepth));
    }
    return sum;
}

template <SignalCalls calls>
void renderFrames(const SynthParams* params, float* out,
                  unsigned long frameCount) SYNTH_NONBLOCKING {
    for (unsigned long frame = 0; frame < frameCount; ++frame) {
        reloadBlockAddress(params);
        const float sample = renderFrame<calls>(*params);
        for (int channel = 0; channel < AudioFormat::channelCount; ++channel) {
            *out++ = sample;
        }
    }
}
} // namespace

void renderVoice(const SynthParams& params, float* output,
                 unsigned long frameCount) SYNTH_NONBLOCKING {
    // Virtual at the boundary, static in the loop: an object's class cannot change while a
    // stream runs, so one check per callback lets the frame loop bind every step statically.
    if (holdsOnlyEngineClasses(params)) {
        renderFrames<SignalCalls::bound>(&params, output, frameCount);
    } else {
        renderFrames<SignalCalls::throughSlots>(&params, output, frameCount);
    }
}
