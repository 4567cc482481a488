/*
 * Reads one JACK MIDI input on the server's process thread, feeding each event's bytes to the
 * parser and delivering the messages they complete. The atomic port pointer links the threads:
 * open() sets it last, and while it is null a cycle is counted but reads nothing. Both close() and
 * markEnded() null it again.
 */
#include "midi/JackMidiInput.h"

#include <jack/jack.h>
#include <jack/midiport.h>

JackMidiInput::JackMidiInput(Deliver deliver, Ended ended, NoteInbox* clock)
    : deliver(std::move(deliver)), clock(clock), client(std::move(ended)) {}

JackMidiInput::~JackMidiInput() {
    close();
}

bool JackMidiInput::open(const char* clientName, const char* portName) {
    if (!client.open(clientName, &JackMidiInput::process, this)) return false;
    if (!client.activate()) {
        close();
        return false;
    }
    jack_port_t* registered =
        jack_port_register(client.handle(), portName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (registered == nullptr) {
        close();
        return false;
    }
    fullName = jack_port_name(registered);
    // Release pairs with the acquire in process(): a cycle that sees the port also sees what was
    // written before it.
    port.store(registered, std::memory_order_release);
    return true;
}

void JackMidiInput::close() {
    client.close();
    port.store(nullptr, std::memory_order_relaxed);
}

int JackMidiInput::process(unsigned int frames, void* self) {
    auto* input = static_cast<JackMidiInput*>(self);
    input->cycleCount.fetch_add(1, std::memory_order_relaxed);
    jack_port_t* port = input->port.load(std::memory_order_acquire);
    if (port == nullptr) return 0;
    // The frame time this cycle began at, the same for every client of the server: the audio
    // thread places each message as far into its own cycle as it came into this one.
    const jack_nframes_t cycleStart = jack_last_frame_time(input->client.handle());
    void* buffer = jack_port_get_buffer(port, frames);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event{};
        if (jack_midi_event_get(&event, buffer, i) != 0) continue;
        for (std::size_t b = 0; b < event.size; ++b) {
            // The parser keeps its state between events and cycles, so a message split over two
            // events still completes, with the frame of the event that brought its last byte:
            // cycle start 48000 and offset 100 give 48100.
            if (const std::optional<ChannelMessage> message = input->parser.next(event.buffer[b])) {
                input->deliver(*message, cycleStart + event.time);
            }
        }
    }
    if (input->clock != nullptr) input->clock->publishCycle({cycleStart, frames});
    return 0;
}

void JackMidiInput::markEnded() {
    port.store(nullptr, std::memory_order_release);
    client.markEnded();
}
