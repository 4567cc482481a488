// Where the machine offers no MIDI (no sequencer device, no JACK server, as on the test
// machines), opening the inputs opens nothing, starts no JACK server and writes nothing to the
// terminal: the synthesizer starts as it does without MIDI.
#include "jack/JackServer.h"
#include "midi/MidiInput.h"
#include "process/AudioLibraryChatter.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// A JACK server of the test's own (dummy driver), ended with SIGTERM. Its name comes from a
// small pool, the same on every run: a server whose registry slot in /dev/shm was never given
// back (after eight such slots no server starts on the machine) then costs nothing once its
// name comes round again, since jackd takes back the slot of a dead server of its own name. A
// name whose server runs belongs to a test beside this one: then the next is tried, and while
// every name is taken, again a moment later. A run that names its own server
// (JACK_DEFAULT_SERVER) gets a pool under that name, apart from other runs on the machine.
// jackd is waited for until it takes clients or ends, however slowly a loaded machine starts
// it; what kept it from starting is in failure().
class PrivateJackServer {
  public:
    PrivateJackServer() {
        setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (true) {
            for (int slot = 0; slot < 4 && pid <= 0 && !hopeless; ++slot) {
                const std::string name = poolPrefix() + std::to_string(slot);
                setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
                if (!JackServer::running()) start(name, deadline);
            }
            if (pid > 0 || hopeless || std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        if (pid <= 0 && why.empty())
            why = "every server name from " + poolPrefix() + "0 to 3 stayed taken for " +
                  std::to_string(patience.count()) + " s";
    }
    ~PrivateJackServer() {
        stop();
        unsetenv("JACK_DEFAULT_SERVER");
        unsetenv("JACK_NO_AUDIO_RESERVATION");
    }
    // Empty once the server takes clients; else why it does not.
    std::string failure() const { return pid > 0 ? "" : why; }
    // Ends the server and waits until its process has gone.
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

  private:
    // A bound only against a jackd that hangs: a loaded machine may take many seconds.
    static constexpr std::chrono::seconds patience{120};

    // The pool's names, before the slot's number, from the variable as the run set it: the
    // tests set it themselves.
    static const std::string& poolPrefix() { return prefixAtStart; }
    static inline const std::string prefixAtStart = [] {
        const char* own = std::getenv("JACK_DEFAULT_SERVER");
        return std::string(own != nullptr && *own != '\0' ? own : "synth") + "-midi-test-";
    }();

    // Starts jackd under the current name and waits until it takes clients or ends; on failure
    // leaves nothing running and says why, unless another run took the name meanwhile.
    void start(const std::string& name, std::chrono::steady_clock::time_point deadline) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // jackd's own log (xruns, clients it gave up on) tells a loaded machine from a fault.
        if (!AudioLibraryChatter::debugging()) {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        }
        const char* argv[] = {"jackd", "--no-realtime", "-d",   "dummy", "-r", "44100",
                              "-p",    "256",           nullptr};
        const int spawned = posix_spawnp(&pid, "jackd", &actions, nullptr,
                                         const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid = -1;
            hopeless = true;
            why = std::string("jackd cannot be started: ") + std::strerror(spawned);
            return;
        }
        int status = 0;
        while (!JackServer::running()) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                // A server of the same name from a run beside this one makes jackd exit.
                if (!JackServer::running())
                    why = "jackd for " + name + " exited with status " +
                          std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                          " before it took clients";
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                stop();
                hopeless = true;
                why = "jackd for " + name + " took no client within " +
                      std::to_string(patience.count()) + " s";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The server that answered must be this one: a run beside this one may have started
        // one of the same name a moment ago, and then this jackd ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (waitpid(pid, &status, WNOHANG) == pid) pid = -1;
    }

    pid_t pid = -1;
    std::string why;
    // No other name or later try can help.
    bool hopeless = false;
};

// Polls condition every 10 ms until it holds, for at most ten seconds; whether it held.
template <typename Condition> bool eventually(Condition condition) {
    for (int tries = 0; tries < 1000; ++tries) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

} // namespace

// A server that ends is heard of by every other JACK client of the process, PortAudio's among
// them, before the input looks for a new server: libjack's first client open after its server
// has ended closes and frees every client of the process, without calling the shutdown
// callbacks that have not run yet. Guards against an input that searched at once and now and
// then left PortAudio's stream active for ever after its server went. The race is short, so
// several servers come and go.
TEST(MidiInput, EveryOtherClientHearsOfTheServersEndBeforeTheInputLooksForAnother) {
    AudioLibraryChatter::quietUnlessDebugging();
    constexpr int rounds = 8;
    // A callback that never ran must find its flag still there if it runs late.
    static std::atomic<bool> told[rounds];
    for (int round = 0; round < rounds; ++round) {
        PrivateJackServer server;
        ASSERT_EQ(server.failure(), "") << "round " << round;
        {
            MidiInput input([](const ControlChange&) { return false; });
            input.open();
            ASSERT_TRUE(eventually([&] { return !input.jackPort().empty(); })) << "round " << round;
            // Stands for PortAudio's client. Joined after the input's, it hears of the end after
            // it too, mostly, which widens the race.
            // A failed open here has come with jackd unable to write to the input's client
            // (broken pipe) just after it joined: not a slow server, so not tried again.
            jack_status_t status{};
            jack_client_t* other = jack_client_open("other client", JackNoStartServer, &status);
            ASSERT_NE(other, nullptr) << "round " << round << ", status 0x" << std::hex << status;
            jack_on_shutdown(
                other, [](void* flag) { static_cast<std::atomic<bool>*>(flag)->store(true); },
                &told[round]);
            ASSERT_EQ(jack_activate(other), 0) << "round " << round;
            server.stop();
            EXPECT_TRUE(eventually([&] {
                return input.jackState() == MidiInput::JackState::ServerStopped;
            })) << "round " << round;
            ASSERT_TRUE(eventually([&] { return told[round].load(); }))
                << "round " << round << ": the other client never heard that its server ended";
        }
        // The other client is libjack's to free now (closing it could free it twice): its next
        // client open after a server's end does so, if the input's search has not.
        EXPECT_FALSE(JackServer::running());
    }
}

// Two windows on one JACK server: the second's client is numbered, and each input knows its own
// port's name, which the window shows. Guards against two windows that cannot tell which
// "Brenlow Synth" port is theirs.
TEST(MidiInput, EachInputKnowsItsOwnJackPortBesideAnother) {
    AudioLibraryChatter::quietUnlessDebugging();
    const PrivateJackServer server;
    ASSERT_EQ(server.failure(), "");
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
        EXPECT_FALSE(JackServer::running()) << "asking must not have started a server";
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

namespace {

// A JACK client that sends a few events in one cycle, each at its frame in the cycle, and
// keeps the frame time that cycle began at.
class OneCycleSender {
  public:
    struct Event {
        std::uint32_t offset;
        std::vector<unsigned char> bytes;
    };
    explicit OneCycleSender(std::vector<Event> events) : events(std::move(events)) {
        jack_status_t status{};
        client = jack_client_open("note-test-sender", JackNoStartServer, &status);
        if (client == nullptr) return;
        out = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(client, &OneCycleSender::process, this);
        jack_set_xrun_callback(client, &OneCycleSender::xrun, this);
        jack_activate(client);
    }
    ~OneCycleSender() {
        if (client != nullptr) jack_client_close(client);
    }
    bool connect(const std::string& port) {
        return client != nullptr && jack_connect(client, jack_port_name(out), port.c_str()) == 0;
    }
    void send() { wanted.store(true); }
    // Cycles of the server that missed their deadline since the cycle that carried the events
    // (the server tells of one a cycle later): one may have run the input after the next cycle
    // began, or left the events behind. Joining and connecting cause some of their own before.
    int xrunsSinceSent() const { return sent.load() ? xrunCount.load() - xrunsBefore : 0; }
    // The frame time of the cycle that carried the events, once it has run.
    std::optional<std::uint32_t> sentAt() const {
        if (!sent.load()) return std::nullopt;
        return cycleStart;
    }

  private:
    static int process(jack_nframes_t frames, void* self) {
        auto* sender = static_cast<OneCycleSender*>(self);
        void* buffer = jack_port_get_buffer(sender->out, frames);
        jack_midi_clear_buffer(buffer);
        // A connection is in the graph only from the cycle after the server switched to it,
        // which a loaded server may put off for a while: events sent before go nowhere.
        if (jack_port_connected(sender->out) == 0 || !sender->wanted.exchange(false)) return 0;
        for (const Event& event : sender->events)
            jack_midi_event_write(buffer, event.offset, event.bytes.data(), event.bytes.size());
        sender->cycleStart = jack_last_frame_time(sender->client);
        sender->xrunsBefore = sender->xrunCount.load();
        sender->sent.store(true);
        return 0;
    }
    static int xrun(void* self) {
        static_cast<OneCycleSender*>(self)->xrunCount.fetch_add(1);
        return 0;
    }

    std::vector<Event> events;
    jack_client_t* client = nullptr;
    jack_port_t* out = nullptr;
    std::atomic<bool> wanted{false};
    std::atomic<bool> sent{false};
    std::atomic<int> xrunCount{0};
    std::uint32_t cycleStart = 0;
    int xrunsBefore = 0;
};

struct Routed {
    std::vector<QueuedMidiMessage> notes;
    std::vector<ControlChange> controls;
};

// Sends `events` in one cycle to a fresh input whose sliders claim `claimed`, and collects what
// reached the notes' inbox and the sliders, and how many of the server's cycles missed their
// deadline meanwhile.
Routed routeThroughJack(const std::vector<OneCycleSender::Event>& events,
                        std::optional<ControlChange> claimed, int& began,
                        std::uint32_t& cycleStart, int& xruns) {
    Routed routed;
    NoteInbox inbox;
    std::mutex lock;
    std::atomic<int> beganCount{0};
    {
        MidiInput input([&](const ControlChange& change) {
            const std::lock_guard<std::mutex> hold(lock);
            routed.controls.push_back(change);
            return false;
        });
        input.playNotes(
            inbox, [&](const ControlChange& change) { return claimed && change == *claimed; },
            [&] { ++beganCount; });
        input.open();
        EXPECT_TRUE(eventually([&] { return !input.jackPort().empty(); }));
        OneCycleSender sender(events);
        EXPECT_TRUE(sender.connect(input.jackPort()));
        sender.send();
        EXPECT_TRUE(eventually([&] { return sender.sentAt().has_value(); }));
        cycleStart = sender.sentAt().value_or(0);
        // The input's cycle after it is surely done.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        eventually([&] { return beganCount.load() > 0 || events.empty(); });
        xruns = sender.xrunsSinceSent();
    }
    for (const QueuedMidiMessage* m = inbox.timed().front(); m != nullptr; m = inbox.timed().front()) {
        routed.notes.push_back(*m);
        inbox.timed().pop();
    }
    EXPECT_EQ(inbox.untimed().front(), nullptr);
    began = beganCount.load();
    return routed;
}

} // namespace

// Through JACK: notes, pitch bend and the pedal go to the notes' inbox, each with the server's
// frame time it came at (its cycle's start plus its frame in the cycle); control changes go to
// the sliders; the first note-on switches the play mode, once. A user's binding of CC 64 keeps
// it a slider's. Guards against notes that reach the sliders' side or lose their frame, and
// control changes that reach the player.
TEST(MidiInput, RoutesNotesToTheAudioSideWithTheirFramesAndControlsToTheSliders) {
    AudioLibraryChatter::quietUnlessDebugging();
    const PrivateJackServer server;
    ASSERT_EQ(server.failure(), "");
    const std::vector<OneCycleSender::Event> events = {
        {0, {0xB0, 14, 99}},  {3, {0x91, 60, 100}}, {40, {0xE1, 0, 80}},
        {41, {0xB2, 64, 127}}, {90, {0x81, 60, 0}}, {200, {0xC0, 5}},
        {255, {0x9F, 72, 1}}};
    const struct {
        const char* what;
        std::optional<ControlChange> claimed;
        std::vector<std::pair<std::uint32_t, std::vector<unsigned char>>> notes;
        std::vector<ControlChange> controls;
    } table[] = {
        {"CC 64 free",
         std::nullopt,
         {{3, {0x91, 60, 100}},
          {40, {0xE1, 0, 80}},
          {41, {0xB2, 64, 127}},
          {90, {0x81, 60, 0}},
          {255, {0x9F, 72, 1}}},
         {{0, 14, 99}}},
        {"CC 64 bound to a slider",
         ControlChange{2, 64, 127},
         {{3, {0x91, 60, 100}}, {40, {0xE1, 0, 80}}, {90, {0x81, 60, 0}}, {255, {0x9F, 72, 1}}},
         {{0, 14, 99}, {2, 64, 127}}},
    };
    for (const auto& row : table) {
        int began = 0;
        std::uint32_t cycleStart = 0;
        Routed routed;
        // A server cycle that missed its deadline (an xrun, from a loaded machine) may run the
        // input after the next cycle began, so that it reads the next cycle's frame time, or
        // drop the events: only such an exchange is tried again, at most twice, and said so. A
        // note late or lost without an xrun is the input's fault and fails.
        for (int attempt = 0; attempt < 3; ++attempt) {
            int xruns = 0;
            routed = routeThroughJack(events, row.claimed, began, cycleStart, xruns);
            bool asSent = routed.notes.size() == row.notes.size();
            for (std::size_t i = 0; asSent && i < row.notes.size(); ++i)
                asSent = routed.notes[i].frame == cycleStart + row.notes[i].first;
            if (asSent || xruns == 0) break;
            std::printf("%s: the server missed %d cycle deadlines while the notes went through; "
                        "tried again\n",
                        row.what, xruns);
        }
        ASSERT_EQ(routed.notes.size(), row.notes.size()) << row.what;
        for (std::size_t i = 0; i < row.notes.size(); ++i) {
            const QueuedMidiMessage& note = routed.notes[i];
            EXPECT_TRUE(note.timed) << row.what << ", note " << i;
            EXPECT_EQ(note.frame, cycleStart + row.notes[i].first) << row.what << ", note " << i;
            EXPECT_EQ(std::vector<unsigned char>(note.bytes, note.bytes + note.size),
                      row.notes[i].second)
                << row.what << ", note " << i;
        }
        EXPECT_EQ(routed.controls, row.controls) << row.what;
        EXPECT_EQ(began, 1) << row.what;
    }
}
