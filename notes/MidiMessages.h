#pragma once

#include "dsp/Nonblocking.h"

#include <cstdint>

// The MIDI messages as everything that reads MIDI names them: the inputs, the file reader and
// the note player.

// The channel messages as a status byte names them: its upper four bits; the lower four are the
// channel.
namespace midiStatus {

inline constexpr std::uint8_t noteOff = 0x80;
inline constexpr std::uint8_t noteOn = 0x90;
inline constexpr std::uint8_t control = 0xB0;
inline constexpr std::uint8_t program = 0xC0;
inline constexpr std::uint8_t channelPressure = 0xD0;
inline constexpr std::uint8_t bend = 0xE0;

// The message a channel status byte starts, without its channel.
constexpr std::uint8_t kindOf(std::uint8_t status) SYNTH_NONBLOCKING {
    return static_cast<std::uint8_t>(status & 0xF0u);
}

// Data bytes after a channel status: one for program change and channel pressure, else two.
constexpr int dataBytesOf(std::uint8_t status) SYNTH_NONBLOCKING {
    return kindOf(status) == program || kindOf(status) == channelPressure ? 1 : 2;
}

// The messages the note player acts on.
constexpr bool playsNotes(std::uint8_t status) SYNTH_NONBLOCKING {
    const std::uint8_t kind = kindOf(status);
    return kind == noteOff || kind == noteOn || kind == control || kind == bend;
}

} // namespace midiStatus

// The controllers the notes answer to: the sustain pedal and the channel-mode messages that
// silence or reset them.
namespace noteControl {

inline constexpr std::uint8_t sustain = 64;
inline constexpr std::uint8_t allSoundOff = 120;
inline constexpr std::uint8_t resetControllers = 121;
inline constexpr std::uint8_t allNotesOff = 123;

constexpr bool isNoteControl(std::uint8_t controller) SYNTH_NONBLOCKING {
    return controller == sustain || controller == allSoundOff || controller == resetControllers ||
           controller == allNotesOff;
}

} // namespace noteControl
