#pragma once

#include "files/OutputTarget.h"
#include "files/ReplacementFile.h"
#include "tools/render/FrameSink.h"

#include <sndfile.h>

#include <cstdint>

// A FLAC file of 24-bit samples in the system's audio format, written as a ReplacementFile
// like a WAV file. FLAC holds whole numbers from -1 to 1 of full scale: samples beyond that are
// clipped to it, not wrapped around.
class FlacFileSink : public FrameSink {
  public:
    // Creates the file beside the target, a regular file or none, for rate frames a second;
    // throws UsageError when it cannot.
    FlacFileSink(const OutputTarget& target, std::uint32_t rate);
    FlacFileSink(const FlacFileSink&) = delete;
    FlacFileSink& operator=(const FlacFileSink&) = delete;
    // Discards the file unless it was committed.
    ~FlacFileSink() override;

    // Encodes frames into the file.
    void write(const float* interleaved, std::size_t frames) override;
    // Completes the file and puts it at the target's path.
    void commit() override;

  private:
    OutputTarget target;
    ReplacementFile file;
    SNDFILE* sound = nullptr;
};
