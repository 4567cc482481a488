// The bundle's metadata and the README describe the ports the parameter table has.
#include "PluginMetadata.h"
#include "PluginPorts.h"
#include "VoiceRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The README's table is the generated one: regenerate it with
// make-lv2-metadata --ports-markdown after changing the parameter table or the port ranges.
TEST(PluginMetadata, ReadmeCarriesTheGeneratedPortTable) {
    const std::filesystem::path readme = std::filesystem::path(SYNTH_SOURCE_DIR) / "README.md";
    std::ifstream in(readme);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(text.empty()) << readme;
    const std::string begin = "<!-- port-table:begin -->\n";
    const std::string end = "<!-- port-table:end -->";
    const std::size_t heading = text.find("\n## In a DAW\n");
    const std::size_t first = text.find(begin);
    const std::size_t last = text.find(end);
    ASSERT_NE(heading, std::string::npos);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(heading, first);
    EXPECT_GT(text.find("\n## ", heading + 1), last);
    ASSERT_LT(first, last);
    EXPECT_EQ(text.substr(first + begin.size(), last - first - begin.size()), portTableMarkdown());
}

// Every port's default lies in its range, and sounds as the setting's start value: equal to
// it, or, for a start value beyond the range, a value the voice's rules treat alike.
TEST(PluginMetadata, DefaultsLieInRangeAndSoundAsTheStartValues) {
    for (std::size_t i = 0; i < parameterCount; ++i) {
        SCOPED_TRACE(parameterTable[i].name);
        const ControlPortRange range = controlPortRange(i);
        EXPECT_LE(range.minimum, range.defaultValue);
        EXPECT_LE(range.defaultValue, range.maximum);
        const float start = startupValue(i);
        EXPECT_EQ(range.defaultValue, controlPortValue(i, start));
        if (range.defaultValue != start) {
            EXPECT_EQ(baseFrequency(range.defaultValue), baseFrequency(start));
            EXPECT_EQ(range.defaultValue >= fmScaleThreshold, start >= fmScaleThreshold);
        }
    }
}

// The voice frequencies keep a host's slider usable: 0 to 1000 Hz, the sounding range, fill
// all but one window step of it.
TEST(PluginMetadata, VoiceFrequencyRangeIsTheSoundingOneAndOneStep) {
    for (const char* name : {"oscFreq1", "oscFreq2", "oscFreq3", "oscFreq4"}) {
        const ControlPortRange range = controlPortRange(*parameterIndex(name));
        EXPECT_EQ(range.minimum, 0.0f);
        EXPECT_EQ(range.maximum, highestVoiceSetting + voiceFrequencyScale) << name;
        // A value from a file above the range sounds as the top does.
        EXPECT_EQ(controlPortValue(*parameterIndex(name), 50000.0f), range.maximum);
        EXPECT_EQ(controlPortValue(*parameterIndex(name), 440.0f), 440.0f);
    }
    EXPECT_EQ(controlPortValue(*parameterIndex("amOscFreq1"), 252.0f), 252.0f);
}
