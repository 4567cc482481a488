#pragma once

#include "FrameSink.h"

#include <sndfile.h>

#include <string>

// A WAV file of 32-bit float stereo samples at 44100 Hz. Frames go to a temporary file beside
// the target, which commit() renames into place, so a render that fails or is interrupted
// leaves nothing behind.
class WavFileSink : public FrameSink {
  public:
    // Opens the temporary file; throws UsageError when path cannot be written.
    explicit WavFileSink(std::string path);
    WavFileSink(const WavFileSink&) = delete;
    WavFileSink& operator=(const WavFileSink&) = delete;
    // Removes the temporary file unless it was committed.
    ~WavFileSink() override;

    // Appends frames to the temporary file.
    void write(const float* interleaved, std::size_t frames) override;
    // Closes the temporary file and renames it to the target path.
    void commit() override;

  private:
    void discard() noexcept;

    std::string target;
    std::string temporary;
    SNDFILE* file = nullptr;
};
