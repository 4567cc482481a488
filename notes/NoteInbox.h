#pragma once

#include "dsp/Nonblocking.h"
#include "notes/MidiEventRing.h"
#include "notes/PlayModeSwitch.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

// Where the MIDI inputs leave what plays notes (note on and off, the pedal, pitch bend, the
// channel-mode messages) for the audio thread, and how the window plays. Two rings, each with one
// producing thread: JACK's process thread queues its messages with their frames and, every cycle,
// the frame its cycle began at; the ALSA sequencer's threads (one per port, ordinary threads)
// queue untimed messages, taking turns at their ring's one end. The audio thread takes from both
// and never waits.
class NoteInbox {
  public:
    // A JACK cycle: the frame time it began at, and its length.
    struct Cycle {
        std::uint32_t start = 0;
        std::uint32_t frames = 0;
    };

    // JACK's process thread: a message that came `frame` (the server's frame time).
    bool pushTimed(const std::uint8_t* bytes, std::size_t size, std::uint32_t frame)
        SYNTH_NONBLOCKING {
        return timedRing.push(message(bytes, size, frame, true));
    }
    // JACK's process thread, after its messages: the cycle it runs in.
    void publishCycle(Cycle cycle) SYNTH_NONBLOCKING {
        clock.store(pack(cycle), std::memory_order_release);
    }
    // An ALSA sequencer thread: a message without a time, due at once.
    bool pushUntimed(const std::uint8_t* bytes, std::size_t size) {
        const std::lock_guard<std::mutex> turn(untimedProducers);
        return untimedRing.push(message(bytes, size, 0, false));
    }

    // Audio thread: the latest cycle JACK's process thread has told of, if any.
    std::optional<Cycle> latestCycle() const SYNTH_NONBLOCKING {
        const std::uint64_t packed = clock.load(std::memory_order_acquire);
        if (packed == noCycle) return std::nullopt;
        return Cycle{static_cast<std::uint32_t>(packed), static_cast<std::uint32_t>(packed >> 32)};
    }
    // Audio thread (or any thread while no stream renders): the two rings' consuming ends.
    MidiEventRing& timed() SYNTH_NONBLOCKING { return timedRing; }
    MidiEventRing& untimed() SYNTH_NONBLOCKING { return untimedRing; }
    // While no stream renders: drops everything queued, so that a stream that starts does not
    // play what came while none played.
    void clear() {
        timedRing.clear();
        untimedRing.clear();
    }

    // How the window plays.
    PlayModeSwitch& playMode() SYNTH_NONBLOCKING { return modeSwitch; }
    const PlayModeSwitch& playMode() const SYNTH_NONBLOCKING { return modeSwitch; }

  private:
    static constexpr std::uint64_t noCycle = ~std::uint64_t{0};
    static std::uint64_t pack(Cycle cycle) SYNTH_NONBLOCKING {
        return std::uint64_t{cycle.start} | (std::uint64_t{cycle.frames} << 32);
    }
    static QueuedMidiMessage message(const std::uint8_t* bytes, std::size_t size,
                                     std::uint32_t frame, bool timed) SYNTH_NONBLOCKING {
        QueuedMidiMessage queued;
        queued.frame = frame;
        queued.timed = timed;
        queued.size = static_cast<std::uint8_t>(size < 3 ? size : 3);
        for (std::size_t i = 0; i < queued.size; ++i)
            queued.bytes[i] = bytes[i];
        return queued;
    }

    MidiEventRing timedRing;
    MidiEventRing untimedRing;
    std::mutex untimedProducers;
    std::atomic<std::uint64_t> clock{noCycle};
    PlayModeSwitch modeSwitch;
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
};
