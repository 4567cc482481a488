#include "dsp/ForwardLine.h"
#include "dsp/WideVectors.h"

#include "tests/support/SameBits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// Phases as a walk leaves them, and the ones its wrap rules can give: halves that round to
// even, both zeros, just below a cell and the table's end, a little below 0, and the values
// no phase should be but the arithmetic must carry the same way (NaN, infinities, far out).
std::vector<float> phasesToTry(std::mt19937& random) {
    std::vector<float> phases{0.0f,
                              -0.0f,
                              0.5f,
                              1.5f,
                              2.5f,
                              1023.5f,
                              2047.5f,
                              2047.99f,
                              0.49999997f,
                              -0.3f,
                              -0.5f,
                              7.0f,
                              std::nextafter(2048.0f, 0.0f),
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              3e9f,
                              -3e9f,
                              1e-40f};
    std::uniform_real_distribution<float> table(-0.5f, 2048.0f);
    while (phases.size() < 4099)
        phases.push_back(table(random));
    return phases;
}

// Pairs of cells: the sine's own range, subnormals, values far apart and equal ones.
std::vector<float> pairsFor(std::size_t frames, std::mt19937& random) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 9);
    std::vector<float> pairs(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        float a = unit(random);
        float b = unit(random);
        switch (pick(random)) {
        case 0:
            b = a;
            break;
        case 1:
            a = 1e-41f;
            break;
        case 2:
            b = 3e38f;
            break;
        case 3:
            a = -0.0f;
            break;
        default:
            break;
        }
        pairs[2 * i] = a;
        pairs[2 * i + 1] = b;
    }
    return pairs;
}

// Phases, pairs and the scalar rule's samples for them.
struct Fixture {
    std::vector<float> phases;
    std::vector<float> pairs;
    std::vector<float> expected;
};

Fixture makeFixture() {
    std::mt19937 random(2026);
    Fixture f;
    f.phases = phasesToTry(random);
    f.pairs = pairsFor(f.phases.size(), random);
    f.expected.resize(f.phases.size());
    ForwardLine::scalar(f.phases.data(), f.pairs.data(), f.expected.data(), 0, f.phases.size());
    return f;
}

// A vector form's samples against the scalar rule's, for the frames it reports done, and
// nothing written past them.
void expectScalarBits(const char* name,
                      std::size_t (*form)(const float*, const float*, float*, std::size_t)) {
    const Fixture f = makeFixture();
    const std::size_t frames = f.phases.size();
    std::vector<float> samples(frames, -7.0f);
    const std::size_t done = form(f.phases.data(), f.pairs.data(), samples.data(), frames);
    EXPECT_EQ(done, frames - frames % 4) << name;
    for (std::size_t i = 0; i < done; ++i) {
        ASSERT_TRUE(sameBits(samples[i], f.expected[i]))
            << name << ", phase " << f.phases[i] << ", cells " << f.pairs[2 * i] << " "
            << f.pairs[2 * i + 1] << ": " << samples[i] << " against " << f.expected[i];
    }
    for (std::size_t i = done; i < frames; ++i)
        EXPECT_EQ(samples[i], -7.0f) << name;
}

// The block renderer takes a vector form by the processor it runs on; each must give the scalar
// rule's samples to the bit, or the sound would depend on the machine.
TEST(ForwardLine, TwoLanesGiveTheScalarRulesBits) {
    expectScalarBits("two lanes", ForwardLine::twoLanes);
}

TEST(ForwardLine, FourLanesGiveTheScalarRulesBits) {
    if (!wideVectorsAvailable()) GTEST_SKIP() << "this processor has no AVX";
    expectScalarBits("four lanes", ForwardLine::fourLanes);
}

// The block: the widest form, then the scalar rule for frames past a multiple of 4.
TEST(ForwardLine, BlockGivesTheScalarRulesBitsForEveryCount) {
    const Fixture f = makeFixture();
    for (const std::size_t frames : {0u, 1u, 3u, 4u, 5u, 63u, 64u}) {
        std::vector<float> samples(frames + 1, -7.0f);
        ForwardLine::block(f.phases.data(), f.pairs.data(), samples.data(), frames);
        for (std::size_t i = 0; i < frames; ++i) {
            ASSERT_TRUE(sameBits(samples[i], f.expected[i])) << frames << " frames, frame " << i;
        }
        EXPECT_EQ(samples[frames], -7.0f) << frames << " frames";
    }
}

} // namespace
