#pragma once

#include "dsp/Nonblocking.h"
#include "notes/NotePlayer.h"

#include <atomic>
#include <cstdint>

// How the window plays, shared by the MIDI inputs, the audio thread and the window. It starts
// with the drone, and the first note-on switches it to notes; once the user chooses a mode, that
// choice holds: a note-on after "drone" was chosen is not heard, and does not switch.
class PlayModeSwitch {
  public:
    // Any thread: the mode to render now.
    PlayMode mode() const SYNTH_NONBLOCKING {
        return state.load(std::memory_order_acquire) == notes ? PlayMode::notes : PlayMode::drone;
    }
    // Whether the user has chosen a mode (a note-on then switches nothing).
    bool chosen() const { return state.load(std::memory_order_acquire) != untilNote; }

    // An input thread, before it queues a note-on: switches to notes when nothing was chosen.
    // True when this call switched, so that the window can say so.
    bool noteOn() SYNTH_NONBLOCKING {
        std::uint8_t expected = untilNote;
        return state.compare_exchange_strong(expected, notes, std::memory_order_acq_rel);
    }
    // The window: the user's choice.
    void choose(PlayMode chosenMode) {
        state.store(chosenMode == PlayMode::notes ? notes : drone, std::memory_order_release);
    }

  private:
    static constexpr std::uint8_t untilNote = 0;
    static constexpr std::uint8_t drone = 1;
    static constexpr std::uint8_t notes = 2;
    std::atomic<std::uint8_t> state{untilNote};
    static_assert(std::atomic<std::uint8_t>::is_always_lock_free);
};
