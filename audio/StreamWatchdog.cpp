/*
 * Measures quiet time and processor use from the last change in the run count.
 */
#include "audio/StreamWatchdog.h"

void StreamWatchdog::watch(const Reading& reading, Clock::time_point now) {
    watching = true;
    lastRuns = reading.runs;
    lastChange = now;
    cpuAtLastChange = reading.cpu;
}

StreamWatchdog::Verdict StreamWatchdog::check(const Reading& reading, Clock::time_point now) {
    if (!watching) return Verdict::idle;
    bool lost = !reading.active;
    if (reading.runs != lastRuns) {
        lastRuns = reading.runs;
        lastChange = now;
        cpuAtLastChange = reading.cpu;
    } else {
        const std::chrono::duration<double> quiet = now - lastChange;
        // After 1 s of quiet, 0.5 s of processor time or more means lost; with 0.1 s the stream
        // still counts as playing until the quiet reaches 4 s.
        const bool spinning = reading.cpu - cpuAtLastChange >= quiet * spinShare;
        lost = lost || (quiet >= silenceLimit && spinning) || quiet >= blockedLimit;
    }
    if (!lost) return Verdict::playing;
    watching = false;
    return Verdict::lost;
}
