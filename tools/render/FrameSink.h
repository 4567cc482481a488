#pragma once

#include <cstddef>

// Where rendered frames go: interleaved float32, AudioFormat::channelCount samples a frame.
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    // Appends frames frames (AudioFormat::channelCount * frames floats); throws std::runtime_error
    // when it cannot.
    virtual void write(const float* interleaved, std::size_t frames) = 0;
    // Makes everything written final; throws std::runtime_error when it cannot.
    virtual void commit() = 0;
};
