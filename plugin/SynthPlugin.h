#pragma once

#include "dsp/Nonblocking.h"
#include "engine/SignalObjects.h"
#include "engine/SynthParams.h"
#include "notes/NotePlayer.h"
#include "plugin/MidiInput.h"
#include "plugin/PluginPorts.h"

#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <memory>

// One instance of the plugin: the voice of the window and synth-render, its settings read from
// the host's control inputs at the start of every block, played as the drone or by the notes
// of its MIDI input, as the mode input chooses. All it keeps besides the ports is the signal
// objects' running state and the sounding notes, which a host restarts with activate(), so a
// host that saves the control inputs saves the sound.
class SynthPlugin {
  public:
    // An instance at the host's rate in hertz, or null for a rate that is not a positive finite
    // float or without the host's URID map. Allocates everything run() needs.
    static std::unique_ptr<SynthPlugin> create(double rate, const LV2_URID_Map* map);

    SynthPlugin(const SynthPlugin&) = delete;
    SynthPlugin& operator=(const SynthPlugin&) = delete;

    // Connects port (see PluginPorts.h) to a host's buffer: a float for a control input, a block
    // of samples for an output, an atom sequence for the MIDI input. Ports past the last are
    // ignored.
    void connect(std::uint32_t port, void* data) noexcept;
    // The voice from its start, as synth-render begins it: new signal objects at the rate, no
    // note sounding.
    void activate();
    // Renders frameCount frames into both outputs with the control inputs' values, the MIDI
    // input's events at their frames. Writes silence before activate() or after one that
    // failed; does nothing for 0 frames or while an output or a control input is unconnected.
    // A control that is not a finite number keeps its last finite value, and every value is
    // held to the range synth-render accepts.
    void run(std::uint32_t frameCount) noexcept SYNTH_NONBLOCKING;

  private:
    explicit SynthPlugin(float rate);
    void readControls() SYNTH_NONBLOCKING;
    void playNotes(std::uint32_t frameCount) SYNTH_NONBLOCKING;

    float sampleRate;
    SynthParams params;
    // The block's field for each control input, found once: run() stores through these.
    std::array<RelaxedFloat*, parameterCount> fields{};
    SignalObjects objects;
    NotePlayer player;
    MidiInput midi;
    PlayMode mode = PlayMode::notes;
    std::array<const float*, parameterCount> controls{};
    const float* modeControl = nullptr;
    float* left = nullptr;
    float* right = nullptr;
};
