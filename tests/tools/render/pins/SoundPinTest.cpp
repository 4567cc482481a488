// The sound of synth-render against its pins: a change of sound anywhere, in dsp/ or above it,
// fails here with the first frame that changed, unless the pins were written again for it.

#include "tests/tools/render/pins/SoundPins.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path sourceDir = SYNTH_SOURCE_DIR;
const fs::path pinDir = sourceDir / "tests/tools/render/pins";

class PinnedSound : public testing::TestWithParam<SoundCase> {};

TEST_P(PinnedSound, IsWhatThePinsHold) {
    const SoundCase& sound = GetParam();
    std::ifstream in(pinDir / (sound.name + ".pin"));
    ASSERT_TRUE(in.is_open()) << sound.name << ".pin is missing: run scripts/pin-sound";
    const SoundPins pinned = readPins(in);
    // An empty render still yields the argument text, which is all this check needs. Comparing it
    // before rendering reports a changed setting or frame count as stale pins, not as a change of
    // sound.
    const SoundPins wanted = pinsOf(sound, "");
    ASSERT_EQ(pinned.arguments, wanted.arguments)
        << sound.name << ".pin was written for other arguments: run scripts/pin-sound";

    const std::string raw = renderRaw(SYNTH_RENDER_PATH, sourceDir, sound);
    const std::optional<std::string> difference = soundDifference(pinned, raw);
    EXPECT_FALSE(difference) << sound.name << ": " << *difference
                             << ". If this change of sound is meant, run scripts/pin-sound.";
}

INSTANTIATE_TEST_SUITE_P(Cases, PinnedSound, testing::ValuesIn(soundCases(sourceDir)),
                         [](const testing::TestParamInfo<SoundCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name and needs each one unique, so fm-bell runs as fm_bell. Two
                             // cases whose names differ only in punctuation would clash.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A pin file with no case left behind would pin nothing.
TEST(SoundPinFiles, BelongToACase) {
    std::set<std::string> cases;
    for (const SoundCase& sound : soundCases(sourceDir))
        cases.insert(sound.name + ".pin");
    // The check runs from the files to the cases; a case without a file fails in PinnedSound
    // instead. The folder also holds sources, hence the filter on the extension.
    for (const fs::directory_entry& entry : fs::directory_iterator(pinDir)) {
        if (entry.path().extension() != ".pin") continue;
        EXPECT_TRUE(cases.count(entry.path().filename().string()))
            << entry.path() << " pins no example and no benchmark setting";
    }
}

// A raw render of frames frames: frame k holds k / 1000 on both channels.
std::string rampRaw(std::uint64_t frames) {
    std::string raw(frames * 8, '\0');
    for (std::uint64_t k = 0; k < frames; ++k) {
        const float value = static_cast<float>(k) / 1000.0f;
        std::memcpy(raw.data() + 8 * k, &value, 4);
        std::memcpy(raw.data() + 8 * k + 4, &value, 4);
    }
    return raw;
}

// Adds one to the bit pattern, which for these positive values is the next larger float: the
// smallest change a pin has to notice. Channel 0 is left, 1 is right.
void nudge(std::string& raw, std::uint64_t frame, int channel) {
    float value = 0;
    std::memcpy(&value, raw.data() + 8 * frame + 4 * channel, 4);
    value = std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) + 1);
    std::memcpy(raw.data() + 8 * frame + 4 * channel, &value, 4);
}

// The report itself: exact where the pins keep the samples, the block beyond.
TEST(SoundDifference, NamesTheFirstChangedFrameWithBothValues) {
    // With blocks of 1024 frames, 5000 frames make four full blocks and a last one of 904.
    const SoundCase ramp{"ramp", 5000, {}};
    const std::string raw = rampRaw(ramp.frames);
    std::stringstream file;
    writePins(file, pinsOf(ramp, raw));
    const SoundPins pinned = readPins(file);
    EXPECT_FALSE(soundDifference(pinned, raw));

    std::string changed = raw;
    nudge(changed, 1500, 1); // right channel only
    nudge(changed, 1700, 0);
    // Frames 1500 and 1700 share block 1, frames 1024 to 2047, while 4100 falls in block 4, so the
    // report counts 2 of 5 blocks.
    nudge(changed, 4100, 0);
    const std::optional<std::string> report = soundDifference(pinned, changed);
    ASSERT_TRUE(report);
    EXPECT_NE(report->find("frame 1500 (0.034014 s): pinned left 1.5 (3fc00000), right 1.5 "
                           "(3fc00000); rendered left 1.5 (3fc00000), right 1.50000012 "
                           "(3fc00001)"),
              std::string::npos)
        << *report;
    EXPECT_NE(report->find("2 of 5 blocks"), std::string::npos) << *report;

    std::string late = raw;
    // Frame 3000 lies past the frames pinned sample by sample, so only its block can be named.
    nudge(late, 3000, 0);
    const std::optional<std::string> lateReport = soundDifference(pinned, late);
    ASSERT_TRUE(lateReport);
    EXPECT_NE(lateReport->find("frames 2048 to 3071"), std::string::npos) << *lateReport;

    // Eight bytes are one whole frame, so 4999 frames remain with no bytes over, and the length is
    // reported before any hash is compared.
    EXPECT_EQ(soundDifference(pinned, raw.substr(0, raw.size() - 8)),
              "rendered 4999 frames and 0 bytes, the pins hold 5000 frames");
}

// The pins keep where left and right differ.
TEST(SoundDifference, PinsKeepBothChannels) {
    const SoundCase ramp{"ramp", 10, {}};
    std::string raw = rampRaw(ramp.frames);
    // Frame 3 becomes the only one written in the left/right form; the other nine keep the single
    // sample.
    nudge(raw, 3, 1);
    std::stringstream file;
    writePins(file, pinsOf(ramp, raw));
    const SoundPins pinned = readPins(file);
    EXPECT_FALSE(soundDifference(pinned, raw));
    EXPECT_TRUE(soundDifference(pinned, rampRaw(ramp.frames)));
}

} // namespace
