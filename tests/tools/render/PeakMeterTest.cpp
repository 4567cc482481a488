#include "tools/render/PeakMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float tiny = std::numeric_limits<float>::denorm_min();

// Keeps what it is given, to show that the meter passes frames on unchanged.
class KeepingSink : public FrameSink {
  public:
    void write(const float* interleaved, std::size_t frames) override {
        kept.insert(kept.end(), interleaved, interleaved + 2 * frames);
    }
    void commit() override { ++commits; }
    std::vector<float> kept;
    int commits = 0;
};

// Blocks of interleaved samples written one after another, and the peak they must leave.
struct PeakCase {
    std::string name;
    std::vector<std::vector<float>> blocks;
    float peak;
};

void PrintTo(const PeakCase& peakCase, std::ostream* out) {
    *out << peakCase.name;
}

} // namespace

// Guards against a peak that loses a sample's sign, a NaN that poisons or wins the measurement,
// or a later block that forgets an earlier block's peak.
class PeakMeterCases : public testing::TestWithParam<PeakCase> {};

TEST_P(PeakMeterCases, KeepsTheLargestMagnitudeAndPassesFramesOn) {
    KeepingSink sink;
    PeakMeter meter(sink);
    std::vector<float> all;
    for (const auto& block : GetParam().blocks) {
        meter.write(block.data(), block.size() / 2);
        all.insert(all.end(), block.begin(), block.end());
    }
    meter.commit();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(meter.peak()),
              std::bit_cast<std::uint32_t>(GetParam().peak));
    ASSERT_EQ(sink.kept.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(sink.kept[i]), std::bit_cast<std::uint32_t>(all[i]))
            << "sample " << i;
    }
    EXPECT_EQ(sink.commits, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, PeakMeterCases,
    testing::Values(PeakCase{"NothingWritten", {}, 0.0f}, PeakCase{"EmptyBlock", {{}}, 0.0f},
                    PeakCase{"NegativeSampleIsLargest", {{0.5f, -0.75f, 0.25f, 0.0f}}, 0.75f},
                    PeakCase{"LastSampleOfALongBlock",
                             {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
                               0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, -1.5f}},
                             1.5f},
                    PeakCase{"NegativeZeroIsZero", {{-0.0f, -0.0f}}, 0.0f},
                    PeakCase{"SubnormalCounts", {{tiny, -tiny}}, tiny},
                    PeakCase{"NaNIsLeftOut", {{notANumber, 0.25f, -notANumber, -0.5f}}, 0.5f},
                    PeakCase{"OnlyNaNLeavesZero", {{notANumber, notANumber}}, 0.0f},
                    PeakCase{"NegativeInfinityIsInfinite", {{0.5f, -infinity}}, infinity},
                    PeakCase{"EarlierBlockKeepsItsPeak",
                             {{0.5f, 2.0f}, {1.0f, -1.0f}, {notANumber, 0.0f}},
                             2.0f},
                    PeakCase{"LaterBlockRaisesThePeak", {{0.5f, 0.25f}, {-3.0f, 1.0f}}, 3.0f}),
    [](const testing::TestParamInfo<PeakCase>& info) { return info.param.name; });

// Against the plain definition over many random blocks, including NaNs and infinities.
TEST(PeakMeter, EqualsTheLargestFabsOverRandomSamples) {
    std::uint32_t state = 12345u;
    auto nextBits = [&state] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    KeepingSink sink;
    PeakMeter meter(sink);
    float expected = 0.0f;
    for (int block = 0; block < 200; ++block) {
        std::vector<float> samples(2 * (nextBits() % 300));
        for (float& sample : samples) {
            // Random bit patterns cover every class of float; most blocks are audio-like.
            sample = block % 4 == 0
                         ? std::bit_cast<float>(nextBits())
                         : static_cast<float>(static_cast<std::int32_t>(nextBits())) / 1.5e9f;
            if (!std::isnan(sample)) expected = std::max(expected, std::fabs(sample));
        }
        meter.write(samples.data(), samples.size() / 2);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(meter.peak()),
                  std::bit_cast<std::uint32_t>(expected))
            << "block " << block;
    }
}
