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
        std::uint32_t block = 0;
        const std::size_t samples = AudioFormat::channelCount * frames;
        for (std::size_t i = 0; i < samples; ++i) {
            const std::uint32_t magnitude = std::bit_cast<std::uint32_t>(interleaved[i]) & ~signBit;
            block = std::max(block, magnitude > infinityBits ? 0u : magnitude);
        }
        largestBits = std::max(largestBits, block);
        next.write(interleaved, frames);
    }
    void commit() override { next.commit(); }

    // The largest magnitude written so far; 0 before any frame.
    float peak() const { return std::bit_cast<float>(largestBits); }

  private:
    static constexpr std::uint32_t signBit = 0x80000000u;
    static constexpr std::uint32_t infinityBits = 0x7f800000u;

    FrameSink& next;
    std::uint32_t largestBits = 0;
};
