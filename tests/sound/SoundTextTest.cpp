// The one reading of a sound's text, which synth-render's --settings, the window and any other
// reader share: settings with their lines, or every problem with file and line.

#include "engine/ParameterTable.h"
#include "sound/SoundFileReader.h"
#include "sound/SoundText.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace std::string_literals;

namespace {

// A setting as (line, name, value, frame), for comparing whole lists.
using Read = std::tuple<std::size_t, std::string, float, std::uint64_t>;

std::vector<Read> settingsOf(const SoundText& sound) {
    std::vector<Read> read;
    for (const SoundLine& line : sound.settings) {
        read.emplace_back(line.line, std::string(parameterTable[line.setting.index].name),
                          line.setting.value, line.setting.frame);
    }
    return read;
}

struct Problems {
    const char* kind;
    std::string text;
    std::vector<SoundProblem> problems;
};

void PrintTo(const Problems& c, std::ostream* out) {
    *out << c.kind;
}

} // namespace

void PrintTo(const SoundProblem& problem, std::ostream* out) {
    *out << problem.located();
}

// Whole-line and trailing comments, blank lines and surrounding white space (a CRLF line's CR
// among it) drop out; what is left keeps its line number, the last line also without a newline.
TEST(SoundText, KeepsTheSettingLinesWithTheirNumbers) {
    const SoundText sound = parseSoundText("# a saved sound\n"
                                           "\n"
                                           "oscAmp1=0.5\n"
                                           "  oscFreq1=440   # concert A\r\n"
                                           "\t \n"
                                           "   # indented comment\n"
                                           "envTime6=1@10",
                                           "s.synth");
    EXPECT_TRUE(sound.problems.empty());
    EXPECT_EQ(settingsOf(sound), (std::vector<Read>{{3, "oscAmp1", 0.5f, 0},
                                                    {4, "oscFreq1", 440.0f, 0},
                                                    {7, "envTime6", 1.0f, 10}}));
    EXPECT_EQ(sound.settings[1].text, "oscFreq1=440");
}

// As editors write them: spaces around '=' and '@' and at the ends of a line, and a UTF-8
// byte-order mark before the first line. Guards against "unknown name 'oscAmp1'" with the mark
// invisible in the message.
TEST(SoundText, TakesSettingsAsEditorsWriteThem) {
    const SoundText sound = parseSoundText("\xEF\xBB\xBFoscAmp1 = 0.5\n"
                                           "\toscFreq1\t=\t440 @ 10   \r\n"
                                           "oscAmp2 =0.25# quiet\n",
                                           "s.synth");
    EXPECT_TRUE(sound.problems.empty());
    EXPECT_EQ(settingsOf(sound), (std::vector<Read>{{1, "oscAmp1", 0.5f, 0},
                                                    {2, "oscFreq1", 440.0f, 10},
                                                    {3, "oscAmp2", 0.25f, 0}}));
    EXPECT_EQ(sound.settings[0].text, "oscAmp1 = 0.5");

    // A mark anywhere but at the very start is no mark: it stays and is refused.
    const SoundText later = parseSoundText("oscAmp1=0.5\n\xEF\xBB\xBFoscAmp2=0.5\n", "s.synth");
    ASSERT_EQ(later.problems.size(), 1u);
    EXPECT_EQ(later.problems[0].line, 2u);
}

class SoundTextProblems : public testing::TestWithParam<Problems> {};

// Every bad line is reported in order with the source and its line; binary content or a text
// past the limit is the one problem of a text that is no sound.
TEST_P(SoundTextProblems, AreListedWithFileAndLine) {
    const Problems& c = GetParam();
    const SoundText sound = parseSoundText(c.text, "in.synth");
    EXPECT_EQ(sound.problems, c.problems);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SoundTextProblems,
    testing::Values(
        Problems{"EveryBadLineInOrder",
                 "oscAmp1=2\noscAmp1=0.5\ngain=1\n",
                 {{"in.synth", 1, "setting 'oscAmp1=2': oscAmp1 must be from 0 to 1"},
                  {"in.synth", 3, "setting 'gain=1': unknown name 'gain'", true}}},
        // A control character in a comment makes the file binary for every reader alike.
        // Guards against synth-render taking what the window refuses.
        Problems{"BellInAComment",
                 "oscAmp1=0.5\n# ding\a\n",
                 {{"in.synth", 2, "binary content (byte 0x07), not a sound"}}},
        Problems{"NulByte",
                 "oscAmp1=0.5\nRIFF\0\0\0\0WAVE"s,
                 {{"in.synth", 2, "binary content (byte 0x00), not a sound"}}},
        Problems{"DeleteCharacter",
                 "oscAmp1=0.5\x7F\n",
                 {{"in.synth", 1, "binary content (byte 0x7F), not a sound"}}},
        Problems{"LongLine",
                 "oscAmp1=1\n" + std::string(soundLineLimit + 1, ' ') + "\noscAmp1=0.5\n",
                 {{"in.synth", 2, "a line longer than 4 KiB"}}},
        Problems{"PastTheLimit",
                 std::string(soundTextLimit + 1, '\n'),
                 {{"in.synth", 0, "is larger than 1 MiB, too large for a sound"}}}),
    [](const testing::TestParamInfo<Problems>& info) { return info.param.kind; });

// A line of exactly the longest length and a text of exactly the limit pass.
TEST(SoundText, TakesTextUpToTheLimits) {
    std::string text = "oscAmp1=0.5\n#" + std::string(soundLineLimit - 1, 'x') + "\n";
    text += std::string(soundTextLimit - text.size(), '\n');
    const SoundText sound = parseSoundText(text, "in.synth");
    EXPECT_TRUE(sound.problems.empty()) << sound.problems.front().located();
    EXPECT_EQ(sound.settings.size(), 1u);
}

// synth-render and the window read one file alike: the same refusal, word for word, whichever
// files the reader opens. Guards against the two readers drifting apart again.
TEST(SoundText, EveryReaderRefusesABadFileAlike) {
    const ScratchFolder scratch;
    for (const std::string& text :
         {"oscAmp1=0.5\n# ding\a\n"s, "oscAmp1=0.5\n" + std::string(5000, 'x') + "\n",
          "bogus=1\n"s, std::string(soundFileLimit + 1, '\n')}) {
        const std::string path = scratch.write("bad.synth", text).string();
        std::vector<std::string> refusals;
        for (const SoundSource source : {SoundSource::RegularFile, SoundSource::AnyFile}) {
            try {
                readSoundLines(path, source);
                ADD_FAILURE() << "accepted: " << text.substr(0, 40);
            } catch (const SoundFileError& error) {
                refusals.emplace_back(error.what());
            }
        }
        try {
            readSoundFile(path);
            ADD_FAILURE() << "the window accepted: " << text.substr(0, 40);
        } catch (const SoundFileError& error) {
            refusals.emplace_back(error.what());
        }
        ASSERT_EQ(refusals.size(), 3u);
        EXPECT_EQ(refusals[0], refusals[1]);
        EXPECT_EQ(refusals[0], refusals[2]);
        EXPECT_EQ(refusals[0].rfind(path + ":", 0), 0u) << refusals[0];
    }
}
