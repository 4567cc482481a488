// The default map, learning and forgetting, and the value-to-position rule.
#include "midi/MidiControlMap.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::optional<std::size_t> settingFor(const MidiControlMap& map, int channel, int controller) {
    return map.settingFor(
        {static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(controller), 0});
}

} // namespace

// Settings 1-18 on CC 14-31 and 19-34 on CC 102-117, on every channel; no other controller
// moves anything, in particular not bank select (0, 32), modulation (1), volume (7), sustain (64)
// or the channel-mode messages (120-127).
TEST(MidiControlMap, DefaultsPutTheSettingsInTableOrderOnTheUndefinedControllers) {
    const MidiControlMap map = MidiControlMap::defaults();
    struct Case {
        int controller;
        std::optional<std::size_t> setting;
    };
    const Case table[] = {
        {14, 0},   {15, 1},   {18, 4},   {31, 17},  {102, 18}, {117, 33},
        {0, {}},   {1, {}},   {7, {}},   {13, {}},  {32, {}},  {64, {}},
        {101, {}}, {118, {}}, {120, {}}, {123, {}}, {127, {}},
    };
    for (const Case& c : table) {
        for (int channel = 0; channel < 16; ++channel) {
            EXPECT_EQ(settingFor(map, channel, c.controller), c.setting)
                << "CC " << c.controller << " channel " << channel + 1;
        }
    }
    std::set<int> controllers;
    for (std::size_t i = 0; i < parameterCount; ++i) {
        ASSERT_TRUE(map.binding(i).has_value());
        EXPECT_FALSE(map.binding(i)->channel.has_value());
        controllers.insert(map.binding(i)->controller);
    }
    EXPECT_EQ(controllers.size(), parameterCount);
    EXPECT_EQ(map.binding(0)->describe(), "CC 14, every channel");
}

// A learnt control on one channel is taken from the slider that had it on every channel; that
// slider is left without a control, the others keep theirs.
TEST(MidiControlMap, BindingTakesTheControlFromTheSliderThatHadIt) {
    MidiControlMap map = MidiControlMap::defaults();
    map.bind(5, MidiBinding{14, 2});
    EXPECT_EQ(settingFor(map, 2, 14), 5u);
    EXPECT_EQ(settingFor(map, 0, 14), std::nullopt);
    EXPECT_FALSE(map.binding(0).has_value());
    EXPECT_EQ(settingFor(map, 0, 19), std::nullopt) << "setting 6's old control CC 19 is free";
    EXPECT_EQ(settingFor(map, 0, 15), 1u);
    EXPECT_EQ(map.binding(5)->describe(), "CC 14, channel 3");

    // Another channel's CC 14 does not take channel 3's.
    map.bind(7, MidiBinding{14, 4});
    EXPECT_EQ(settingFor(map, 2, 14), 5u);
    EXPECT_EQ(settingFor(map, 4, 14), 7u);
    // Every channel's CC 14 takes both.
    map.bind(9, MidiBinding{14, std::nullopt});
    EXPECT_FALSE(map.binding(5).has_value());
    EXPECT_FALSE(map.binding(7).has_value());
    EXPECT_EQ(settingFor(map, 11, 14), 9u);

    map.forget(9);
    EXPECT_EQ(settingFor(map, 11, 14), std::nullopt);
    EXPECT_FALSE(map.binding(9).has_value());
}

TEST(MidiControlMap, ValuesSpreadOverTheWholeSlider) {
    const std::pair<int, int> table[] = {{0, 0},   {1, 1},    {2, 2},     {63, 50}, {64, 50},
                                         {65, 51}, {126, 99}, {127, 100}, {38, 30}, {89, 70}};
    for (const auto& [value, position] : table) {
        EXPECT_EQ(sliderPositionForValue(value), position) << value;
    }
    for (int value = 0; value <= 127; ++value) {
        const double exact = value * 100.0 / 127.0;
        EXPECT_LE(std::abs(sliderPositionForValue(value) - exact), 0.5) << value;
        if (value > 0) {
            EXPECT_GE(sliderPositionForValue(value), sliderPositionForValue(value - 1));
        }
    }
}
