#pragma once

#include <chrono>
#include <cstdint>

// Decides whether a stream that should be playing still is. Some libraries never report a lost
// stream: PortAudio's ALSA code spins on a core when PipeWire goes, and a stream can block for
// good. A quiet callback alone proves nothing, though: ALSA's pulse device holds a healthy
// stream's callback back for up to two seconds at its start and after an underrun. So a check
// weighs the callback's run count with what the library says of the stream and with the
// process's processor time:
// - a stream the library reports as no longer active is lost (JACK's or PulseAudio's server
//   went away);
// - a stream whose callback has not run for silenceLimit while the process kept a core busy
//   (spinShare of the time or more) is lost: the library spins instead of playing;
// - a stream whose callback has not run for blockedLimit is lost, whatever else.
// Knows no clock of its own: every call is given the time and the readings.
class StreamWatchdog {
  public:
    using Clock = std::chrono::steady_clock;
    using CpuTime = std::chrono::duration<double>;

    // A quiet callback on a busy process: lost after this.
    static constexpr std::chrono::milliseconds silenceLimit{800};
    // Share of one core that the process must have used since the last callback run for a
    // quiet stream to count as spinning. An idle window uses a few percent.
    static constexpr double spinShare = 0.5;
    // A quiet callback on an idle process: lost after this, far past PulseAudio's pauses.
    static constexpr std::chrono::milliseconds blockedLimit{4000};

    // What a check looks at.
    struct Reading {
        // Callback runs so far; wraps around, only changes matter.
        std::uint32_t runs;
        // What the library says: true while the stream is active.
        bool active;
        // Processor time the process has used so far.
        CpuTime cpu;
    };

    // What a check finds.
    enum class Verdict {
        // Nothing is watched.
        idle,
        // The stream plays, or may still.
        playing,
        // The stream is lost; said once, then the watch ends.
        lost,
    };

    // A stream has started; reading is how it stands now.
    void watch(const Reading& reading, Clock::time_point now);
    // The stream has ended; nothing is watched.
    void release() { watching = false; }

    // Looks at the stream at time now.
    Verdict check(const Reading& reading, Clock::time_point now);

  private:
    bool watching = false;
    std::uint32_t lastRuns = 0;
    Clock::time_point lastChange{};
    CpuTime cpuAtLastChange{};
};
