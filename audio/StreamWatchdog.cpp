#include "StreamWatchdog.h"

void StreamWatchdog::watch(std::uint32_t runs, Clock::time_point now) {
    watching = true;
    lastRuns = runs;
    lastChange = now;
}

StreamWatchdog::Verdict StreamWatchdog::check(std::uint32_t runs, Clock::time_point now) {
    if (!watching) return Verdict::idle;
    if (runs != lastRuns) {
        lastRuns = runs;
        lastChange = now;
        return Verdict::playing;
    }
    if (now - lastChange < silenceLimit) return Verdict::playing;
    watching = false;
    return Verdict::lost;
}
