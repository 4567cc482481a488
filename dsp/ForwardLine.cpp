#include "dsp/ForwardLine.h"

#include "dsp/NearestInt.h"
#include "dsp/WideVectors.h"

#include <cstdint>

#if defined(SYNTH_WIDE_VECTORS_BUILT)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

// Why the vector forms give the scalar rule's bits: k comes from the conversion nearestInt uses
// (rounding by the MXCSR mode, which cvtps2dq shares), and x - k is exact as a float: within
// half a cell of k, x lies in [k/2, 2k] for k >= 1 (Sterbenz), k = 0 leaves x, and NaN or an
// infinity stays one either way. The doubles then see the same operands in the same order.

namespace ForwardLine {

void scalar(const float* phases, const float* pairs, float* samples, std::size_t from,
            std::size_t frames) SYNTH_NONBLOCKING {
    for (std::size_t i = from; i < frames; ++i) {
        const double a = pairs[2 * i];
        const float b = pairs[2 * i + 1];
        const std::int32_t k = nearestInt(phases[i]);
        samples[i] = static_cast<float>(a + (static_cast<double>(phases[i]) - k) * (b - a));
    }
}

#if defined(__SSE2__)
namespace {
// Four frames' offsets x - k, first cells and second cells, the pairs taken apart.
struct FourFrames {
    __m128 offset;
    __m128 first;
    __m128 second;
};

inline FourFrames fourFrames(const float* phases, const float* pairs,
                             std::size_t i) SYNTH_NONBLOCKING {
    const __m128 phase = _mm_loadu_ps(phases + i);
    const __m128 pairs01 = _mm_loadu_ps(pairs + 2 * i);
    const __m128 pairs23 = _mm_loadu_ps(pairs + 2 * i + 4);
    return {_mm_sub_ps(phase, _mm_cvtepi32_ps(_mm_cvtps_epi32(phase))),
            _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(2, 0, 2, 0)),
            _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(3, 1, 3, 1))};
}

inline __m128 lineOfTwo(__m128 first, __m128 second, __m128 offset) SYNTH_NONBLOCKING {
    const __m128d a = _mm_cvtps_pd(first);
    const __m128d b = _mm_cvtps_pd(second);
    const __m128d x = _mm_cvtps_pd(offset);
    return _mm_cvtpd_ps(_mm_add_pd(a, _mm_mul_pd(x, _mm_sub_pd(b, a))));
}
} // namespace
#endif

std::size_t twoLanes([[maybe_unused]] const float* phases, [[maybe_unused]] const float* pairs,
                     [[maybe_unused]] float* samples,
                     [[maybe_unused]] std::size_t frames) SYNTH_NONBLOCKING {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= frames; i += 4) {
        const FourFrames f = fourFrames(phases, pairs, i);
        const __m128 low = lineOfTwo(f.first, f.second, f.offset);
        const __m128 high =
            lineOfTwo(_mm_movehl_ps(f.first, f.first), _mm_movehl_ps(f.second, f.second),
                      _mm_movehl_ps(f.offset, f.offset));
        _mm_storeu_ps(samples + i, _mm_movelh_ps(low, high));
    }
#endif
    return i;
}

#if defined(SYNTH_WIDE_VECTORS_BUILT)
SYNTH_WIDE_VECTORS std::size_t fourLanes(const float* phases, const float* pairs, float* samples,
                                         std::size_t frames) SYNTH_NONBLOCKING {
    std::size_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        const FourFrames f = fourFrames(phases, pairs, i);
        const __m256d a = _mm256_cvtps_pd(f.first);
        const __m256d b = _mm256_cvtps_pd(f.second);
        const __m256d x = _mm256_cvtps_pd(f.offset);
        _mm_storeu_ps(samples + i,
                      _mm256_cvtpd_ps(_mm256_add_pd(a, _mm256_mul_pd(x, _mm256_sub_pd(b, a)))));
    }
    return i;
}
#else
std::size_t fourLanes(const float*, const float*, float*, std::size_t) SYNTH_NONBLOCKING {
    return 0;
}
#endif

void block(const float* phases, const float* pairs, float* samples,
           std::size_t frames) SYNTH_NONBLOCKING {
    const std::size_t done = wideVectorsAvailable() ? fourLanes(phases, pairs, samples, frames)
                                                    : twoLanes(phases, pairs, samples, frames);
    scalar(phases, pairs, samples, done, frames);
}

} // namespace ForwardLine
