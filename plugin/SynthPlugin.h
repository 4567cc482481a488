#pragma once

#include "Nonblocking.h"
#include "PluginPorts.h"
#include "SignalObjects.h"
#include "SynthParams.h"

#include <array>
#include <cstdint>
#include <memory>

// One instance of the plugin: the voice of the window and synth-render, its settings read from
// the host's control inputs at the start of every block. All it keeps besides the ports is the
// signal objects' running state, which a host restarts with activate(), so a host that saves
// the control inputs saves the sound.
class SynthPlugin {
  public:
    // An instance at the host's rate in hertz, or null for a rate that is not a positive finite
    // float. Allocates everything run() needs.
    static std::unique_ptr<SynthPlugin> create(double rate);

    SynthPlugin(const SynthPlugin&) = delete;
    SynthPlugin& operator=(const SynthPlugin&) = delete;

    // Connects port (see PluginPorts.h) to a host's buffer: a float for a control input, a block
    // of samples for an output. Ports past the last are ignored.
    void connect(std::uint32_t port, void* data) noexcept;
    // The voice from its start, as synth-render begins it: new signal objects at the rate.
    void activate();
    // Renders frameCount frames into both outputs with the control inputs' values. Does nothing
    // before activate(), for 0 frames, or while a port is unconnected.
    void run(std::uint32_t frameCount) noexcept SYNTH_NONBLOCKING;

  private:
    explicit SynthPlugin(float rate);

    float sampleRate;
    SynthParams params;
    // The block's field for each control input, found once: run() stores through these.
    std::array<RelaxedFloat*, parameterCount> fields{};
    SignalObjects objects;
    std::array<const float*, parameterCount> controls{};
    float* left = nullptr;
    float* right = nullptr;
};
