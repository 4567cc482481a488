#pragma once

#include "MidiByteParser.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class RtMidiIn;

// The synthesizer's MIDI inputs, opened through RtMidi with each back end named explicitly:
//  - an ALSA sequencer port "Brenlow Synth:MIDI in", which any client can be connected to
//    (aconnect, a patchbay), plus a connection from every controller present at start-up;
//  - a JACK MIDI port "Brenlow Synth:midi_in", only when a JACK server is already running:
//    none is ever started for it.
// Without a sequencer device and without a JACK server there is nothing to open, and nothing
// is printed or shown: every RtMidi failure is caught and its messages go to an error callback.
//
// Messages arrive on the back ends' own threads; each input parses its bytes and hands every
// control change to `deliver`, which must not block (see MidiControlHandoff).
class MidiInput {
  public:
    using Deliver = std::function<void(const ControlChange&)>;

    // The client name the ports appear under.
    static constexpr const char* clientName = "Brenlow Synth";

    explicit MidiInput(Deliver deliver);
    // Closes every port; after it returns, deliver is no longer called.
    ~MidiInput();
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    // The sequencer addresses ("client:port") of the controllers present: readable ports of
    // the kernel's MIDI drivers, without ALSA's loopback. Empty without a sequencer.
    static std::vector<std::string> controllerAddresses();
    // Whether a port as RtMidi names it ("Client:Port 20:0") has one of these addresses.
    static bool isAmong(std::string_view rtMidiName, const std::vector<std::string>& addresses);

    // Opens what the machine offers; safe to call once.
    void open();

    // True when at least one port is open.
    bool isOpen() const { return !openBackEnds.empty(); }
    // The JACK MIDI port's full name, "Brenlow Synth:midi_in" or, beside another window's,
    // "Brenlow Synth-01:midi_in"; empty without one.
    const std::string& jackPort() const { return ownJackPort; }
    // "ALSA sequencer" and or "JACK", for the user.
    const std::vector<std::string>& backEnds() const { return openBackEnds; }
    // What RtMidi reported while opening, for diagnosis; never shown unasked.
    const std::vector<std::string>& diagnostics() const { return messages; }

  private:
    struct Port;
    void openAlsa();
    void openJack();
    // Makes an RtMidiIn for one port with its own parser; null when RtMidi refuses.
    Port* addPort(int api);

    Deliver deliver;
    std::vector<std::unique_ptr<Port>> ports;
    std::vector<std::string> openBackEnds;
    std::string ownJackPort;
    std::vector<std::string> messages;
    // The thread in open(), whose RtMidi messages are kept; none outside open(). Messages from
    // RtMidi's own threads are dropped, so that only one thread touches `messages`.
    std::atomic<std::thread::id> openingThread{};
};

// True when a JACK server answers, asked without starting one and without a word on stderr.
bool jackServerRunning();
