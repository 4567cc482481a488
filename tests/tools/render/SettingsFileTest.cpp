// Settings files: a sound kept as text, one setting a line, read by --settings before the
// settings of the command line.

#include "engine/ParameterTable.h"
#include "sound/Setting.h"
#include "sound/SoundFileReader.h"
#include "tests/tools/render/RenderTestSupport.h"
#include "tools/render/CommandLine.h"
#include "tools/render/RenderFailure.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A setting as (name, value, frame), for comparing whole lists.
using Applied = std::tuple<std::string, float, std::uint64_t>;

std::vector<Applied> appliedSettings(const RenderRequest& request) {
    std::vector<Applied> applied;
    for (const Setting& s : request.settings)
        applied.emplace_back(std::string(parameterTable[s.index].name), s.value, s.frame);
    return applied;
}

} // namespace

// Settings files apply in the order given, before the settings of the command line, so that the
// arguments can vary a saved sound (for one field at one frame the last one given wins).
TEST(SettingsFile, FilesApplyInOrderBeforeTheArguments) {
    const ScratchFolder scratch;
    const fs::path first = scratch.write("first.synth", "oscAmp1=1\noscFreq1=1000 # top\n");
    const fs::path second = scratch.write("second.synth", "\noscAmp1=0.5\noscAmp2=0.25@300\n");
    const ParsedArguments parsed =
        parseArguments({"-n", "1000", "-o", "-", "oscFreq1=500", "--settings", first, "--settings",
                        second, "envTime6=0.75@999"});
    ASSERT_TRUE(parsed.request.has_value()) << parsed.error;
    EXPECT_EQ(appliedSettings(*parsed.request), (std::vector<Applied>{{"oscAmp1", 1.0f, 0},
                                                                      {"oscFreq1", 1000.0f, 0},
                                                                      {"oscAmp1", 0.5f, 0},
                                                                      {"oscAmp2", 0.25f, 300},
                                                                      {"oscFreq1", 500.0f, 0},
                                                                      {"envTime6", 0.75f, 999}}));
}

// The same order seen in the sound: the files and arguments render what the same settings
// give written out on the command line in that order.
TEST(SettingsFile, RendersAsTheSameSettingsGivenAsArguments) {
    const ScratchFolder scratch;
    const fs::path first = scratch.write("first.synth", "oscAmp1=1\noscFreq1=1000\n");
    const fs::path second = scratch.write("second.synth", "oscAmp1=0.5\noscFreq1=300@200\n");
    const ProcessResult fromFiles = runSynthRender(
        {"-n", "500", "-o", "-", "--settings", first, "--settings", second, "oscFreq1=700"},
        scratch.path());
    const ProcessResult fromArguments =
        runSynthRender({"-n", "500", "-o", "-", "oscAmp1=1", "oscFreq1=1000", "oscAmp1=0.5",
                        "oscFreq1=300@200", "oscFreq1=700"},
                       scratch.path());
    const ProcessResult otherOrder =
        runSynthRender({"-n", "500", "-o", "-", "oscFreq1=700", "oscAmp1=1", "oscFreq1=1000",
                        "oscAmp1=0.5", "oscFreq1=300@200"},
                       scratch.path());
    ASSERT_EQ(fromFiles.status, 0) << fromFiles.err;
    ASSERT_EQ(fromFiles.out.size(), 500 * 2 * sizeof(float));
    EXPECT_EQ(fromFiles.out, fromArguments.out);
    EXPECT_NE(fromFiles.out, otherOrder.out);
}

struct BadLine {
    std::string content;
    int line;
    const char* reason;
};

// One bad line fails the whole run, with FILE:LINE: and why.
TEST(SettingsFile, ABadLineIsReportedWithFileAndLine) {
    const ScratchFolder scratch;
    for (const auto& [content, line, reason] :
         {BadLine{"# header\noscAmp1=1\ngain=1\n", 3, "setting 'gain=1': unknown name 'gain'"},
          BadLine{"oscAmp1\noscAmp1=1\n", 1, "setting 'oscAmp1': expected NAME=VALUE"},
          BadLine{"\n\noscAmp1=loud # comment\n", 3, "value 'loud' is not a number"},
          BadLine{"oscAmp1=2\n", 1, "oscAmp1 must be from 0 to 1"},
          BadLine{"oscAmp1=1@soon\n", 1, "'soon' after @ is neither a whole number of frames"},
          BadLine{"oscAmp1 = 0.5\nosc Amp1 = 0.5\n", 2, "unknown name 'osc Amp1'"},
          BadLine{"oscAmp1=1\n" + std::string(5000, ' ') + "oscAmp1=0.5\n", 2,
                  "a line longer than 4 KiB"},
          BadLine{std::string("oscAmp1=1\0\n", 11), 1, "binary content (byte 0x00), not a sound"},
          BadLine{"oscAmp1=1 # ding\a\n", 1, "binary content (byte 0x07), not a sound"},
          BadLine{"oscAmp1=1\nenvTime4=0.5\n", 2, "envTime4 is now envTime5"},
          BadLine{"oscAmp1=1\noscAmp1=0@99\noscAmp1=0@100\n", 3,
                  "frame 100 is not below --frames 100"}}) {
        const fs::path file = scratch.write("sound.synth", content);
        const ParsedArguments parsed = parseArguments({"-n", "100", "-o", "-", "--settings", file});
        const std::string where = file.string() + ":" + std::to_string(line) + ": ";
        EXPECT_FALSE(parsed.request.has_value()) << content;
        EXPECT_EQ(parsed.error.rfind(where, 0), 0u) << parsed.error;
        EXPECT_NE(parsed.error.find(reason), std::string::npos) << parsed.error;
    }
}

// A file that is no settings file stops the run naming the file after reading a bounded
// amount, wherever it comes from: a large file of good lines, an endless device. Guards against
// --settings /dev/zero growing past 2 GB.
TEST(SettingsFile, TextPastTheLimitIsRefusedNamingTheFile) {
    const ScratchFolder scratch;
    std::string good;
    while (good.size() <= soundFileLimit)
        good += "oscAmp1=0.5\n";
    const fs::path large = scratch.write("large.synth", good);
    for (const std::string& path : {large.string(), std::string("/dev/zero")}) {
        const ParsedArguments parsed = parseArguments({"-o", "-", "--settings", path});
        EXPECT_FALSE(parsed.request.has_value()) << path;
        EXPECT_EQ(parsed.error, "--settings: " + path + ": is larger than 1 MiB");
    }
}

// A pipe is read to its end as a file is: --settings /dev/stdin with the settings piped in.
TEST(SettingsFile, APipeIsReadLikeAFile) {
    const ScratchFolder scratch;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string text = "oscAmp1 = 0.5\noscFreq1=440@3\n";
    ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fds[1]);
    const ParsedArguments parsed =
        parseArguments({"-n", "10", "-o", "-", "--settings", "/dev/fd/" + std::to_string(fds[0])});
    close(fds[0]);
    ASSERT_TRUE(parsed.request.has_value()) << parsed.error;
    EXPECT_EQ(appliedSettings(*parsed.request),
              (std::vector<Applied>{{"oscAmp1", 0.5f, 0}, {"oscFreq1", 440.0f, 3}}));
}

// Reading a process's memory from address 0 fails with EIO: a file that opens but cannot be
// read, the machine's fault rather than the argument's (exit status 1, not 2).
TEST(SettingsFile, AnIoErrorIsTheMachinesFaultNamingTheFile) {
    const std::vector<std::string> args = {"synth-render", "-o", "-", "--settings",
                                           "/proc/self/mem"};
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream help;
    try {
        RenderRequest::parse(static_cast<int>(argv.size()), argv.data(), help);
        ADD_FAILURE() << "read /proc/self/mem";
    } catch (const UsageError& error) {
        ADD_FAILURE() << "an I/O error taken for bad input: " << error.what();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "--settings: cannot read '/proc/self/mem': Input/output error");
    }
}

TEST(SettingsFile, AFileThatCannotBeReadIsRefusedByName) {
    const ScratchFolder scratch;
    const fs::path missing = scratch.path() / "missing.synth";
    for (const auto& [path, reason] :
         {std::pair<std::string, std::string>{missing, "File does not exist: " + missing.string()},
          {scratch.path(), "is actually a directory"}}) {
        const ParsedArguments parsed = parseArguments({"-o", "-", "--settings", path});
        EXPECT_FALSE(parsed.request.has_value()) << path;
        EXPECT_EQ(parsed.error.rfind("--settings: ", 0), 0u) << parsed.error;
        EXPECT_NE(parsed.error.find(reason), std::string::npos) << parsed.error;
    }
}

class ExampleSound : public testing::TestWithParam<const char*> {};

// Every example says in its header how to render it, and renders a WAV file of the length
// asked for that is not silent.
TEST_P(ExampleSound, RendersANonSilentWavFileOfTheAskedLength) {
    const fs::path example = fs::path(SYNTH_SOURCE_DIR) / "examples" / GetParam();
    const std::string text = contentOf(example);
    ASSERT_FALSE(text.empty()) << example;
    EXPECT_EQ(text.rfind("# ", 0), 0u) << "a comment header comes first";
    // Commands that work where they say: the build's own program in a source tree after
    // scripts/run, the installed one with the installed file.
    EXPECT_NE(text.find("#   build/release/tools/render/synth-render -n "), std::string::npos);
    EXPECT_NE(text.find("--settings examples/" + std::string(GetParam())), std::string::npos);
    EXPECT_NE(
        text.find("--settings /usr/share/doc/brenlow-synth/examples/" + std::string(GetParam())),
        std::string::npos);

    const ScratchFolder scratch;
    const fs::path wav = scratch.path() / "example.wav";
    constexpr sf_count_t frames = 30000;
    const ProcessResult r = runSynthRender(
        {"-n", std::to_string(frames), "-o", wav, "--settings", example}, scratch.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // The bell sets a voice to 0 on purpose, for 880 Hz and the FM scale, and is told so.
    EXPECT_EQ(r.err, GetParam() == std::string("fm-bell.synth")
                         ? "synth-render: warning: oscFreq3=0 sounds at 880 Hz: the voice plays "
                           "every frequency of 5 Hz or below at 880 Hz\n"
                         : "");

    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t read = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    EXPECT_EQ(info.frames, frames);
    EXPECT_EQ(read, frames);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 44100);
    float loudest = 0.0f;
    for (float s : samples)
        loudest = std::max(loudest, std::abs(s));
    EXPECT_GT(loudest, 0.1f);
    EXPECT_LE(loudest, 1.0f) << "the example stays within full scale";
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleSound,
                         testing::Values("plain-tone.synth", "tremolo.synth", "fm-bell.synth"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// "--settings a b" reads a and takes b for a setting: the refusal says that each file needs its
// own --settings.
TEST(SettingsFile, ASecondFileAfterOneSettingsOptionGetsAHint) {
    const ScratchFolder scratch;
    const fs::path a = scratch.write("a.synth", "oscAmp1=0.5\n");
    const fs::path b = scratch.write("b.synth", "oscFreq1=440\n");
    const ParsedArguments parsed = parseArguments({"-o", "-", "--settings", a, b});
    EXPECT_FALSE(parsed.request.has_value());
    EXPECT_EQ(parsed.error, "setting '" + b.string() + "': expected NAME=VALUE; to read " +
                                b.string() +
                                " as a settings file, give it its own --settings (each file "
                                "needs one)");
    ASSERT_TRUE(parseArguments({"-o", "-", "--settings", a, "--settings", b}).request.has_value());
}
