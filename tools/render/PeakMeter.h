#pragma once

#include "FrameSink.h"

#include <algorithm>
#include <cmath>

// Passes frames on to another sink unchanged and keeps the largest magnitude among them.
class PeakMeter : public FrameSink {
  public:
    explicit PeakMeter(FrameSink& next) : next(next) {}

    void write(const float* interleaved, std::size_t frames) override {
        for (std::size_t i = 0; i < 2 * frames; ++i)
            largest = std::max(largest, std::fabs(interleaved[i]));
        next.write(interleaved, frames);
    }
    void commit() override { next.commit(); }

    // The largest magnitude written so far; 0 before any frame.
    float peak() const { return largest; }

  private:
    FrameSink& next;
    float largest = 0.0f;
};
