#pragma once

#include "dsp/SampleBuffer.h"

// A SampleBuffer whose additional reads interpolate linearly between two neighbouring cells at
// the fractional read cursor. The last cell's successor is cell 0, so the buffer reads as one
// period of a periodic signal. Of these, the voice's per-sample path reaches only
// readInterpolated and interpolate, through SineOscillator.
class InterpolatingBuffer : public SampleBuffer {
  public:
    // A buffer of cellCount zeroed cells.
    explicit InterpolatingBuffer(std::uint32_t cellCount) : SampleBuffer(cellCount) {}

    // The line through a and b evaluated at position, by the rule of the current direction.
    virtual float interpolate(float a, float b, float position) SYNTH_NONBLOCKING;
    // Play-once or looping interpolated read; moves only while looping or playing.
    virtual float readInterpolatedSteered(float increment, float forward, float loop);
    // Interpolated read that moves and keeps the direction chosen by forward > 0.5.
    virtual float readInterpolatedSteered(float increment, float forward);
    // Interpolated read, then a move by increment: 1 forward, 0 backward, anything else none.
    virtual float readInterpolatedInDirection(float increment, int direction);
    // Interpolated read at the cursor, then a forward move by increment.
    virtual float readInterpolated(float increment) SYNTH_NONBLOCKING;

  protected:
    // a + (position - k)(b - a), k the nearest integer to position: the forward rule.
    static float lineForward(float a, float b, float position) {
        const std::int32_t k = nearestInt(position);
        return static_cast<float>(a + (static_cast<double>(position) - k) *
                                          (static_cast<double>(b) - a));
    }
    // a + (j - position)(b - a), j the nearest integer to position + 1: the backward rule.
    static float lineBackward(float a, float b, float position) {
        const std::int32_t j = nearestInt(position + 1.0f);
        return static_cast<float>(a + (j - static_cast<double>(position)) *
                                          (static_cast<double>(b) - a));
    }

    // The value at wrapped cursor p from the pair that starts at the nearest cell of p, by the
    // forward rule whatever the reading direction, so it is the value at the cursor.
    float forwardValue(float p) {
        const std::int32_t k = nearestInt(p);
        return interpolateAs(1, cells[cellIndex(k)], cells[cellIndex(k + 1)], p);
    }
    // The value at wrapped cursor p from the pair that ends at the nearest cell of p + 1, by the
    // backward rule.
    float backwardValue(float p) {
        const std::int32_t j = nearestInt(p + 1.0f);
        return interpolateAs(0, cells[cellIndex(j)], cells[cellIndex(j - 1)], p);
    }
    // interpolate under the given direction; the buffer's own direction is restored after.
    float interpolateAs(std::int32_t rule, float a, float b, float p) {
        if (direction == rule) [[likely]] {
            return interpolate(a, b, p);
        }
        const std::int32_t kept = direction;
        direction = rule;
        const float value = interpolate(a, b, p);
        direction = kept;
        return value;
    }
};

inline float InterpolatingBuffer::interpolate(float a, float b, float position) SYNTH_NONBLOCKING {
    return direction == 0 ? lineBackward(a, b, position) : lineForward(a, b, position);
}

inline float InterpolatingBuffer::readInterpolated(float increment) SYNTH_NONBLOCKING {
    wrapPosition(readPos, ReadRule);
    const float value = forwardValue(readPos);
    readPos = readPos + increment;
    return value;
}
