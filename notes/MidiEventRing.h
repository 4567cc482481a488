#pragma once

#include "dsp/Nonblocking.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// A MIDI channel message on its way to the audio thread: its bytes, and, when its input knows it,
// the frame it came at on that input's clock (a JACK server's frame time). An untimed message is
// due at once.
struct QueuedMidiMessage {
    std::uint32_t frame = 0;
    bool timed = false;
    std::uint8_t size = 0;
    std::uint8_t bytes[3] = {};
};

// A fixed ring of messages from one producing thread to one consuming thread, without a lock and
// without allocation on either side: each side writes only its own index, and a slot is handed
// over by the release of the index that follows it. Full, it refuses what comes (the sender's
// flood is cut, what is queued stays whole).
class MidiEventRing {
  public:
    // 256 a cycle of 256 frames: far past what a MIDI cable carries, and a flood of 10,000 notes
    // a second fills under a tenth of it between two cycles.
    static constexpr std::size_t capacity = 4096;
    static_assert((capacity & (capacity - 1)) == 0, "a power of two, so that indices wrap freely");

    // Producer: queues message; false when the ring is full.
    bool push(const QueuedMidiMessage& message) SYNTH_NONBLOCKING {
        const std::size_t tail = written.load(std::memory_order_relaxed);
        if (tail - read.load(std::memory_order_acquire) == capacity) return false;
        slots[tail & (capacity - 1)] = message;
        written.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer: the oldest message, or null when none waits. Stays until pop().
    const QueuedMidiMessage* front() const SYNTH_NONBLOCKING {
        const std::size_t head = read.load(std::memory_order_relaxed);
        if (head == written.load(std::memory_order_acquire)) return nullptr;
        return &slots[head & (capacity - 1)];
    }
    // Consumer: drops the message front() returned.
    void pop() SYNTH_NONBLOCKING {
        read.store(read.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    // Consumer: drops every message waiting.
    void clear() SYNTH_NONBLOCKING {
        read.store(written.load(std::memory_order_acquire), std::memory_order_release);
    }

  private:
    std::array<QueuedMidiMessage, capacity> slots{};
    // Apart, so that the two threads' writes do not share a cache line.
    alignas(64) std::atomic<std::size_t> written{0};
    alignas(64) std::atomic<std::size_t> read{0};
    static_assert(std::atomic<std::size_t>::is_always_lock_free);
};
