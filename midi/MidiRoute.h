#pragma once

#include "ControlChange.h"
#include "MidiByteParser.h"
#include "Nonblocking.h"

// Where a channel message goes: to the sliders (a control change, looked up in the MIDI map on
// the GUI's side), to the notes (the audio thread's player), or nowhere.
enum class MidiRoute : unsigned char { sliders, notes, none };

// The controls the notes answer to: the sustain pedal and the channel-mode messages that silence
// or reset them.
inline bool isNoteControl(std::uint8_t controller) SYNTH_NONBLOCKING {
    return controller == 64 || controller == 120 || controller == 121 || controller == 123;
}

// Note on and off and pitch bend go to the notes. A control change goes to the sliders, except a
// control of the notes' (isNoteControl) that no slider claims: the user's own binding of such a
// control keeps moving its slider, and the notes then do not hear it. Everything else (program
// change, aftertouch) goes nowhere. `claimed` says whether a slider takes a control change.
template <typename Claimed>
MidiRoute routeOf(const ChannelMessage& message, const Claimed& claimed) SYNTH_NONBLOCKING {
    switch (message.kind()) {
    case 0x80:
    case 0x90:
    case 0xE0:
        return MidiRoute::notes;
    case 0xB0: {
        const ControlChange change{static_cast<std::uint8_t>(message.bytes[0] & 0x0F),
                                   message.bytes[1], message.bytes[2]};
        if (isNoteControl(change.controller) && !claimed(change)) return MidiRoute::notes;
        return MidiRoute::sliders;
    }
    default:
        return MidiRoute::none;
    }
}

// A note-on that starts a note (velocity above 0).
inline bool startsNote(const ChannelMessage& message) SYNTH_NONBLOCKING {
    return message.kind() == 0x90 && message.size == 3 && message.bytes[2] > 0;
}
