// The byte parser finds every control change a stream carries and nothing else, whatever a
// controller, cable or driver puts around it.
#include "midi/MidiByteParser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Changes = std::vector<ControlChange>;

// Feeds the bytes in order and gathers a change at the byte that completes it, so the result is in
// stream order. The parser is the caller's and keeps its state between calls: a message or
// exclusive left open by one call is still open when the next begins.
Changes parse(MidiByteParser& parser, const Bytes& bytes) {
    Changes found;
    for (std::uint8_t byte : bytes) {
        if (const std::optional<ControlChange> change = parser.feed(byte)) found.push_back(*change);
    }
    return found;
}

// Uses a fresh parser for each stream, so no running status or half-read message leaks from one
// case into the next.
Changes parse(const Bytes& bytes) {
    MidiByteParser parser;
    return parse(parser, bytes);
}

// Channels in `expected` count from 0, as in the status byte's low four bits: 0xBF, 117, 0 is
// expected as {15, 117, 0}. An empty `expected` means the stream must yield nothing.
struct ParserCase {
    std::string what;
    Bytes bytes;
    Changes expected;
};

// `length` counts the data bytes alone, so the result is two bytes longer: sysex(3) gives F0 0 1 2
// F7. The remainder by 128 keeps the data below 0x80; a higher byte would be a status and could
// end the exclusive early.
Bytes sysex(std::size_t length) {
    Bytes bytes{0xF0};
    for (std::size_t i = 0; i < length; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i % 128));
    bytes.push_back(0xF7);
    return bytes;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Built at the first call and kept until the program ends, so the returned reference stays valid.
const std::vector<ParserCase>& cases() {
    static const std::vector<ParserCase> table = {
        {"one control change", {0xB0, 14, 127}, {{0, 14, 127}}},
        {"channel 16", {0xBF, 117, 0}, {{15, 117, 0}}},
        {"running status", {0xB2, 14, 1, 15, 2, 16, 3}, {{2, 14, 1}, {2, 15, 2}, {2, 16, 3}}},
        {"clock between status and data", {0xB0, 0xF8, 14, 0xF8, 100}, {{0, 14, 100}}},
        {"every real-time byte inside a message",
         {0xB1, 0xF8, 0xF9, 0xFA, 0xFB, 20, 0xFC, 0xFD, 0xFE, 0xFF, 5},
         {{1, 20, 5}}},
        {"real-time bytes keep running status",
         {0xB0, 14, 1, 0xFE, 14, 2},
         {{0, 14, 1}, {0, 14, 2}}},
        {"short system exclusive", concat({sysex(3), {0xB0, 14, 9}}), {{0, 14, 9}}},
        {"system exclusive of 100000 bytes", concat({sysex(100000), {0xB0, 14, 9}}), {{0, 14, 9}}},
        {"system exclusive whose data look like a control change",
         {0xF0, 0x30, 14, 127, 0xF7, 0xB0, 15, 1},
         {{0, 15, 1}}},
        {"system exclusive ends running status",
         concat({{0xB0, 14, 1}, sysex(2), {14, 2}}),
         {{0, 14, 1}}},
        {"system exclusive ended by a status byte instead of F7",
         {0xF0, 1, 2, 3, 0xB0, 14, 4},
         {{0, 14, 4}}},
        {"real-time bytes inside system exclusive",
         {0xF0, 1, 0xF8, 2, 0xF7, 0xB0, 14, 4},
         {{0, 14, 4}}},
        {"control change cut short by another", {0xB0, 14, 0xB0, 15, 7}, {{0, 15, 7}}},
        {"control change cut short by a note",
         {0xB0, 14, 0x90, 60, 100, 0xB0, 16, 1},
         {{0, 16, 1}}},
        {"stream ending inside a message", {0xB0, 14, 1, 0xB0, 15}, {{0, 14, 1}}},
        {"data before any status", {14, 127, 15, 0xB0, 16, 2}, {{0, 16, 2}}},
        {"notes on and off", {0x90, 60, 100, 0x80, 60, 0, 0x90, 61, 0}, {}},
        {"note running status is not a control change", {0x90, 60, 100, 14, 127}, {}},
        {"pitch bend", {0xE0, 0, 64, 0xE3, 127, 127}, {}},
        {"program change and channel pressure take one data byte",
         {0xC0, 5, 0xD0, 6, 0xB0, 14, 3, 0xC0, 7, 8},
         {{0, 14, 3}}},
        {"poly pressure", {0xA0, 60, 10}, {}},
        {"song position and select cancel running status",
         {0xB0, 14, 1, 0xF2, 14, 2, 0xF3, 3, 14, 4},
         {{0, 14, 1}}},
        {"undefined system common bytes", {0xF4, 14, 1, 0xF5, 14, 2, 0xB0, 14, 3}, {{0, 14, 3}}},
        {"tune request and stray end of exclusive", {0xF6, 14, 1, 0xF7, 14, 2}, {}},
        {"time code quarter frame", {0xF1, 0x12, 0xB0, 20, 21}, {{0, 20, 21}}},
        {"undefined real-time bytes do not end a message", {0xB0, 0xF9, 14, 0xFD, 1}, {{0, 14, 1}}},
        {"channel-mode messages are control changes too", {0xB0, 123, 0}, {{0, 123, 0}}},
    };
    return table;
}

} // namespace

TEST(MidiByteParser, FindsExactlyTheControlChangesOfEachStream) {
    for (const ParserCase& c : cases()) {
        EXPECT_EQ(parse(c.bytes), c.expected) << c.what;
    }
}

// RtMidi hands over one message at a time; a parser fed them in turn reads each whole, and a
// message cut short in one call never joins data of the next.
TEST(MidiByteParser, ReadsMessagesFedOneByOne) {
    MidiByteParser parser;
    // Stops before the value, which leaves controller 14 pending in the parser that all the steps
    // below share; their order matters.
    EXPECT_EQ(parse(parser, {0xB0, 14}), Changes{});
    // The new status must drop the pending 14. Otherwise 20 would be read as its value and {0, 14,
    // 20} would come out.
    EXPECT_EQ(parse(parser, {0xB3, 20, 64}), (Changes{{3, 20, 64}}));
    EXPECT_EQ(parse(parser, {0xF0, 1, 2}), Changes{});
    // These continue the exclusive opened by the call before. Were channel 3's running status
    // still in force, 3 and 4 would come out as {3, 3, 4}.
    EXPECT_EQ(parse(parser, {3, 4, 0xF7}), Changes{});
    EXPECT_EQ(parse(parser, {0xB0, 14, 0}), (Changes{{0, 14, 0}}));
}

// Seeded noise: whatever bytes arrive, every change reported carries a channel, a controller
// and a value in range, and a well-formed control change after the noise and one status byte is
// always read.
TEST(MidiByteParser, NoiseNeverYieldsOutOfRangeChangesOrBlocksLaterOnes) {
    // The fixed seed repeats the same noise on every run with the same standard library. One
    // generator serves all rounds, so a round's bytes depend on the draws before it.
    std::mt19937 random(16);
    // Draws int because the standard does not allow this distribution for 8-bit types; the results
    // are narrowed where they are stored.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int run = 0; run < 200; ++run) {
        MidiByteParser parser;
        // Lengths run from 0 to 1020 in steps of four; 0 leaves the parser untouched.
        Bytes noise(static_cast<std::size_t>(byte(random)) * 4);
        for (std::uint8_t& b : noise)
            b = static_cast<std::uint8_t>(byte(random));
        for (const ControlChange& change : parse(parser, noise)) {
            EXPECT_LT(change.channel, 16);
            EXPECT_LT(change.controller, 128);
            EXPECT_LT(change.value, 128);
        }
        // Goes to the parser the noise went through, which may stand inside a message or an
        // exclusive. Exactly one change must come out: 0xB5 has to end whatever was open without
        // completing it.
        EXPECT_EQ(parse(parser, {0xB5, 30, 99}), (Changes{{5, 30, 99}})) << "run " << run;
    }
}
