#pragma once

#include <cstdint>
#include <functional>
#include <ostream>

// Shows how far a long render has come, on one line that it rewrites: nothing during the first
// second, then the percentage at most ten times a second, and a final line break.
class ProgressReporter {
  public:
    // Seconds from some fixed point.
    using Clock = std::function<double()>;

    // Reports on out about a render of totalFrames, only when enabled (a terminal).
    ProgressReporter(std::uint64_t totalFrames, bool enabled, std::ostream& out,
                     Clock clock = steadySeconds);

    // Notes that framesDone frames are rendered.
    void update(std::uint64_t framesDone);
    // Shows the last count and ends the line, if progress was shown at all.
    void finish();

    // Seconds on the steady clock.
    static double steadySeconds();

  private:
    void show();

    std::uint64_t total;
    std::uint64_t done = 0;
    bool enabled;
    std::ostream& out;
    Clock clock;
    double start;
    double lastShown = 0.0;
    bool shown = false;
};
