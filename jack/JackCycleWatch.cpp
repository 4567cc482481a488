/*
 * Times how long a count stands still; any change, even a wrap to 0, is movement.
 */
#include "jack/JackCycleWatch.h"

void JackCycleWatch::restart(Clock::time_point now) {
    seen = false;
    movedAt = now;
}

bool JackCycleWatch::stalled(std::uint32_t count, Clock::time_point now) {
    // The first count after restart() only sets the baseline.
    if (!seen || count != lastCount) {
        seen = true;
        lastCount = count;
        movedAt = now;
        return false;
    }
    if (now - movedAt < limit) return false;
    movedAt = now;
    return true;
}
