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

// Every port's default lies in its range and is the setting's start value, but for the voice
// frequencies (below).
TEST(PluginMetadata, DefaultsLieInRangeAndAreTheStartValues) {
    for (std::size_t i = 0; i < parameterCount; ++i) {
        SCOPED_TRACE(parameterTable[i].name);
        const ControlPortRange range = controlPortRange(i);
        EXPECT_LE(range.minimum, range.defaultValue);
        EXPECT_LE(range.defaultValue, range.maximum);
        if (parameterTable[i].name.starts_with("oscFreq")) continue;
        EXPECT_EQ(range.minimum, parameterTable[i].minimum);
        EXPECT_EQ(range.maximum, parameterTable[i].maximum);
        EXPECT_EQ(range.defaultValue, startupValue(i));
    }
}

// The voice frequencies keep a host's slider usable: 0 to 1000 Hz, the sounding range, fill
// all but one window step of it, and the port starts at its top, 1010, which sounds as the
// start value 50000 does: at 220 Hz, with the frequency-modulation scale of settings of 10 and
// above. The expected values are written out, not computed by the functions under test.
TEST(PluginMetadata, VoiceFrequencyRangeIsTheSoundingOneAndOneStep) {
    for (const char* name : {"oscFreq1", "oscFreq2", "oscFreq3", "oscFreq4"}) {
        SCOPED_TRACE(name);
        const std::size_t index = *parameterIndex(name);
        const ControlPortRange range = controlPortRange(index);
        EXPECT_EQ(range.minimum, 0.0f);
        EXPECT_EQ(range.maximum, 1010.0f);
        EXPECT_EQ(range.defaultValue, 1010.0f);
        EXPECT_EQ(startupValue(index), 50000.0f);
        // A value from a file above the range sounds as the top does.
        EXPECT_EQ(controlPortValue(index, 50000.0f), 1010.0f);
        EXPECT_EQ(controlPortValue(index, 1010.5f), 1010.0f);
        EXPECT_EQ(controlPortValue(index, 440.0f), 440.0f);
    }
    EXPECT_EQ(controlPortValue(*parameterIndex("amOscFreq1"), 252.0f), 252.0f);
    EXPECT_EQ(baseFrequency(1010.0f), 220.0f);
    EXPECT_EQ(baseFrequency(50000.0f), 220.0f);
    SynthParams atTheTop;
    SynthParams atStart;
    for (int i = 0; i < 4; ++i) {
        atTheTop.oscFreq[i].store(1010.0f);
        atStart.oscFreq[i].store(50000.0f);
    }
    EXPECT_EQ(fmScale(atTheTop), 10.0f);
    EXPECT_EQ(fmScale(atStart), 10.0f);
}
