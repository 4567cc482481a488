#pragma once

#include "engine/ParameterTable.h"
#include "notes/NotePlayer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The LV2 plugin's face to a host: its URI and its ports. Control input i is parameter i of the
// parameter table, named after the setting; the two audio outputs follow them, then the MIDI
// input and the control that chooses how the voice is played, added after every older port so
// that none moved. The plugin, the build-time generator of its metadata and the tests all read
// these, so a port never moves.

inline constexpr std::string_view pluginUri = "http://brenlow.example/lv2/brenlow-synth";
// The bundle's folder and the shared object's name in it, without the suffix.
inline constexpr std::string_view pluginBundleName = "brenlow-synth.lv2";
inline constexpr std::string_view pluginBinaryName = "brenlow-synth";

inline constexpr std::uint32_t leftOutputPort = parameterCount;
inline constexpr std::uint32_t rightOutputPort = parameterCount + 1;
inline constexpr std::uint32_t midiInputPort = parameterCount + 2;
inline constexpr std::uint32_t playModePort = parameterCount + 3;
inline constexpr std::uint32_t pluginPortCount = parameterCount + 4;

inline constexpr std::string_view midiInputSymbol = "midi_in";
inline constexpr std::string_view playModeSymbol = "mode";
// The mode input's values: the drone, or notes from the MIDI input (the default, silent until
// a note, as an instrument on a MIDI track is).
inline constexpr float droneModeValue = 0.0f;
inline constexpr float notesModeValue = 1.0f;

// How a value of the mode input plays the voice: from halfway between the two on, notes.
inline PlayMode playModeOf(float value) {
    return value >= 0.5f * (droneModeValue + notesModeValue) ? PlayMode::notes : PlayMode::drone;
}

// What a host offers for one control input.
struct ControlPortRange {
    float minimum;
    float maximum;
    float defaultValue;
};

// The range of control input `index` (0 .. 33): the setting's own range, except for the voice
// frequencies, whose start value 50000 would leave a host's slider 2 % of its length for the
// 0 to 1000 Hz that sound. They end one window slider step above 1000 instead, and start there:
// every setting above 1000 sounds at 220 Hz and sets the frequency-modulation scale as 50000
// does, so the start-up sound stays the same sample for sample.
ControlPortRange controlPortRange(std::size_t index);

// The value of control input `index` that sounds as the setting `value` does: `value` itself,
// or the port's top for a voice frequency above it.
float controlPortValue(std::size_t index, float value);
