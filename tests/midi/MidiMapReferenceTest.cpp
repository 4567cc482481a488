// The README's default MIDI map is the program's: generated from the parameter table.
#include "midi/MidiControlMap.h"
#include "tests/midi/MidiMapReference.h"
#include "tests/support/ReadmeBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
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
    const std::optional<std::string> table =
        readmeBlock("## Playing from a MIDI controller", "midi-map");
    ASSERT_TRUE(table);
    EXPECT_EQ(*table, defaultMidiMapMarkdown());
}
