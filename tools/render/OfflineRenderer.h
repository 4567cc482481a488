#pragma once

#include "FrameSink.h"
#include "Setting.h"
#include "SignalObjects.h"
#include "SynthParams.h"

#include <cstdint>
#include <functional>
#include <vector>

// The voice as the window builds it at start-up, rendered through the audio callback in
// callbacks of a fixed size, with settings stored into the block at their frames.
class OfflineRenderer {
  public:
    // Called after each callback with the frames done so far; returning false stops the render.
    using Continue = std::function<bool(std::uint64_t framesDone)>;

    // The start-up block and its signal objects, built for rate frames a second, and the
    // settings to apply.
    OfflineRenderer(const std::vector<Setting>& settings, std::uint32_t rate);

    // Renders frames frames into sink in callbacks of block frames, splitting a callback at each
    // frame where a setting takes effect. Returns false when keepGoing stopped it.
    bool render(std::uint64_t frames, std::uint64_t block, FrameSink& sink,
                const Continue& keepGoing);

  private:
    SynthParams params;
    SignalObjects objects;
    // Settings in order of their frames; for one frame, in the order given.
    std::vector<Setting> schedule;
};
