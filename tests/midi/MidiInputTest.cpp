// Where the machine offers no MIDI (no sequencer device, no JACK server, as on the test
// machines), opening the inputs opens nothing, starts no JACK server and writes nothing to the
// terminal: the synthesizer starts as it does without MIDI.
#include "MidiInput.h"
#include "AudioLibraryChatter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Everything written to standard error (fd 2, where RtMidi, ALSA and libjack write) while
// `body` runs.
template <typename Body> std::string stderrOf(Body body) {
    char path[] = "/tmp/midi-stderr.XXXXXX";
    const int file = mkstemp(path);
    EXPECT_GE(file, 0);
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(file, 2);
    body();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    std::ifstream in(path);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    return text;
}

} // namespace

TEST(MidiInput, NoSequencerAndNoJackServerOpensNothingAndSaysNothing) {
    if (access("/dev/snd/seq", F_OK) == 0) GTEST_SKIP() << "this machine has a sequencer";
    // A server name nobody uses: a server started for it would show as a port count.
    const std::string server = "midi-input-test-" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    AudioLibraryChatter::quietUnlessDebugging();
    int delivered = 0;
    {
        MidiInput input([&](const ControlChange&) {
            ++delivered;
            return false;
        });
        const std::string written = stderrOf([&] { input.open(); });
        EXPECT_EQ(written, "");
        EXPECT_FALSE(input.isOpen());
        EXPECT_TRUE(input.backEnds().empty());
        EXPECT_EQ(input.jackState(), MidiInput::JackState::NoServer);
        EXPECT_FALSE(jackServerRunning()) << "asking must not have started a server";
    }
    EXPECT_EQ(delivered, 0);
    unsetenv("JACK_DEFAULT_SERVER");
}

// RtMidi opens ALSA ports by its own index; a controller's port is found by its address at
// the end of RtMidi's name, never by a part of a name.
TEST(MidiInput, FindsControllersAmongRtMidisPortsByAddress) {
    const std::vector<std::string> controllers = {"20:0", "24:1"};
    const std::pair<const char*, bool> table[] = {
        {"nanoKONTROL2:nanoKONTROL2 MIDI 1 20:0", true},
        {"Launch Control XL:Launch Control XL MIDI 2 24:1", true},
        {"Launch Control XL:Launch Control XL MIDI 1 24:0", false},
        {"Midi Through:Midi Through Port-0 14:0", false},
        {"VMPK Output:out 120:0", false},
        {"Odd:name ending 120:0 20:01", false},
        {"20:0", false},
    };
    for (const auto& [name, found] : table) {
        EXPECT_EQ(MidiInput::isAmong(name, controllers), found) << name;
    }
    EXPECT_FALSE(MidiInput::isAmong("nanoKONTROL2:nanoKONTROL2 MIDI 1 20:0", {}));
}
