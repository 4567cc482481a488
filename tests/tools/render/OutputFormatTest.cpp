// The formats synth-render writes, chosen by the output's name: WAV that common readers take
// without a word, FLAC, raw frames; and --frames in seconds.

#include "tests/tools/render/RenderTestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::uint32_t u32At(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

std::uint16_t u16At(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// What a shell command prints on standard output and error together, and its exit status.
struct CommandResult {
    int status;
    std::string output;
};

CommandResult shell(const std::string& command) {
    CommandResult result{-1, {}};
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class SoundFormat : public testing::Test {
  protected:
    ProcessResult run(const std::vector<std::string>& args) {
        return runSynthRender(args, scratch.path());
    }
    ScratchFolder scratch;
};

} // namespace

// The header: RIFF, a format chunk of 18 bytes for 32-bit float stereo at 44100 Hz whose
// extension size is 0, a fact chunk with the frame count, then the data and nothing after it.
// Guards against sox's "wave header missing extended part of fmt chunk" on every file.
TEST_F(SoundFormat, WavHeaderCarriesTheFormatExtensionAndFrameCount) {
    const fs::path wav = scratch.path() / "tone.wav";
    ASSERT_EQ(run({"-n", "1000", "-o", wav, "oscAmp1=0.5", "oscFreq1=440"}).status, 0);
    const std::string bytes = contentOf(wav);
    ASSERT_EQ(bytes.size(), 58u + 8000u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(u32At(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32At(bytes, 16), 18u);
    EXPECT_EQ(u16At(bytes, 20), 3u) << "IEEE float";
    EXPECT_EQ(u16At(bytes, 22), 2u);
    EXPECT_EQ(u32At(bytes, 24), 44100u);
    EXPECT_EQ(u32At(bytes, 28), 44100u * 8);
    EXPECT_EQ(u16At(bytes, 32), 8u);
    EXPECT_EQ(u16At(bytes, 34), 32u);
    EXPECT_EQ(u16At(bytes, 36), 0u) << "extension size";
    EXPECT_EQ(bytes.substr(38, 4), "fact");
    EXPECT_EQ(u32At(bytes, 42), 4u);
    EXPECT_EQ(u32At(bytes, 46), 1000u);
    EXPECT_EQ(bytes.substr(50, 4), "data");
    EXPECT_EQ(u32At(bytes, 54), 8000u);
    const ProcessResult raw = run({"-n", "1000", "-o", "-", "oscAmp1=0.5", "oscFreq1=440"});
    EXPECT_EQ(bytes.substr(58), raw.out);
}

// sox, libsndfile's sndfile-info and SciPy read the file without a warning and find its
// frames. (Python's own wave module reads integer PCM only, no float WAV from any program.)
TEST_F(SoundFormat, WavFilesReadWithoutWarningsInSoxLibsndfileAndScipy) {
    const fs::path wav = scratch.path() / "tone.wav";
    ASSERT_EQ(run({"-n", "4410", "-o", wav, "oscAmp1=0.5", "oscFreq1=440"}).status, 0);
    const std::string quoted = std::string("'").append(wav.string()).append("'");

    const CommandResult sox = shell("sox " + quoted + " -n stat");
    EXPECT_EQ(sox.status, 0) << sox.output;
    EXPECT_EQ(sox.output.find("WARN"), std::string::npos) << sox.output;
    EXPECT_NE(sox.output.find("Samples read:              8820"), std::string::npos) << sox.output;

    CommandResult info = shell("sndfile-info " + quoted);
    EXPECT_EQ(info.status, 0) << info.output;
    // The test's name in the path holds a "Warning" of its own.
    for (std::size_t at; (at = info.output.find(wav.string())) != std::string::npos;)
        info.output.erase(at, wav.string().size());
    for (const char* complaint : {"Warning", "Should be", "Error", "unknown"}) {
        EXPECT_EQ(info.output.find(complaint), std::string::npos) << info.output;
    }
    EXPECT_NE(info.output.find("Frames      : 4410"), std::string::npos) << info.output;

    const CommandResult scipy =
        shell("/usr/bin/python3 -W error -c 'import sys, scipy.io.wavfile as w; "
              "rate, data = w.read(sys.argv[1]); print(rate, data.shape, data.dtype)' " +
              quoted);
    EXPECT_EQ(scipy.status, 0) << scipy.output;
    EXPECT_EQ(scipy.output, "44100 (4410, 2) float32\n");
}

// A .flac name gets a 24-bit FLAC file of the same sound, within the 24-bit step; samples
// beyond full scale are clipped to it (not wrapped around), and the peak warning says so.
TEST_F(SoundFormat, FlacHoldsTheSoundClippedToFullScale) {
    const fs::path flac = scratch.path() / "loud.FLAC";
    const std::vector<std::string> settings = {"oscAmp1=1", "oscAmp2=0.7", "oscFreq1=300",
                                               "oscFreq2=450"};
    std::vector<std::string> args = {"-n", "3000", "-o", flac};
    args.insert(args.end(), settings.begin(), settings.end());
    const ProcessResult r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("a sound card clips it there, and so does the FLAC file"),
              std::string::npos)
        << r.err;
    std::vector<std::string> rawArgs = {"-n", "3000", "-o", "-"};
    rawArgs.insert(rawArgs.end(), settings.begin(), settings.end());
    const std::vector<float> expected = floatsOf(run(rawArgs).out);

    SF_INFO info{};
    SNDFILE* file = sf_open(flac.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    EXPECT_EQ(sf_readf_float(file, samples.data(), info.frames), 3000);
    sf_close(file);
    EXPECT_EQ(info.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 44100);
    ASSERT_EQ(samples.size(), expected.size());
    std::size_t clipped = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float want = std::clamp(expected[i], -1.0f, 1.0f);
        clipped += want != expected[i];
        ASSERT_NEAR(samples[i], want, 2.0f / (1 << 23)) << "sample " << i << " of " << expected[i];
    }
    EXPECT_GT(clipped, 0u) << "the case must reach beyond full scale";
}

// FLAC's encoder seeks back to finish its header, which a FIFO cannot take: refused before the
// FIFO is opened, so no reader is waited for.
TEST_F(SoundFormat, FlacToAFifoIsRefused) {
    const fs::path fifo = scratch.path() / "pipe.flac";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0) << std::strerror(errno);
    const ProcessResult r = run({"-n", "10", "-o", fifo});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("FLAC goes to a regular file only"), std::string::npos) << r.err;
}

// Any letter case of .wav and a name with no extension (a device) get WAV; another format's
// extension is refused with what is written. Guards against -o x.mp3 writing WAV under an MP3
// name.
TEST_F(SoundFormat, TheExtensionChoosesTheFormat) {
    for (const char* name : {"a.wav", "b.WAV", "no-extension", "dotted.dir/c.Wav"}) {
        fs::create_directories(scratch.path() / "dotted.dir");
        const fs::path path = scratch.path() / name;
        const ProcessResult r = run({"-n", "10", "-o", path});
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(contentOf(path).substr(0, 4), "RIFF") << name;
    }
    for (const char* name : {"x.mp3", "x.ogg", "x.aiff", "x.wav.txt"}) {
        const ParsedArguments parsed = parseArguments({"-o", (scratch.path() / name).string()});
        EXPECT_FALSE(parsed.request.has_value()) << name;
        EXPECT_NE(parsed.error.find("it writes .wav (32-bit float WAV), .flac (24-bit FLAC) or, "
                                    "with -, raw float32 frames"),
                  std::string::npos)
            << parsed.error;
        EXPECT_FALSE(fs::exists(scratch.path() / name));
    }
}

struct LengthCase {
    const char* text;
    // The frames it means, or -1 for a refusal.
    long long frames;
};

// --frames counts frames, or seconds with an s, to the nearest frame.
TEST(FramesOption, TakesFramesOrSeconds) {
    for (const auto& [text, frames] :
         {LengthCase{"132300", 132300}, LengthCase{"3s", 132300}, LengthCase{"1.5s", 66150},
          LengthCase{".25s", 11025}, LengthCase{"2.s", 88200}, LengthCase{"0s", 0},
          LengthCase{"0.0000113s", 0}, LengthCase{"0.0000114s", 1},
          LengthCase{"0.1000000000000000000001s", 4410}, LengthCase{"s", -1}, LengthCase{".s", -1},
          LengthCase{"-1s", -1}, LengthCase{"1.5.5s", -1}, LengthCase{"1e3s", -1},
          LengthCase{"3 s", -1}, LengthCase{"3S", -1}, LengthCase{"1.5", -1}, LengthCase{"3ss", -1},
          LengthCase{"99999999999s", -1}}) {
        const ParsedArguments parsed = parseArguments({"-n", text, "-o", "-"});
        if (frames < 0) {
            EXPECT_FALSE(parsed.request.has_value()) << text;
            EXPECT_NE(parsed.error.find("--frames: '" + std::string(text) + "'"), std::string::npos)
                << parsed.error;
        } else {
            ASSERT_TRUE(parsed.request.has_value()) << text << ": " << parsed.error;
            EXPECT_EQ(parsed.request->frames, static_cast<std::uint64_t>(frames)) << text;
        }
    }
}

// Seconds count the frames of the rate asked for, frames stay frames, and the length without
// --frames is one second at that rate. Guards against seconds, or the one-second default, left
// counted at 44100 Hz under another rate.
TEST(FramesOption, SecondsCountFramesOfTheRate) {
    struct RateLength {
        const char* rate;
        const char* frames;
        std::uint64_t expected;
    };
    for (const auto& [rate, text, frames] :
         {RateLength{"48000", "1.5s", 72000}, RateLength{"48000", "1000", 1000},
          RateLength{"96000", ".25s", 24000}, RateLength{"8000", "3s", 24000},
          RateLength{"44100", "1s", 44100}}) {
        const ParsedArguments parsed = parseArguments({"--rate", rate, "-n", text, "-o", "-"});
        ASSERT_TRUE(parsed.request.has_value()) << rate << " " << text << ": " << parsed.error;
        EXPECT_EQ(parsed.request->frames, frames) << rate << " " << text;
        EXPECT_EQ(parsed.request->rate, static_cast<std::uint32_t>(std::stoul(rate)));
    }
    const ParsedArguments plain = parseArguments({"-o", "-"});
    ASSERT_TRUE(plain.request.has_value()) << plain.error;
    EXPECT_EQ(plain.request->rate, 44100u);
    EXPECT_EQ(plain.request->frames, 44100u);
    const ParsedArguments at48000 = parseArguments({"--rate", "48000", "-o", "-"});
    ASSERT_TRUE(at48000.request.has_value()) << at48000.error;
    EXPECT_EQ(at48000.request->frames, 48000u);
}
