// The settings reference that --help prints and the README carries: every setting with its
// window label, range, unit, start value and slider, and the notes that say what the ends do.

#include "tests/support/ReadmeBlock.h"
#include "tests/support/TextLines.h"
#include "tools/render/CommandLine.h"
#include "tools/render/SettingsReference.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One setting as a reader must find it, written out independently of the program's table.
struct ExpectedSetting {
    // Compared as text with the output: the help test looks its row up by this name, and the
    // Markdown test expects it between backticks.
    const char* name;
    // Cell texts hold single spaces only, since two or more in a row separate the columns of the
    // help.
    const char* label;
    const char* range;
    // "-" stands for no unit. An empty cell would vanish into the gap between two help columns and
    // move the later cells one place to the left.
    const char* unit;
    const char* start;
    // The slider may cover less than the range: oscFreq1 takes 0 to 50000 but its slider ends at
    // 1000, so its start value 50000 lies off the slider.
    const char* slider;
    // A phrase the note on the setting must hold, or empty where none is asked for.
    const char* note;
};

// The slider text of every setting that runs from 0 to 1, so depths, times and the mid level use
// it as well as amplitudes.
constexpr const char* amp = "0 to 1 by 0.01";
constexpr const char* voiceNote =
    "5 or below sounds at 880 Hz; above 1000, like the start value 50000, at 220 Hz";

// The order counts: the Markdown test compares entry i with table row i, while the help test finds
// its rows by name. Keep the size equal to the number of entries: a larger one would leave entries
// of null pointers at the end, which the tests would then turn into strings.
constexpr std::array<ExpectedSetting, 34> expectedSettings = {{
    {"oscAmp1", "Osc1 Amp", "0 to 1", "-", "0", amp, "a sound card clips"},
    {"oscAmp2", "Osc2 Amp", "0 to 1", "-", "0", amp, "a sound card clips"},
    {"oscAmp3", "Osc3 Amp", "0 to 1", "-", "0", amp, "a sound card clips"},
    {"oscAmp4", "Osc4 Amp", "0 to 1", "-", "0", amp, "a sound card clips"},
    {"oscFreq1", "Osc1 Freq", "0 to 50000", "Hz", "50000", "0 to 1000 by 10", voiceNote},
    {"oscFreq2", "Osc2 Freq", "0 to 50000", "Hz", "50000", "0 to 1000 by 10", voiceNote},
    {"oscFreq3", "Osc3 Freq", "0 to 50000", "Hz", "50000", "0 to 1000 by 10", voiceNote},
    {"oscFreq4", "Osc4 Freq", "0 to 50000", "Hz", "50000", "0 to 1000 by 10", voiceNote},
    {"oscAmDepth1", "Osc1 AM", "0 to 1", "-", "0", amp, "0 leaves the voice alone"},
    {"oscAmDepth2", "Osc2 AM", "0 to 1", "-", "0", amp, "0 leaves the voice alone"},
    {"oscAmDepth3", "Osc3 AM", "0 to 1", "-", "0", amp, "0 leaves the voice alone"},
    {"oscAmDepth4", "Osc4 AM", "0 to 1", "-", "0", amp, "0 leaves the voice alone"},
    {"oscFmDepth1", "Osc1 FM", "0 to 1", "-", "0", amp, "fmOscAmp1 x S Hz: S is 10"},
    {"oscFmDepth2", "Osc2 FM", "0 to 1", "-", "0", amp, "fmOscAmp1 x S Hz: S is 10"},
    {"oscFmDepth3", "Osc3 FM", "0 to 1", "-", "0", amp, "fmOscAmp1 x S Hz: S is 10"},
    {"oscFmDepth4", "Osc4 FM", "0 to 1", "-", "0", amp, "fmOscAmp1 x S Hz: S is 10"},
    {"oscEnvDepth1", "Osc1 Env", "0 to 1", "-", "0", amp, "0 ignores the envelope"},
    {"oscEnvDepth2", "Osc2 Env", "0 to 1", "-", "0", amp, "0 ignores the envelope"},
    {"oscEnvDepth3", "Osc3 Env", "0 to 1", "-", "0", amp, "0 ignores the envelope"},
    {"oscEnvDepth4", "Osc4 Env", "0 to 1", "-", "0", amp, "0 ignores the envelope"},
    {"amOscAmp1", "AM Osc1 Amp", "0 to 1", "-", "0", amp, "0 holds the AM signal at a steady 0.5"},
    {"amOscAmp2", "AM Osc2 Amp", "0 to 1", "-", "0", amp,
     "shapes AM Osc1's depth: 0 keeps it at half, 1 swings it between none and full; changes "
     "nothing while amOscAmp1 is 0"},
    {"amOscFreq1", "AM Osc1 Freq", "0 to 22050", "Hz", "5", "0 to 10 by 0.1",
     "nothing while amOscAmp1 is 0"},
    {"amOscFreq2", "AM Osc2 Freq", "0 to 22050", "Hz", "5", "0 to 10 by 0.1",
     "nothing while amOscAmp2 is 0"},
    {"fmOscAmp1", "FM Osc1 Amp", "0 to 1", "-", "0", amp, "by up to S Hz either way (S is 10"},
    {"fmOscAmp2", "FM Osc2 Amp", "0 to 1", "-", "0", amp,
     "shapes FM Osc1's frequency: 0 keeps it at fmOscFreq1, 1 sweeps it between 1.001 and 3.001 "
     "times that; changes nothing while fmOscAmp1 is 0"},
    {"fmOscFreq1", "FM Osc1 Freq", "0 to 22050", "Hz", "5", "0 to 10 by 0.1",
     "nothing while fmOscAmp1 is 0"},
    {"fmOscFreq2", "FM Osc2 Freq", "0 to 22050", "Hz", "5", "0 to 10 by 0.1",
     "nothing while fmOscAmp2 is 0"},
    {"envTime1", "Env Time1 (A)", "0 to 1", "-", "0", amp, "attack of 2 x (t + 0.0001) s"},
    {"envTime2", "Env Time2 (H)", "0 to 1", "-", "0", amp, "first hold of 2 x (t + 0.0001) s"},
    {"envTime34", "Env Time3,4 (D,A)", "0 to 1", "-", "0", amp,
     "decay to envMidLevel and a climb back of t + 0.0001 s each"},
    {"envTime5", "Env Time5 (H)", "0 to 1", "-", "0", amp, "second hold of 2 x (t + 0.0001) s"},
    {"envTime6", "Env Time6 (R)", "0 to 1", "-", "0", amp, "loops about every millisecond"},
    {"envMidLevel", "Env Mid Level", "0 to 1", "-", "0", amp, "the level the decay falls to"},
}};

// Submatch -1 asks the iterator for the stretches between separators. A separator at the very
// start gives an empty first piece, but one at the very end adds no empty last piece; the cell
// counts in the tests below rely on both.
std::vector<std::string> split(const std::string& text, const std::regex& separator) {
    return {std::sregex_token_iterator(text.begin(), text.end(), separator, -1),
            std::sregex_token_iterator()};
}

// Lets a phrase be found in a help note even where the note is wrapped and indented in the middle
// of it.
std::string collapsedSpaces(const std::string& text) {
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

// What synth-render prints for args on standard output when it renders nothing.
std::string printed(std::vector<std::string> args) {
    // The parser takes its arguments as main gets them, with the program name first.
    args.insert(args.begin(), "synth-render");
    // These pointers refer to the strings in args, which must not change from here until the parse
    // is done.
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out;
    const std::optional<RenderRequest> request =
        RenderRequest::parse(static_cast<int>(argv.size()), argv.data(), out);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_FALSE(request.has_value());
    return out.str();
}

// The cells of a table row of the help: name, label, range, unit, start, slider.
const std::regex helpColumnGap(" {2,}");
// Exactly two spaces of indent, a name, then a column gap. A note line is indented by four or
// more, so its third character is a space and it does not match.
const std::regex helpRow("^  [a-zA-Z0-9]+  .*");

} // namespace

// Each setting has its own line in --help with every cell; a note that belongs to it follows
// its line or the last line of the run of settings that share it.
TEST(SettingsReference, HelpListsEverySettingWithItsLabelRangeUnitStartAndSlider) {
    const std::vector<std::string> lines = linesOf(printed({"--help"}));
    for (const ExpectedSetting& expected : expectedSettings) {
        SCOPED_TRACE(expected.name);
        std::size_t row = 0;
        // The space after the name keeps a longer name with the same beginning from being taken
        // for this one.
        while (row < lines.size() &&
               !lines[row].starts_with("  " + std::string(expected.name) + " "))
            ++row;
        ASSERT_LT(row, lines.size());
        // The row's indent of two spaces is itself a gap, hence the empty first cell. Single
        // spaces do not split, so "Osc1 Amp" and "0 to 1 by 0.01" stay whole.
        const std::vector<std::string> cells = split(lines[row], helpColumnGap);
        EXPECT_EQ(cells,
                  (std::vector<std::string>{"", expected.name, expected.label, expected.range,
                                            expected.unit, expected.start, expected.slider}));
        if (*expected.note == '\0') continue;
        // Passes the other settings of a run that shares one note: from oscFreq1 it steps over the
        // rows of oscFreq2 to oscFreq4 and stops at the text below them.
        std::size_t note = row + 1;
        while (note < lines.size() && std::regex_match(lines[note], helpRow))
            ++note;
        std::string noteText;
        // The note ends at the first line indented by fewer than four spaces, such as the next
        // setting's row.
        for (; note < lines.size() && lines[note].starts_with("    ") &&
               !std::regex_match(lines[note], helpRow);
             ++note)
            noteText += lines[note] + " ";
        EXPECT_NE(collapsedSpaces(noteText).find(expected.note), std::string::npos) << noteText;
    }
}

TEST(SettingsReference, MarkdownTableHasARowForEverySettingInTableOrder) {
    const std::vector<std::string> lines = linesOf(printed({"--settings-markdown"}));
    // A heading line and a separator line come before the settings: 2 + 34 = 36 lines.
    ASSERT_EQ(lines.size(), 2 + expectedSettings.size());
    // Only bars with a space on both sides split here, so the outer bars stay attached to the
    // first and last pieces: six inner bars make seven columns.
    EXPECT_EQ(split(lines[0], std::regex(" \\| ")).size(), 7u) << lines[0];
    EXPECT_EQ(lines[1], "|---|---|---|---|---|---|---|");
    for (std::size_t i = 0; i < expectedSettings.size(); ++i) {
        const ExpectedSetting& expected = expectedSettings[i];
        SCOPED_TRACE(expected.name);
        // Here the outer bars split too. The first gives an empty cell and the last gives none, so
        // seven columns make eight cells.
        const std::vector<std::string> cells = split(lines[2 + i], std::regex(" ?\\| ?"));
        // Stops the test before the cells are picked by position; a bar inside a cell would also
        // raise the count.
        ASSERT_EQ(cells.size(), 8u) << lines[2 + i];
        // Drops the empty first cell and the note at the end, which leaves the six cells that must
        // match exactly.
        EXPECT_EQ(std::vector<std::string>(cells.begin() + 1, cells.end() - 1),
                  (std::vector<std::string>{std::string("`").append(expected.name).append("`"),
                                            expected.label, expected.range, expected.unit,
                                            expected.start, expected.slider}));
        // The expected text is just a phrase of the note, so the note is searched instead of
        // compared whole.
        EXPECT_NE(cells.back().find(expected.note), std::string::npos) << cells.back();
    }
}

// The README's table is the generated one: regenerate it with
// synth-render --settings-markdown after changing the parameter table.
TEST(SettingsReference, ReadmeCarriesTheGeneratedTable) {
    const std::optional<std::string> table = readmeBlock("## Settings", "settings-table");
    ASSERT_TRUE(table);
    // The whole text is compared, so a change of wording or spacing on either side alone fails
    // here.
    EXPECT_EQ(*table, settingsReferenceMarkdown());
}
