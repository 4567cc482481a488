// The plugin renders, through a host on liblilv, exactly the samples synth-render renders:
// at its defaults, at the benchmark's rich setting in every block length a host uses, with
// changes at block boundaries; and at other rates its pitches are right.
#include "plugin/PluginPorts.h"
#include "tests/plugin/LilvHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr std::uint32_t renderFrames = 2 * 44100;

// Equal bit for bit, sample by sample; names the first frame and channel that differ.
::testing::AssertionResult sameSamples(const std::vector<float>& plugin,
                                       const std::vector<float>& rendered) {
    if (plugin.size() != rendered.size()) {
        return ::testing::AssertionFailure() << plugin.size() << " samples from the plugin, "
                                             << rendered.size() << " from synth-render";
    }
    for (std::size_t i = 0; i < plugin.size(); ++i) {
        if (std::memcmp(&plugin[i], &rendered[i], sizeof(float)) != 0) {
            return ::testing::AssertionFailure()
                   << "frame " << i / 2 << " channel " << i % 2 << ": plugin " << plugin[i]
                   << ", synth-render " << rendered[i];
        }
    }
    return ::testing::AssertionSuccess();
}

bool anyNonZero(const std::vector<float>& samples) {
    for (float s : samples)
        if (s != 0.0f) return true;
    return false;
}

// Renders total frames in blocks whose lengths next() gives, calling before(frame) at the start
// of each block.
std::vector<float> renderBlocks(HostedInstance& instance, std::uint32_t total,
                                const std::function<std::uint32_t()>& next,
                                const std::function<void(std::uint32_t)>& before = {}) {
    std::vector<float> out;
    for (std::uint32_t done = 0; done < total;) {
        if (before) before(done);
        const std::uint32_t block = std::min(next(), total - done);
        instance.run(block, out);
        done += block;
    }
    return out;
}

std::vector<std::string> withFrames(std::uint32_t frames, std::vector<std::string> args) {
    args.insert(args.begin(), {"-n", std::to_string(frames)});
    return args;
}
} // namespace

// Guards against testing another copy of the plugin than the one meant (the staged or the
// installed bundle), or none.
TEST(PluginHost, FindsThePluginInTheBundleUnderTest) {
    LilvHost host;
    ASSERT_NE(host.plugin(), nullptr)
        << "no " << pluginUri << " on LV2_PATH " << LilvHost::lv2Path();
    ASSERT_NE(host.bundlePath(), nullptr);
    EXPECT_EQ(std::filesystem::canonical(host.bundlePath()),
              std::filesystem::canonical(LilvHost::bundleUnderTest()));
}

// A new instance at its defaults is silent, as the window at start-up is (every voice's
// amplitude 0) and as an instrument is until a note.
TEST(PluginSound, DefaultsRenderTheStartUpSound) {
    LilvHost host;
    HostedInstance instance(host, 44100);
    ASSERT_NE(instance.instance(), nullptr);
    const auto plugin = renderBlocks(instance, renderFrames, [] { return 256u; });
    EXPECT_TRUE(sameSamples(plugin, synthRender(withFrames(renderFrames, {}))));
}

// The voice frequencies' default stands in for the start value 50000: with every voice raised
// and nothing else moved, the plugin sounds as synth-render does with its 50000.
TEST(PluginSound, DefaultFrequenciesSoundAsTheStartValue) {
    LilvHost host;
    HostedInstance instance(host, 44100, PlayMode::drone);
    ASSERT_NE(instance.instance(), nullptr);
    const std::vector<std::string> amps = {"oscAmp1=0.25", "oscAmp2=0.5", "oscAmp3=0.125",
                                           "oscAmp4=1",    "fmOscAmp1=1", "oscFmDepth2=1"};
    for (const std::string& setting : amps) {
        const auto equals = setting.find('=');
        ASSERT_TRUE(instance.set(setting.substr(0, equals), std::stof(setting.substr(equals + 1))));
    }
    const auto plugin = renderBlocks(instance, renderFrames, [] { return 256u; });
    EXPECT_TRUE(anyNonZero(plugin));
    EXPECT_TRUE(sameSamples(plugin, synthRender(withFrames(renderFrames, amps))));
}

struct BlockPattern {
    const char* name;
    // Block lengths, used in turn; an empty list means seeded random lengths.
    std::vector<std::uint32_t> lengths;
};
void PrintTo(const BlockPattern& pattern, std::ostream* out) {
    *out << pattern.name;
}

class PluginBlockLength : public ::testing::TestWithParam<BlockPattern> {};

// Guards against state kept per block (the voice renders in blocks of its own inside a host's):
// any way of cutting the frames gives the same samples.
TEST_P(PluginBlockLength, RichSettingEqualsSynthRender) {
    LilvHost host;
    HostedInstance instance(host, 44100, PlayMode::drone);
    ASSERT_NE(instance.instance(), nullptr);
    instance.controls() = richControlValues();
    const BlockPattern& pattern = GetParam();
    std::size_t turn = 0;
    std::mt19937 random(25);
    std::uniform_int_distribution<std::uint32_t> length(1, 5000);
    const auto plugin = renderBlocks(instance, renderFrames, [&] {
        return pattern.lengths.empty() ? length(random)
                                       : pattern.lengths[turn++ % pattern.lengths.size()];
    });
    EXPECT_TRUE(anyNonZero(plugin));
    EXPECT_TRUE(
        sameSamples(plugin, synthRender(withFrames(renderFrames, settingArguments(richControlValues())))));
}

INSTANTIATE_TEST_SUITE_P(Hosts, PluginBlockLength,
                         ::testing::Values(BlockPattern{"1", {1}}, BlockPattern{"100", {100}},
                                           BlockPattern{"256", {256}}, BlockPattern{"1000", {1000}},
                                           BlockPattern{"4096", {4096}},
                                           BlockPattern{"alternating", {1, 4096, 37, 256, 999}},
                                           BlockPattern{"random", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Change {
    const char* symbol;
    float value;
    std::uint32_t frame;
};

// A control moved between two blocks takes effect at the first frame of the next one, as
// synth-render's NAME=VALUE@FRAME does at that frame.
TEST(PluginSound, ChangesAtBlockBoundariesEqualSynthRenderAtTheirFrames) {
    const std::vector<Change> changes = {
        {"oscFreq1", 440.0f, 5000},  {"oscAmp2", 0.0f, 5000},      {"fmOscAmp1", 1.0f, 12288},
        {"envTime6", 0.5f, 30000},   {"oscFreq3", 1010.0f, 44100}, {"oscFreq3", 3.0f, 60000},
        {"amOscFreq1", 9.5f, 70000},
    };
    LilvHost host;
    HostedInstance instance(host, 44100, PlayMode::drone);
    ASSERT_NE(instance.instance(), nullptr);
    instance.controls() = richControlValues();
    std::vector<std::string> args = settingArguments(richControlValues());
    for (const Change& change : changes) {
        args.push_back(std::string(change.symbol) + "=" + shortestDecimal(change.value) + "@" +
                       std::to_string(change.frame));
    }
    // Blocks of 1000 frames, cut short where a change falls inside one, so every change lands on
    // a block boundary.
    std::uint32_t done = 0;
    const auto plugin = renderBlocks(
        instance, renderFrames,
        [&] {
            std::uint32_t end = (done / 1000 + 1) * 1000;
            for (const Change& change : changes)
                if (change.frame > done && change.frame < end) end = change.frame;
            const std::uint32_t block = end - done;
            done = end;
            return block;
        },
        [&](std::uint32_t frame) {
            for (const Change& change : changes)
                if (change.frame == frame) {
                    ASSERT_TRUE(instance.set(change.symbol, change.value));
                }
        });
    EXPECT_TRUE(sameSamples(plugin, synthRender(withFrames(renderFrames, args))));
}

// The rising zero crossings of the left channel, in frames, linearly interpolated.
std::vector<double> risingCrossings(const std::vector<float>& interleaved) {
    std::vector<double> crossings;
    for (std::size_t i = 2; i < interleaved.size(); i += 2) {
        const float before = interleaved[i - 2];
        const float after = interleaved[i];
        if (before < 0.0f && after >= 0.0f) {
            crossings.push_back(static_cast<double>(i / 2 - 1) + before / (before - after));
        }
    }
    return crossings;
}

class PluginRate : public ::testing::TestWithParam<double> {};

// Guards against objects built at 44100 whatever the host's rate: a 440 Hz setting sounds at
// 440 Hz, measured over one second of the host's rate.
TEST_P(PluginRate, A440SettingMeasures440Hz) {
    const double rate = GetParam();
    LilvHost host;
    HostedInstance instance(host, rate, PlayMode::drone);
    ASSERT_NE(instance.instance(), nullptr);
    ASSERT_TRUE(instance.set("oscAmp1", 1.0f));
    ASSERT_TRUE(instance.set("oscFreq1", 440.0f));
    const auto plugin =
        renderBlocks(instance, static_cast<std::uint32_t>(rate), [] { return 512u; });
    const std::vector<double> crossings = risingCrossings(plugin);
    ASSERT_GE(crossings.size(), 400u);
    const double measured =
        rate * static_cast<double>(crossings.size() - 1) / (crossings.back() - crossings.front());
    EXPECT_NEAR(measured, 440.0, 0.01) << "at " << rate << " Hz";
}

INSTANTIATE_TEST_SUITE_P(HostRates, PluginRate,
                         ::testing::Values(44100.0, 48000.0, 88200.0, 96000.0),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param));
                         });
