// Reading a sound file for the window: every setting at frame 0, all or nothing, and every kind
// of file that is no sound refused with its path, its line and the reason, without waiting.

#include "engine/ParameterTable.h"
#include "sound/SoundFileReader.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

struct Outcome {
    std::vector<Setting> settings;
    std::optional<SoundFileError> error;
};

// Reads path on a thread of its own and gives up waiting after five seconds: a read that
// blocks (a FIFO without a writer) fails the test instead of hanging it.
std::optional<Outcome> readWithin(const std::string& path) {
    auto result = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> done = result->get_future();
    std::thread([path, result] {
        Outcome outcome;
        try {
            outcome.settings = readSoundFile(path);
        } catch (const SoundFileError& error) {
            outcome.error = error;
        }
        result->set_value(std::move(outcome));
    }).detach();
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) return std::nullopt;
    return done.get();
}

std::string nameOf(const Setting& setting) {
    return std::string(parameterTable[setting.index].name);
}

} // namespace

// A file that is no sound: how to make it, and what the refusal must say.
struct BadSoundFile {
    const char* kind;
    std::function<fs::path(const ScratchFolder&)> make;
    std::size_t line;
    const char* reason;
};

void PrintTo(const BadSoundFile& bad, std::ostream* out) {
    *out << bad.kind;
}

class SoundFileRefused : public testing::TestWithParam<BadSoundFile> {};

TEST_P(SoundFileRefused, NamesThePathTheLineAndTheReasonWithoutWaiting) {
    const BadSoundFile& bad = GetParam();
    const ScratchFolder scratch;
    const std::string path = bad.make(scratch).string();

    const std::optional<Outcome> outcome = readWithin(path);
    ASSERT_TRUE(outcome) << "the read of " << path << " still waits after five seconds";
    ASSERT_TRUE(outcome->error) << "read " << outcome->settings.size() << " settings";
    const SoundFileError& error = *outcome->error;
    EXPECT_EQ(error.path(), path);
    EXPECT_EQ(error.line(), bad.line) << error.what();
    EXPECT_NE(error.reason().find(bad.reason), std::string::npos) << error.what();
    const std::string located =
        bad.line > 0 ? path + ":" + std::to_string(bad.line) + ": " : path + ": ";
    EXPECT_EQ(std::string(error.what()).rfind(located, 0), 0u) << error.what();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SoundFileRefused,
    testing::Values(
        BadSoundFile{"Missing", [](const ScratchFolder& s) { return s.path() / "none.synth"; }, 0,
                     "No such file or directory"},
        BadSoundFile{"Folder",
                     [](const ScratchFolder& s) {
                         fs::create_directory(s.path() / "sounds.synth");
                         return s.path() / "sounds.synth";
                     },
                     0, "is a folder"},
        BadSoundFile{"FifoWithoutWriter",
                     [](const ScratchFolder& s) {
                         const fs::path fifo = s.path() / "pipe.synth";
                         EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
                         return fifo;
                     },
                     0, "is a FIFO"},
        // Endless: read, it would fill the memory.
        BadSoundFile{"LinkToADevice",
                     [](const ScratchFolder& s) {
                         fs::create_symlink("/dev/zero", s.path() / "zero.synth");
                         return s.path() / "zero.synth";
                     },
                     0, "is a device"},
        BadSoundFile{"Binary",
                     [](const ScratchFolder& s) {
                         return s.write("take.wav", "oscAmp1=0.5\nRIFF\0\0\0\0WAVE"s);
                     },
                     2, "binary content (byte 0x00)"},
        BadSoundFile{"UnknownName",
                     [](const ScratchFolder& s) {
                         return s.write("bad.synth", "# a sound\noscAmp1=0.5\n\nbogus=1\n");
                     },
                     4, "unknown name 'bogus'"},
        BadSoundFile{"NoEquals",
                     [](const ScratchFolder& s) { return s.write("bad.synth", "oscAmp1 0.5\n"); }, 1,
                     "expected NAME=VALUE"},
        BadSoundFile{"DecimalComma",
                     [](const ScratchFolder& s) { return s.write("bad.synth", "oscAmp1=0,5\n"); }, 1,
                     "is not a number"},
        BadSoundFile{
            "OutOfRange",
            [](const ScratchFolder& s) { return s.write("bad.synth", "oscAmp1=0.5\noscAmp2=2\n"); },
            2, "oscAmp2 must be from 0 to 1"},
        BadSoundFile{"FramePastZero",
                     [](const ScratchFolder& s) {
                         return s.write("bad.synth", "oscAmp1=0.5\noscFreq1=440@44100\n");
                     },
                     2, "frame 44100"},
        BadSoundFile{"OverOneMebibyte",
                     [](const ScratchFolder& s) {
                         return s.write("big.synth", "oscAmp1=1\n#" +
                                                         std::string(soundFileLimit - 11, 'x') +
                                                         "\n");
                     },
                     0, "larger than 1 MiB"},
        // A sparse file of a gibibyte is refused by its size, before any of it is read.
        BadSoundFile{"HugeSparse",
                     [](const ScratchFolder& s) {
                         const fs::path file = s.write("huge.synth", "oscAmp1=1\n");
                         fs::resize_file(file, std::uintmax_t{1} << 30);
                         return file;
                     },
                     0, "larger than 1 MiB"}),
    [](const testing::TestParamInfo<BadSoundFile>& info) { return info.param.kind; });

// The file order is kept, so that a later line for the same field wins as in synth-render; an
// explicit frame 0 is the start; comments, blank lines and a file of exactly the limit pass.
TEST(SoundFileReader, ReadsEverySettingInFileOrder) {
    const ScratchFolder scratch;
    const std::string head = "# kept\noscAmp1=0.25\n\n  oscFreq1=440 # A\r\noscAmp1=0.5@0\n";
    // Filled to the limit with comment lines, each well within the longest line allowed.
    std::string text = head;
    while (text.size() < soundFileLimit) {
        const std::size_t room = soundFileLimit - text.size();
        text += "#" + std::string(std::min<std::size_t>(room, 1000) - 2, 'x') + "\n";
    }
    ASSERT_EQ(text.size(), soundFileLimit);
    ASSERT_EQ(text.size(), soundFileLimit);
    const std::vector<Setting> settings = readSoundFile(scratch.write("s.synth", text).string());
    ASSERT_EQ(settings.size(), 3u);
    EXPECT_EQ(nameOf(settings[0]), "oscAmp1");
    EXPECT_EQ(settings[0].value, 0.25f);
    EXPECT_EQ(nameOf(settings[1]), "oscFreq1");
    EXPECT_EQ(settings[1].value, 440.0f);
    EXPECT_EQ(nameOf(settings[2]), "oscAmp1");
    EXPECT_EQ(settings[2].value, 0.5f);
    for (const Setting& setting : settings)
        EXPECT_EQ(setting.frame, 0u);

    EXPECT_TRUE(readSoundFile(scratch.write("empty.synth", "").string()).empty());
}

// Values no slider reaches are read as written: the bell's FM oscillator runs at 252 Hz.
TEST(SoundFileReader, ReadsTheExamples) {
    const std::vector<Setting> bell = readSoundFile(SYNTH_SOURCE_DIR "/examples/fm-bell.synth");
    bool found = false;
    for (const Setting& setting : bell) {
        if (nameOf(setting) == "fmOscFreq1") {
            EXPECT_EQ(setting.value, 252.0f);
            found = true;
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(readSoundFile(SYNTH_SOURCE_DIR "/examples/tremolo.synth").size(), 8u);
    EXPECT_EQ(readSoundFile(SYNTH_SOURCE_DIR "/examples/plain-tone.synth").size(), 2u);
}

// A file the user may not read is refused with the system's reason. Root reads any file, so as
// root the read runs in a child that has become the user nobody.
TEST(SoundFileReader, RefusesAFileTheUserMayNotRead) {
    const ScratchFolder scratch;
    fs::permissions(scratch.path(), fs::perms(0755));
    const fs::path file = scratch.write("locked.synth", "oscAmp1=1\n");
    fs::permissions(file, fs::perms::none);
    const std::string expected = file.string() + ": cannot read it: Permission denied";
    if (geteuid() != 0) {
        EXPECT_THROW(
            {
                try {
                    readSoundFile(file.string());
                } catch (const SoundFileError& error) {
                    EXPECT_EQ(std::string(error.what()), expected);
                    throw;
                }
            },
            SoundFileError);
        return;
    }
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        constexpr uid_t nobody = 65534;
        std::string message = "read without a refusal";
        if (setgid(nobody) != 0 || setuid(nobody) != 0) {
            message = "could not become nobody";
        } else {
            try {
                readSoundFile(file.string());
            } catch (const SoundFileError& error) {
                message = error.what();
            }
        }
        static_cast<void>(write(channel[1], message.data(), message.size()));
        _exit(0);
    }
    close(channel[1]);
    std::string message;
    char buffer[256];
    for (ssize_t count; (count = read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(count));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(message, expected);
}
