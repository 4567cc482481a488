#pragma once

#include "AudioFormat.h"
#include "FrameSink.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

// Passes frames on to another sink unchanged and keeps the largest magnitude among them; a NaN
// sample is left out of the measurement.
class PeakMeter : public FrameSink {
  public:
    explicit PeakMeter(FrameSink& next) : next(next) {}

    void write(const float* interleaved, std::size_t frames) override {
        // The magnitude's bit pattern orders like the magnitude itself for every float that is
        // not a NaN, and a NaN's pattern lies above infinity's, so an integer maximum over the
        // patterns, with NaNs counted as 0, is the largest magnitude. Unlike a float maximum it
        // has no NaN order to keep, so the compiler vectorises the loop.
        // Signed 32-bit arithmetic throughout (a magnitude's pattern is below 2^31), with the
        // NaN test as a mask rather than a condition, so that nothing stops the vectoriser.
        std::int32_t block = 0;
        const std::size_t samples = AudioFormat::channelCount * frames;
        for (std::size_t i = 0; i < samples; ++i) {
            const std::int32_t magnitude =
                std::bit_cast<std::int32_t>(interleaved[i]) & magnitudeBits;
            // All ones for a NaN's pattern, which lies above infinity's; 0 for any other.
            const std::int32_t notANumber = (infinityBits - magnitude) >> 31;
            block = std::max(block, magnitude & ~notANumber);
        }
        largestBits = std::max(largestBits, block);
        next.write(interleaved, frames);
    }
    void commit() override { next.commit(); }

    // The largest magnitude written so far; 0 before any frame.
    float peak() const { return std::bit_cast<float>(largestBits); }

  private:
    static constexpr std::int32_t magnitudeBits = 0x7fffffff;
    static constexpr std::int32_t infinityBits = 0x7f800000;

    FrameSink& next;
    std::int32_t largestBits = 0;
};
