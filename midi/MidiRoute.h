#pragma once

#include "dsp/Nonblocking.h"
#include "midi/ControlChange.h"
#include "midi/MidiByteParser.h"
#include "notes/MidiMessages.h"

// Where a channel message goes: to the sliders (a control change, looked up in the MIDI map on
// the GUI's side), to the notes (the audio thread's player), or nowhere.
enum class MidiRoute : unsigned char { sliders, notes, none };

// Note on and off and pitch bend go to the notes. A control change goes to the sliders, except a
// control of the notes' (isNoteControl) that no slider claims: the user's own binding of such a
// control keeps moving its slider, and the notes then do not hear it. Everything else (program
// change, aftertouch) goes nowhere. `claimed` says whether a slider takes a control change.
template <typename Claimed>
MidiRoute routeOf(const ChannelMessage& message, const Claimed& claimed) SYNTH_NONBLOCKING {
    switch (message.kind()) {
    case midiStatus::noteOff:
    case midiStatus::noteOn:
    case midiStatus::bend:
        return MidiRoute::notes;
    case midiStatus::control: {
        const ControlChange change{static_cast<std::uint8_t>(message.bytes[0] & 0x0F),
                                   message.bytes[1], message.bytes[2]};
        if (noteControl::isNoteControl(change.controller) && !claimed(change)) return MidiRoute::notes;
        return MidiRoute::sliders;
    }
    default:
        return MidiRoute::none;
    }
}

// A note-on that starts a note (velocity above 0).
inline bool startsNote(const ChannelMessage& message) SYNTH_NONBLOCKING {
    return message.kind() == midiStatus::noteOn && message.size == 3 && message.bytes[2] > 0;
}
