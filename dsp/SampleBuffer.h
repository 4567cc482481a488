#pragma once

#include "dsp/NearestInt.h"
#include "dsp/Nonblocking.h"

#include <bit>
#include <cstdint>
#include <memory>

// Selects the wrap rule of a cursor: the write rule, or the read rule that depends on direction.
enum WrapRule : std::uint8_t { WriteRule = 0, ReadRule = 1 };

// A circular array of float cells with a write cursor and a read cursor. Cursors are fractional
// cell positions; every access wraps its cursor and then uses the nearest cell. Operations call
// one another through their virtual slots, so a subclass that replaces wrapPosition changes the
// wrap of every read and write. Of these, the voice's per-sample path reaches only
// wrapPosition, through SineOscillator's interpolated read; the other reads and writes are the
// buffer's own, kept for its tests.
class SampleBuffer {
  public:
    // A buffer of cellCount zeroed cells, both cursors at 0, reading forward, not playing.
    explicit SampleBuffer(std::uint32_t cellCount);
    SampleBuffer(const SampleBuffer&) = delete;
    SampleBuffer& operator=(const SampleBuffer&) = delete;

    // Rewrites a cursor in place by the given wrap rule.
    virtual void wrapPosition(float& position, WrapRule rule) SYNTH_NONBLOCKING;
    // Wraps the cursor, then returns its nearest cell, reduced into 0 .. cellCount-1.
    virtual std::int32_t wrapToCell(float& position, WrapRule rule);
    // Releases the cell array.
    virtual ~SampleBuffer();
    // Copies the first cellCount values of source into the cells, then releases source.
    virtual void fill(std::unique_ptr<float[]> source);
    // Stores value at the write cursor, then advances the cursor by increment.
    virtual void write(float value, float increment);
    // Stores value at the write cursor, then advances the cursor by one cell.
    virtual void write(float value);
    // Play-once or looping read: moves only while loop >= 0.5 or the buffer is playing.
    virtual float readSteered(float increment, float forward, float loop);
    // Reads, then moves forward (forward > 0.5) or backward by increment and keeps that direction.
    virtual float readSteered(float increment, float forward);
    // Reads, then moves by increment: direction 1 forward, 0 backward, anything else not at all.
    virtual float readInDirection(float increment, int direction);
    // Reads, then moves one cell: direction 1 forward, 0 backward, anything else not at all.
    virtual float readInDirection(int direction);
    // Reads, then moves forward by increment.
    virtual float read(float increment);
    // Reads, then moves forward by one cell.
    virtual float read();
    // Starts play-once reading again from the start (forward) or the end (backward).
    virtual void rewind();
    // Points the read cursor at the cell that the last unit-step write filled.
    virtual void seekLastWritten();
    // Sets every cell to 0; cursors and flags stay.
    virtual void clear();

    std::uint32_t size() const { return cellCount; }
    // Value of cell index, reduced by the circular index rule.
    float cell(std::int32_t index) const { return cells[cellIndex(index)]; }
    float writePosition() const { return writePos; }
    float readPosition() const { return readPos; }
    // Moves the write cursor without writing.
    void setWritePosition(float position) { writePos = position; }
    // Moves the read cursor without reading.
    void setReadPosition(float position) { readPos = position; }
    // Reading direction: 1 forward, 0 backward.
    std::int32_t readDirection() const { return direction; }
    // Loop flag as the loop-controlled reads last set it.
    bool isLooping() const { return loop != 0; }
    // Playing flag: cleared when a non-looping read wraps, set by rewind.
    bool isPlaying() const { return playing != 0; }

  protected:
    // Non-negative remainder of index modulo cellCount; a mask when the count is a power of two.
    std::uint32_t cellIndex(std::int32_t index) const {
        if (powerOfTwo) [[likely]] {
            return static_cast<std::uint32_t>(index) & cellMask;
        }
        const std::int64_t remainder = static_cast<std::int64_t>(index) % cellCount;
        return static_cast<std::uint32_t>(remainder < 0 ? remainder + cellCount : remainder);
    }
    // (k mod n) + (x - k) for the nearest integer k of x; x is at least cellCount here.
    double reduced(float x) const {
        const std::int32_t k = nearestInt(x);
        return static_cast<double>(cellIndex(k)) + (static_cast<double>(x) - k);
    }
    // The wrap rules for a cursor that lies outside [0, n) or is not a number.
    void wrapOutside(float& position, WrapRule rule) SYNTH_NONBLOCKING;
    // Reallocates a zeroed array of count cells (used by re-initialisation).
    void resetCells(std::uint32_t count);
    // Stores value in cell index (already reduced) and keeps the guard cell equal to cell 0.
    void store(std::uint32_t index, float value) {
        cells[index] = value;
        if (index == 0) cells[cellCount] = value;
    }

    std::uint32_t cellCount;
    float writePos = 0.0f;
    float readPos = 0.0f;
    std::int32_t direction = 1;
    std::uint8_t loop = 0;
    std::uint8_t playing = 0;
    // cellCount cells and one guard cell after them that always holds cell 0's value, so that
    // a cell and its circular successor are neighbours in memory: cells[i], cells[i + 1].
    std::unique_ptr<float[]> cells;

  private:
    void deriveCellConstants();

    // Bit pattern of the smallest float above every float cursor below cellCount. Patterns of
    // non-negative floats order like their values, while negative ones and NaN lie above it.
    std::uint32_t cellLimitBits = 0;
    // cellCount - 1 when cellCount is a power of two.
    std::uint32_t cellMask = 0;
    bool powerOfTwo = false;
};

inline void SampleBuffer::wrapPosition(float& position, WrapRule rule) SYNTH_NONBLOCKING {
    // Every rule leaves a cursor inside [0, n) alone; one unsigned comparison of the bit pattern
    // finds it there (-0.0 takes the full rule, which leaves it alone too).
    if (std::bit_cast<std::uint32_t>(position) < cellLimitBits) [[likely]] {
        return;
    }
    wrapOutside(position, rule);
}

inline std::int32_t SampleBuffer::wrapToCell(float& position, WrapRule rule) {
    wrapPosition(position, rule);
    return static_cast<std::int32_t>(cellIndex(nearestInt(position)));
}

inline float SampleBuffer::read() {
    const float value = cells[wrapToCell(readPos, ReadRule)];
    readPos = readPos + 1.0f;
    return value;
}

inline float SampleBuffer::read(float increment) {
    const float value = cells[wrapToCell(readPos, ReadRule)];
    readPos = readPos + increment;
    return value;
}

inline void SampleBuffer::write(float value) {
    store(static_cast<std::uint32_t>(wrapToCell(writePos, WriteRule)), value);
    writePos = writePos + 1.0f;
}

inline void SampleBuffer::write(float value, float increment) {
    store(static_cast<std::uint32_t>(wrapToCell(writePos, WriteRule)), value);
    writePos = writePos + increment;
}
