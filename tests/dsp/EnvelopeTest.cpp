#include "dsp/Envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr float rate = 44100.0f;

struct Times {
    float t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5 = 0, mid = 0.5f;
};

// Renders count levels with running and loop set as given.
std::vector<float> render(Envelope& env, int count, const Times& t = {}, bool loop = true) {
    std::vector<float> levels;
    for (int i = 0; i < count; ++i) {
        levels.push_back(env.nextLevel(t.t1, t.t2, t.t3, t.t4, t.t5, t.mid, true, loop));
    }
    return levels;
}

// Segment of every sample, read after each step.
std::vector<int> segments(Envelope& env, int count, const Times& t = {}) {
    std::vector<int> result;
    for (int i = 0; i < count; ++i) {
        env.nextLevel(t.t1, t.t2, t.t3, t.t4, t.t5, t.mid, true, true);
        result.push_back(env.currentSegment());
    }
    return result;
}

// Lengths of consecutive runs of the same segment.
std::vector<int> runLengths(const std::vector<int>& segs) {
    std::vector<int> runs{1};
    for (std::size_t i = 1; i < segs.size(); ++i) {
        if (segs[i] == segs[i - 1]) {
            ++runs.back();
        } else {
            runs.push_back(1);
        }
    }
    return runs;
}

TEST(EnvelopeConstruction, StartsAtTheAttackWithHalfSecondSegments) {
    Envelope env(rate);
    EXPECT_EQ(env.currentSegment(), 0);
    EXPECT_EQ(env.currentLevel(), 0.0f);
    EXPECT_EQ(env.elapsedTime(), 0.0f);
    EXPECT_EQ(env.lastMidLevel(), 0.5f);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(env.segmentLength(i), 0.5f);
    EXPECT_EQ(env.rampStep(0), static_cast<float>(1.0 / (44100.0 * 0.5)));
    EXPECT_EQ(env.rampStep(1), static_cast<float>(0.5 / (44100.0 * 0.5)));
}

TEST(EnvelopeTiming, ShortestCycleIsFortySixSamples) {
    Envelope env(rate);
    const auto segs = segments(env, 8 + 46 * 4);
    const auto runs = runLengths(segs);
    // First attack 8 samples (no starting sample), then 9 5 5 9 9 and every later attack 9.
    const std::vector<int> expected{8, 9, 5, 5, 9, 9, 9, 9, 5, 5, 9, 9,
                                    9, 9, 5, 5, 9, 9, 9, 9, 5, 5, 9, 9};
    ASSERT_GE(runs.size(), expected.size());
    EXPECT_EQ(std::vector<int>(runs.begin(), runs.begin() + expected.size()), expected);
    EXPECT_EQ(segs.front(), 0);
    EXPECT_EQ(segs[8], 1);
}

TEST(EnvelopeLevels, ShortestCycleValues) {
    Envelope env(rate);
    const auto levels = render(env, 8 + 46 + 1);
    const float step = 1.0f / (44100.0f * 0.0002f);
    EXPECT_NEAR(levels[0], 0.1134f, 1e-4);
    EXPECT_NEAR(levels[1], 0.2268f, 1e-4);
    EXPECT_NEAR(levels[2], 0.3401f, 1e-4);
    EXPECT_FLOAT_EQ(levels[0], step);
    // The hold jumps to 1 at once and holds.
    for (int i = 8; i < 17; ++i)
        EXPECT_EQ(levels[i], 1.0f) << i;
    // The decay overshoots the mid level by less than one step.
    EXPECT_NEAR(levels[21], 0.4331f, 1e-4);
    EXPECT_LT(levels[21], 0.5f);
    // Climb back, second hold, release ending at 0 through the clamp.
    for (int i = 27; i < 36; ++i)
        EXPECT_EQ(levels[i], 1.0f) << i;
    EXPECT_EQ(levels[44], 0.0f);
    EXPECT_GT(levels[43], 0.0f);
    // The next cycle starts from 0 with the first attack step.
    EXPECT_FLOAT_EQ(levels[45], step);
    // A later attack reaches 1 exactly through the clamp.
    EXPECT_EQ(levels[53], 1.0f);
}

TEST(EnvelopeLevels, MidLevelExtremes) {
    Times full;
    full.mid = 1.0f;
    Envelope atOne(rate);
    const auto high = render(atOne, 40, full);
    for (int i = 17; i < 27; ++i)
        EXPECT_EQ(high[i], 1.0f) << i; // decay and climb back

    Times zero;
    zero.mid = 0.0f;
    Envelope atZero(rate);
    const auto low = render(atZero, 40, zero);
    EXPECT_EQ(low[21], 0.0f); // the decay falls to 0 and is held there by the clamp
    EXPECT_GT(low[22], 0.0f); // the climb back rises from there
    EXPECT_LT(low[22], low[23]);
}

// Samples that a segment of length seconds lasts when entered at a segment end: one more than
// the number of single-precision sums of the sample period that stay within the length.
int samplesFor(float length) {
    const float period = 1.0f / rate;
    float elapsed = 0.0f;
    int within = 0;
    while (elapsed + period <= length) {
        elapsed = elapsed + period;
        ++within;
    }
    return within + 1;
}

TEST(EnvelopeTiming, TimeValueOneGivesTwoSecondRamps) {
    Times t{1, 1, 1, 1, 1, 0.5f};
    Envelope env(rate);
    const auto runs = runLengths(segments(env, 44100 * 13, t));
    EXPECT_FLOAT_EQ(env.segmentLength(0), 2.0002f);
    EXPECT_FLOAT_EQ(env.segmentLength(2), 1.0001f);
    EXPECT_FLOAT_EQ(env.segmentLength(3), 1.0001f);
    const float lengths[] = {2.0002f, 2.0002f, 1.0001f, 1.0001f, 2.0002f, 2.0002f, 2.0002f};
    // The very first attack has no starting sample.
    EXPECT_EQ(runs[0], samplesFor(lengths[0]) - 1);
    for (int i = 1; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i], samplesFor(lengths[i]));
        // The float sum drifts, but stays within a fraction of a percent of the length.
        EXPECT_NEAR(runs[i], lengths[i] * 44100.0, lengths[i] * 44100.0 * 0.005);
    }
}

TEST(EnvelopeTiming, ChangedTimeChangesTheSlopeAtOnce) {
    Envelope env(rate);
    Times slow{0.01f, 0, 0, 0, 0, 0.5f};
    render(env, 3, slow);
    const float before = env.currentLevel();
    Times fast;
    const float after = env.nextLevel(fast.t1, 0, 0, 0, 0, 0.5f, true, true);
    EXPECT_FLOAT_EQ(after - before, 1.0f / (44100.0f * 0.0002f));
}

TEST(EnvelopeFreeze, RunningFalseReturnsZeroAndChangesNothing) {
    Envelope frozen(rate);
    Envelope plain(rate);
    render(frozen, 5);
    render(plain, 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frozen.nextLevel(0, 0, 0, 0, 0, 0.9f, false, true), 0.0f);
    EXPECT_EQ(frozen.lastMidLevel(), plain.lastMidLevel());
    EXPECT_EQ(frozen.elapsedTime(), plain.elapsedTime());
    EXPECT_EQ(render(frozen, 100), render(plain, 100));
}

TEST(EnvelopeOneShot, StopsAtZeroAfterTheReleaseWithoutLeavingTheSegments) {
    // Guards against the non-looping envelope stepping into a seventh segment.
    Envelope oneShot(rate);
    Envelope looping(rate);
    // The first cycle's release ends on sample 45; until then it runs as when looping.
    const auto once = render(oneShot, 45, {}, false);
    EXPECT_EQ(once, render(looping, 45));
    const auto after = render(oneShot, 200, {}, false);
    for (float level : after)
        EXPECT_EQ(level, 0.0f);
    EXPECT_EQ(oneShot.currentSegment(), 5);
    EXPECT_TRUE(oneShot.hasFinished());
    // Used as a loop again, it starts a new cycle with the first attack step.
    const auto resumed = render(oneShot, 10);
    EXPECT_FLOAT_EQ(resumed[0], 1.0f / (44100.0f * 0.0002f));
    EXPECT_EQ(oneShot.currentSegment(), 1);
    EXPECT_FALSE(oneShot.hasFinished());
}

// Seeded stress: random times, mid levels and freezes for millions of samples keep every
// level inside 0..1 and every segment inside 0..5.
TEST(EnvelopeStress, RandomArgumentsStayInRange) {
    std::mt19937 random(1215);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> coin(0, 99);
    Envelope env(rate);
    Times t;
    for (int i = 0; i < 2'000'000; ++i) {
        if (i % 5000 == 0)
            t = {unit(random) * 0.01f, unit(random) * 0.01f, unit(random) * 0.01f,
                 unit(random) * 0.01f, unit(random) * 0.01f, unit(random)};
        const bool running = coin(random) != 0;
        const bool loop = coin(random) != 0;
        const float level = env.nextLevel(t.t1, t.t2, t.t3, t.t4, t.t5, t.mid, running, loop);
        ASSERT_GE(level, 0.0f);
        ASSERT_LE(level, 1.0f);
        ASSERT_GE(env.currentSegment(), 0);
        ASSERT_LE(env.currentSegment(), 5);
    }
}

TEST(EnvelopeStress, NotANumberIsClampedToZero) {
    Envelope env(rate);
    const float level = env.nextLevel(std::nanf(""), 0, 0, 0, 0, 0.5f, true, true);
    EXPECT_EQ(level, 0.0f);
}

// Guards against the statically bound step drifting from the virtual one that it stands for.
TEST(EnvelopeBoundStep, EqualsTheVirtualStep) {
    std::mt19937 random(1216);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> coin(0, 99);
    Envelope bound(rate);
    Envelope reference(rate);
    Envelope& throughSlots = reference;
    Times t;
    for (int i = 0; i < 200'000; ++i) {
        if (i % 2000 == 0)
            t = {unit(random) * 0.01f, unit(random) * 0.01f, unit(random) * 0.01f,
                 unit(random) * 0.01f, unit(random) * 0.01f, unit(random)};
        const bool running = coin(random) != 0;
        const bool loop = coin(random) != 0;
        ASSERT_EQ(bound.nextLevelBound(t.t1, t.t2, t.t3, t.t4, t.t5, t.mid, running, loop),
                  throughSlots.nextLevel(t.t1, t.t2, t.t3, t.t4, t.t5, t.mid, running, loop))
            << i;
        ASSERT_EQ(bound.currentSegment(), reference.currentSegment()) << i;
        ASSERT_EQ(bound.elapsedTime(), reference.elapsedTime()) << i;
    }
}

// Guards against a level step that binds computeStep statically: an envelope of a derived class
// that replaces it ramps by its own steps.
class QuarterStepEnvelope : public Envelope {
  public:
    using Envelope::Envelope;
    float computeStep(float, float, float) SYNTH_NONBLOCKING override { return 0.25f; }
};

TEST(EnvelopeVirtualSlots, ReplacedComputeStepChangesTheRamps) {
    QuarterStepEnvelope quarter(rate);
    Envelope& env = quarter;
    // Attack by quarters up to the clamp, the hold at 1, then the decay by quarters to the clamp
    // at 0 (mid level 0).
    Times t;
    t.mid = 0.0f;
    const std::vector<float> expected{0.25f, 0.5f,  0.75f, 1.0f,  1.0f, 1.0f, 1.0f, 1.0f, // attack
                                      1.0f,  1.0f,  1.0f,  1.0f,  1.0f, 1.0f, 1.0f, 1.0f,
                                      1.0f,  0.75f, 0.5f,  0.25f, 0.0f, 0.0f};
    EXPECT_EQ(render(env, static_cast<int>(expected.size()), t), expected);
}

} // namespace

namespace {

// Guards against the block step drifting from the sample-by-sample one it stands for: every
// level and every field the same after each block, with time values short enough that a block
// passes several segments, values that change between blocks, a NaN time, and an envelope that
// a non-looping call left finished.
TEST(EnvelopeBlocks, EqualTheSampleBySampleStep) {
    std::mt19937 random(2612);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> sizes(0, 300);
    for (const bool finishFirst : {false, true}) {
        SCOPED_TRACE(finishFirst ? "finished first" : "fresh");
        Envelope block(rate);
        Envelope single(rate);
        if (finishFirst) {
            // A release that ends with loop false leaves the envelope resting, finished.
            for (Envelope* env : {&block, &single}) {
                while (!env->hasFinished())
                    env->nextLevel(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, true, false);
            }
        }
        std::vector<float> levels;
        for (int step = 0; step < 400; ++step) {
            const float scale = step % 3 == 0 ? 0.0005f : 0.005f;
            Times t{unit(random) * scale, unit(random) * scale, unit(random) * scale,
                    unit(random) * scale, unit(random) * scale, unit(random)};
            if (step % 50 == 7) t.t3 = std::nanf("");
            if (step % 40 == 3) t.mid = step % 80 == 3 ? 0.0f : 1.0f;
            const auto count = static_cast<std::size_t>(step < 3 ? step : sizes(random));
            levels.assign(count, -7.0f);
            block.nextLevelsBound(t.t1, t.t2, t.t3, t.t4, t.t5, t.mid, levels.data(), count);
            for (std::size_t i = 0; i < count; ++i) {
                ASSERT_EQ(levels[i],
                          single.nextLevelBound(t.t1, t.t2, t.t3, t.t4, t.t5, t.mid, true, true))
                    << "step " << step << " frame " << i;
            }
            ASSERT_EQ(block.currentSegment(), single.currentSegment()) << step;
            ASSERT_EQ(block.currentLevel(), single.currentLevel()) << step;
            ASSERT_EQ(block.elapsedTime(), single.elapsedTime()) << step;
            ASSERT_EQ(block.lastMidLevel(), single.lastMidLevel()) << step;
            ASSERT_EQ(block.hasFinished(), single.hasFinished()) << step;
            for (int s = 0; s < Envelope::segmentCount; ++s) {
                const float a = block.segmentLength(s);
                const float b = single.segmentLength(s);
                ASSERT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << step << " length " << s;
            }
            for (int r = 0; r < 4; ++r) {
                const float a = block.rampStep(r);
                const float b = single.rampStep(r);
                ASSERT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << step << " step " << r;
            }
        }
    }
}

} // namespace

namespace {
// Every state a restart must clear, as the accessors show it.
void expectSameState(const Envelope& a, const Envelope& b) {
    EXPECT_EQ(a.currentSegment(), b.currentSegment());
    EXPECT_EQ(a.currentLevel(), b.currentLevel());
    EXPECT_EQ(a.elapsedTime(), b.elapsedTime());
    EXPECT_EQ(a.lastMidLevel(), b.lastMidLevel());
    EXPECT_EQ(a.hasFinished(), b.hasFinished());
    for (int i = 0; i < Envelope::segmentCount; ++i)
        EXPECT_EQ(a.segmentLength(i), b.segmentLength(i)) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a.rampStep(i), b.rampStep(i)) << i;
}
} // namespace

// A note restarts its envelope in place: anything left of the last note (segment, level, a
// finished one-shot) would change the new note's attack.
TEST(EnvelopeRestart, EqualsANewEnvelope) {
    Envelope used(rate);
    render(used, 1234, Times{0.001f, 0.002f, 0.003f, 0.0f, 0.001f, 0.2f});
    while (!used.hasFinished())
        used.nextLevel(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.7f, true, false);
    used.restart();
    Envelope fresh(rate);
    expectSameState(used, fresh);
    const Times t{0.002f, 0.001f, 0.001f, 0.001f, 0.001f, 0.3f};
    EXPECT_EQ(render(used, 500, t), render(fresh, 500, t));
}
