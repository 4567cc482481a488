#include "engine/RenderVoice.h"

#include "dsp/AudioFormat.h"
#include "dsp/Envelope.h"
#include "dsp/SineOscillator.h"
#include "engine/VoiceObjects.h"
#include "engine/VoiceRules.h"
#include "engine/VoiceSettings.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <typeinfo>

namespace {
// The eight oscillators of the block, in the order the frame calls them.
std::array<SineOscillator*, 8> oscillatorsOf(const SynthParams& p) SYNTH_NONBLOCKING {
    return {p.amOsc[1], p.amOsc[0], p.fmOsc[1], p.fmOsc[0], p.osc[0], p.osc[1], p.osc[2], p.osc[3]};
}

// True when every signal object of the block is a SineOscillator or an Envelope itself, not an
// object of a derived class, so that no slot of theirs is replaced and the bound steps give
// exactly the samples of the virtual ones, and when no oscillator stands in two places, so that
// each one's samples can be computed for a whole block apart from the others'.
bool rendersInBlocks(const SynthParams& p) SYNTH_NONBLOCKING {
    const auto oscillators = oscillatorsOf(p);
    for (std::size_t i = 0; i < oscillators.size(); ++i) {
        const SineOscillator* const oscillator = oscillators[i];
        if (typeid(*oscillator) != typeid(SineOscillator)) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (oscillators[j] == oscillator) return false;
        }
    }
    return typeid(*p.envelope) == typeid(Envelope);
}

// One frame of the voice through the objects' virtual slots, reading the block as it goes. The
// nine objects are called in a fixed order, once each.
float renderFrameThroughSlots(const SynthParams& p) SYNTH_NONBLOCKING {
    const float envelopeLevel = p.envelope->nextLevel(
        p.envTime[0].load(), p.envTime[1].load(), p.envTime[2].load(), p.envTime[3].load(),
        p.envTime[4].load(), p.envMidLevel.load(), true, true);

    // Amplitude modulation: the second oscillator shapes the depth of the first. Both the shape
    // and the resulting factor lie from 0 to 1 while the amplitudes do.
    const float amShapeSample = p.amOsc[1]->nextSample(p.amOscFreq[1].load());
    const float amShape = 0.5f * p.amOscAmp[1].load() * amShapeSample + 0.5f;
    const float amSample = p.amOsc[0]->nextSample(p.amOscFreq[0].load());
    const float amFactor = 0.5f * p.amOscAmp[0].load() * amShape * amSample + 0.5f;

    // Frequency modulation: the second oscillator modulates the frequency of the first, whose
    // scaled sample is the signal that shifts the voices.
    const float fmModulatorSample = p.fmOsc[1]->nextSample(p.fmOscFreq[1].load());
    const float fmCarrierSetting = p.fmOscFreq[0].load();
    const float fmCarrierFrequency =
        fmCarrierSetting +
        fmCarrierSetting * p.fmOscAmp[1].load() * (fmModulatorSample + 1.0f + fmSampleOffset);
    const float fmCarrierSample = p.fmOsc[0]->nextSample(replaceNegative(fmCarrierFrequency));
    const float fmSignal = fmCarrierSample * p.fmOscAmp[0].load();

    const float frequencyShift = fmSignal * fmScale(p);

    float sum = 0.0f;
    for (std::size_t i = 0; i < p.osc.size(); ++i) {
        const float frequency = replaceNegative(baseFrequency(p.oscFreq[i].load()) +
                                                frequencyShift * p.oscFmDepth[i].load());
        const float voiceSample = p.osc[i]->nextSample(frequency);
        const float envDepth = p.oscEnvDepth[i].load();
        sum += voiceSample * (1.0f - amFactor * p.oscAmDepth[i].load()) * p.oscAmp[i].load() *
               (envelopeLevel * envDepth + (1.0f - envDepth));
    }
    return sum;
}

// Where the voice's samples go: interleaved frames of AudioFormat::channelCount samples.
struct InterleavedOutput {
    static constexpr auto channels = static_cast<std::size_t>(AudioFormat::channelCount);
    float* frames;
    void write(std::size_t frame, float sample) const SYNTH_NONBLOCKING {
        for (std::size_t channel = 0; channel < channels; ++channel) {
            frames[channels * frame + channel] = sample;
        }
    }
    InterleavedOutput from(std::size_t frame) const SYNTH_NONBLOCKING {
        return {frames + channels * frame};
    }
};

// Or one array for each of two channels.
struct PlanarOutput {
    float* left;
    float* right;
    void write(std::size_t frame, float sample) const SYNTH_NONBLOCKING {
        left[frame] = sample;
        right[frame] = sample;
    }
    PlanarOutput from(std::size_t frame) const SYNTH_NONBLOCKING {
        return {left + frame, right + frame};
    }
};

template <class Output>
void renderThroughSlots(const SynthParams& p, Output out,
                        unsigned long frameCount) SYNTH_NONBLOCKING {
    for (unsigned long frame = 0; frame < frameCount; ++frame) {
        out.write(frame, renderFrameThroughSlots(p));
    }
}

// Frames computed together: each object's samples for the whole block, then the arithmetic of
// the frame formulas across the block, in arrays on the stack.
constexpr std::size_t blockFrames = 64;

// The frames of one block, object by object. The objects share no state, so each one's calls in
// frame order give the samples the frame-by-frame order gives; every product and sum is formed
// in the order of the frame formulas, so every sample is the same to the last bit. A full block
// (fixedFrames = blockFrames) has loops of a known count, which the compiler lays out without
// exit tests or remainder loops.
template <std::size_t fixedFrames, class Output>
[[gnu::always_inline]] inline void renderBlock(const VoiceObjects& p, const VoiceSettings& s,
                                               Output out,
                                               std::size_t someFrames) SYNTH_NONBLOCKING {
    const std::size_t frames = fixedFrames != 0 ? fixedFrames : someFrames;
    float envelopeLevel[blockFrames];
    p.envelope->nextLevelsBound(s.envTime[0], s.envTime[1], s.envTime[2], s.envTime[3],
                                s.envTime[4], s.envMidLevel, envelopeLevel, frames);

    float amShapeSample[blockFrames];
    float amSample[blockFrames];
    float fmModulatorSample[blockFrames];
    p.amOsc[1]->nextSamplesBound(s.amShapeFrequency, amShapeSample, frames);
    p.amOsc[0]->nextSamplesBound(s.amFrequency, amSample, frames);
    p.fmOsc[1]->nextSamplesBound(s.fmModulatorFrequency, fmModulatorSample, frames);

    float fmCarrierFrequency[blockFrames];
    for (std::size_t i = 0; i < frames; ++i) {
        fmCarrierFrequency[i] = replaceNegative(
            s.fmCarrierSetting + s.fmCarrierScale * (fmModulatorSample[i] + 1.0f + fmSampleOffset));
    }
    float fmCarrierSample[blockFrames];
    p.fmOsc[0]->nextSamplesBound(fmCarrierFrequency, fmCarrierSample, frames);

    float amFactor[blockFrames];
    float frequencyShift[blockFrames];
    float sum[blockFrames];
    for (std::size_t i = 0; i < frames; ++i) {
        const float amShape = s.amShapeScale * amShapeSample[i] + 0.5f;
        amFactor[i] = s.amScale * amShape * amSample[i] + 0.5f;
        frequencyShift[i] = fmCarrierSample[i] * s.fmAmp * s.fmScale;
        sum[i] = 0.0f;
    }

    for (std::size_t v = 0; v < VoiceSettings::voices; ++v) {
        float frequency[blockFrames];
        for (std::size_t i = 0; i < frames; ++i) {
            frequency[i] = replaceNegative(s.base[v] + frequencyShift[i] * s.fmDepth[v]);
        }
        float voiceSample[blockFrames];
        p.osc[v]->nextSamplesBound(frequency, voiceSample, frames);
        for (std::size_t i = 0; i < frames; ++i) {
            sum[i] += voiceSample[i] * (1.0f - amFactor[i] * s.amDepth[v]) * s.amp[v] *
                      (envelopeLevel[i] * s.envDepth[v] + s.envUnshaped[v]);
        }
    }

    for (std::size_t i = 0; i < frames; ++i)
        out.write(i, sum[i]);
}

// A full block, its frame arithmetic in the build's own vectors or in AVX's.
template <class Output>
void renderFullBlockNarrow(const VoiceObjects& p, const VoiceSettings& s,
                           Output out) SYNTH_NONBLOCKING {
    renderBlock<blockFrames>(p, s, out, blockFrames);
}

template <class Output>
SYNTH_WIDE_VECTORS void renderFullBlockWide(const VoiceObjects& p, const VoiceSettings& s,
                                            Output out) SYNTH_NONBLOCKING {
    renderBlock<blockFrames>(p, s, out, blockFrames);
}

// The frames of a voice whose objects are of the engine's own classes, in blocks, with the
// settings read once.
template <class Output>
void renderBlocks(VectorWidth width, const VoiceObjects& objects, const VoiceSettings& settings,
                  Output output, unsigned long frameCount) SYNTH_NONBLOCKING {
    for (unsigned long done = 0; done < frameCount;) {
        const auto frames =
            static_cast<std::size_t>(std::min<unsigned long>(blockFrames, frameCount - done));
        const Output blockOutput = output.from(done);
        if (frames != blockFrames) {
            renderBlock<0>(objects, settings, blockOutput, frames);
        } else if (width == VectorWidth::wide) {
            renderFullBlockWide(objects, settings, blockOutput);
        } else {
            renderFullBlockNarrow(objects, settings, blockOutput);
        }
        done += frames;
    }
}

template <class Output>
void renderInto(VectorWidth width, const SynthParams& params, Output output,
                unsigned long frameCount) SYNTH_NONBLOCKING {
    if (frameCount == 0) return;
    // Virtual at the boundary, static in the loop: an object's class cannot change while a
    // stream runs, so one check per callback lets the loop bind every step statically.
    if (!rendersInBlocks(params)) {
        renderThroughSlots(params, output, frameCount);
        return;
    }
    // One reading of the settings per callback. A change stored while a callback runs sounds
    // from the next callback on; synth-render splits its callbacks at the frames its settings
    // name, so those start exactly there.
    renderBlocks(width, VoiceObjects::of(params), VoiceSettings(params), output, frameCount);
}

// Adds each frame's sample, times that frame's gain, to a mono sum.
struct ScaledSum {
    float* sum;
    const float* gain;
    void write(std::size_t frame, float sample) const SYNTH_NONBLOCKING {
        sum[frame] += sample * gain[frame];
    }
    ScaledSum from(std::size_t frame) const SYNTH_NONBLOCKING {
        return {sum + frame, gain + frame};
    }
};
} // namespace

void renderVoice(const SynthParams& params, float* output,
                 unsigned long frameCount) SYNTH_NONBLOCKING {
    renderInto(widestVectors(), params, InterleavedOutput{output}, frameCount);
}

void renderVoiceWithVectors(VectorWidth width, const SynthParams& params, float* output,
                            unsigned long frameCount) SYNTH_NONBLOCKING {
    renderInto(width, params, InterleavedOutput{output}, frameCount);
}

void renderVoicePlanar(const SynthParams& params, float* left, float* right,
                       unsigned long frameCount) SYNTH_NONBLOCKING {
    renderInto(widestVectors(), params, PlanarOutput{left, right}, frameCount);
}

void addVoice(const VoiceObjects& objects, const VoiceSettings& settings, const float* gain,
              float* sum, unsigned long frameCount) SYNTH_NONBLOCKING {
    renderBlocks(widestVectors(), objects, settings, ScaledSum{sum, gain}, frameCount);
}
