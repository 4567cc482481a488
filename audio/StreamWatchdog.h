#pragma once

#include <chrono>
#include <cstdint>

// Decides from the callback's run count whether a stream that should be playing still is: a
// stream whose callback has not run for silenceLimit is lost. Some libraries never report such
// a stream (ALSA's PortAudio code spins on a vanished PipeWire, JACK's waits for a dead server),
// so the count is the only sign. Knows no clock of its own: every call is given the time.
class StreamWatchdog {
  public:
    using Clock = std::chrono::steady_clock;

    // Without a callback run for this long, a playing stream is lost. Far longer than any
    // buffer a library queues (a few tens of milliseconds), short enough that, with the checks'
    // interval and the box's appearance, the user hears of it within two seconds.
    static constexpr std::chrono::milliseconds silenceLimit{800};

    // What a check finds.
    enum class Verdict {
        // Nothing is watched.
        idle,
        // The count moved within silenceLimit, or has not been still for that long yet.
        playing,
        // The count has stood still for silenceLimit; said once, then the watch ends.
        lost,
    };

    // A stream has started; its count stands at runs now.
    void watch(std::uint32_t runs, Clock::time_point now);
    // The stream has ended; nothing is watched.
    void release() { watching = false; }

    // Looks at the count at time now.
    Verdict check(std::uint32_t runs, Clock::time_point now);

  private:
    bool watching = false;
    std::uint32_t lastRuns = 0;
    Clock::time_point lastChange{};
};
