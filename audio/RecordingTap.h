#pragma once

#include "dsp/AudioFormat.h"
#include "dsp/Nonblocking.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// What the stream's callback plays, on its way to a recording: a ring of interleaved frames made
// once, filled by the callback and emptied by the writer's thread, without a lock and without
// allocation on either side. A recording is a run of whole callbacks: it begins at the first
// callback after begin() and ends with the last one before the callback sees the end asked for
// (or when no callback can come any more). A callback that finds too little room keeps none of
// its frames and counts them lost, so that what is taken is always in order and never twice.
class RecordingTap {
  public:
    // Made on the GUI thread; holds capacityFrames frames (rounded up to a power of two).
    explicit RecordingTap(std::size_t capacityFrames);
    RecordingTap(const RecordingTap&) = delete;
    RecordingTap& operator=(const RecordingTap&) = delete;

    // GUI thread, while no recording runs (never begun, or ended and taken whole): an empty ring
    // and no frames lost; the callbacks from now on are kept.
    void begin();
    // GUI thread: the next callback keeps nothing and ends the recording.
    void requestEnd();
    // GUI thread, once no callback can come (the stream has stopped): the recording ends here.
    void endNow();

    // Audio thread: keeps frames frames of interleaved output while a recording runs.
    void capture(const float* interleaved, unsigned long frames) SYNTH_NONBLOCKING;

    // Writer's thread: moves up to maxFrames frames into `into`; returns how many.
    std::size_t take(float* into, std::size_t maxFrames) SYNTH_NONBLOCKING;
    // Writer's thread: true once the recording has ended; read before the last take(), it
    // promises that take() then finds every frame the recording kept.
    bool ended() const { return state.load(std::memory_order_acquire) == State::Ended; }

    // Any thread: true from begin() until the end (asked for or not yet reached).
    bool recording() const {
        const State now = state.load(std::memory_order_acquire);
        return now == State::Recording || now == State::Stopping;
    }
    // Frames the callbacks of this recording kept, and those they had no room for.
    std::uint64_t keptFrames() const { return kept.load(std::memory_order_relaxed); }
    std::uint64_t lostFrames() const { return lost.load(std::memory_order_relaxed); }
    std::size_t capacity() const { return capacityFrames; }

  private:
    enum class State : int { Off, Recording, Stopping, Ended };
    static constexpr std::size_t channels = AudioFormat::channelCount;

    const std::size_t capacityFrames;
    const std::unique_ptr<float[]> samples;
    std::atomic<State> state{State::Off};
    // Frames written and read since begin(); each side writes only its own. Apart, so that the
    // two threads' writes do not share a cache line.
    alignas(64) std::atomic<std::size_t> written{0};
    alignas(64) std::atomic<std::size_t> read{0};
    alignas(64) std::atomic<std::uint64_t> kept{0};
    std::atomic<std::uint64_t> lost{0};
    static_assert(std::atomic<std::size_t>::is_always_lock_free);
    static_assert(std::atomic<State>::is_always_lock_free);
};
