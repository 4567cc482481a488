#pragma once

#include "dsp/Nonblocking.h"
#include "midi/ControlChange.h"
#include "notes/MidiMessages.h"

#include <cstdint>
#include <optional>

// A complete MIDI channel message: its status byte, then one or two data bytes.
struct ChannelMessage {
    std::uint8_t bytes[3] = {};
    std::uint8_t size = 0;

    std::uint8_t kind() const SYNTH_NONBLOCKING { return midiStatus::kindOf(bytes[0]); }
};

// Turns a stream of MIDI bytes into the channel messages it carries (control changes for the
// sliders, notes for the player) and passes over everything else. A controller, a cable or a driver may hand over running status (data bytes
// that reuse the last status), real-time bytes (clock, start, stop, sensing) in the middle of a
// message, system-exclusive dumps of any length, messages cut short by the next status byte,
// notes, pitch bends and status bytes no message uses: none of them may be taken for a control
// change or stop the ones that follow from being read.
class MidiByteParser {
  public:
    // Takes the next byte; returns the channel message that this byte completes, if any.
    std::optional<ChannelMessage> next(std::uint8_t byte) SYNTH_NONBLOCKING;
    // Takes the next byte; returns the control change that this byte completes, if any.
    std::optional<ControlChange> feed(std::uint8_t byte) SYNTH_NONBLOCKING;

  private:
    // The status that data bytes continue (a channel message's), or 0 when none does.
    std::uint8_t runningStatus = 0;
    // Data bytes collected for the current message, and how many it needs.
    std::uint8_t data[2] = {};
    int collected = 0;
    int needed = 0;
    // Inside a system-exclusive dump, or after a system-common status whose data are skipped.
    bool ignoringData = false;
};
