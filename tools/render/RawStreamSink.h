#pragma once

#include "tools/render/FrameSink.h"

#include <cstdio>

// Raw interleaved little-endian float32 frames (AudioFormat::channelCount channels) on a stream
// such as standard output.
class RawStreamSink : public FrameSink {
  public:
    // Writes to stream, which stays open.
    explicit RawStreamSink(std::FILE* stream) : stream(stream) {}

    // Appends the frames' bytes to the stream.
    void write(const float* interleaved, std::size_t frames) override;
    // Flushes the stream.
    void commit() override;

  private:
    std::FILE* stream;
};
