/*
 * Carries rendered frames from one producer, capture(), to one consumer, take(), through a ring.
 * The counts written and read run on without being reduced to the ring's size: their difference is
 * what waits to be taken, and a mask gives the slot. Each side copies first and then publishes its
 * count with a release store, which the other side loads with acquire.
 */
#include "audio/RecordingTap.h"

#include <algorithm>
#include <bit>

// Rounding to a power of two lets a mask replace the modulo: 1000 becomes 1024, and 0 becomes 1.
// The size of samples relies on capacityFrames being declared, and so initialised, before it.
RecordingTap::RecordingTap(std::size_t capacity)
    : capacityFrames(std::bit_ceil(std::max<std::size_t>(capacity, 1))),
      samples(new float[capacityFrames * channels]()) {}

void RecordingTap::begin() {
    // No callback keeps frames now (the state is Off or Ended), and the writer has taken all.
    written.store(0, std::memory_order_relaxed);
    read.store(0, std::memory_order_relaxed);
    kept.store(0, std::memory_order_relaxed);
    lost.store(0, std::memory_order_relaxed);
    // Stored last with release, so that a callback that sees Recording also sees the counts at
    // zero.
    state.store(State::Recording, std::memory_order_release);
}

void RecordingTap::requestEnd() {
    State expected = State::Recording;
    // Only Recording may become Stopping; a late request leaves Off and Ended as they are.
    state.compare_exchange_strong(expected, State::Stopping, std::memory_order_acq_rel);
}

void RecordingTap::endNow() {
    if (state.load(std::memory_order_acquire) != State::Off)
        state.store(State::Ended, std::memory_order_release);
}

void RecordingTap::capture(const float* interleaved, unsigned long frames) SYNTH_NONBLOCKING {
    const State now = state.load(std::memory_order_acquire);
    if (now != State::Recording) {
        // After this callback's frames and everything before them, as the writer needs.
        if (now == State::Stopping) state.store(State::Ended, std::memory_order_release);
        return;
    }
    const std::size_t head = written.load(std::memory_order_relaxed);
    const std::size_t room = capacityFrames - (head - read.load(std::memory_order_acquire));
    if (frames > room) {
        lost.fetch_add(frames, std::memory_order_relaxed);
        return;
    }
    const std::size_t start = head & (capacityFrames - 1);
    // The copy may wrap: with 1024 slots, start 1000 and 100 frames, 24 go to the ring's end and
    // 76 to its beginning.
    const std::size_t first = std::min<std::size_t>(frames, capacityFrames - start);
    std::copy_n(interleaved, first * channels, samples.get() + start * channels);
    std::copy_n(interleaved + first * channels, (frames - first) * channels, samples.get());
    written.store(head + frames, std::memory_order_release);
    kept.fetch_add(frames, std::memory_order_relaxed);
}

std::size_t RecordingTap::take(float* into, std::size_t maxFrames) SYNTH_NONBLOCKING {
    const std::size_t tail = read.load(std::memory_order_relaxed);
    const std::size_t count =
        std::min(maxFrames, written.load(std::memory_order_acquire) - tail);
    const std::size_t start = tail & (capacityFrames - 1);
    const std::size_t first = std::min(count, capacityFrames - start);
    std::copy_n(samples.get() + start * channels, first * channels, into);
    std::copy_n(samples.get(), (count - first) * channels, into + first * channels);
    read.store(tail + count, std::memory_order_release);
    return count;
}
