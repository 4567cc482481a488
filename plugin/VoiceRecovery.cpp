#include "plugin/VoiceRecovery.h"

#include "dsp/Envelope.h"
#include "dsp/SineOscillator.h"

#include <algorithm>
#include <bit>

namespace {
bool allFinite(const float* samples, std::uint32_t count) SYNTH_NONBLOCKING {
    // A float is infinite or not a number exactly when its exponent bits are all set. Integer
    // tests gathered with or, without a branch a frame, make a loop the compiler vectorises:
    // the check costs the block next to nothing.
    constexpr std::uint32_t exponent = 0x7F800000u;
    std::uint32_t notFinite = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        notFinite |= static_cast<std::uint32_t>((std::bit_cast<std::uint32_t>(samples[i]) &
                                                 exponent) == exponent);
    return notFinite == 0;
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
