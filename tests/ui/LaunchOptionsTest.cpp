// The options synth answers before it opens its window, without a display.

#include "ui/startup/LaunchOptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Launch {
    std::optional<int> status;
    std::string out;
    std::string err;
    LaunchRequest request;
};

Launch launch(std::vector<std::string> args) {
    args.insert(args.begin(), "synth");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out;
    std::ostringstream err;
    LaunchRequest request;
    const std::optional<int> status =
        answerLaunchOptions(static_cast<int>(argv.size()), argv.data(), out, err, request);
    return {status, out.str(), err.str(), request};
}

} // namespace

// An option that is neither ours nor the toolkit's ends the program with status 2, the option
// named and a usage line, before any window. Guards against synth --bogus opening the window
// silently.
TEST(LaunchOptions, AnUnknownOptionExitsWithStatus2AndAUsageLine) {
    for (const char* option : {"--bogus", "-x", "--verbose", "--help-me", "--displayed"}) {
        const Launch result = launch({option});
        EXPECT_EQ(result.status, 2) << option;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "synth: unknown option '" + std::string(option) +
                                  "'\nUsage: synth [--help] [--version] [--device NAME] [FILE]\n");
    }
}

// Nothing, or the toolkit's own options in either form, open the window; --help and --version
// answer with status 0.
TEST(LaunchOptions, TheToolkitsOptionsGoOnAndHelpAndVersionAnswer) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"--display=:1"},
                                                 {"--display", ":1"},
                                                 {"--name", "synth", "--class=Synth"},
                                                 {"--g-fatal-warnings"}}) {
        const Launch result = launch(args);
        EXPECT_EQ(result.status, std::nullopt) << (args.empty() ? "" : args[0]) << result.err;
        EXPECT_EQ(result.err, "");
    }
    const Launch help = launch({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage:"), std::string::npos) << help.out;
    // The argument is named as the usage line names it, not "FILE TEXT".
    EXPECT_NE(help.out.find("\n  FILE "), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("FILE TEXT"), std::string::npos) << help.out;
    const Launch version = launch({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("synth ", 0), 0u) << version.out;
}

// --help says at which rate a device plays and where the window says it, so that a user of a
// JACK server at 48000 Hz knows the window plays there too and where to look.
TEST(LaunchOptions, HelpSaysTheRateADevicePlaysAt) {
    const Launch help = launch({"--help"});
    ASSERT_EQ(help.status, 0);
    for (const char* part : {"a device plays at 44100 Hz", "a rate of its own when it refuses",
                             "its row in the\nlist says the rate", "--rate N"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part << " in\n" << help.out;
    }
}

// --help, and the manual page help2man makes of it, tells a newcomer of MIDI (the ports, the
// map file, Learn and Forget), the keys and the right-click menus; not of the logo, which is the
// program's own business. Guards against a help that says nothing of MIDI or Ctrl+O.
TEST(LaunchOptions, HelpTellsOfMidiTheKeysAndTheMenus) {
    const Launch help = launch({"--help"});
    ASSERT_EQ(help.status, 0);
    for (const char* part :
         {"Ctrl+O", "Ctrl+S ", "Ctrl+Shift+S", "right-click on the window's background",
          "\"Learn MIDI control\"", "\"Forget MIDI control\"", "'Brenlow Synth:MIDI in'",
          "jack_connect 'SENDER:port' 'Brenlow Synth:midi_in'", "'Brenlow Synth-01:midi_in'",
          "$XDG_CONFIG_HOME/brenlow-synth/midi-map", "~/.config/brenlow-synth/midi-map",
          "--device"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part << " in\n" << help.out;
    }
    EXPECT_EQ(help.out.find("Logo"), std::string::npos) << help.out;
}

// A sound file opens with the window, also after the toolkit's options and their values: the
// value of --display is never taken for the file.
TEST(LaunchOptions, ASoundFileOpensWithTheWindowWhateverTheToolkitOptionsAround) {
    struct Case {
        std::vector<std::string> args;
        std::string file;
    };
    for (const Case& c : {Case{{"bell.synth"}, "bell.synth"},
                          Case{{"--display", ":1", "sounds/bell.synth"}, "sounds/bell.synth"},
                          Case{{"--display=:1", "bell.synth", "--sync"}, "bell.synth"},
                          Case{{"--display", ":1"}, ""}}) {
        const Launch result = launch(c.args);
        EXPECT_EQ(result.status, std::nullopt) << c.args[0] << result.err;
        EXPECT_EQ(result.request.soundFile, c.file) << c.args[0];
    }
}

// --restore was accepted but not listed, and without its FILE said "synth: : 1 required TEXT
// missing", naming no option. It is listed, and each option without its value is named.
TEST(LaunchOptions, EveryOptionIsListedAndOneWithoutItsValueIsNamed) {
    const Launch help = launch({"--help"});
    for (const char* listed : {"--device NAME", "--restore FILE"}) {
        const std::string option(listed, std::string_view(listed).find(' '));
        EXPECT_NE(help.out.find("\n  " + option + " "), std::string::npos) << help.out;
    }
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    for (const Case& c : {Case{{"--restore"}, "synth: --restore: 1 required FILE missing\n"},
                          Case{{"--restore="}, "synth: --restore: 1 required FILE missing\n"},
                          Case{{"--device"}, "synth: --device: 1 required NAME missing\n"}}) {
        const Launch result = launch(c.args);
        EXPECT_EQ(result.status, 2) << c.args[0];
        EXPECT_EQ(result.err, c.err);
    }
    const Launch restored = launch({"--restore", "/run/user/1000/synth-restart-x.synth"});
    EXPECT_EQ(restored.status, std::nullopt) << restored.err;
    EXPECT_EQ(restored.request.restoredSound, "/run/user/1000/synth-restart-x.synth");
}
