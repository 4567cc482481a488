#pragma once

#include <cstddef>

// Where rendered frames go: interleaved stereo float32, left then right.
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    // Appends frames frames (2 * frames floats); throws std::runtime_error when it cannot.
    virtual void write(const float* interleaved, std::size_t frames) = 0;
    // Makes everything written final; throws std::runtime_error when it cannot.
    virtual void commit() = 0;
};
