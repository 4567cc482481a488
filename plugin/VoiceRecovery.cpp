#include "VoiceRecovery.h"

#include "Envelope.h"
#include "SineOscillator.h"

#include <algorithm>
#include <cmath>

namespace {
bool allFinite(const float* samples, std::uint32_t count) SYNTH_NONBLOCKING {
    // x - x is 0 for every finite x and NaN otherwise: one test for the block, no branch a frame.
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < count; ++i)
        sum += samples[i] - samples[i];
    return sum == 0.0f;
}
} // namespace

bool recoverFromNonFinite(SynthParams& params, NotePlayer& player, float* left, float* right,
                          std::uint32_t frameCount) SYNTH_NONBLOCKING {
    if (allFinite(left, frameCount) && allFinite(right, frameCount)) return false;
    std::fill_n(left, frameCount, 0.0f);
    std::fill_n(right, frameCount, 0.0f);
    for (std::size_t i = 0; i < params.osc.size(); ++i)
        params.osc[i]->restart(params.oscFreq[i].load());
    for (std::size_t i = 0; i < params.amOsc.size(); ++i)
        params.amOsc[i]->restart(params.amOscFreq[i].load());
    for (std::size_t i = 0; i < params.fmOsc.size(); ++i)
        params.fmOsc[i]->restart(params.fmOscFreq[i].load());
    params.envelope->restart();
    player.reset();
    return true;
}
