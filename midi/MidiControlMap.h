#pragma once

#include "dsp/Nonblocking.h"
#include "engine/ParameterTable.h"
#include "midi/MidiBinding.h"

#include <array>
#include <cstddef>
#include <optional>

// Which MIDI control moves which of the 34 sliders (parameter table order). A slider has at most
// one control, and a message reaches at most one slider: binding a control to a slider takes it
// from any slider whose control would receive the same messages.
class MidiControlMap {
  public:
    // The map out of the box: settings 1-18 on CC 14-31, settings 19-34 on CC 102-117, every
    // channel. Those controllers are undefined in the MIDI standard, so no controller sends
    // them for bank select, modulation, volume, sustain or the channel-mode messages.
    static MidiControlMap defaults();
    // A map that binds nothing.
    MidiControlMap() = default;

    // The default control of setting `index`.
    static MidiBinding defaultBinding(std::size_t index);

    // The control of setting `index`, if it has one.
    const std::optional<MidiBinding>& binding(std::size_t index) const { return slots[index]; }
    // Binds `control` to setting `index`, taking it from the settings that had it.
    void bind(std::size_t index, const MidiBinding& control);
    // Setting `index` listens to no control.
    void forget(std::size_t index) { slots[index].reset(); }
    // The setting that message `change` moves, if any.
    std::optional<std::size_t> settingFor(const ControlChange& change) const;

    friend bool operator==(const MidiControlMap&, const MidiControlMap&) = default;

  private:
    std::array<std::optional<MidiBinding>, parameterCount> slots{};
};

// The slider position a controller value gives: 0 .. 127 spread over the whole slider, so that
// 0 and 127 reach its ends (round(value x 100 / 127)).
inline int sliderPositionForValue(int value) SYNTH_NONBLOCKING {
    // Twice the quotient plus one, halved: round half up in integers. No value but 0 and 127
    // lands on a half, so the direction of rounding at halves never matters.
    return (2 * value * sliderTopPosition + midiTopValue) / (2 * midiTopValue);
}
