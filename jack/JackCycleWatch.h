#pragma once

#include <chrono>
#include <cstdint>

// Tells from the count of a JACK client's process cycles whether its server has stopped
// running them, for a server that goes without the library calling the shutdown callback: a
// client would otherwise believe itself connected for ever. The count standing
// still for `limit` is a stall; it is reported once, and the next report needs another `limit`
// of standing still.
class JackCycleWatch {
  public:
    using Clock = std::chrono::steady_clock;

    explicit JackCycleWatch(std::chrono::milliseconds limit) : limit(limit) {}

    // From `now` on a new client is watched, whatever its count.
    void restart(Clock::time_point now);
    // `count` as read at `now`: true when it has not moved for the limit.
    bool stalled(std::uint32_t count, Clock::time_point now);

  private:
    std::chrono::milliseconds limit;
    std::uint32_t lastCount = 0;
    Clock::time_point movedAt{};
    bool seen = false;
};
