#pragma once

#include "midi/ControlChange.h"

#include <cstdint>
#include <optional>
#include <string>

// The MIDI control that moves one slider: a controller number on one channel or on every
// channel.
struct MidiBinding {
    std::uint8_t controller = 0;
    // 0 .. 15; none for every channel.
    std::optional<std::uint8_t> channel;

    // True when message `change` comes from this control.
    bool matches(const ControlChange& change) const {
        return change.controller == controller && (!channel || *channel == change.channel);
    }
    // True when some message would come from both controls.
    bool overlaps(const MidiBinding& other) const {
        return controller == other.controller &&
               (!channel || !other.channel || *channel == *other.channel);
    }
    // "CC 14, every channel" or "CC 20, channel 3" (channels from 1).
    std::string describe() const;

    friend bool operator==(const MidiBinding&, const MidiBinding&) = default;
};
