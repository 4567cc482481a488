// Where the machine offers no MIDI (no sequencer device, no JACK server, as on the test
// machines), opening the inputs opens nothing, starts no JACK server and writes nothing to the
// terminal: the synthesizer starts as it does without MIDI.
#include "MidiInput.h"
#include "AudioLibraryChatter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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

// A JACK server of the test's own (dummy driver, its own name), ended with SIGTERM.
class PrivateJackServer {
  public:
    PrivateJackServer() {
        const std::string name = "midi-port-test-" + std::to_string(getpid());
        setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
        setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"jackd", "--no-realtime", "-d",   "dummy", "-r", "44100",
                              "-p",    "256",           nullptr};
        if (posix_spawnp(&pid, "jackd", &actions, nullptr, const_cast<char* const*>(argv),
                         environ) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // A poll with a generous bound: a loaded machine starts a server slowly.
        for (int tries = 0; pid > 0 && tries < 400 && !jackServerRunning(); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~PrivateJackServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        unsetenv("JACK_DEFAULT_SERVER");
        unsetenv("JACK_NO_AUDIO_RESERVATION");
    }
    bool running() const { return pid > 0 && jackServerRunning(); }

  private:
    pid_t pid = -1;
};

} // namespace

// Two windows on one JACK server: the second's client is numbered, and each input knows its own
// port's name, which the window shows. Guards against two windows that cannot tell which
// "Brenlow Synth" port is theirs.
TEST(MidiInput, EachInputKnowsItsOwnJackPortBesideAnother) {
    AudioLibraryChatter::quietUnlessDebugging();
    const PrivateJackServer server;
    if (!server.running()) GTEST_SKIP() << "no jackd to start a server with";
    // The helper thread joins the server; each input is polled until it has, with a generous
    // bound, before the next one opens.
    const auto joined = [](const MidiInput& input) {
        for (int tries = 0; tries < 400 && input.jackPort().empty(); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return input.jackPort();
    };
    MidiInput first([](const ControlChange&) { return false; });
    first.open();
    EXPECT_EQ(joined(first), "Brenlow Synth:midi_in");
    MidiInput second([](const ControlChange&) { return false; });
    second.open();
    EXPECT_EQ(joined(second), "Brenlow Synth-01:midi_in");
    EXPECT_EQ(first.jackPort(), "Brenlow Synth:midi_in");
}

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
