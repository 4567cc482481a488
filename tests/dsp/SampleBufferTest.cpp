#include "SampleBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// Hands the buffer a new array holding values, in cell order.
void fillWith(SampleBuffer& buffer, std::initializer_list<float> values) {
    auto source = std::make_unique<float[]>(values.size());
    std::copy(values.begin(), values.end(), source.get());
    buffer.fill(std::move(source));
}

// A 2048-cell buffer whose cell i holds i, so every read names the cell it came from.
class IndexedBuffer : public ::testing::Test {
  protected:
    static constexpr std::uint32_t n = 2048;
    IndexedBuffer() {
        auto source = std::make_unique<float[]>(n);
        for (std::uint32_t i = 0; i < n; ++i)
            source[i] = static_cast<float>(i);
        buffer.fill(std::move(source));
    }
    // Wraps cursor value x by rule with the given direction, returning (wrapped, cell).
    std::pair<float, std::int32_t> wrapped(float x, WrapRule rule) {
        float position = x;
        const std::int32_t cell = buffer.wrapToCell(position, rule);
        return {position, cell};
    }
    void readBackward() {
        // A steered read with forward 0 leaves the direction backward.
        buffer.setReadPosition(5.0f);
        buffer.readSteered(0.0f, 0.0f);
        ASSERT_EQ(buffer.readDirection(), 0);
    }
    SampleBuffer buffer{n};
};

TEST(SampleBufferBasics, NewBufferIsZeroedAndReadAdvancesOneCell) {
    SampleBuffer buffer(16);
    EXPECT_EQ(buffer.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(buffer.cell(i), 0.0f);
    EXPECT_EQ(buffer.read(), 0.0f);
    EXPECT_EQ(buffer.readPosition(), 1.0f);
    EXPECT_EQ(buffer.readDirection(), 1);
    EXPECT_FALSE(buffer.isLooping());
    EXPECT_FALSE(buffer.isPlaying());
}

struct WrapCase {
    float cursor;
    float wrapped;
    std::int32_t cell;
};

TEST_F(IndexedBuffer, ForwardReadRule) {
    const WrapCase cases[] = {
        {-3.25f, 3.25f, 3},      // mirrored at cell 0, not wrapped to the end
        {2048.0f, 0.0f, 0},      // exactly n
        {2048.75f, 0.75f, 1},    // reduced with its fraction kept
        {4095.75f, -0.25f, 0},   // the reduction can come out slightly negative
        {4095.5f, -0.5f, 0},     // nearest of 4095.5 is 4096 (even)
        {2047.75f, 2047.75f, 0}, // below n: not wrapped; nearest 2048 is cell 0
        {2047.25f, 2047.25f, 2047},
        {2.5f, 2.5f, 2}, // halves go to the even neighbour
        {3.5f, 3.5f, 4},
        {10240.25f, 0.25f, 0}, // several periods past the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        const auto [position, cell] = wrapped(c.cursor, ReadRule);
        EXPECT_EQ(position, c.wrapped);
        EXPECT_EQ(cell, c.cell);
    }
}

TEST_F(IndexedBuffer, BackwardReadRule) {
    readBackward();
    const WrapCase cases[] = {
        {-3.25f, 2044.75f, 2045},                           // n added once
        {2048.0f, 2047.0f, 2047},                           // reflected: n reads as n - 1
        {2049.0f, 2046.0f, 2046}, {2048.3f, 2046.7f, 2047}, // n + 0.3 becomes n - 1.3
        {100.5f, 100.5f, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        const auto [position, cell] = wrapped(c.cursor, ReadRule);
        EXPECT_FLOAT_EQ(position, c.wrapped);
        EXPECT_EQ(cell, c.cell);
    }
}

TEST_F(IndexedBuffer, BackwardWrapClearsPlayingOnlyBelowZero) {
    buffer.readSteered(0.0f, 0.0f, 0.0f); // loop off, backward
    buffer.rewind();
    ASSERT_TRUE(buffer.isPlaying());
    wrapped(2048.5f, ReadRule); // reflection at the end
    EXPECT_TRUE(buffer.isPlaying());
    wrapped(-1.0f, ReadRule);
    EXPECT_FALSE(buffer.isPlaying());
}

TEST_F(IndexedBuffer, WriteRuleMirrorsNegativesAndReducesLargeCursors) {
    EXPECT_EQ(wrapped(-7.0f, WriteRule).first, 7.0f);
    EXPECT_EQ(wrapped(5000.25f, WriteRule).first, 904.25f); // 5000 mod 2048, not 5000 - 2048
    EXPECT_EQ(wrapped(2048.0f, WriteRule).first, 0.0f);
    readBackward(); // the write rule ignores the direction
    EXPECT_EQ(wrapped(-7.0f, WriteRule).first, 7.0f);
}

TEST_F(IndexedBuffer, UnknownRuleLeavesTheCursorAlone) {
    EXPECT_EQ(wrapped(-7.0f, static_cast<WrapRule>(2)).first, -7.0f);
    EXPECT_EQ(wrapped(-7.0f, static_cast<WrapRule>(2)).second, 2041); // -7 mod 2048
}

TEST(SampleBufferCircularIndex, NonPowerOfTwoCounts) {
    SampleBuffer buffer(5);
    fillWith(buffer, {10, 11, 12, 13, 14});
    EXPECT_EQ(buffer.cell(-1), 14.0f);
    EXPECT_EQ(buffer.cell(5), 10.0f);
    EXPECT_EQ(buffer.cell(12), 12.0f);
    buffer.setReadPosition(4.75f); // below n, nearest 5 is cell 0
    EXPECT_EQ(buffer.read(), 10.0f);
    buffer.setReadPosition(13.0f); // 13 mod 5
    EXPECT_EQ(buffer.read(), 13.0f);
}

TEST_F(IndexedBuffer, ReadsMoveTheCursorAsAsked) {
    buffer.setReadPosition(10.0f);
    EXPECT_EQ(buffer.read(2.5f), 10.0f);
    EXPECT_EQ(buffer.readPosition(), 12.5f);
    EXPECT_EQ(buffer.readInDirection(0), 12.0f); // 12.5 rounds to even 12
    EXPECT_EQ(buffer.readPosition(), 11.5f);
    EXPECT_EQ(buffer.readInDirection(3.0f, 1), 12.0f);
    EXPECT_EQ(buffer.readPosition(), 14.5f);
    EXPECT_EQ(buffer.readInDirection(3.0f, 0), 14.0f);
    EXPECT_EQ(buffer.readPosition(), 11.5f);
    EXPECT_EQ(buffer.readInDirection(2), 12.0f); // no such direction: no move
    EXPECT_EQ(buffer.readInDirection(1.0f, 2), 12.0f);
    EXPECT_EQ(buffer.readPosition(), 11.5f);
    EXPECT_EQ(buffer.readDirection(), 1); // readInDirection never changes direction
}

TEST_F(IndexedBuffer, SteeredReadThresholds) {
    buffer.setReadPosition(10.0f);
    EXPECT_EQ(buffer.readSteered(1.0f, 0.5f), 10.0f); // exactly 0.5 means backward
    EXPECT_EQ(buffer.readPosition(), 9.0f);
    EXPECT_EQ(buffer.readDirection(), 0);
    EXPECT_EQ(buffer.readSteered(1.0f, 0.51f), 9.0f);
    EXPECT_EQ(buffer.readPosition(), 10.0f);
    EXPECT_EQ(buffer.readDirection(), 1);
    EXPECT_EQ(buffer.readSteered(1.0f, 1.0f, 0.5f), 10.0f); // exactly 0.5 means loop on
    EXPECT_TRUE(buffer.isLooping());
    EXPECT_TRUE(buffer.isPlaying());
    EXPECT_EQ(buffer.readPosition(), 11.0f);
}

TEST(SampleBufferPlayOnce, ForwardPlaysOnceThenHolds) {
    SampleBuffer buffer(4);
    fillWith(buffer, {1, 2, 3, 4});

    // Not playing yet: the cursor holds at cell 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(buffer.readSteered(1.0f, 1.0f, 0.0f), 1.0f);
    EXPECT_EQ(buffer.readPosition(), 0.0f);

    buffer.rewind();
    std::vector<float> played;
    for (int i = 0; i < 7; ++i)
        played.push_back(buffer.readSteered(1.0f, 1.0f, 0.0f));
    // Walks 1..4, the wrapping call reads the wrapped position (cell 0), then holds there.
    EXPECT_EQ(played, (std::vector<float>{1, 2, 3, 4, 1, 1, 1}));
    EXPECT_FALSE(buffer.isPlaying());
    EXPECT_EQ(buffer.readPosition(), 0.0f);

    // A call with loop on starts it moving again.
    EXPECT_EQ(buffer.readSteered(1.0f, 1.0f, 1.0f), 1.0f);
    EXPECT_EQ(buffer.readSteered(1.0f, 1.0f, 0.0f), 2.0f);
}

TEST(SampleBufferPlayOnce, BackwardRewindStartsAtTheLastCell) {
    SampleBuffer buffer(4);
    fillWith(buffer, {1, 2, 3, 4});
    buffer.readSteered(0.0f, 0.0f, 0.0f); // backward, loop off
    buffer.rewind();
    EXPECT_EQ(buffer.readPosition(), 4.0f);
    std::vector<float> played;
    for (int i = 0; i < 7; ++i)
        played.push_back(buffer.readSteered(1.0f, 0.0f, 0.0f));
    // 4 reflects to 3: cells 4,3,2,1; -1 wraps to 3 (cell 3 holds 4) and clears playing.
    EXPECT_EQ(played, (std::vector<float>{4, 3, 2, 1, 4, 4, 4}));
    EXPECT_FALSE(buffer.isPlaying());
}

TEST(SampleBufferPlayOnce, LoopingCyclesForever) {
    SampleBuffer buffer(3);
    fillWith(buffer, {0, 1, 2});
    std::vector<float> played;
    for (int i = 0; i < 7; ++i)
        played.push_back(buffer.readSteered(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(played, (std::vector<float>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_TRUE(buffer.isPlaying());
}

TEST(SampleBufferPlayOnce, OtherReadsMoveAnywayButTheirWrapClearsPlaying) {
    SampleBuffer buffer(4);
    buffer.rewind();
    buffer.setReadPosition(4.0f);
    buffer.read();
    EXPECT_FALSE(buffer.isPlaying());
    EXPECT_EQ(buffer.readPosition(), 1.0f);
}

TEST(SampleBufferWriting, WritesFollowTheWriteCursor) {
    SampleBuffer buffer(8);
    buffer.write(1.0f);
    buffer.write(2.0f);
    buffer.write(3.0f);
    buffer.seekLastWritten();
    EXPECT_EQ(buffer.readPosition(), 2.0f);
    EXPECT_EQ(buffer.read(), 3.0f);
    buffer.write(9.0f, 2.5f); // into cell 3, cursor to 5.5
    EXPECT_EQ(buffer.cell(3), 9.0f);
    EXPECT_EQ(buffer.writePosition(), 5.5f);
    buffer.write(7.0f); // 5.5 rounds to 6
    EXPECT_EQ(buffer.cell(6), 7.0f);
    buffer.setWritePosition(17.0f); // 17 mod 8
    buffer.write(5.0f);
    EXPECT_EQ(buffer.cell(1), 5.0f);
}

TEST(SampleBufferWriting, SeekOnAFreshBufferMirrorsToCellOne) {
    SampleBuffer buffer(8);
    buffer.write(4.0f, 0.0f); // into cell 0, cursor stays
    buffer.setWritePosition(0.0f);
    buffer.seekLastWritten();
    EXPECT_EQ(buffer.readPosition(), -1.0f);
    buffer.fill([] {
        auto cells = std::make_unique<float[]>(8);
        cells[1] = 11.0f;
        return cells;
    }());
    EXPECT_EQ(buffer.read(), 11.0f); // -1 mirrors to 1
}

TEST(SampleBufferWriting, ClearKeepsCursorsAndFillKeepsFlags) {
    SampleBuffer buffer(8);
    buffer.write(3.0f);
    buffer.setReadPosition(5.25f);
    buffer.rewind();
    buffer.setReadPosition(5.25f);
    buffer.clear();
    EXPECT_EQ(buffer.cell(0), 0.0f);
    EXPECT_EQ(buffer.writePosition(), 1.0f);
    EXPECT_EQ(buffer.readPosition(), 5.25f);
    EXPECT_TRUE(buffer.isPlaying());
}

// Guards against reads or writes that bypass the virtual wrap: a subclass that replaces
// wrapPosition must change every access.
class FrozenCursorBuffer : public SampleBuffer {
  public:
    using SampleBuffer::SampleBuffer;
    void wrapPosition(float& position, WrapRule) override { position = 1.0f; }
};

TEST(SampleBufferVirtualSlots, ReplacedWrapChangesEveryAccess) {
    FrozenCursorBuffer buffer(8);
    SampleBuffer& base = buffer;
    base.write(6.0f);
    EXPECT_EQ(buffer.cell(1), 6.0f);
    base.setReadPosition(5.0f);
    EXPECT_EQ(base.read(), 6.0f);
    EXPECT_EQ(base.read(3.0f), 6.0f);
    EXPECT_EQ(base.readInDirection(0), 6.0f);
    EXPECT_EQ(base.readInDirection(1.0f, 1), 6.0f);
    EXPECT_EQ(base.readSteered(1.0f, 1.0f), 6.0f);
    EXPECT_EQ(base.readSteered(1.0f, 1.0f, 1.0f), 6.0f);
}

} // namespace
