// Settings that synth-render refuses before it renders: names of the old envelope numbering,
// wrong slider numbers, and frames that the render never reaches.

#include "engine/ParameterTable.h"
#include "sound/Setting.h"
#include "tests/tools/render/RenderTestSupport.h"
#include "tools/render/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The message synth-render refuses a bad setting text with, or "accepted".
std::string verdictOn(const std::string& text) {
    const ParsedArguments parsed = parseArguments({"-o", "-", text});
    return parsed.request ? "accepted" : parsed.error;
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

struct TimeCase {
    const char* setting;
    // The frame it takes effect at, or -1 when it is refused.
    long long frame;
};

// After @ a setting takes the times --frames takes: frames, or seconds with an s. Guards against
// "oscAmp1=0.5@2s" being refused while "-n 3s" works.
TEST(SettingCheck, TheTimeAfterAtIsFramesOrSecondsAsForFrames) {
    for (const auto& [setting, frame] :
         {TimeCase{"oscAmp1=0.5@2s", 88200}, TimeCase{"oscAmp1=0.5@1.5s", 66150},
          TimeCase{"oscAmp1=0.5 @ .25s", 11025}, TimeCase{"oscAmp1=0.5@0s", 0},
          TimeCase{"oscAmp1=0.5@100", 100}, TimeCase{"oscAmp1=0.5@3s", -1},
          TimeCase{"oscAmp1=0.5@1.5", -1}, TimeCase{"oscAmp1=0.5@2x", -1},
          TimeCase{"oscAmp1=0.5@-1s", -1}, TimeCase{"oscAmp1=0.5@1.5.5s", -1}}) {
        const ParsedArguments parsed = parseArguments({"-n", "3s", "-o", "-", setting});
        if (frame < 0) {
            EXPECT_FALSE(parsed.request.has_value()) << setting;
            EXPECT_EQ(parsed.error.rfind("setting '" + std::string(setting) + "': ", 0), 0u)
                << parsed.error;
            continue;
        }
        ASSERT_TRUE(parsed.request.has_value()) << setting << ": " << parsed.error;
        ASSERT_EQ(parsed.request->settings.size(), 1u);
        EXPECT_EQ(parsed.request->settings[0].frame, static_cast<std::uint64_t>(frame)) << setting;
    }
}

// At another --rate a second is that many frames, after @ as in --frames.
TEST(SettingCheck, TheSecondsAfterAtCountAtTheRenderRate) {
    const ParsedArguments parsed =
        parseArguments({"--rate", "48000", "-n", "3s", "-o", "-", "oscAmp1=0.5@2s"});
    ASSERT_TRUE(parsed.request.has_value()) << parsed.error;
    EXPECT_EQ(parsed.request->frames, 144000u);
    ASSERT_EQ(parsed.request->settings.size(), 1u);
    EXPECT_EQ(parsed.request->settings[0].frame, 96000u);
}

struct TypoCase {
    const char* text;
    // The end of the message: the suggestion, or the pointer to --help when none is close.
    const char* ending;
};

// A name one or two letters off a setting name, or in the wrong letter case, is refused with
// the name meant; one far from every name points to --help instead of guessing.
TEST(SettingCheck, ANameCloseToASettingNameSuggestsIt) {
    for (const auto& [text, ending] :
         {TypoCase{"oscfreq1=440", "unknown name 'oscfreq1'; did you mean oscFreq1?"},
          TypoCase{"OSCAMP2=0.5", "did you mean oscAmp2?"},
          TypoCase{"oscFrq1=440", "did you mean oscFreq1?"},
          TypoCase{"oscFerq3=440", "did you mean oscFreq3?"},
          TypoCase{"oscAmpp1=1", "did you mean oscAmp1?"},
          TypoCase{"envMidLvl=1", "did you mean envMidLevel?"},
          TypoCase{"amOsFreq2=3", "did you mean amOscFreq2?"},
          // Names equally close are all offered, in table order.
          TypoCase{"mOscAmp1=1", "did you mean oscAmp1, amOscAmp1 or fmOscAmp1?"},
          TypoCase{"gain=1", "unknown name 'gain' (--help lists the names)"},
          TypoCase{"oscillator1=1", "(--help lists the names)"},
          TypoCase{"am=1", "(--help lists the names)"}}) {
        const std::string verdict = verdictOn(text);
        ASSERT_GE(verdict.size(), std::string(ending).size()) << text << ": " << verdict;
        EXPECT_EQ(verdict.substr(verdict.size() - std::string(ending).size()), ending)
            << text << ": " << verdict;
    }
}

// Spaces and tabs around the name, the value and the frame do not count: "oscAmp1 = 0.5" is
// how many people write a setting. Guards against "unknown name 'oscAmp1 '".
TEST(SettingCheck, SpacesAroundTheEqualsSignAndTheFrameAreIgnored) {
    const Setting plain = Setting::parse("oscAmp1=0.5@10");
    for (const char* text : {"oscAmp1 = 0.5@10", " oscAmp1\t=\t0.5 @ 10 ", "oscAmp1= 0.5@10"}) {
        const Setting spaced = Setting::parse(text);
        EXPECT_EQ(spaced.index, plain.index) << text;
        EXPECT_EQ(spaced.value, plain.value) << text;
        EXPECT_EQ(spaced.frame, plain.frame) << text;
    }
    // Inside a name or a number a space still ends it.
    EXPECT_NE(verdictOn("osc Amp1=0.5").find("unknown name 'osc Amp1'"), std::string::npos);
    EXPECT_NE(verdictOn("oscAmp1=0. 5").find("value '0. 5' is not a number"), std::string::npos);
}
