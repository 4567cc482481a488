#include "dsp/SampleBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Hands the buffer a new array holding values, in cell order.
void fillWith(SampleBuffer& buffer, const std::vector<float>& values) {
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

// The three-argument steered read: a play-once buffer holds until rewound, walks to the end,
// returns the cell at the wrapped position on the wrapping call and then holds there; loop on
// moves it on every call.
struct PlayCase {
    const char* name;
    std::vector<float> cells;
    float forward;                   // steers the direction before any rewind
    bool rewound;                    // rewind before the reads
    float startPosition;             // read cursor once steered (and rewound)
    std::vector<float> loopControls; // one read per entry, increment 1
    std::vector<float> played;
    bool playingAfter;
    float positionAfter;
};

TEST(SampleBufferPlayOnce, SteeredReadsPlayOnceHoldOrLoop) {
    // clang-format off
    const PlayCase cases[] = {
        {"forward, never rewound: holds at cell 0",
         {1, 2, 3, 4}, 1.0f, false, 0.0f, {0, 0, 0}, {1, 1, 1}, false, 0.0f},
        {"forward: plays once, the wrapping call reads cell 0, then holds",
         {1, 2, 3, 4}, 1.0f, true, 0.0f, {0, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 1, 1, 1}, false, 0.0f},
        {"forward: a call with loop on moves a held buffer again",
         {1, 2, 3, 4}, 1.0f, true, 0.0f, {0, 0, 0, 0, 0, 1, 0}, {1, 2, 3, 4, 1, 1, 2}, true, 2.0f},
        // n reflects to n - 1, so the walk starts at the last cell; -1 wraps to 3 (holding 4).
        {"backward: from the last cell down, then holds",
         {1, 2, 3, 4}, 0.0f, true, 4.0f, {0, 0, 0, 0, 0, 0, 0}, {4, 3, 2, 1, 4, 4, 4}, false, 3.0f},
        {"looping: cycles without a rewind",
         {0, 1, 2}, 1.0f, false, 0.0f, {1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 0, 1, 2, 0}, true, 1.0f},
    };
    // clang-format on
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        SampleBuffer buffer(static_cast<std::uint32_t>(c.cells.size()));
        fillWith(buffer, c.cells);
        buffer.readSteered(0.0f, c.forward, 0.0f); // sets the direction, moves nothing
        if (c.rewound) buffer.rewind();
        EXPECT_EQ(buffer.readPosition(), c.startPosition);

        std::vector<float> played;
        for (float loop : c.loopControls)
            played.push_back(buffer.readSteered(1.0f, c.forward, loop));
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(buffer.isPlaying(), c.playingAfter);
        EXPECT_EQ(buffer.readPosition(), c.positionAfter);
    }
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

// The general wrap rule, which every cursor outside [0, n) takes, reachable beside the inline
// fast path that SineOscillator binds statically.
class WrapPathsBuffer : public SampleBuffer {
  public:
    using SampleBuffer::SampleBuffer;
    void wrapByGeneralRule(float& position, WrapRule rule) { wrapOutside(position, rule); }
};

// Same bit pattern, or both not a number (NaN payloads are the hardware's business).
bool sameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) ||
           std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Guards against a fast path that lets a cursor skip the general rule when it must not: -0.0
// (whose bit pattern is not that of a small non-negative float), NaN (for which every
// comparison is false) and the infinities. Whatever the general rule makes of them, the fast
// path must make the same, including the playing flag, and the cell read must be one of the
// buffer's: -0.0 stays -0.0 and reads cell 0; NaN and infinity give what the rule gives, with
// the circular index still in 0 .. n-1.
TEST(SampleBufferWrapFastPath, SpecialCursorsTakeTheGeneralRule) {
    const float cursors[] = {-0.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    struct Setting {
        const char* name;
        WrapRule rule;
        float forward;
    };
    const Setting settings[] = {{"write", WriteRule, 1.0f},
                                {"read forward", ReadRule, 1.0f},
                                {"read backward", ReadRule, 0.0f}};

    for (std::uint32_t n : {2048u, 5u}) {
        for (const Setting& setting : settings) {
            for (float cursor : cursors) {
                SCOPED_TRACE(testing::Message()
                             << setting.name << ", n " << n << ", cursor " << cursor);
                // Three buffers in the same state: direction set, play-once rewound, so the rule
                // may clear the playing flag. Cell i holds i, so a read names its cell.
                std::vector<float> indices(n);
                for (std::uint32_t i = 0; i < n; ++i)
                    indices[i] = static_cast<float>(i);
                auto prepared = [&] {
                    auto buffer = std::make_unique<WrapPathsBuffer>(n);
                    fillWith(*buffer, indices);
                    buffer->readSteered(0.0f, setting.forward, 0.0f);
                    buffer->rewind();
                    return buffer;
                };
                auto general = prepared();
                auto fast = prepared();
                auto viaSlots = prepared();

                float byRule = cursor;
                general->wrapByGeneralRule(byRule, setting.rule);
                float byFastPath = cursor;
                fast->SampleBuffer::wrapPosition(byFastPath, setting.rule);
                EXPECT_TRUE(sameFloat(byFastPath, byRule)) << byFastPath << " vs " << byRule;
                EXPECT_EQ(fast->isPlaying(), general->isPlaying());

                SampleBuffer& base = *viaSlots;
                float byVirtual = cursor;
                const std::int32_t cell = base.wrapToCell(byVirtual, setting.rule);
                EXPECT_TRUE(sameFloat(byVirtual, byRule)) << byVirtual << " vs " << byRule;
                EXPECT_EQ(viaSlots->isPlaying(), general->isPlaying());
                EXPECT_GE(cell, 0);
                EXPECT_LT(cell, static_cast<std::int32_t>(n));
                if (cursor == 0.0f) {
                    EXPECT_TRUE(std::signbit(byRule));
                    EXPECT_EQ(cell, 0);
                    EXPECT_TRUE(general->isPlaying());
                }

                if (setting.rule == ReadRule) {
                    // The read itself, through the virtual slots: the cell the wrap named.
                    auto reader = prepared();
                    SampleBuffer& readerBase = *reader;
                    readerBase.setReadPosition(cursor);
                    EXPECT_EQ(readerBase.read(), static_cast<float>(cell));
                }
            }
        }
    }
}

} // namespace
