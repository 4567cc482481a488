#include "LaunchSound.h"
#include "FrameTest.h"
#include "ParameterTable.h"
#include "UsageError.h"

#include <fstream>

namespace {

std::size_t indexOf(std::string_view name) {
    return *parameterIndex(name);
}

TEST_F(FrameTest, ALaunchSoundSetsExactValuesTheirSlidersAndTheDeviceRow) {
    makeFrame();
    std::ofstream("restart.synth") << "# a sound\n"
                                      "oscAmp1=0.37\n"
                                      "oscFreq1=440\n"
                                      "amOscFreq1=3.7\n"
                                      "oscFreq2=50000\n"
                                      "oscFreq3=443.21\n";
    const LaunchSound sound = LaunchSound::read({"restart.synth", "Speakers"});

    sound.applyTo(*frame);

    struct Expected {
        std::string_view name;
        float value;
        int position;
    };
    // The start-up 50000 keeps its start-up position; a value between positions is kept
    // exactly with its slider at the nearest one.
    for (const Expected& expected : {Expected{"oscAmp1", 0.37f, 37},
                                     {"oscFreq1", 440.0f, 44},
                                     {"amOscFreq1", 3.7f, 37},
                                     {"oscFreq2", 50000.0f, 50},
                                     {"oscFreq3", 443.21f, 44}}) {
        const std::size_t index = indexOf(expected.name);
        EXPECT_EQ(parameterField(frame->parameters(), index).load(), expected.value)
            << expected.name;
        EXPECT_EQ(frame->sliderAt(index)->GetValue(), expected.position) << expected.name;
    }
    EXPECT_EQ(frame->outputDeviceList()->GetStringSelection(), "Speakers");
}

TEST_F(FrameTest, ALaunchSoundForADeviceNoLongerListedSelectsNoRow) {
    makeFrame();
    LaunchSound{{}, "gone"}.applyTo(*frame);
    EXPECT_EQ(frame->outputDeviceList()->GetSelection(), wxNOT_FOUND);
}

TEST(LaunchSound, AFileThatCannotServeIsRefusedWithItsLine) {
    const std::string path = testing::TempDir() + "launch-sound-bad.synth";
    std::ofstream(path) << "oscAmp1=0.5\noscAmp2=7\n";
    try {
        LaunchSound::read({path, ""});
        FAIL() << "a value out of range was taken";
    } catch (const UsageError& error) {
        EXPECT_NE(std::string(error.what()).find(path + ":2:"), std::string::npos) << error.what();
    }
    EXPECT_THROW(LaunchSound::read({testing::TempDir() + "no-such.synth", ""}), UsageError);
    EXPECT_TRUE(LaunchSound::read({"", "pulse"}).settings.empty());
}

} // namespace
