#pragma once

#include "dsp/Nonblocking.h"
#include "engine/ParameterTable.h"
#include "midi/ControlChange.h"
#include "midi/MidiControlMap.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

// Hands control changes from the MIDI input's thread to the GUI thread without a lock. The
// input side (receive) never waits, allocates or calls the toolkit: it looks the control up in a
// table of atomics and overwrites the slider's slot with the newest position, so a flood of
// messages costs the GUI thread one slider move per slider per visit, not one per message; and
// it says when the GUI must be woken: only for the first value after the GUI began taking. The
// GUI side publishes the map, takes the positions and runs the learning of a control.
class MidiControlHandoff {
  public:
    MidiControlHandoff();

    // GUI thread: the map the input side looks messages up in from now on.
    void publish(const MidiControlMap& map);

    // Input thread: a control change has arrived. True when it is the first of a burst, that
    // is the first since the GUI began taking: the GUI must then be woken, once.
    bool receive(const ControlChange& change) SYNTH_NONBLOCKING;

    // Input thread: whether receive() would give this control change to a slider (or to a
    // learn waiting for its control). Reads only.
    bool claims(const ControlChange& change) const SYNTH_NONBLOCKING;

    // GUI thread: about to take every slot and the catch; a message arriving from now on
    // begins a new burst.
    void beginTaking();
    // GUI thread: the newest slider position sent for setting `index` since the last call.
    std::optional<int> takePosition(std::size_t index);

    // GUI thread: the next control change is learnt for setting `index` instead of moving a
    // slider. From the catch until the learning stops, messages are routed as the map will be
    // once the catch is bound: the caught control moves setting `index`, and neither the
    // setting that owned the control nor `index`'s old control moves anything.
    void startLearning(std::size_t index);
    // GUI thread: no more learning; a message caught meanwhile is dropped and the published
    // map routes alone again. Bind a catch and publish the new map before stopping.
    void stopLearning();
    // GUI thread: the message caught while learning, if any; learning goes on until stopped.
    std::optional<ControlChange> learnt() const;
    // GUI thread: the message caught while learning, once; learning stops with it.
    std::optional<ControlChange> takeLearnt();

  private:
    static constexpr std::int8_t noSetting = -1;
    static constexpr int noPosition = -1;
    // Learn states: off, waiting for a message, or a packed catch: caughtFlag, the setting
    // that owned the control (ownerShift; noOwner for none), channel, controller and value.
    static constexpr std::uint32_t learnOff = 0;
    static constexpr std::uint32_t learnWaiting = 1;
    static constexpr std::uint32_t caughtFlag = 1u << 31;
    static constexpr int ownerShift = 24;
    static constexpr std::uint32_t noOwner = 0x7F;

    // Where a message goes while a catch waits to be bound: noSetting, or a setting.
    std::int8_t routeWhileCaught(std::uint32_t caught, const ControlChange& change) const
        SYNTH_NONBLOCKING;
    static std::optional<ControlChange> unpack(std::uint32_t state);

    std::array<std::array<std::atomic<std::int8_t>, midiControllerCount>, midiChannelCount> routes;
    std::array<std::atomic<int>, parameterCount> positions;
    std::atomic<std::uint32_t> learn{learnOff};
    // Something waits for the GUI that it has not been told of.
    std::atomic<bool> pending{false};
    // The setting being learnt for; written before learning starts.
    std::atomic<std::int8_t> learner{noSetting};

    static_assert(std::atomic<std::int8_t>::is_always_lock_free);
    static_assert(std::atomic<int>::is_always_lock_free);
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
    static_assert(std::atomic<bool>::is_always_lock_free);
};
