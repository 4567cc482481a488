#include "SoundFileWriter.h"
#include "ParameterTable.h"
#include "Setting.h"
#include "SettingsFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <sstream>

namespace {

// Writes params, reads the text back as synth-render does, and expects every field's exact bits
// and every name once, in table order.
void expectRoundTrip(const SynthParams& params) {
    const std::string text = soundFileText(params);
    ASSERT_EQ(text.rfind("# ", 0), 0u) << "a comment line first";
    std::istringstream in(text);
    const std::vector<SettingsFileLine> lines = SettingsFile::lines(in);
    ASSERT_EQ(lines.size(), parameterCount);
    for (std::size_t index = 0; index < parameterCount; ++index) {
        const Setting setting = Setting::parse(lines[index].text);
        EXPECT_EQ(setting.index, index) << lines[index].text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(setting.value),
                  std::bit_cast<std::uint32_t>(parameterField(params, index).load()))
            << lines[index].text;
    }
}

TEST(SoundFileWriter, TheStartUpSoundReadsBackExactly) {
    SynthParams params;
    applyStartupValues(params);
    expectRoundTrip(params);
    EXPECT_NE(soundFileText(params).find("\noscFreq1=50000\n"), std::string::npos);
}

TEST(SoundFileWriter, EverySliderPositionReadsBackExactly) {
    for (int position = 0; position <= sliderTopPosition; ++position) {
        SynthParams params;
        for (std::size_t index = 0; index < parameterCount; ++index) {
            parameterField(params, index)
                .store(scaledPosition(position, parameterTable[index].sliderScale));
        }
        expectRoundTrip(params);
    }
}

// Seeded: any value within each setting's range, as other ways of setting a value may give.
TEST(SoundFileWriter, AnyValueInRangeReadsBackExactly) {
    std::mt19937 random(15);
    for (int round = 0; round < 2000; ++round) {
        SynthParams params;
        for (std::size_t index = 0; index < parameterCount; ++index) {
            const ParameterInfo& info = parameterTable[index];
            std::uniform_real_distribution<float> value(info.minimum, info.maximum);
            parameterField(params, index).store(value(random));
        }
        expectRoundTrip(params);
    }
}

} // namespace
