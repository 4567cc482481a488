#pragma once

#include "FrameSink.h"
#include "OutputTarget.h"
#include "ReplacementFile.h"

#include <sndfile.h>

// A WAV file of 32-bit float samples in the system's audio format, written as a
// ReplacementFile: the target's path shows the old file, or none, until commit() puts the
// complete new one there.
class WavFileSink : public FrameSink {
  public:
    // Creates the file beside the target, a regular file or none; throws UsageError when the
    // target's folder cannot take it and std::runtime_error when the machine fails.
    explicit WavFileSink(const OutputTarget& target);
    WavFileSink(const WavFileSink&) = delete;
    WavFileSink& operator=(const WavFileSink&) = delete;
    // Discards the file unless it was committed.
    ~WavFileSink() override;

    // Appends frames to the file.
    void write(const float* interleaved, std::size_t frames) override;
    // Completes the file and puts it at the target's path.
    void commit() override;

  private:
    OutputTarget target;
    ReplacementFile file;
    SNDFILE* sound = nullptr;
};
