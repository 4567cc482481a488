#pragma once

#include "dsp/AudioFormat.h"
#include "tools/render/FrameSink.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Passes frames on to another sink unchanged and keeps the largest magnitude among them; a NaN
// sample is left out of the measurement.
class PeakMeter : public FrameSink {
  public:
    explicit PeakMeter(FrameSink& next) : next(next) {}

    void write(const float* interleaved, std::size_t frames) override {
        const std::size_t samples = AudioFormat::channelCount * frames;
        std::size_t i = 0;
        float block = 0.0f;
#if defined(__SSE2__)
        // maxps(x, m) is x > m ? x : m, so a NaN x leaves m as it was. The running maxima never
        // hold a NaN, and the maximum of numbers does not depend on the order it is taken in,
        // so four lanes give the peak of the plain loop below.
        const __m128 magnitudeMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
        __m128 lanes = _mm_setzero_ps();
        for (; i + 4 <= samples; i += 4) {
            lanes = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(interleaved + i), magnitudeMask), lanes);
        }
        alignas(16) float lane[4];
        _mm_store_ps(lane, lanes);
        block = std::max({lane[0], lane[1], lane[2], lane[3]});
#endif
        for (; i < samples; ++i) {
            const float magnitude =
                std::bit_cast<float>(std::bit_cast<std::uint32_t>(interleaved[i]) & 0x7fffffffu);
            block = magnitude > block ? magnitude : block;
        }
        largest = std::max(largest, block);
        next.write(interleaved, frames);
    }
    void commit() override {
        next.commit();
    }

    // The largest magnitude written so far; 0 before any frame.
    float peak() const {
        return largest;
    }

  private:
    FrameSink& next;
    float largest = 0.0f;
};
