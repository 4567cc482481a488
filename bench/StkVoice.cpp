#include "StkVoice.h"

namespace {
// Added to every envelope time, as the synthesizer's envelope does, so that no segment is empty.
constexpr stk::StkFloat minimumTime = 0.0001;
} // namespace

void StkVoice::startCycle(const SynthParams& params) {
    const stk::StkFloat attack = 2.0 * (params.envTime[0].load() + minimumTime);
    const stk::StkFloat hold1 = 2.0 * (params.envTime[1].load() + minimumTime);
    const stk::StkFloat ramp = params.envTime[2].load() + minimumTime;
    const stk::StkFloat hold2 = 2.0 * (params.envTime[3].load() + minimumTime);
    const stk::StkFloat release = 2.0 * (params.envTime[4].load() + minimumTime);
    envelope.setAllTimes(attack, ramp, params.envMidLevel.load(), release);
    holdFrames = static_cast<long>((hold1 + ramp + hold2) * stk::Stk::sampleRate());
    heldFrames = 0;
    envelope.keyOn();
}

stk::StkFloat StkVoice::nextEnvelope(const SynthParams& params) {
    switch (envelope.getState()) {
    case stk::ADSR::SUSTAIN:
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
        const stk::StkFloat e = nextEnvelope(params);

        amOsc[1].setFrequency(params.amOscFreq[1].load());
        const stk::StkFloat q = 0.5 * params.amOscAmp[1].load() * amOsc[1].tick() + 0.5;
        amOsc[0].setFrequency(params.amOscFreq[0].load());
        const stk::StkFloat a = 0.5 * params.amOscAmp[0].load() * q * amOsc[0].tick() + 0.5;

        fmOsc[1].setFrequency(params.fmOscFreq[1].load());
        const stk::StkFloat d = fmOsc[1].tick();
        const stk::StkFloat fmBase = params.fmOscFreq[0].load();
        stk::StkFloat g = fmBase + fmBase * params.fmOscAmp[1].load() * (d + 1.0 + 0.001f);
        if (g < 0.0) g = 10.0;
        fmOsc[0].setFrequency(g);
        const stk::StkFloat f = fmOsc[0].tick() * params.fmOscAmp[0].load();

        // One scale for all voices, chosen from the first three settings (the third selects the
        // second's value, as the renderer does).
        stk::StkFloat x = 10.0;
        if (const float f0 = params.oscFreq[0].load(); f0 < 10.0f) {
            x = f0;
        } else if (const float f1 = params.oscFreq[1].load(); f1 < 10.0f) {
            x = f1;
        } else if (params.oscFreq[2].load() < 10.0f) {
            x = params.oscFreq[1].load();
        }
        const stk::StkFloat m = f * x;

        stk::StkFloat sum = 0.0;
        for (std::size_t i = 0; i < osc.size(); ++i) {
            const float setting = params.oscFreq[i].load();
            const stk::StkFloat base = setting > 1000.0f ? 220.0
                                       : setting <= 5.0f ? 880.0
                                                         : setting;
            stk::StkFloat p = base + m * params.oscFmDepth[i].load();
            if (p < 0.0) p = 10.0;
            osc[i].setFrequency(p);
            const stk::StkFloat v = osc[i].tick();
            const stk::StkFloat envDepth = params.oscEnvDepth[i].load();
            sum += v * (1.0 - a * params.oscAmDepth[i].load()) * params.oscAmp[i].load() *
                   (e * envDepth + (1.0 - envDepth));
        }

        const auto sample = static_cast<float>(sum);
        output[2 * frame] = sample;
        output[2 * frame + 1] = sample;
    }
}
