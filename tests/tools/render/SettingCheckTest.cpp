// Settings that synth-render refuses before it renders: names of the old envelope numbering,
// wrong slider numbers, and frames that the render never reaches.

#include "CommandLine.h"
#include "ParameterTable.h"
#include "RenderTestSupport.h"
#include "Setting.h"
#include "UsageError.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The message a bad setting text is refused with, or "accepted".
std::string verdictOn(const std::string& text) {
    try {
        Setting::parse(text);
        return "accepted";
    } catch (const UsageError& error) {
        return error.what();
    }
}

struct NameCase {
    const char* text;
    const char* message;
};

} // namespace

// The envelope times were once numbered 1 to 5 by field; the two old names that mean nothing
// now are refused with the name that replaced them, and wrong numbers list the right ones.
TEST(SettingCheck, OldAndWronglyNumberedNamesAreRefusedWithTheRightName) {
    for (const auto& [text, message] :
         {NameCase{"envTime3=0.5", "setting 'envTime3=0.5': envTime3 is now envTime34"},
          NameCase{"envTime4=0.5", "setting 'envTime4=0.5': envTime4 is now envTime5"},
          NameCase{"envTime7=0.5", "envTime takes one of 1, 2, 34, 5 or 6, not '7'"},
          NameCase{"envTime0=0.5", "envTime takes one of 1, 2, 34, 5 or 6, not '0'"},
          NameCase{"envTime=0.5", "envTime needs one of 1, 2, 34, 5 or 6"},
          NameCase{"oscAmp5=1", "oscAmp takes a number from 1 to 4, not '5'"},
          NameCase{"envMidLevel1=1", "envMidLevel takes no number"}}) {
        EXPECT_NE(verdictOn(text).find(message), std::string::npos)
            << text << ": " << verdictOn(text);
    }
}

// The new names reach the fields their sliders drive. envTime5, the release before, is the
// second hold now: an old command line that sets it is taken in the new meaning.
TEST(SettingCheck, EnvelopeNamesReachTheFieldsOfTheirSliders) {
    SynthParams params;
    const std::vector<std::pair<const char*, const RelaxedFloat*>> cases = {
        {"envTime34=0.5", &params.envTime[2]},
        {"envTime5=0.5", &params.envTime[3]},
        {"envTime6=0.5", &params.envTime[4]}};
    for (const auto& [text, field] : cases) {
        EXPECT_EQ(&parameterField(params, Setting::parse(text).index), field) << text;
    }
}

struct FrameCase {
    const char* frames;
    const char* setting;
    bool accepted;
};

// A setting at a frame the render never reaches is a mistake; frame 0 is the voice the render
// starts with, kept even when nothing is rendered.
TEST(SettingCheck, FramesAtOrPastTheEndOfTheRenderAreRefused) {
    for (const auto& [frames, setting, accepted] :
         {FrameCase{"100", "oscAmp1=1@99", true}, FrameCase{"100", "oscAmp1=1@100", false},
          FrameCase{"100", "oscFreq1=440@500", false}, FrameCase{"0", "oscAmp1=1", true},
          FrameCase{"0", "oscAmp1=1@0", true}, FrameCase{"0", "oscAmp1=1@1", false}}) {
        SCOPED_TRACE(std::string("-n ") + frames + " " + setting);
        const ParsedArguments parsed = parseArguments({"-n", frames, "-o", "-", setting});
        EXPECT_EQ(parsed.request.has_value(), accepted) << parsed.error;
        if (accepted) continue;
        EXPECT_EQ(parsed.error.rfind("setting '" + std::string(setting) + "': ", 0), 0u)
            << parsed.error;
        EXPECT_NE(parsed.error.find("--frames " + std::string(frames)), std::string::npos)
            << parsed.error;
    }
}
