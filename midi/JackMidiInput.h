#pragma once

#include "jack/JackClient.h"
#include "midi/MidiByteParser.h"
#include "notes/NoteInbox.h"

#include <atomic>
#include <functional>
#include <string>

struct _jack_port;

// One JACK MIDI input port of our own, through libjack directly: every byte of every event goes
// to the byte parser, so that a system-exclusive message cut off before its end byte is passed
// over at the next status byte (RtMidi's JACK input gathered it until an end byte came, whatever
// came between, which silenced all control). Its client is a JackClient: never starts a server,
// and when the server goes away the port is dead and only closing is left.
class JackMidiInput {
  public:
    // Called on JACK's process thread for each channel message, with the server's frame time it
    // came at; must not block.
    using Deliver = std::function<void(const ChannelMessage&, std::uint32_t frame)>;
    // Called on a JACK thread when the server has gone; must not block.
    using Ended = std::function<void()>;

    // With `clock`, every cycle tells it when the cycle began, after the cycle's messages.
    JackMidiInput(Deliver deliver, Ended ended, NoteInbox* clock = nullptr);
    // Closes the client.
    ~JackMidiInput();
    JackMidiInput(const JackMidiInput&) = delete;
    JackMidiInput& operator=(const JackMidiInput&) = delete;

    // Opens client `clientName` with input port `portName` on the running server and starts it;
    // false when no server runs or it refuses.
    bool open(const char* clientName, const char* portName);
    // The port's full name once open, "Brenlow Synth:midi_in", or "Brenlow Synth-01:midi_in"
    // when JACK numbered the client because the name was taken; empty before.
    const std::string& fullPortName() const { return fullName; }
    // Whether the server this input was opened on has gone.
    bool ended() const { return client.ended(); }
    // The server was found gone without JACK saying so: from now on the port is dead, as after
    // the shutdown callback, and nothing more is delivered. The client stays open until the
    // input is destroyed.
    void markEnded();
    // How many process cycles have run since open(); any thread.
    std::uint32_t cycles() const { return cycleCount.load(std::memory_order_relaxed); }

  private:
    static int process(unsigned int frames, void* self);
    void close();

    Deliver deliver;
    NoteInbox* clock = nullptr;
    JackClient client;
    // Registered after the client is active, so that the port shows only once messages sent
    // to it are read; the process callback reads nothing before.
    std::atomic<_jack_port*> port{nullptr};
    MidiByteParser parser;
    std::atomic<std::uint32_t> cycleCount{0};
    std::string fullName;
};
