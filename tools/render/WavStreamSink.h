#pragma once

#include "files/OutputTarget.h"
#include "tools/render/FrameSink.h"

#include <cstdint>

// A WAV file written in one pass to a character device or FIFO, which cannot be seeked back
// and must not be replaced: the header, made for the number of frames known before rendering,
// then the samples as they come.
class WavStreamSink : public FrameSink {
  public:
    // Opens the target, waiting for a FIFO's reader, and writes the header for frames frames at
    // rate frames a second.
    // Throws UsageError when the target cannot be opened, std::runtime_error when the machine
    // fails (a full disk, an I/O error) and StopRequested when SIGINT or SIGTERM ends
    // the wait.
    WavStreamSink(const OutputTarget& target, std::uint64_t frames, std::uint32_t rate);
    WavStreamSink(const WavStreamSink&) = delete;
    WavStreamSink& operator=(const WavStreamSink&) = delete;
    ~WavStreamSink() override;

    // Writes the frames' samples.
    void write(const float* interleaved, std::size_t frames) override;
    // Closes the target after checking that every announced frame went out.
    void commit() override;

  private:
    void writeAll(const void* data, std::size_t size);

    OutputTarget target;
    int fd = -1;
    std::uint64_t framesLeft;
};
