// What synth-render says when the sound differs from what was typed: one warning line per
// replaced setting and one for a peak above full scale, none with --quiet, the same samples
// either way.

#include "engine/ParameterTable.h"
#include "engine/SynthParams.h"
#include "sound/SoundFileWriter.h"
#include "tests/support/ScratchFolder.h"
#include "tests/tools/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

float peakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

struct WarningCase {
    std::string kind;
    std::vector<std::string> settings;
    // The warning lines expected, without the program's name; "{peak}" stands for the number
    // the peak warning gives, checked against the samples.
    std::vector<std::string> warnings;
};

void PrintTo(const WarningCase& c, std::ostream* out) {
    *out << c.kind;
}

const std::string peakLine = "the sound peaks at {peak}, above the 1.0 of full scale: a sound "
                             "card clips it there; lower the amplitudes to keep it clean";

class RenderWarning : public testing::TestWithParam<WarningCase> {};

// Exit status 0 with or without warnings; the warnings on standard error, one line each, in
// the order of the settings and the peak last; --quiet drops them and changes no sample.
TEST_P(RenderWarning, IsOneLineOnStandardErrorAndLeavesTheSamplesAlone) {
    const ScratchFolder scratch;
    std::vector<std::string> args = {"-n", "3000", "-o", "-"};
    args.insert(args.end(), GetParam().settings.begin(), GetParam().settings.end());
    const ProcessResult loud = runSynthRender(args, scratch.path());
    args.push_back("--quiet");
    const ProcessResult quiet = runSynthRender(args, scratch.path());

    ASSERT_EQ(loud.status, 0) << loud.err;
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    ASSERT_EQ(loud.out.size(), 3000u * 2 * sizeof(float));
    EXPECT_EQ(loud.out, quiet.out) << "the samples differ with --quiet";
    EXPECT_EQ(quiet.err, "");

    // The peak as the warning writes it: close to the samples' own, and above 1.
    std::string err = loud.err;
    const std::string before = "peaks at ";
    if (const auto at = err.find(before); at != std::string::npos) {
        const auto start = at + before.size();
        const auto end = err.find(',', start);
        ASSERT_NE(end, std::string::npos) << err;
        const float written = std::stof(err.substr(start, end - start));
        const float measured = peakOf(floatsOf(loud.out));
        EXPECT_GT(written, 1.0f) << err;
        EXPECT_NEAR(written, measured, 0.005f * measured) << err;
        err.replace(start, end - start, "{peak}");
    }
    std::string expected;
    for (const std::string& line : GetParam().warnings)
        expected += "synth-render: warning: " + line + "\n";
    EXPECT_EQ(err, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderWarning,
    testing::Values(
        WarningCase{"HighVoiceFrequency",
                    {"oscAmp1=0.5", "oscFreq1=1320"},
                    {"oscFreq1=1320 sounds at 220 Hz: the voice plays every frequency above "
                     "1000 Hz at 220 Hz"}},
        WarningCase{"LowVoiceFrequenciesOnePerSetting",
                    {"oscAmp2=0.5", "oscFreq2=0", "oscFreq4=5@100", "oscFreq2=440@200"},
                    {"oscFreq2=0 sounds at 880 Hz: the voice plays every frequency of 5 Hz or "
                     "below at 880 Hz",
                     "oscFreq4=5@100 sounds at 880 Hz: the voice plays every frequency of 5 Hz "
                     "or below at 880 Hz"}},
        // Just inside the range the voice plays as typed; a modulation frequency has no such
        // rule; the untouched start value 50000 was not typed.
        WarningCase{"EdgesOfTheRange",
                    {"oscAmp1=0.5", "oscFreq1=1000", "oscFreq2=5.001", "amOscFreq1=2000"},
                    {}},
        // A voice set back to the start-up 50000 later on is a change the user made.
        WarningCase{"StartUpValueAtALaterFrame",
                    {"oscAmp1=0.5", "oscFreq1=440", "oscFreq1=50000@100"},
                    {"oscFreq1=50000@100 sounds at 220 Hz: the voice plays every frequency "
                     "above 1000 Hz at 220 Hz"}},
        // Four voices at full: the sum peaks far above 1.
        WarningCase{"PeakAboveFullScale",
                    {"oscAmp1=1", "oscAmp2=1", "oscAmp3=1", "oscAmp4=1", "oscFreq1=200",
                     "oscFreq2=300", "oscFreq3=400", "oscFreq4=500"},
                    {peakLine}},
        // Just below full scale nothing is said; one voice at amplitude 1 reaches a float's step
        // above 1 where the table's interpolation rounds up, and the warning shows the digits
        // that tell it from 1.
        WarningCase{"PeakBelowFullScale", {"oscAmp1=0.99", "oscFreq1=441"}, {}},
        WarningCase{"PeakJustAboveFullScale", {"oscAmp1=1", "oscFreq1=441"}, {peakLine}},
        WarningCase{"BothKinds",
                    {"oscAmp1=1", "oscAmp2=1", "oscFreq1=2000", "oscFreq2=220"},
                    {"oscFreq1=2000 sounds at 220 Hz: the voice plays every frequency above "
                     "1000 Hz at 220 Hz",
                     peakLine}}),
    [](const testing::TestParamInfo<WarningCase>& info) { return info.param.kind; });

// A sound as the window saves it holds all four voices, the untouched ones at their start-up
// 50000: it renders without a warning about them, and with the samples of the settings the user
// made alone. Guards against "oscFreq3=50000 sounds at 220 Hz" for a voice nobody touched.
TEST(RenderWarningSavedSound, VoicesAtTheirStartUpValueAreNoWarning) {
    const ScratchFolder scratch;
    SynthParams params;
    applyStartupValues(params);
    params.oscAmp[0].store(0.5f);
    params.oscFreq[0].store(440.0f);
    const fs::path saved = scratch.write("saved.synth", soundFileText(params));
    ASSERT_NE(contentOf(saved).find("\noscFreq3=50000\n"), std::string::npos)
        << contentOf(saved);

    const ProcessResult fromFile =
        runSynthRender({"-n", "3000", "-o", "-", "--settings", saved}, scratch.path());
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.err, "");
    const ProcessResult typed =
        runSynthRender({"-n", "3000", "-o", "-", "oscAmp1=0.5", "oscFreq1=440"}, scratch.path());
    ASSERT_EQ(typed.status, 0) << typed.err;
    EXPECT_EQ(fromFile.out, typed.out);
}

// The same holds for a WAV file: byte for byte the same file with and without the warnings.
TEST(RenderWarningFile, TheWavFileIsTheSameWithAndWithoutQuiet) {
    const ScratchFolder scratch;
    const fs::path loudWav = scratch.path() / "loud.wav";
    const fs::path quietWav = scratch.path() / "quiet.wav";
    const std::vector<std::string> settings = {"oscAmp1=1", "oscAmp2=1", "oscFreq1=3000",
                                               "oscFreq2=2"};
    std::vector<std::string> loudArgs = {"-n", "2000", "-o", loudWav};
    loudArgs.insert(loudArgs.end(), settings.begin(), settings.end());
    std::vector<std::string> quietArgs = {"-q", "-n", "2000", "-o", quietWav};
    quietArgs.insert(quietArgs.end(), settings.begin(), settings.end());
    const ProcessResult loud = runSynthRender(loudArgs, scratch.path());
    const ProcessResult quiet = runSynthRender(quietArgs, scratch.path());
    ASSERT_EQ(loud.status, 0) << loud.err;
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(std::count(loud.err.begin(), loud.err.end(), '\n'), 3) << loud.err;
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(contentOf(loudWav), contentOf(quietWav));
}

} // namespace
