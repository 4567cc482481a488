#pragma once

#include "jack/JackClientCloser.h"
#include "midi/MidiByteParser.h"
#include "notes/NoteInbox.h"

#include <semaphore.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class JackMidiInput;
class RtMidiIn;

// The synthesizer's MIDI inputs, opened through RtMidi with each back end named explicitly:
//  - an ALSA sequencer port "Brenlow Synth:MIDI in", which any client can be connected to
//    (aconnect, a patchbay), plus a connection from every controller present at start-up;
//  - a JACK MIDI port "Brenlow Synth:midi_in" (see JackMidiInput) whenever a JACK server runs:
//    none is ever started for it. A helper thread notices a server that stops (JACK's shutdown
//    callback wakes it; should a library never call it, the thread also looks twice a second
//    whether the port's cycles still run, and when they have stood still for two seconds asks
//    the server whether it still has the port) and looks for one about once a second while none
//    is connected, so that a server started later or started again is joined; after a stop the
//    old client is closed, on a thread of its own that nobody waits for, and the first look
//    made, only that second later (JackServer::settleAfterEnd) and once the close has returned.
// Without a sequencer device and without a JACK server there is nothing to open, and nothing
// is printed or shown: every RtMidi failure is caught and its messages go to an error callback.
//
// Messages arrive on the back ends' own threads; each input parses its bytes. Notes, the pedal
// and pitch bend go, once playNotes() named an inbox, to the audio thread's inbox (routeOf):
// from JACK with the frame they came at, from the sequencer untimed. Every other control change
// goes to `deliver`, which must not block (see MidiControlHandoff) and says whether a
// burst begins. Only then is the helper thread woken (a semaphore post, which neither blocks,
// locks nor allocates), which calls `wake` for the GUI: at most once per
// shortestWakeMilliseconds, and never while nothing arrives.
class MidiInput {
  public:
    // Returns true when the GUI must be woken to take what waits.
    using Deliver = std::function<bool(const ControlChange&)>;
    // Whether a slider takes a control change (its binding, or a learn waiting); must not block.
    using Claims = std::function<bool(const ControlChange&)>;
    // Called on the helper thread; must not touch a window (queue an event instead).
    using Notify = std::function<void()>;

    // What the JACK port is doing, for the user: no server yet; joined the server running at
    // start-up; joined a server found later or started again; the server stopped.
    enum class JackState { NoServer, Connected, Joined, ServerStopped };

    // The client name the ports appear under.
    static constexpr const char* clientName = "Brenlow Synth";
    // Under a flood the GUI is woken no more often than this: a hundred slider moves a second
    // are more than a screen shows.
    static constexpr int shortestWakeMilliseconds = 10;
    // How often a missing JACK server is looked for.
    static constexpr int serverSearchMilliseconds = 1000;
    // How often a connected port's cycles are looked at, and how long they may stand still
    // before the server is asked whether it still has the port: PipeWire's cycles run every
    // few to a few tens of milliseconds while the server lives.
    static constexpr int cycleLookMilliseconds = 500;
    static constexpr int cycleStallMilliseconds = 2000;
    // How long going waits for the close of a client whose server has gone.
    static constexpr int closePatienceMilliseconds = 2000;

    // `wake`: the GUI should take what waits; `jackChanged`: jackState() changed.
    MidiInput(Deliver deliver, Notify wake = {}, Notify jackChanged = {});
    // Closes every port and ends the helper thread; after it returns, no callback is called.
    ~MidiInput();
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    // The sequencer addresses ("client:port") of the controllers present: readable ports of
    // the kernel's MIDI drivers, without ALSA's loopback. Empty without a sequencer.
    static std::vector<std::string> controllerAddresses();
    // Whether a port as RtMidi names it ("Client:Port 20:0") has one of these addresses.
    static bool isAmong(std::string_view rtMidiName, const std::vector<std::string>& addresses);

    // Before open(): notes go to `inbox` (which must outlive this), except the note controls
    // that `claims` gives a slider; `notesBegan` is called on the helper thread when a note-on
    // switched the inbox's play mode to notes.
    void playNotes(NoteInbox& inbox, Claims claims, Notify notesBegan);
    // Opens what the machine offers (the JACK port on the helper thread, which it starts);
    // safe to call once.
    void open();

    // True when at least one port is open.
    bool isOpen() const;
    // The JACK MIDI port's full name, "Brenlow Synth:midi_in" or, beside another window's,
    // "Brenlow Synth-01:midi_in"; empty while no server is joined. Any thread.
    std::string jackPort() const;
    // "ALSA sequencer" and or "JACK", for the user.
    std::vector<std::string> backEnds() const;
    JackState jackState() const { return jack.load(std::memory_order_acquire); }
    // What RtMidi reported while opening, for diagnosis; never shown unasked.
    const std::vector<std::string>& diagnostics() const { return messages; }

  private:
    struct Port;
    void openAlsa();
    // Makes an RtMidiIn for one port with its own parser; null when RtMidi refuses.
    Port* addPort(int api);
    // Any input thread: a channel message has arrived, at `frame` of the JACK server's time when
    // it came through JACK.
    void received(const ChannelMessage& message, std::optional<std::uint32_t> frame);
    // Any input thread: a control change for the sliders has arrived.
    void receivedControl(const ControlChange& change);
    // The helper thread's loop.
    void watch();
    // Helper thread: joins a running JACK server; true when connected.
    bool connectJack();
    // Helper thread: hands the JACK input to the closer.
    void closeJack();

    Deliver deliver;
    Notify wake;
    Notify jackChanged;
    NoteInbox* notes = nullptr;
    Claims claims;
    Notify notesBegan;
    std::vector<std::unique_ptr<Port>> ports;
    bool alsaOpen = false;
    std::atomic<JackState> jack{JackState::NoServer};
    // Only the helper thread makes and drops it.
    std::unique_ptr<JackMidiInput> jackInput;
    // Closes the inputs whose server has gone.
    JackClientCloser closer;
    // Its port's name, for other threads than the helper.
    mutable std::mutex jackPortLock;
    std::string ownJackPort;
    // Posted by the input threads (wakeWanted), JACK's shutdown callback and the destructor
    // (stopping).
    sem_t signal{};
    std::atomic<bool> wakeWanted{false};
    std::atomic<bool> notesBeganWanted{false};
    std::atomic<bool> stopping{false};
    std::thread helper;
    std::vector<std::string> messages;
    // The thread in open(), whose RtMidi messages are kept; none outside open(). Messages from
    // RtMidi's own threads are dropped, so that only one thread touches `messages`.
    std::atomic<std::thread::id> openingThread{};
};
