// The README's default MIDI map is the program's: generated from the parameter table.
#include "MidiMapReference.h"
#include "MidiControlMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

TEST(MidiMapReference, RowsFollowTheParameterTable) {
    const std::string table = defaultMidiMapMarkdown();
    EXPECT_EQ(
        table.rfind("| CC | Setting | Slider |\n|---|---|---|\n| 14 | `oscAmp1` | Osc1 Amp |\n", 0),
        0u)
        << table;
    EXPECT_NE(table.find("\n| 31 | `oscEnvDepth2` | Osc2 Env |\n| 102 | `oscEnvDepth3` |"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("\n| 117 | `envMidLevel` | Env Mid Level |\n"), std::string::npos);
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2 + 34);
}

// On a difference the expected text is printed: paste it between the markers.
TEST(MidiMapReference, ReadmeCarriesTheGeneratedTable) {
    const std::filesystem::path readme = std::filesystem::path(SYNTH_SOURCE_DIR) / "README.md";
    std::ifstream in(readme);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(text.empty()) << readme;
    const std::string begin = "<!-- midi-map:begin -->\n";
    const std::string end = "<!-- midi-map:end -->";
    const std::size_t heading = text.find("\n## Playing from a MIDI controller\n");
    const std::size_t first = text.find(begin);
    const std::size_t last = text.find(end);
    ASSERT_NE(heading, std::string::npos);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(heading, first);
    EXPECT_GT(text.find("\n## ", heading + 1), last) << "the table lies in its own section";
    ASSERT_LT(first, last);
    EXPECT_EQ(text.substr(first + begin.size(), last - first - begin.size()),
              defaultMidiMapMarkdown());
}
