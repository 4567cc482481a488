// synth-render run as a user runs it: a separate process, its exit status, its standard
// output and error, and the files it leaves.

#include "engine/ParameterTable.h"
#include "engine/RenderVoice.h"
#include "engine/SignalObjects.h"
#include "tests/tools/render/RenderTestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct WavContents {
    SF_INFO info{};
    std::vector<float> samples;
};

WavContents readWav(const fs::path& path) {
    WavContents wav;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &wav.info);
    EXPECT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    if (file == nullptr) return wav;
    wav.samples.resize(static_cast<std::size_t>(wav.info.frames * wav.info.channels));
    EXPECT_EQ(sf_readf_float(file, wav.samples.data(), wav.info.frames), wav.info.frames);
    sf_close(file);
    return wav;
}

// What the audio callback computes for the same settings, in one long callback, with the voice
// built for rate.
std::vector<float> engineRender(const std::vector<std::pair<std::string, float>>& settings,
                                unsigned long frames, float rate = 44100.0f) {
    SynthParams params;
    applyStartupValues(params);
    SignalObjects objects;
    objects.create(params, rate);
    for (const auto& [name, value] : settings) {
        parameterField(params, *parameterIndex(name)).store(value);
    }
    std::vector<float> out(2 * frames);
    renderVoice(params, out.data(), frames);
    return out;
}

// The plain sine of a fresh oscillator at frequency, times amplitude(frame), on both channels.
template <typename Amplitude>
std::vector<float> scaledSine(float frequency, unsigned long frames, Amplitude amplitude,
                              float rate = 44100.0f) {
    SineOscillator osc(rate, frequency);
    std::vector<float> out;
    for (unsigned long k = 0; k < frames; ++k) {
        const float s = osc.nextSample(frequency) * amplitude(k);
        out.push_back(s);
        out.push_back(s);
    }
    return out;
}

} // namespace

class SynthRender : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(work);
        fs::create_directories(capture);
    }

    // Runs synth-render with args, standard input from /dev/null unless given.
    ProcessResult run(const std::vector<std::string>& args,
                      const fs::path& standardInput = "/dev/null") {
        return runSynthRender(args, capture, standardInput);
    }

    ScratchFolder scratch;
    const fs::path work = scratch.path() / "work";
    const fs::path capture = scratch.path() / "capture";
};

TEST_F(SynthRender, WritesAWavFileOfTheSamplesTheAudioCallbackComputes) {
    const std::vector<std::pair<std::string, float>> settings = {
        {"oscAmp1", 0.6f},   {"oscFreq1", 8.0f},   {"oscFmDepth1", 1.0f},
        {"fmOscAmp1", 1.0f}, {"fmOscFreq1", 3.0f}, {"oscAmDepth1", 0.5f},
        {"amOscAmp1", 1.0f}, {"amOscFreq2", 2.5f}, {"oscEnvDepth1", 0.5f},
        {"envTime1", 0.01f}, {"oscAmp2", 0.3f},    {"oscFreq2", 1000.0f}};
    std::vector<std::string> args = {"-n", "5000", "-b", "100", "-o", (work / "voice.wav")};
    for (const auto& [name, value] : settings)
        args.push_back(name + "=" + std::to_string(value));
    // std::to_string keeps six decimals, exact for these values.

    const ProcessResult r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(directoryListing(work), std::set<std::string>{"voice.wav"});

    const WavContents wav = readWav(work / "voice.wav");
    EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(wav.info.channels, 2);
    EXPECT_EQ(wav.info.samplerate, 44100);
    EXPECT_EQ(wav.info.frames, 5000);
    EXPECT_EQ(wav.samples, engineRender(settings, 5000));
}

TEST_F(SynthRender, WritesRawLittleEndianStereoFramesToStandardOutput) {
    const ProcessResult r = run({"-n", "300", "-o", "-", "oscAmp1=1", "oscFreq1=1000"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(r.out.size(), 300 * 2 * sizeof(float));
    EXPECT_EQ(floatsOf(r.out), scaledSine(1000.0f, 300, [](unsigned long) { return 1.0f; }));
}

// Changes land exactly at their frame, also inside a callback (300 lies inside 256 .. 511);
// for one field at one frame the last one given wins, and a plain setting counts from frame 0.
TEST_F(SynthRender, AppliesAutomationAtItsFrameInsideACallback) {
    const ProcessResult r =
        run({"-n", "700", "-b", "256", "-o", "-", "oscFreq1=440", "oscAmp1=1@512", "oscAmp1=0.9",
             "oscAmp1=0.5@0", "oscAmp1=0.8@300", "oscAmp1=0.25@300"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto expected = scaledSine(
        440.0f, 700, [](unsigned long k) { return k < 300 ? 0.5f : (k < 512 ? 0.25f : 1.0f); });
    EXPECT_EQ(floatsOf(r.out), expected);
}

TEST_F(SynthRender, ZeroFramesWritesAnEmptyWavFileAndNoRawBytes) {
    ProcessResult r = run({"-n", "0", "-o", (work / "empty.wav"), "oscAmp1=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const WavContents wav = readWav(work / "empty.wav");
    EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(wav.info.channels, 2);
    EXPECT_EQ(wav.info.frames, 0);

    r = run({"--frames", "0", "--output", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

// With no settings the voice is the window's start-up voice: one second of silence.
TEST_F(SynthRender, DefaultsToOneSecondOfTheStartUpVoice) {
    const ProcessResult r = run({"-o", (work / "startup.wav")});
    ASSERT_EQ(r.status, 0) << r.err;
    const WavContents wav = readWav(work / "startup.wav");
    EXPECT_EQ(wav.info.frames, 44100);
    EXPECT_EQ(wav.samples, std::vector<float>(2 * 44100, 0.0f));
}

// --rate renders what the window plays on a device at that rate: the voice built for it (a
// 440 Hz setting sounds at 440 Hz, not at 440 x 44100 / rate), the files say the rate, and
// lengths in seconds count its frames. Guards against a voice left at 44100 Hz under a header
// that claims another rate.
TEST_F(SynthRender, RendersAtTheRateAskedFor) {
    const std::vector<std::pair<std::string, float>> settings = {
        {"oscAmp1", 0.5f},     {"oscFreq1", 440.0f}, {"oscEnvDepth1", 1.0f}, {"envTime1", 0.01f},
        {"oscAmDepth1", 0.5f}, {"amOscAmp1", 1.0f},  {"amOscFreq1", 4.0f}};
    std::vector<std::string> voice;
    for (const auto& [name, value] : settings)
        voice.push_back(name + "=" + std::to_string(value));
    for (const int rate : {48000, 96000, 22050}) {
        SCOPED_TRACE(rate);
        const std::string rateText = std::to_string(rate);
        const auto withVoice = [&](std::vector<std::string> args) {
            args.insert(args.end(), voice.begin(), voice.end());
            return args;
        };

        ProcessResult r = run(withVoice({"--rate", rateText, "-o", "-", "-n", "0.5s"}));
        ASSERT_EQ(r.status, 0) << r.err;
        const auto frames = static_cast<unsigned long>(rate / 2);
        const std::vector<float> expected =
            engineRender(settings, frames, static_cast<float>(rate));
        EXPECT_EQ(floatsOf(r.out), expected);
        // Not what the voice at 44100 Hz gives for as many frames.
        EXPECT_NE(expected, engineRender(settings, frames));

        // One second unless asked otherwise, and the files carry the rate.
        const fs::path wavPath = work / ("voice-" + rateText + ".wav");
        r = run(withVoice({"--rate", rateText, "-o", wavPath}));
        ASSERT_EQ(r.status, 0) << r.err;
        const WavContents wav = readWav(wavPath);
        EXPECT_EQ(wav.info.samplerate, rate);
        EXPECT_EQ(wav.info.frames, rate);
        EXPECT_EQ(wav.samples, engineRender(settings, static_cast<unsigned long>(rate),
                                            static_cast<float>(rate)));

        const fs::path flacPath = work / ("voice-" + rateText + ".flac");
        r = run(withVoice({"--rate", rateText, "-n", "100", "-o", flacPath}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readWav(flacPath).info.samplerate, rate);
    }
}

// The plain sine keeps its pitch at any rate: 1000 Hz at 48000 Hz is the oscillator's own sine
// at that rate, whose period is 48 frames.
TEST_F(SynthRender, APlainSineKeepsItsPitchAtAnotherRate) {
    const ProcessResult r =
        run({"--rate", "48000", "-n", "480", "-o", "-", "oscAmp1=1", "oscFreq1=1000"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<float> samples = floatsOf(r.out);
    EXPECT_EQ(samples, scaledSine(
                           1000.0f, 480, [](unsigned long) { return 1.0f; }, 48000.0f));
    // Ten whole periods of 48 frames: frame 48 k is the start of a period again.
    for (std::size_t frame = 48; frame < 480; frame += 48)
        EXPECT_NEAR(samples[2 * frame], 0.0f, 1e-3f) << frame;
    EXPECT_NEAR(samples[2 * 12], 1.0f, 1e-3f);
}

TEST_F(SynthRender, HelpListsEverySettingName) {
    const ProcessResult r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const ParameterInfo& info : parameterTable) {
        EXPECT_NE(r.out.find(std::string(" ").append(info.name)), std::string::npos) << info.name;
    }
}

// "--settings -" reads the settings from standard input, as "-o -" writes to standard output;
// a bad line there is named by its line number. Guards against "File does not exist: -".
TEST_F(SynthRender, ReadsASettingsFileFromStandardInput) {
    const fs::path sound = scratch.write("piped.synth", "oscAmp1=0.5\noscFreq1=440@100\n");
    const std::vector<std::string> fromFile = {"-n", "300", "-o", "-", "--settings", sound};
    const ProcessResult expected = run(fromFile);
    ASSERT_EQ(expected.status, 0) << expected.err;
    const ProcessResult piped = run({"-n", "300", "-o", "-", "--settings", "-"}, sound);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.out, expected.out);
    EXPECT_NE(floatsOf(piped.out), std::vector<float>(600, 0.0f));

    const fs::path bad = scratch.write("bad-piped.synth", "oscAmp1=0.5\noscAmp1=2\n");
    const ProcessResult refused = run({"-o", "-", "--settings", "-"}, bad);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "synth-render: standard input:2: setting 'oscAmp1=2': oscAmp1 must be "
                           "from 0 to 1\n");
}

// A standard input that is a folder, or closed, holds no settings to read: "--settings -"
// refuses it as "--settings /dev/stdin" does, instead of rendering silence with status 0.
TEST_F(SynthRender, RefusesAStandardInputThatIsAFolderOrClosedAsDevStdinDoes) {
    const std::pair<fs::path, std::string> inputs[] = {
        {scratch.path(), "synth-render: --settings: standard input: is a folder\n"},
        {"", "synth-render: --settings: standard input: is closed or not open for reading\n"}};
    for (const auto& [input, message] : inputs) {
        for (const std::string name : {"-", "/dev/stdin"}) {
            const ProcessResult r = run({"-n", "10", "-o", "-", "--settings", name}, input);
            EXPECT_EQ(r.status, 2) << name << " from '" << input.string() << "': " << r.err;
            EXPECT_EQ(r.out, "") << name << " from '" << input.string() << "'";
            if (name == "-") {
                EXPECT_EQ(r.err, message);
            }
        }
    }
}

// Run bare, synth-render shows how a command looks and where the rest is told, not only what
// is missing; nothing is written and the status is that of a bad argument.
TEST_F(SynthRender, WithoutArgumentsShowsTheUsageAnExampleAndWhereHelpIs) {
    const ProcessResult r = run({});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("synth-render: --output is required\n", 0), 0u) << r.err;
    for (const char* line : {"\nUsage: synth-render [OPTIONS] [setting...]\n",
                             "\nExample: synth-render -n 3s -o tone.wav oscAmp1=0.5 oscFreq1=440\n",
                             "\nsynth-render --help tells of every option and setting.\n"}) {
        EXPECT_NE(r.err.find(line), std::string::npos) << line << " in:\n" << r.err;
    }
}

// A bad command line: its arguments, with {new} a path that does not exist yet, {old} an
// existing file and {work} the directory holding both; and a word the message must contain.
struct BadInput {
    std::string kind;
    std::vector<std::string> args;
    std::string named;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BadInput& input, std::ostream* out) {
    *out << input.kind;
}

class SynthRenderBadInput : public SynthRender, public testing::WithParamInterface<BadInput> {};

// Exit status 2, one line on standard error naming the argument, nothing on standard output,
// no file created and the existing one untouched.
TEST_P(SynthRenderBadInput, IsRejectedWithOneLineAndNothingWritten) {
    const std::string oldContent = "an earlier render";
    std::ofstream(work / "old.wav") << oldContent;
    scratch.write("bad.synth", "oscAmp1=0.5\n# the second hold by its old name\nenvTime4=0.5\n");
    scratch.write("good.synth", "oscAmp1 = 0.5\n");
    std::vector<std::string> args;
    for (std::string a : GetParam().args) {
        for (const auto& [key, value] :
             {std::pair<std::string, fs::path>{"{new}", work / "new.wav"},
              {"{old}", work / "old.wav"},
              {"{work}", work},
              {"{scratch}", scratch.path()}}) {
            if (const auto at = a.find(key); at != std::string::npos) {
                a.replace(at, key.size(), value.string());
            }
        }
        args.push_back(a);
    }

    const ProcessResult r = run(args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, "");
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.err.rfind("synth-render: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(GetParam().named), std::string::npos) << r.err;
    EXPECT_EQ(directoryListing(work), std::set<std::string>{"old.wav"});
    EXPECT_EQ(contentOf(work / "old.wav"), oldContent);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SynthRenderBadInput,
    testing::Values(
        BadInput{"UnknownName", {"-o", "{new}", "gain=1"}, "gain=1"},
        BadInput{"IndexAboveRange", {"-o", "{new}", "oscAmp5=1"}, "oscAmp5=1"},
        BadInput{"IndexZero", {"-o", "{new}", "amOscFreq0=1"}, "amOscFreq0=1"},
        BadInput{"SeventhEnvelopeTime", {"-o", "{new}", "envTime7=0.5"}, "envTime7"},
        BadInput{"MissingIndex", {"-o", "{new}", "oscFreq=440"}, "oscFreq=440"},
        BadInput{"NoEqualsSign", {"-o", "{new}", "oscAmp1"}, "oscAmp1"},
        BadInput{"EmptyValue", {"-o", "{new}", "oscAmp1="}, "oscAmp1="},
        BadInput{"WordValue", {"-o", "{new}", "oscAmp1=half"}, "half"},
        BadInput{"TrailingCharacters", {"-o", "{old}", "oscAmp1=0.5x"}, "0.5x"},
        BadInput{"NotANumber", {"-o", "{new}", "oscAmp1=nan"}, "nan"},
        BadInput{"Infinite", {"-o", "{new}", "oscFreq1=inf"}, "inf"},
        BadInput{"BeyondDouble", {"-o", "{new}", "oscFreq1=1e999"}, "1e999"},
        BadInput{"AmplitudeAboveOne", {"-o", "{old}", "oscAmp1=1.01"}, "oscAmp1=1.01"},
        BadInput{"MidLevelBelowZero", {"-o", "{new}", "envMidLevel=-0.1"}, "envMidLevel"},
        BadInput{"VoiceFrequencyTooHigh", {"-o", "{new}", "oscFreq1=50000.5"}, "oscFreq1"},
        BadInput{"ModulationFrequencyTooHigh", {"-o", "{new}", "fmOscFreq2=22051"}, "fmOscFreq2"},
        BadInput{"EmptyFrame", {"-o", "{new}", "oscAmp1=1@"}, "oscAmp1=1@"},
        BadInput{"WordFrame", {"-o", "{new}", "oscAmp1=1@ten"}, "ten"},
        BadInput{"NegativeFrame", {"-o", "{new}", "oscAmp1=1@-5"}, "-5"},
        BadInput{"FractionalFrame", {"-o", "{new}", "oscAmp1=1@2.5"}, "2.5"},
        BadInput{"SecondsPastTheEnd", {"-n", "1s", "-o", "{new}", "oscAmp1=1@1s"}, "@1s"},
        // Standard input holds one stream of settings, read once.
        BadInput{"StandardInputTwice",
                 {"-o", "{new}", "--settings", "-", "--settings", "-"},
                 "standard input can be read only once"},
        BadInput{"RawOutputBadSetting", {"-o", "-", "oscAmp1=2"}, "oscAmp1=2"},
        BadInput{"MissingOutput", {"oscAmp1=1"}, "--output"},
        BadInput{"UnknownOption", {"-o", "{new}", "--gain", "2"}, "--gain"},
        BadInput{"OptionWithoutValue", {"-o", "{new}", "-n"}, "--frames"},
        BadInput{"BlockZero", {"-o", "{new}", "-b", "0"}, "--block"},
        BadInput{"RateZero", {"-o", "{new}", "--rate", "0"}, "--rate: '0' is not a whole number"},
        BadInput{"RateBelowTheRange", {"-o", "{old}", "--rate", "7999"}, "from 8000 to 384000"},
        BadInput{"RateAboveTheRange", {"-o", "{new}", "--rate", "384001"}, "--rate: '384001'"},
        BadInput{"RateInKilohertz", {"-o", "{new}", "--rate", "48k"}, "--rate: '48k'"},
        BadInput{"RateFractional", {"-o", "{new}", "--rate", "44100.5"}, "--rate"},
        BadInput{"RateNegative", {"-o", "{old}", "--rate", "-48000"}, "--rate"},
        BadInput{"RateWithoutValue", {"-o", "{new}", "--rate"}, "--rate"},
        BadInput{"BlockWord", {"-o", "{old}", "--block", "many"}, "--block"},
        BadInput{"NegativeFrames", {"-o", "{new}", "-n", "-1"}, "--frames"},
        BadInput{"FractionalFrames", {"-o", "{new}", "-n", "1.5"}, "--frames"},
        BadInput{"TooLongForWav", {"-o", "{new}", "-n", "600000000"}, "--frames"},
        BadInput{"MissingDirectory", {"-o", "{work}/missing/new.wav"}, "missing/new.wav"},
        // A refused output is the one line, without the warning the setting would get.
        BadInput{"MissingDirectoryAndAReplacedSetting",
                 {"-o", "{work}/missing/new.wav", "oscFreq1=2000"},
                 "missing/new.wav"},
        BadInput{"OutputIsADirectory", {"-o", "{work}"}, "is a directory"},
        BadInput{"ParentIsAFile", {"-o", "{old}/new.wav"}, "old.wav/new.wav"},
        // Settings that could never take effect, or that come from a bad settings file.
        BadInput{"OldHoldName", {"-o", "{new}", "envTime4=0.5"}, "envTime5"},
        BadInput{"OldDecayName", {"-o", "{new}", "envTime3=0.5"}, "envTime34"},
        BadInput{"FramePastTheEnd",
                 {"-n", "100", "-o", "{new}", "oscFreq1=440@500"},
                 "oscFreq1=440@500"},
        BadInput{"FramePastTheEndOnStandardOutput",
                 {"-n", "100", "-o", "-", "oscFreq1=440@100"},
                 "oscFreq1=440@100"},
        BadInput{"BadSettingsLine",
                 {"-o", "{new}", "--settings", "{scratch}/bad.synth"},
                 "bad.synth:3: setting 'envTime4=0.5'"},
        BadInput{"MissingSettingsFile",
                 {"-o", "{new}", "--settings", "{scratch}/none.synth"},
                 "none.synth"},
        BadInput{"SettingsFileIsADirectory", {"-o", "{new}", "--settings", "{work}"}, "directory"},
        BadInput{
            "EndlessSettingsFile", {"-o", "{new}", "--settings", "/dev/zero"}, "/dev/zero: is larger"},
        BadInput{"TwoFilesAfterOneSettingsOption",
                 {"-o", "{new}", "--settings", "{scratch}/good.synth", "{scratch}/good.synth"},
                 "give it its own --settings"},
        // A name off by its letter case or a letter or two.
        BadInput{"NameInTheWrongCase", {"-o", "{new}", "OscAmp1=1"}, "did you mean oscAmp1?"},
        BadInput{"NameWithATypo", {"-o", "{old}", "oscFreg1=440"}, "did you mean oscFreq1?"},
        // Output in a format it does not write, and lengths in seconds it cannot read.
        BadInput{"UnknownOutputExtension", {"-o", "{work}/new.mp3"}, "writes no mp3 files"},
        BadInput{"ExtensionOverAnExistingFile", {"-o", "{work}/old.wav.ogg"}, "writes no ogg"},
        BadInput{"SecondsTwoPoints", {"-o", "{new}", "-n", "1.5.5s"}, "--frames: '1.5.5s'"},
        BadInput{"SecondsNegative", {"-o", "{new}", "-n", "-2s"}, "--frames"},
        BadInput{"SecondsPastAWavFile", {"-o", "{new}", "-n", "100000s"}, "--frames"}),
    [](const testing::TestParamInfo<BadInput>& info) { return info.param.kind; });
