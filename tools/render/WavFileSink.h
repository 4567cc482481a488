#pragma once

#include "files/OutputTarget.h"
#include "files/ReplacementFile.h"
#include "tools/render/FrameSink.h"

#include <cstdint>

// A WAV file of 32-bit float samples in the system's audio format, written as a
// ReplacementFile: the target's path shows the old file, or none, until commit() puts the
// complete new one there.
class WavFileSink : public FrameSink {
  public:
    // Creates the file beside the target, a regular file or none, and writes the header for
    // frames frames at rate frames a second; throws UsageError when the target's folder cannot take
    // it and std::runtime_error when the machine fails.
    WavFileSink(const OutputTarget& target, std::uint64_t frames, std::uint32_t rate);

    // Appends frames to the file.
    void write(const float* interleaved, std::size_t frames) override;
    // Puts the file at the target's path, once every announced frame is written.
    void commit() override;

  private:
    OutputTarget target;
    ReplacementFile file;
    std::uint64_t framesLeft;
};
