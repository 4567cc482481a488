#include "plugin/VoiceRecovery.h"

#include "bench/BenchSettings.h"
#include "dsp/SineOscillator.h"
#include "engine/RenderVoice.h"
#include "engine/SignalObjects.h"
#include "notes/NotePlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
constexpr unsigned long block = 512;

bool allFinite(const std::vector<float>& samples) {
    for (float s : samples)
        if (!std::isfinite(s)) return false;
    return true;
}
} // namespace

// A voice whose state went non-finite (here an oscillator's phase) would sound NaN for ever: its
// block is silenced and the voice starts over, so the next block is the drone from its start.
// A finite block is left alone.
TEST(VoiceRecovery, NonFiniteBlockIsSilencedAndTheVoiceStartsOver) {
    SynthParams params;
    applyBenchSetting(params, BenchSetting::rich);
    SignalObjects objects;
    objects.create(params, 44100.0f);
    NotePlayer player(44100.0f);
    std::vector<float> left(block);
    std::vector<float> right(block);
    renderVoicePlanar(params, left.data(), right.data(), block);
    const std::vector<float> finite = left;
    EXPECT_FALSE(recoverFromNonFinite(params, player, left.data(), right.data(), block));
    EXPECT_EQ(left, finite);

    params.osc[2]->setReadPosition(std::nanf(""));
    renderVoicePlanar(params, left.data(), right.data(), block);
    ASSERT_FALSE(allFinite(left));
    const std::uint8_t note[] = {0x90, 60, 100};
    player.handle(note, 3);
    EXPECT_TRUE(recoverFromNonFinite(params, player, left.data(), right.data(), block));
    EXPECT_EQ(left, std::vector<float>(block, 0.0f));
    EXPECT_EQ(right, std::vector<float>(block, 0.0f));
    EXPECT_FALSE(player.sounding());

    renderVoicePlanar(params, left.data(), right.data(), block);
    SynthParams freshParams;
    applyBenchSetting(freshParams, BenchSetting::rich);
    SignalObjects fresh;
    fresh.create(freshParams, 44100.0f);
    std::vector<float> expected(block);
    renderVoicePlanar(freshParams, expected.data(), right.data(), block);
    EXPECT_EQ(left, expected);
}
