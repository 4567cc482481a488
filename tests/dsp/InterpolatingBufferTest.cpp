/*
 * Checks reads that return the value at a fractional cursor, taken from the line through two
 * neighbouring cells, and then move the cursor. The fixture's helpers place the cursor and read
 * with a zero increment, so those tests see the value alone; others pass real increments to follow
 * the cursor, the stored direction and the playing flag. Expected values are computed from the
 * buffer's own cells, and exact halves tell the forward pair from the backward one. The last test
 * replaces the blending step in a subclass and reads through the base type.
 */
#include "dsp/InterpolatingBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Cells that are not on one straight line, so every pair choice shows in the result.
float cellValue(int i) {
    // Multiples of 0.125 up to 12.5 are exact in float, which suits the exact comparisons below.
    // Cells 10, 11 and 12 hold 8.375, 0.375 and 5.0.
    return static_cast<float>((i * 37) % 101) * 0.125f;
}

// GoogleTest builds a new fixture for each test, so direction, cursor and playing flag never carry
// over; the play-once test relies on starting with a buffer that was never rewound.
class Interpolation : public ::testing::Test {
  protected:
    static constexpr std::uint32_t n = 2048;
    Interpolation() {
        auto source = std::make_unique<float[]>(n);
        for (std::uint32_t i = 0; i < n; ++i)
            source[i] = cellValue(static_cast<int>(i));
        buffer.fill(std::move(source));
    }
    float c(int i) const { return buffer.cell(i); }
    // The line through (k, c[k]) and (k + 1, c[k + 1]) evaluated at p, in double.
    float line(int k, double p) const {
        // Widening one cell makes the whole expression double, so the expected value is rounded to
        // float only once, at the end.
        return static_cast<float>(c(k) + (p - k) * (static_cast<double>(c(k + 1)) - c(k)));
    }
    float forwardAt(float p) {
        buffer.setReadPosition(p);
        return buffer.readInterpolated(0.0f);
    }
    // The second zero steers backward, and the direction stays 0 for later reads in the same test.
    float steeredBackwardAt(float p) {
        buffer.setReadPosition(p);
        return buffer.readInterpolatedSteered(0.0f, 0.0f);
    }
    InterpolatingBuffer buffer{n};
};

TEST_F(Interpolation, IntegerCursorsGiveTheCellInEitherDirection) {
    for (int k : {0, 1, 10, 1023, 2047}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(forwardAt(static_cast<float>(k)), c(k));
        EXPECT_EQ(steeredBackwardAt(static_cast<float>(k)), c(k));
    }
}

TEST_F(Interpolation, FractionalCursorsForward) {
    EXPECT_EQ(forwardAt(10.25f), line(10, 10.25));
    // Nearest cell 11, fraction -0.25: the segment 11..12 extended backwards.
    EXPECT_EQ(forwardAt(10.75f), static_cast<float>(c(11) - 0.25 * (double(c(12)) - c(11))));
    // Halves round to the even cell: 10.5 takes cell 10 with fraction 0.5 and gives 4.375, while
    // 11.5 takes cell 12 with fraction -0.5.
    EXPECT_EQ(forwardAt(10.5f), static_cast<float>(c(10) + 0.5 * (double(c(11)) - c(10))));
    EXPECT_EQ(forwardAt(11.5f), static_cast<float>(c(12) - 0.5 * (double(c(13)) - c(12))));
}

TEST_F(Interpolation, BackwardEqualsForwardExceptAtExactHalves) {
    for (float p : {10.25f, 10.75f, 300.125f, 2046.9f}) {
        SCOPED_TRACE(p);
        // The two directions may reach the same line from different ends, so the last bits are
        // allowed to differ.
        EXPECT_FLOAT_EQ(steeredBackwardAt(p), forwardAt(p));
    }
    // Backward, 10.5 extends the line through cells 12 and 11: 5.0 + 1.5 * (0.375 - 5.0) =
    // -1.9375, against 4.375 forward.
    EXPECT_EQ(steeredBackwardAt(10.5f), static_cast<float>(c(12) + 1.5 * (double(c(11)) - c(12))));
    EXPECT_EQ(steeredBackwardAt(11.5f), static_cast<float>(c(12) + 0.5 * (double(c(11)) - c(12))));
}

TEST_F(Interpolation, AcrossTheEndTheLastCellIsFollowedByCellZero) {
    EXPECT_EQ(forwardAt(2047.25f), static_cast<float>(c(2047) + 0.25 * (double(c(0)) - c(2047))));
    // The nearest cell to 2047.75 is 2048, which is cell 0, so the pair is 0 and 1: 0 - 0.25 *
    // 4.625 = -1.15625.
    EXPECT_EQ(forwardAt(2047.75f), static_cast<float>(c(0) - 0.25 * (double(c(1)) - c(0))));
    // A cursor past the end is reduced first: 2048.25 reads like 0.25.
    EXPECT_EQ(forwardAt(2048.25f), forwardAt(0.25f));
}

TEST_F(Interpolation, ReadsMoveAfterTheValueIsTaken) {
    buffer.setReadPosition(0.0f);
    EXPECT_EQ(buffer.readInterpolated(20.5f), c(0));
    EXPECT_EQ(buffer.readPosition(), 20.5f);
    EXPECT_EQ(buffer.readInterpolated(1.0f), line(20, 20.5));
    EXPECT_EQ(buffer.readPosition(), 21.5f);

    // The steer takes effect before the value is taken: this call turns the direction and already
    // reads the backward pair, 4.75, where the forward pair would give -1.5625.
    const float backwardValue = buffer.readInterpolatedSteered(2.0f, 0.0f);
    EXPECT_EQ(buffer.readPosition(), 19.5f);
    EXPECT_EQ(backwardValue, static_cast<float>(c(22) + 0.5 * (double(c(21)) - c(22))));
    EXPECT_EQ(buffer.readDirection(), 0);
    buffer.readInterpolatedSteered(2.0f, 1.0f);
    EXPECT_EQ(buffer.readPosition(), 21.5f);
    EXPECT_EQ(buffer.readDirection(), 1);
}

TEST_F(Interpolation, ForwardReadsGiveTheValueAtTheCursorAfterABackwardSteer) {
    steeredBackwardAt(3.0f);
    ASSERT_EQ(buffer.readDirection(), 0);
    EXPECT_EQ(forwardAt(10.25f), line(10, 10.25));
    EXPECT_EQ(buffer.readDirection(), 0);
    // A half shows which pair was used: direction 1 gives the forward value although the stored
    // direction is still 0.
    buffer.setReadPosition(10.5f);
    EXPECT_EQ(buffer.readInterpolatedInDirection(0.0f, 1), line(10, 10.5));
}

TEST_F(Interpolation, ReadInDirection) {
    buffer.setReadPosition(10.25f);
    EXPECT_EQ(buffer.readInterpolatedInDirection(1.0f, 1), line(10, 10.25));
    EXPECT_EQ(buffer.readPosition(), 11.25f);
    // Backward: the value at the cursor from the backward pair; the direction stays forward.
    EXPECT_FLOAT_EQ(buffer.readInterpolatedInDirection(1.0f, 0), line(11, 11.25));
    EXPECT_EQ(buffer.readPosition(), 10.25f);
    EXPECT_EQ(buffer.readDirection(), 1);
    // A direction other than 0 or 1 still reads but leaves the cursor in place.
    buffer.readInterpolatedInDirection(1.0f, 7);
    EXPECT_EQ(buffer.readPosition(), 10.25f);
}

TEST_F(Interpolation, PlayOnceHoldsUntilRewind) {
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(buffer.readInterpolatedSteered(1.5f, 1.0f, 0.0f), c(0));
    EXPECT_EQ(buffer.readPosition(), 0.0f);
    // Rewinding starts playing, so the next read moves although its loop control is 0.
    buffer.rewind();
    buffer.readInterpolatedSteered(1.5f, 1.0f, 0.0f);
    EXPECT_EQ(buffer.readPosition(), 1.5f);
    // Wrapping past the end clears playing; the cursor then stays where it wrapped.
    buffer.setReadPosition(2048.5f);
    const float atWrap = buffer.readInterpolatedSteered(1.5f, 1.0f, 0.0f);
    EXPECT_EQ(atWrap, forwardAt(0.5f));
    buffer.setReadPosition(0.5f);
    buffer.readInterpolatedSteered(1.5f, 1.0f, 0.0f);
    EXPECT_EQ(buffer.readPosition(), 0.5f);
    EXPECT_FALSE(buffer.isPlaying());
    // A loop control of exactly 0.5 counts as on and moves the held cursor from 0.5 to 2.0.
    buffer.readInterpolatedSteered(1.5f, 1.0f, 0.5f); // loop on
    EXPECT_EQ(buffer.readPosition(), 2.0f);
}

// Guards against interpolated reads that bypass the virtual interpolate slot.
class MidpointBuffer : public InterpolatingBuffer {
  public:
    using InterpolatingBuffer::InterpolatingBuffer;
    // Ignoring the fraction makes the result differ from the linear one: at 1.25, cells 2.0 and
    // 4.0 give 3.0 instead of 2.5.
    float interpolate(float a, float b, float) override { return 0.5f * (a + b); }
};

TEST(InterpolationVirtualSlots, ReplacedInterpolateChangesEveryRead) {
    MidpointBuffer buffer(4);
    buffer.fill([] {
        auto cells = std::make_unique<float[]>(4);
        cells[1] = 2.0f;
        cells[2] = 4.0f;
        return cells;
    }());
    InterpolatingBuffer& base = buffer;
    base.setReadPosition(1.25f);
    EXPECT_EQ(base.readInterpolated(0.0f), 3.0f);
    EXPECT_EQ(base.readInterpolatedInDirection(0.0f, 1), 3.0f);
    EXPECT_EQ(base.readInterpolatedSteered(0.0f, 1.0f), 3.0f);
    EXPECT_EQ(base.readInterpolatedSteered(0.0f, 1.0f, 1.0f), 3.0f);
}

} // namespace
