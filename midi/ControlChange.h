#pragma once

#include <cstdint>

// A control-change message: controller `controller` of MIDI channel `channel` set to `value`.
// Channels are counted from 0 here (the wire's numbering); people read them from 1.
struct ControlChange {
    std::uint8_t channel = 0;
    std::uint8_t controller = 0;
    std::uint8_t value = 0;

    friend bool operator==(const ControlChange&, const ControlChange&) = default;
};

inline constexpr int midiChannelCount = 16;
inline constexpr int midiControllerCount = 128;
inline constexpr int midiTopValue = 127;
