#include "dsp/SampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

SampleBuffer::SampleBuffer(std::uint32_t count)
    : cellCount(count), cells(std::make_unique<float[]>(std::size_t{count} + 1)) {
    deriveCellConstants();
}

SampleBuffer::~SampleBuffer() = default;

void SampleBuffer::deriveCellConstants() {
    powerOfTwo = cellCount != 0 && (cellCount & (cellCount - 1)) == 0;
    cellMask = powerOfTwo ? cellCount - 1 : 0;
    // Counts above 2^24 may not be floats; then the next float above the count separates the
    // floats below it from the rest.
    float limit = static_cast<float>(cellCount);
    if (static_cast<double>(limit) < cellCount) {
        limit = std::nextafter(limit, std::numeric_limits<float>::infinity());
    }
    cellLimitBits = std::bit_cast<std::uint32_t>(limit);
}

void SampleBuffer::resetCells(std::uint32_t count) {
    cellCount = count;
    cells = std::make_unique<float[]>(std::size_t{count} + 1);
    deriveCellConstants();
}

void SampleBuffer::wrapOutside(float& position, WrapRule rule) SYNTH_NONBLOCKING {
    float x = position;
    const double n = cellCount;
    if (rule == WriteRule) {
        if (x < 0.0f) x = -x;
        position = x < n ? x : static_cast<float>(reduced(x));
    } else if (rule == ReadRule) {
        if (direction == 1) {
            // A negative forward cursor is mirrored at cell 0, not wrapped to the end.
            if (x < 0.0f) x = -x;
            if (x < n) {
                position = x;
            } else {
                position = static_cast<float>(reduced(x));
                if (loop == 0) playing = 0;
            }
        } else {
            if (x < 0.0f) {
                x = x + static_cast<float>(cellCount);
                if (loop == 0) playing = 0;
            }
            // Past the end a backward cursor is reflected: n reads as n - 1, n + 0.3 as n - 1.3.
            position = x < n ? x : static_cast<float>((n - 1.0) - reduced(x));
        }
    }
}

void SampleBuffer::fill(std::unique_ptr<float[]> source) {
    std::copy_n(source.get(), cellCount, cells.get());
    cells[cellCount] = cells[0];
}

float SampleBuffer::readSteered(float increment, float forward, float loopControl) {
    if (loopControl >= 0.5f) {
        loop = 1;
        playing = 1;
    } else {
        loop = 0;
    }
    const float value = cells[wrapToCell(readPos, ReadRule)];
    // Checked after the wrap: the read that wraps a play-once cursor leaves it where it wrapped.
    if (loop == 1 || playing == 1) {
        readPos = forward > 0.5f ? readPos + increment : readPos - increment;
    }
    direction = forward > 0.5f ? 1 : 0;
    return value;
}

float SampleBuffer::readSteered(float increment, float forward) {
    const float value = cells[wrapToCell(readPos, ReadRule)];
    readPos = forward > 0.5f ? readPos + increment : readPos - increment;
    direction = forward > 0.5f ? 1 : 0;
    return value;
}

float SampleBuffer::readInDirection(float increment, int towards) {
    const float value = cells[wrapToCell(readPos, ReadRule)];
    if (towards == 0) {
        readPos = readPos - increment;
    } else if (towards == 1) {
        readPos = readPos + increment;
    }
    return value;
}

float SampleBuffer::readInDirection(int towards) {
    const float value = cells[wrapToCell(readPos, ReadRule)];
    if (towards == 0) {
        readPos = readPos - 1.0f;
    } else if (towards == 1) {
        readPos = readPos + 1.0f;
    }
    return value;
}

void SampleBuffer::rewind() {
    playing = 1;
    // Backward, the cursor starts at n, which the next read's backward wrap turns into n - 1.
    readPos = direction == 1 ? 0.0f : static_cast<float>(cellCount);
}

void SampleBuffer::seekLastWritten() {
    readPos = writePos - 1.0f;
}

void SampleBuffer::clear() {
    std::fill_n(cells.get(), std::size_t{cellCount} + 1, 0.0f);
}
