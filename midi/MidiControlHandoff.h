#pragma once

#include "ControlChange.h"
#include "MidiControlMap.h"
#include "Nonblocking.h"
#include "ParameterTable.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

// Hands control changes from the MIDI input's thread to the GUI thread without a lock. The
// input side (receive) never waits, allocates or calls the toolkit: it looks the control up in a
// table of atomics and overwrites the slider's slot with the newest position, so a flood of
// messages costs the GUI thread one slider move per slider per visit, not one per message. The
// GUI side publishes the map, takes the positions and runs the learning of a control.
class MidiControlHandoff {
  public:
    MidiControlHandoff();

    // GUI thread: the map the input side looks messages up in from now on.
    void publish(const MidiControlMap& map);

    // Input thread: a control change has arrived.
    void receive(const ControlChange& change) SYNTH_NONBLOCKING;

    // GUI thread: the newest slider position sent for setting `index` since the last call.
    std::optional<int> takePosition(std::size_t index);

    // GUI thread: the next control change is learnt instead of moving a slider.
    void startLearning();
    // GUI thread: no more learning; a message caught meanwhile is dropped.
    void stopLearning();
    // GUI thread: the message caught while learning, once.
    std::optional<ControlChange> takeLearnt();

  private:
    static constexpr std::int8_t noSetting = -1;
    static constexpr int noPosition = -1;
    // Learn states: off, waiting for a message, or a packed message (caughtFlag | bytes).
    static constexpr std::uint32_t learnOff = 0;
    static constexpr std::uint32_t learnWaiting = 1;
    static constexpr std::uint32_t caughtFlag = 1u << 31;

    std::array<std::array<std::atomic<std::int8_t>, midiControllerCount>, midiChannelCount> routes;
    std::array<std::atomic<int>, parameterCount> positions;
    std::atomic<std::uint32_t> learn{learnOff};

    static_assert(std::atomic<std::int8_t>::is_always_lock_free);
    static_assert(std::atomic<int>::is_always_lock_free);
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
};
