/*
 * Produces the comparison voice one frame at a time: the envelope level first, then the amplitude
 * factor, then the frequency shift, and last the sum of the oscillators, which is copied to each
 * channel. Oscillator, modulation and depth settings are loaded again for each frame, while
 * envelope times and mid level are read only when a cycle starts. Oscillator phases, ADSR state
 * and the hold counter carry over between render calls, so block boundaries do not restart the
 * sound.
 */
#include "bench/StkVoice.h"

#include "dsp/AudioFormat.h"

#include "dsp/Envelope.h"
#include "engine/VoiceRules.h"

namespace {
// Segment lengths in seconds from a time value, by the synthesizer's envelope rules: the decay and
// the climb back are ramps, the other segments long ones.
stk::StkFloat rampLength(const RelaxedFloat& time) {
    return static_cast<stk::StkFloat>(time.load()) + Envelope::minimumTime;
}
stk::StkFloat longSegmentLength(const RelaxedFloat& time) {
    return Envelope::longSegmentFactor * rampLength(time);
}
} // namespace

void StkVoice::startCycle(const SynthParams& params) {
    const stk::StkFloat attack = longSegmentLength(params.envTime[0]);
    const stk::StkFloat hold1 = longSegmentLength(params.envTime[1]);
    const stk::StkFloat ramp = rampLength(params.envTime[2]);
    const stk::StkFloat hold2 = longSegmentLength(params.envTime[3]);
    const stk::StkFloat release = longSegmentLength(params.envTime[4]);
    envelope.setAllTimes(attack, ramp, params.envMidLevel.load(), release);
    // With all five time values at 0.5 this is 1.0002 + 0.5001 + 1.0002 = 2.5005 s, or 110272
    // frames at 44100 Hz after truncation.
    holdFrames = static_cast<long>((hold1 + ramp + hold2) * stk::Stk::sampleRate());
    heldFrames = 0;
    envelope.keyOn();
}

// A new ADSR is idle, so the first frame starts a cycle without a separate trigger.
stk::StkFloat StkVoice::nextEnvelope(const SynthParams& params) {
    switch (envelope.getState()) {
    case stk::ADSR::SUSTAIN:
        // Keying off precedes the tick below, so the frame that reaches the count already takes
        // the first release step.
        if (++heldFrames >= holdFrames) envelope.keyOff();
        break;
    case stk::ADSR::IDLE:
        startCycle(params);
        break;
    default:
        break;
    }
    return envelope.tick();
}

void StkVoice::render(const SynthParams& params, float* output, unsigned long frameCount) {
    for (unsigned long frame = 0; frame < frameCount; ++frame) {
        const stk::StkFloat envelopeLevel = nextEnvelope(params);

        amOsc[1].setFrequency(params.amOscFreq[1].load());
        const stk::StkFloat amShape = 0.5 * params.amOscAmp[1].load() * amOsc[1].tick() + 0.5;
        amOsc[0].setFrequency(params.amOscFreq[0].load());
        // With both amplitudes 0 the factor rests at 0.5, so an oscillator at full AM depth plays
        // at half level.
        const stk::StkFloat amFactor =
            0.5 * params.amOscAmp[0].load() * amShape * amOsc[0].tick() + 0.5;

        fmOsc[1].setFrequency(params.fmOscFreq[1].load());
        const stk::StkFloat fmModulatorSample = fmOsc[1].tick();
        const stk::StkFloat fmCarrierSetting = params.fmOscFreq[0].load();
        stk::StkFloat fmCarrierFrequency =
            fmCarrierSetting + fmCarrierSetting * params.fmOscAmp[1].load() *
                                   (fmModulatorSample + 1.0 + fmSampleOffset);
        if (fmCarrierFrequency < 0.0) fmCarrierFrequency = negativeFrequencyReplacement;
        fmOsc[0].setFrequency(fmCarrierFrequency);
        const stk::StkFloat fmSignal = fmOsc[0].tick() * params.fmOscAmp[0].load();

        const stk::StkFloat frequencyShift = fmSignal * fmScale(params);

        stk::StkFloat sum = 0.0;
        for (std::size_t i = 0; i < osc.size(); ++i) {
            stk::StkFloat frequency =
                static_cast<stk::StkFloat>(baseFrequency(params.oscFreq[i].load())) +
                frequencyShift * params.oscFmDepth[i].load();
            // A base of 100 Hz with a shift of -300 at depth 0.5 gives -50, which is replaced.
            if (frequency < 0.0) frequency = negativeFrequencyReplacement;
            osc[i].setFrequency(frequency);
            const stk::StkFloat voiceSample = osc[i].tick();
            const stk::StkFloat envDepth = params.oscEnvDepth[i].load();
            // The envelope blend runs from 1 at depth 0 to the bare level at depth 1; level 0.4 at
            // depth 0.5 gives 0.7.
            sum += voiceSample * (1.0 - amFactor * params.oscAmDepth[i].load()) *
                   params.oscAmp[i].load() * (envelopeLevel * envDepth + (1.0 - envDepth));
        }

        const auto sample = static_cast<float>(sum);
        for (int channel = 0; channel < AudioFormat::channelCount; ++channel) {
            *output++ = sample;
        }
    }
}
