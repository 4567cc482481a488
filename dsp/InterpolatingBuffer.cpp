/*
 * Interpolated reads that wrap the read cursor, take the value there, then move it, so between
 * calls it may lie outside the cells.
 */
#include "dsp/InterpolatingBuffer.h"

float InterpolatingBuffer::readInterpolatedSteered(float increment, float forward,
                                                   float loopControl) {
    if (loopControl >= 0.5f) {
        loop = 1;
        playing = 1;
    } else {
        loop = 0;
    }
    // Still under the previous read's direction: -0.75 left by a backward step becomes n - 0.75,
    // where the forward rule would mirror it to 0.75.
    wrapPosition(readPos, ReadRule);
    direction = forward > 0.5f ? 1 : 0;
    const float value = direction == 1 ? forwardValue(readPos) : backwardValue(readPos);
    // Tested after the wrap, which can clear playing and so hold a play-once cursor still.
    if (loop == 1 || playing == 1) {
        readPos = direction == 1 ? readPos + increment : readPos - increment;
    }
    return value;
}

float InterpolatingBuffer::readInterpolatedSteered(float increment, float forward) {
    wrapPosition(readPos, ReadRule);
    direction = forward > 0.5f ? 1 : 0;
    const float value = direction == 1 ? forwardValue(readPos) : backwardValue(readPos);
    readPos = direction == 1 ? readPos + increment : readPos - increment;
    return value;
}

float InterpolatingBuffer::readInterpolatedInDirection(float increment, int towards) {
    // Follows the stored direction, which this read never changes, whatever towards says.
    wrapPosition(readPos, ReadRule);
    if (towards == 0) {
        const float value = backwardValue(readPos);
        readPos = readPos - increment;
        return value;
    }
    const float value = forwardValue(readPos);
    if (towards == 1) {
        readPos = readPos + increment;
    }
    return value;
}
