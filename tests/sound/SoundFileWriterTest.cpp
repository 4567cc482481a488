// Writing the window's sound: all 34 settings in the shortest form that reads back bit-exact,
// put in place whole and safely, the way synth-render writes its output.

#include "engine/ParameterTable.h"
#include "files/PathRefused.h"
#include "sound/SoundFileReader.h"
#include "sound/SoundFileWriter.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Stores values into a block, field by field in table order.
void store(SynthParams& params, const std::vector<float>& values) {
    for (std::size_t i = 0; i < parameterCount; ++i)
        parameterField(params, i).store(values[i]);
}

// The values a file written from values reads back as, in table order.
std::vector<float> roundTrip(const ScratchFolder& scratch, const std::vector<float>& values) {
    SynthParams params;
    store(params, values);
    const fs::path file = scratch.path() / "round.synth";
    saveSoundFile(file.string(), params);
    std::vector<float> back(parameterCount, std::numeric_limits<float>::quiet_NaN());
    for (const Setting& setting : readSoundFile(file.string()))
        back[setting.index] = setting.value;
    return back;
}

void expectSameBits(const std::vector<float>& expected, const std::vector<float>& actual) {
    for (std::size_t i = 0; i < parameterCount; ++i) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(actual[i]),
                  std::bit_cast<std::uint32_t>(expected[i]))
            << parameterTable[i].name << ": wrote " << expected[i] << ", read " << actual[i];
    }
}

} // namespace

// A header comment that says what wrote it, then every setting once, in table order, with the
// shortest decimal: the start-up block as the window holds it before any slider moves.
TEST(SoundFileWriter, WritesAHeaderAndAll34SettingsInTableOrder) {
    SynthParams params;
    applyStartupValues(params);
    parameterField(params, 0).store(0.35f);
    const std::vector<std::string> lines = linesOf(soundFileText(params));
    ASSERT_EQ(lines.size(), 1 + parameterCount);
    EXPECT_EQ(lines[0].rfind("# ", 0), 0u);
    EXPECT_NE(lines[0].find("saved by synth "), std::string::npos) << lines[0];
    for (std::size_t i = 0; i < parameterCount; ++i) {
        EXPECT_EQ(lines[i + 1].rfind(std::string(parameterTable[i].name) + "=", 0), 0u)
            << lines[i + 1];
    }
    EXPECT_EQ(lines[1], "oscAmp1=0.35");
    EXPECT_EQ(lines[5], "oscFreq1=50000");
    EXPECT_EQ(lines[23], "amOscFreq1=5");
    EXPECT_EQ(lines[34], "envMidLevel=0");
}

// Seeded: random bit patterns within each setting's range, and the awkward ones (the smallest
// subnormal, the float next to a short decimal, the top of a range), read back with the same bits.
TEST(SoundFileWriter, EveryValueReadsBackBitExact) {
    const ScratchFolder scratch;
    std::mt19937 random(20261215);
    for (int round = 0; round < 300; ++round) {
        std::vector<float> values(parameterCount);
        for (std::size_t i = 0; i < parameterCount; ++i) {
            const auto top = std::bit_cast<std::uint32_t>(parameterTable[i].maximum);
            values[i] =
                std::bit_cast<float>(std::uniform_int_distribution<std::uint32_t>(0, top)(random));
        }
        expectSameBits(values, roundTrip(scratch, values));
        if (HasFailure()) return;
    }
    std::vector<float> awkward(parameterCount, std::numeric_limits<float>::denorm_min());
    awkward[0] = std::nextafter(0.1f, 1.0f);
    awkward[1] = std::nextafter(1.0f, 0.0f);
    awkward[2] = -0.0f;
    awkward[4] = parameterTable[4].maximum;
    awkward[5] = std::nextafter(440.0f, 0.0f);
    awkward[22] = parameterTable[22].maximum;
    awkward[23] = std::nextafter(parameterTable[23].maximum, 0.0f);
    expectSameBits(awkward, roundTrip(scratch, awkward));
}

// A new file takes the mode that the umask leaves; nothing else is left in the folder.
TEST(SoundFileWriter, SavesANewFile) {
    const ScratchFolder scratch;
    SynthParams params;
    applyStartupValues(params);
    const fs::path file = scratch.path() / "new.synth";
    const mode_t mask = umask(022);
    saveSoundFile(file.string(), params);
    umask(mask);
    EXPECT_EQ(contentOf(file), soundFileText(params));
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_EQ(directoryListing(scratch.path()), std::set<std::string>{"new.synth"});
}

// An existing file is replaced whole and keeps its mode; a link to it stays a link.
TEST(SoundFileWriter, ReplacesAFileThroughALinkKeepingItsMode) {
    const ScratchFolder scratch;
    const fs::path file = scratch.write("bell.synth", "oscAmp1=1\n");
    fs::permissions(file, fs::perms(0640));
    fs::create_symlink("bell.synth", scratch.path() / "link.synth");
    SynthParams params;
    applyStartupValues(params);
    saveSoundFile((scratch.path() / "link.synth").string(), params);
    EXPECT_TRUE(fs::is_symlink(scratch.path() / "link.synth"));
    EXPECT_EQ(contentOf(file), soundFileText(params));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
    EXPECT_EQ(directoryListing(scratch.path()), (std::set<std::string>{"bell.synth", "link.synth"}));
}

// A sound goes to regular files only: a FIFO (never opened, so never waited on), a device or a
// folder is refused and left as it was, with a message that names the path.
TEST(SoundFileWriter, RefusesWhatIsNoRegularFile) {
    const ScratchFolder scratch;
    SynthParams params;
    applyStartupValues(params);
    const fs::path fifo = scratch.path() / "pipe.synth";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/null", scratch.path() / "null.synth");
    fs::create_directory(scratch.path() / "folder.synth");
    const std::pair<fs::path, std::string> cases[] = {
        {fifo, "is a FIFO; a sound is saved as a regular file"},
        {scratch.path() / "null.synth", "is a character device"},
        {scratch.path() / "folder.synth", "is a directory"},
        {scratch.path() / "missing" / "x.synth", "No such file or directory"},
        {"", "the path is empty"},
    };
    for (const auto& [path, reason] : cases) {
        try {
            saveSoundFile(path.string(), params);
            ADD_FAILURE() << path << " was written";
        } catch (const PathRefused& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(reason), std::string::npos) << message;
            if (!path.empty()) {
                EXPECT_NE(message.find("'" + path.string() + "'"), std::string::npos) << message;
            }
            EXPECT_EQ(message.find("--output"), std::string::npos) << message;
        }
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(scratch.path() / "null.synth"));
    EXPECT_EQ(directoryListing(scratch.path()),
              (std::set<std::string>{"pipe.synth", "null.synth", "folder.synth"}));
}
