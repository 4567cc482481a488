// Settings that synth-render refuses before it renders: names of the old envelope numbering,
// wrong slider numbers, and frames that the render never reaches.

#include "CommandLine.h"
#include "ParameterTable.h"
#include "Setting.h"
#include "SynthRenderProcess.h"
#include "UsageError.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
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

// The request for args, or the UsageError message it is refused with.
struct Parsed {
    std::optional<RenderRequest> request;
    std::string error;
};

Parsed parseArguments(std::vector<std::string> args) {
    args.insert(args.begin(), "synth-render");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream help;
    Parsed parsed;
    try {
        parsed.request = RenderRequest::parse(static_cast<int>(argv.size()), argv.data(), help);
    } catch (const UsageError& error) {
        parsed.error = error.what();
    }
    return parsed;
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
        const Parsed parsed = parseArguments({"-n", frames, "-o", "-", setting});
        EXPECT_EQ(parsed.request.has_value(), accepted) << parsed.error;
        if (accepted) continue;
        EXPECT_EQ(parsed.error.rfind("setting '" + std::string(setting) + "': ", 0), 0u)
            << parsed.error;
        EXPECT_NE(parsed.error.find("--frames " + std::string(frames)), std::string::npos)
            << parsed.error;
    }
}

// A refused command line as the user sees it: its arguments ({work} the directory of outputs)
// and a phrase the message must hold.
struct RefusedRun {
    std::string kind;
    std::vector<std::string> args;
    std::string named;
};

void PrintTo(const RefusedRun& run, std::ostream* out) {
    *out << run.kind;
}

class SettingCheckRun : public testing::TestWithParam<RefusedRun> {};

// Exit status 2, one line "synth-render: ..." naming the setting or file, nothing on standard
// output and no file left in the output directory.
TEST_P(SettingCheckRun, ExitsWithOneLineAndWritesNothing) {
    const ScratchDirectory scratch;
    const std::filesystem::path work = scratch.path() / "work";
    std::filesystem::create_directory(work);
    scratch.write("bad.synth", "oscAmp1=0.5\n# the second hold by its old name\nenvTime4=0.5\n");
    std::vector<std::string> args;
    for (std::string a : GetParam().args) {
        for (const auto& [key, value] :
             {std::pair<std::string, std::string>{"{work}", work}, {"{scratch}", scratch.path()}}) {
            if (const auto at = a.find(key); at != std::string::npos)
                a.replace(at, key.size(), value);
        }
        args.push_back(a);
    }

    const ProcessResult r = runSynthRender(args, scratch.path());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, "");
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.err.rfind("synth-render: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(GetParam().named), std::string::npos) << r.err;
    EXPECT_TRUE(directoryListing(work).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SettingCheckRun,
    testing::Values(
        RefusedRun{"OldHoldName", {"-o", "{work}/new.wav", "envTime4=0.5"}, "envTime5"},
        RefusedRun{"OldDecayName", {"-o", "{work}/new.wav", "envTime3=0.5"}, "envTime34"},
        RefusedRun{"FramePastTheEnd",
                   {"-n", "100", "-o", "{work}/new.wav", "oscFreq1=440@500"},
                   "oscFreq1=440@500"},
        RefusedRun{"FramePastTheEndOnStandardOutput",
                   {"-n", "100", "-o", "-", "oscFreq1=440@100"},
                   "oscFreq1=440@100"},
        RefusedRun{"BadSettingsLine",
                   {"-o", "{work}/new.wav", "--settings", "{scratch}/bad.synth"},
                   "bad.synth:3: setting 'envTime4=0.5'"},
        RefusedRun{"MissingSettingsFile",
                   {"-o", "{work}/new.wav", "--settings", "{scratch}/none.synth"},
                   "none.synth"},
        RefusedRun{"SettingsFileIsADirectory",
                   {"-o", "{work}/new.wav", "--settings", "{work}"},
                   "directory"},
        // Reading a process's memory from address 0 fails: a file that opens but cannot be read.
        RefusedRun{"UnreadableSettingsFile",
                   {"-o", "{work}/new.wav", "--settings", "/proc/self/mem"},
                   "cannot read '/proc/self/mem'"}),
    [](const testing::TestParamInfo<RefusedRun>& info) { return info.param.kind; });
