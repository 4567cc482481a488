#pragma once

#include "dsp/Nonblocking.h"
#include "engine/SynthParams.h"
#include "engine/VoiceRules.h"

#include <array>
#include <cstddef>

// The block's settings as one render call reads them, once, with the products of settings that
// the frame formulas form first. base holds the four voice oscillators' frequencies after the
// range rule; a note transposes the voice by scaling them.
struct VoiceSettings {
    explicit VoiceSettings(const SynthParams& p) SYNTH_NONBLOCKING
        : envTime{p.envTime[0].load(), p.envTime[1].load(), p.envTime[2].load(),
                  p.envTime[3].load(), p.envTime[4].load()},
          envMidLevel(p.envMidLevel.load()),
          amShapeFrequency(p.amOscFreq[1].load()),
          amShapeScale(0.5f * p.amOscAmp[1].load()),
          amFrequency(p.amOscFreq[0].load()),
          amScale(0.5f * p.amOscAmp[0].load()),
          fmModulatorFrequency(p.fmOscFreq[1].load()),
          fmCarrierSetting(p.fmOscFreq[0].load()),
          fmCarrierScale(fmCarrierSetting* p.fmOscAmp[1].load()),
          fmAmp(p.fmOscAmp[0].load()),
          fmScale(::fmScale(p)) {
        for (std::size_t i = 0; i < voices; ++i) {
            base[i] = baseFrequency(p.oscFreq[i].load());
            fmDepth[i] = p.oscFmDepth[i].load();
            amDepth[i] = p.oscAmDepth[i].load();
            amp[i] = p.oscAmp[i].load();
            envDepth[i] = p.oscEnvDepth[i].load();
            envUnshaped[i] = 1.0f - envDepth[i];
        }
    }

    static constexpr std::size_t voices = 4;
    std::array<float, 5> envTime;
    float envMidLevel;
    float amShapeFrequency;
    float amShapeScale; // 0.5 × amOscAmp[1]
    float amFrequency;
    float amScale; // 0.5 × amOscAmp[0]
    float fmModulatorFrequency;
    float fmCarrierSetting;
    float fmCarrierScale; // fmOscFreq[0] × fmOscAmp[1]
    float fmAmp;
    float fmScale;
    std::array<float, voices> base{};
    std::array<float, voices> fmDepth{};
    std::array<float, voices> amDepth{};
    std::array<float, voices> amp{};
    std::array<float, voices> envDepth{};
    std::array<float, voices> envUnshaped{}; // 1 − envDepth
};
