#pragma once

#include "files/OutputTarget.h"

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

// The sinks' write to a descriptor: all size bytes to fd, resuming after partial writes and
// interruptions. Throws std::runtime_error naming target when the system refuses, and
// StopRequested when SIGINT or SIGTERM arrived, so that a reader that stopped reading does not
// keep Ctrl-C waiting.
void writeAllTo(int fd, const void* data, std::size_t size, const OutputTarget& target);
