#include "dsp/SineOscillator.h"

#include "tests/support/SameBits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float rate = 44100.0f;

TEST(SineTable, CellsComeFromTheSinglePrecisionConstants) {
    SineOscillator osc(rate, 440.0f);
    EXPECT_EQ(osc.size(), 2048u);
    EXPECT_EQ(osc.writePosition(), 2048.0f);
    EXPECT_EQ(osc.cell(0), 0.0f);
    EXPECT_EQ(osc.cell(512), 1.0f);
    EXPECT_EQ(osc.cell(1536), -1.0f);
    EXPECT_EQ(osc.cell(1024), -8.742278e-8f); // the float 2*pi lies just past 2*pi
    EXPECT_EQ(osc.cell(1), 0.0030679568f);
    EXPECT_EQ(osc.cell(2047), -0.0030677819f);
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ(osc.cell(i), SineOscillator::tableValue(i));
}

TEST(SineIncrement, TwoThousandFortyEightCellsPerPeriod) {
    struct Case {
        float frequency;
        float increment;
    };
    const Case cases[] = {
        {440.0f, 20.43356f},   {1000.0f, 46.43991f}, {0.0f, 0.0f},
        {-440.0f, -20.43356f}, {88200.0f, 4096.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequency);
        SineOscillator osc(rate, c.frequency);
        EXPECT_FLOAT_EQ(osc.phaseIncrement(), c.increment);
        // The quotient stays double; only the increment is rounded.
        EXPECT_EQ(osc.phaseIncrement(),
                  static_cast<float>(2048.0 / (44100.0 / static_cast<double>(c.frequency))));
    }
}

TEST(SineOscillatorRun, FirstSamplesAndPhase) {
    SineOscillator osc(rate, 440.0f);
    EXPECT_EQ(osc.nextSample(440.0f), 0.0f);
    EXPECT_EQ(osc.readPosition(), osc.phaseIncrement());
    const float p = osc.phaseIncrement();
    const int k = static_cast<int>(std::nearbyint(p));
    const float expected =
        static_cast<float>(osc.cell(k) + (double(p) - k) * (double(osc.cell(k + 1)) - osc.cell(k)));
    EXPECT_EQ(osc.nextSample(440.0f), expected);
    EXPECT_NEAR(expected, std::sin(2.0 * M_PI * 440.0 / 44100.0), 2e-6);
}

TEST(SineOscillatorRun, FollowsTheSineAtItsPhase) {
    SineOscillator osc(rate, 1000.0f);
    double worst = 0.0;
    for (int n = 0; n < 44100; ++n) {
        const double phase = std::fmod(std::abs(double(osc.readPosition())), 2048.0);
        const double truth = std::sin(2.0 * M_PI * phase / 2048.0);
        worst = std::max(worst, std::abs(osc.nextSample(1000.0f) - truth));
    }
    // Between cells k and k + 1/2 the line interpolates (error up to h^2/8); between k - 1/2 and k
    // it extends the next segment backwards (up to 3h^2/8, about 3.5e-6), h = 2*pi/2048.
    EXPECT_LT(worst, 3.7e-6);
}

TEST(SineOscillatorRun, FrequencyChangeKeepsThePhase) {
    SineOscillator osc(rate, 440.0f);
    SineOscillator reference(rate, 440.0f);
    for (int i = 0; i < 50; ++i) {
        osc.nextSample(440.0f);
        reference.nextSample(440.0f);
    }
    const float phaseAtChange = osc.readPosition();
    const float expected = reference.readInterpolated(0.0f); // the value at that phase
    EXPECT_EQ(osc.nextSample(880.0f), expected);
    EXPECT_EQ(osc.currentFrequency(), 880.0f);
    EXPECT_EQ(osc.readPosition(), phaseAtChange + osc.phaseIncrement());
    EXPECT_FLOAT_EQ(osc.phaseIncrement(), 2.0f * 20.43356f);
}

TEST(SineOscillatorRun, ZeroFrequencyHoldsTheValue) {
    SineOscillator osc(rate, 440.0f);
    for (int i = 0; i < 7; ++i)
        osc.nextSample(440.0f);
    const float held = osc.nextSample(0.0f);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(osc.nextSample(0.0f), held);
}

TEST(SineOscillatorRun, AboveTheSampleRateThePhaseStaysInOnePeriod) {
    SineOscillator osc(rate, 100000.0f);
    for (int i = 0; i < 1000; ++i) {
        const float sample = osc.nextSample(100000.0f);
        ASSERT_TRUE(std::isfinite(sample));
        ASSERT_LE(std::abs(sample), 1.0f + 1e-5f);
    }
}

TEST(SineOscillatorRun, NegativeFrequencyAlternatesBetweenTwoPhases) {
    SineOscillator osc(rate, -440.0f);
    const float step = -osc.phaseIncrement();
    for (int i = 0; i < 10; ++i)
        osc.nextSample(-440.0f);
    // The mirrored phase bounces between p and |increment| - p.
    const float a = osc.nextSample(-440.0f);
    const float b = osc.nextSample(-440.0f);
    EXPECT_EQ(osc.nextSample(-440.0f), a);
    EXPECT_EQ(osc.nextSample(-440.0f), b);
    EXPECT_LE(std::abs(osc.readPosition()), step);
}

TEST(SineOscillatorLifecycle, InitAndResetPhase) {
    SineOscillator osc(rate, 440.0f);
    for (int i = 0; i < 50; ++i)
        osc.nextSample(523.25f);
    osc.resetPhase();
    EXPECT_EQ(osc.readPosition(), 0.0f);
    EXPECT_TRUE(osc.isPlaying());
    EXPECT_EQ(osc.nextSample(523.25f), 0.0f);

    osc.init(22050.0f, 1000.0f);
    EXPECT_EQ(osc.rate(), 22050.0f);
    EXPECT_EQ(osc.readPosition(), 0.0f);
    EXPECT_EQ(osc.writePosition(), 2048.0f);
    EXPECT_FALSE(osc.isPlaying());
    EXPECT_FLOAT_EQ(osc.phaseIncrement(), 2048.0f * 1000.0f / 22050.0f);
    EXPECT_EQ(osc.cell(512), 1.0f);
}

// Seeded stress: random frequency sweeps over millions of samples stay finite, bounded and,
// at audio frequencies, free of jumps larger than the steepest step of the sine.
TEST(SineOscillatorStress, RandomSweepsStayContinuous) {
    std::mt19937 random(20261215);
    std::uniform_real_distribution<float> frequencies(0.0f, 5000.0f);
    SineOscillator osc(rate, 440.0f);
    float previous = osc.nextSample(440.0f);
    float frequency = 440.0f;
    float previousFrequency = frequency;
    for (int i = 0; i < 3'000'000; ++i) {
        previousFrequency = frequency;
        if (i % 1000 == 0) frequency = frequencies(random);
        const float sample = osc.nextSample(frequency);
        ASSERT_TRUE(std::isfinite(sample));
        // The line through the peak cells extends a hair past 1.
        ASSERT_LE(std::abs(sample), 1.0f + 1e-5f);
        const double maxStep = 2.0 * M_PI * std::max(previousFrequency, 440.0f) / 44100.0 + 1e-3;
        ASSERT_LE(std::abs(sample - previous), 2.0 * maxStep) << "at sample " << i;
        previous = sample;
    }
}

} // namespace

namespace {

// Guards against the statically bound step drifting from the virtual one that it stands for:
// same value, same phase, also across wraps, for negative and above-rate frequencies, and after
// a backward steer left the direction at 0.
TEST(SineOscillatorBoundStep, EqualsTheVirtualStep) {
    std::mt19937 random(441);
    std::uniform_real_distribution<float> frequencies(-3000.0f, 100000.0f);
    SineOscillator bound(rate, 440.0f);
    SineOscillator reference(rate, 440.0f);
    SineOscillator& throughSlots = reference;
    bound.readInterpolatedSteered(0.0f, 0.0f);
    reference.readInterpolatedSteered(0.0f, 0.0f);
    for (int i = 0; i < 200'000; ++i) {
        const float frequency = i % 64 == 0 ? frequencies(random) : bound.currentFrequency();
        ASSERT_EQ(bound.nextSampleBound(frequency), throughSlots.nextSample(frequency)) << i;
        ASSERT_EQ(bound.readPosition(), reference.readPosition()) << i;
        ASSERT_EQ(bound.phaseIncrement(), reference.phaseIncrement()) << i;
    }
}

// Guards against a per-sample step that binds the inherited slots statically: an oscillator of a
// derived class that replaces one of them sounds different.
class PeakPinnedOscillator : public SineOscillator {
  public:
    using SineOscillator::SineOscillator;
    // Every cursor wraps to the cell holding the sine's peak.
    void wrapPosition(float& position, WrapRule) SYNTH_NONBLOCKING override { position = 512.0f; }
};

class NearestCellOscillator : public SineOscillator {
  public:
    using SineOscillator::SineOscillator;
    // No interpolation: the value of the first cell of the pair, the phase's nearest one.
    float interpolate(float a, float, float) SYNTH_NONBLOCKING override { return a; }
};

TEST(SineOscillatorVirtualSlots, ReplacedWrapChangesEverySample) {
    PeakPinnedOscillator pinned(rate, 440.0f);
    SineOscillator& osc = pinned;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(osc.nextSample(440.0f), 1.0f) << i;
        EXPECT_EQ(osc.readPosition(), 512.0f + osc.phaseIncrement()) << i;
    }
}

TEST(SineOscillatorVirtualSlots, ReplacedInterpolateChangesEverySample) {
    NearestCellOscillator nearest(rate, 440.0f);
    SineOscillator plain(rate, 440.0f);
    SineOscillator& osc = nearest;
    int differing = 0;
    for (int i = 0; i < 100; ++i) {
        const float phase = osc.readPosition(); // stays below 2048 over these samples
        const float value = osc.nextSample(440.0f);
        EXPECT_EQ(value, osc.cell(static_cast<std::int32_t>(std::nearbyint(phase)))) << i;
        if (value != plain.nextSample(440.0f)) ++differing;
    }
    // The phase advances by 20.43 cells, so only the very first sample sits on a cell.
    EXPECT_EQ(differing, 99);
}

// The oscillator's statically bound step with phases that must take the general rule: -0.0
// plays as phase 0; NaN and the infinities give what the virtual read gives, and reading them
// stays inside the table (the cell index is masked; a sanitizer build would see a stray access).
TEST(SineOscillatorFastPath, SpecialPhasesMatchTheVirtualRead) {
    const auto sameFloat = [](float a, float b) {
        return (std::isnan(a) && std::isnan(b)) ||
               std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    };
    for (float phase :
         {-0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(phase);
        SineOscillator fast(rate, 440.0f);
        SineOscillator reference(rate, 440.0f);
        InterpolatingBuffer& virtualRead = reference;
        fast.setReadPosition(phase);
        reference.setReadPosition(phase);
        const float value = fast.nextSampleBound(440.0f);
        const float expected = virtualRead.readInterpolated(fast.phaseIncrement());
        EXPECT_TRUE(sameFloat(value, expected)) << value << " vs " << expected;
        EXPECT_TRUE(sameFloat(fast.readPosition(), reference.readPosition()));
        if (phase == 0.0f) {
            EXPECT_EQ(value, 0.0f);
            EXPECT_EQ(fast.readPosition(), fast.phaseIncrement());
        }
    }
}

} // namespace

namespace {

// Everything of an oscillator that its steps change.
void expectSameState(const SineOscillator& block, const SineOscillator& single, int step) {
    EXPECT_TRUE(sameBits(block.readPosition(), single.readPosition()))
        << "step " << step << ": " << block.readPosition() << " vs " << single.readPosition();
    EXPECT_TRUE(sameBits(block.currentFrequency(), single.currentFrequency())) << "step " << step;
    EXPECT_TRUE(sameBits(block.phaseIncrement(), single.phaseIncrement())) << "step " << step;
    EXPECT_EQ(block.isPlaying(), single.isPlaying()) << "step " << step;
    EXPECT_EQ(block.isLooping(), single.isLooping()) << "step " << step;
    EXPECT_EQ(block.readDirection(), single.readDirection()) << "step " << step;
}

// How the frequencies of a block case are drawn.
enum class FrequencyDraw {
    steady,    // one audio frequency per block
    modulated, // a new audio frequency every frame, as under frequency modulation
    zeros,     // +0, -0 and small frequencies mixed, where compare-equal is not bit-equal
    wild,      // negative, above the rate, huge, NaN and infinite ones among audio ones
    slow,      // below 2 Hz: many frames a hair below the table's end before the wrap
    high,      // up to just below the rate: increments of nearly a table
    crawl,     // increments between 2^-14 and 2^-13: from 2048 - 2^-12 the second reaches 2048
};

struct BlockCase {
    std::string name;
    float rate;
    FrequencyDraw draw;
    // Where the phase starts; NaN leaves it at 0.
    float startPhase;
    // Before the blocks: a backward steer (direction 0), a rewind (playing set), the table
    // rewritten cell by cell through write() or at once through fill(), or nothing.
    enum { none, backward, rewound, rewritten, filled } before;
};

void PrintTo(const BlockCase& blockCase, std::ostream* out) {
    *out << blockCase.name;
}

float drawFrequency(FrequencyDraw draw, std::mt19937& random) {
    std::uniform_real_distribution<float> audio(20.0f, 2000.0f);
    std::uniform_int_distribution<int> pick(0, 9);
    switch (draw) {
    case FrequencyDraw::steady:
    case FrequencyDraw::modulated:
        return audio(random);
    case FrequencyDraw::zeros: {
        constexpr float choices[] = {0.0f, -0.0f, 0.0f, -0.0f, 1e-30f, 3.0f};
        const int k = pick(random);
        return k < 6 ? choices[k] : audio(random);
    }
    case FrequencyDraw::slow:
        return std::uniform_real_distribution<float>(0.0f, 2.0f)(random);
    case FrequencyDraw::crawl:
        return std::uniform_real_distribution<float>(0.0014f, 0.0026f)(random);
    case FrequencyDraw::high:
        return std::uniform_real_distribution<float>(10000.0f, 44099.0f)(random);
    case FrequencyDraw::wild: {
        constexpr float choices[] = {-440.0f,
                                     -1e-3f,
                                     50000.0f,
                                     1e6f,
                                     3e9f,
                                     std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::infinity()};
        const int k = pick(random);
        return k < 7 ? choices[k] : audio(random);
    }
    }
    return 0.0f;
}

} // namespace

// Guards against the block step drifting from the sample-by-sample one it stands for: every
// sample and every field the same to the bit after each block, across wraps, at the product
// rate and at rates that take the division, for steady and per-frame frequencies, with the
// zeros whose compare-equal hides a sign, with frequencies that wrap by more than one table,
// and for a backward reading direction and a rewound play-once buffer.
class SineOscillatorBlocks : public testing::TestWithParam<BlockCase> {};

TEST_P(SineOscillatorBlocks, EqualTheSampleBySampleStep) {
    const BlockCase& c = GetParam();
    std::mt19937 random(2026);
    std::uniform_int_distribution<int> sizes(0, 200);
    SineOscillator block(c.rate, 440.0f);
    SineOscillator single(c.rate, 440.0f);
    for (SineOscillator* osc : {&block, &single}) {
        if (!std::isnan(c.startPhase)) osc->setReadPosition(c.startPhase);
        if (c.before == BlockCase::backward) osc->readInterpolatedSteered(0.0f, 0.0f);
        if (c.before == BlockCase::rewound) osc->resetPhase();
        // Tables whose cell 0 is not the sine's 0, so that a pair read across the table's end
        // that sees a stale copy of cell 0 gives another sample.
        if (c.before == BlockCase::rewritten) {
            for (std::uint32_t i = 0; i < SineOscillator::tableSize; ++i)
                osc->write(1.0f - static_cast<float>(i) / 1024.0f);
        }
        if (c.before == BlockCase::filled) {
            auto table = std::make_unique<float[]>(SineOscillator::tableSize);
            for (std::uint32_t i = 0; i < SineOscillator::tableSize; ++i)
                table[i] = static_cast<float>(i % 7) * 0.25f - 0.5f;
            osc->fill(std::move(table));
        }
    }
    std::vector<float> frequencies;
    std::vector<float> samples;
    for (int step = 0; step < 300; ++step) {
        const auto count = static_cast<std::size_t>(step < 3 ? step : sizes(random));
        const bool steady = c.draw == FrequencyDraw::steady || step % 5 == 0;
        frequencies.resize(count);
        const float common = drawFrequency(c.draw, random);
        for (float& frequency : frequencies)
            frequency = steady ? common : drawFrequency(c.draw, random);
        samples.assign(count, -7.0f);
        if (steady) {
            block.nextSamplesBound(common, samples.data(), count);
        } else {
            block.nextSamplesBound(frequencies.data(), samples.data(), count);
        }
        for (std::size_t i = 0; i < count; ++i) {
            const float expected = single.nextSampleBound(frequencies[i]);
            ASSERT_TRUE(sameBits(samples[i], expected))
                << "step " << step << " frame " << i << ": " << samples[i] << " vs " << expected;
        }
        expectSameState(block, single, step);
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SineOscillatorBlocks,
    testing::Values(
        BlockCase{"Steady", 44100.0f, FrequencyDraw::steady, NAN, BlockCase::none},
        BlockCase{"Modulated", 44100.0f, FrequencyDraw::modulated, NAN, BlockCase::none},
        BlockCase{"ModulatedAt48000", 48000.0f, FrequencyDraw::modulated, NAN, BlockCase::none},
        BlockCase{"SteadyAt22050", 22050.0f, FrequencyDraw::steady, NAN, BlockCase::none},
        BlockCase{"Zeros", 44100.0f, FrequencyDraw::zeros, NAN, BlockCase::none},
        BlockCase{"ZerosFromNegativeZeroPhase", 44100.0f, FrequencyDraw::zeros, -0.0f,
                  BlockCase::none},
        BlockCase{"ZerosAt96000", 96000.0f, FrequencyDraw::zeros, NAN, BlockCase::none},
        BlockCase{"Wild", 44100.0f, FrequencyDraw::wild, NAN, BlockCase::none},
        BlockCase{"WildAt48000", 48000.0f, FrequencyDraw::wild, NAN, BlockCase::none},
        BlockCase{"FromTheTableEnd", 44100.0f, FrequencyDraw::modulated, 2047.75f, BlockCase::none},
        BlockCase{"FromPastTheEnd", 44100.0f, FrequencyDraw::modulated, 4095.75f, BlockCase::none},
        BlockCase{"FromANegativePhase", 44100.0f, FrequencyDraw::modulated, -100.5f,
                  BlockCase::none},
        BlockCase{"Backward", 44100.0f, FrequencyDraw::modulated, NAN, BlockCase::backward},
        BlockCase{"BackwardWild", 44100.0f, FrequencyDraw::wild, 100.0f, BlockCase::backward},
        BlockCase{"RewoundPlayOnce", 44100.0f, FrequencyDraw::modulated, NAN, BlockCase::rewound},
        BlockCase{"RewrittenTable", 44100.0f, FrequencyDraw::modulated, NAN, BlockCase::rewritten},
        BlockCase{"SlowNearTheEnd", 44100.0f, FrequencyDraw::slow, 2046.99f, BlockCase::none},
        BlockCase{"SlowAt96000", 96000.0f, FrequencyDraw::slow, 2047.49f, BlockCase::none},
        BlockCase{"High", 44100.0f, FrequencyDraw::high, NAN, BlockCase::none},
        BlockCase{"CrawlOverTheEnd", 44100.0f, FrequencyDraw::crawl, 2047.999755859375f,
                  BlockCase::none},
        BlockCase{"FilledTable", 44100.0f, FrequencyDraw::steady, 2047.0f, BlockCase::filled}),
    [](const testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

// A note restarts its oscillators in place: a leftover phase, direction or frequency would make
// a note differ from the one before it.
TEST(SineOscillatorRestart, SoundsAsANewOscillator) {
    SineOscillator used(rate, 300.0f);
    for (int i = 0; i < 777; ++i)
        used.nextSample(300.0f + static_cast<float>(i));
    used.readInterpolatedSteered(3.0f, 0.0f); // turned backward
    used.restart(440.0f);
    SineOscillator fresh(rate, 440.0f);
    EXPECT_EQ(used.readDirection(), fresh.readDirection());
    EXPECT_EQ(used.phaseIncrement(), fresh.phaseIncrement());
    EXPECT_EQ(used.currentFrequency(), fresh.currentFrequency());
    float a[100];
    float b[100];
    used.nextSamplesBound(523.25f, a, 100);
    fresh.nextSamplesBound(523.25f, b, 100);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a[i], b[i]) << i;
}
