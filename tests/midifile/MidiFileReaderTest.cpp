#include "files/SmallFile.h"
#include "midifile/MidiFileReader.h"
#include "midifile/MidiFileRefused.h"
#include "tests/support/MidiFileBytes.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace MidiFileBytes;

namespace {

constexpr std::uint32_t rate = 48000;

// A note of key 69 at tick 0 and its note-off a quarter note later.
std::string noteTrack() {
    return track(event(0, {0x90, 69, 100}) + event(480, {0x80, 69, 0}));
}

std::string oneTrackFile(const std::string& trackChunk) {
    return header(0, 1, 480) + trackChunk;
}

struct Played {
    std::uint64_t frame;
    int status, first, second;
    bool operator==(const Played&) const = default;
};

std::vector<Played> played(const MidiFileContent& content) {
    std::vector<Played> list;
    for (const MidiFileEvent& event : content.events)
        list.push_back({event.frame, event.bytes[0], event.bytes[1], event.bytes[2]});
    return list;
}

// The message a file is refused with, or "" when it is read.
std::string refusal(const std::string& bytes) {
    try {
        parseMidiFile(bytes, rate);
    } catch (const MidiFileRefused& refused) {
        return refused.what();
    }
    return "";
}

struct HostileCase {
    const char* name;
    std::string bytes;
    const char* message;
};

} // namespace

// A reader that believes a length, a count or a status it cannot check reads past its buffer,
// allocates without bound or plays half a file as if it were whole: every such file is refused,
// with what is wrong and where.
TEST(MidiFileReader, RefusesEveryHostileFileSayingWhatAndWhere) {
    const std::string good = noteTrack();
    const std::string notes = event(0, {0x90, 69, 100}) + event(480, {0x80, 69, 0});
    const HostileCase cases[] = {
        {"empty", "", "is not a Standard MIDI File: it does not start with MThd"},
        {"another kind of file", "RIFF....", "it does not start with MThd"},
        {"header cut short", oneTrackFile(good).substr(0, 10),
         "the header chunk at byte 0 announces 6 bytes, past the file's end (2 left)"},
        {"header too small", chunk("MThd", std::string("\0\0\0\1", 4)),
         "a header chunk of 4 bytes, not 6"},
        {"format 2", header(2, 1, 480) + good, "format 2 (independent sequences) cannot be played"},
        {"format 7", header(7, 1, 480) + good, "format 7 is unknown"},
        {"no track", header(1, 0, 480), "the header announces no track"},
        {"format 0 of two tracks", header(0, 2, 480) + good + good,
         "format 0 holds one track, the header announces 2"},
        {"division 0", header(0, 1, 0) + good, "a time division of 0 ticks a quarter note"},
        {"unknown SMPTE rate", header(0, 1, 0xEC28) + good,
         "a time division of 20 SMPTE frames a second"},
        {"SMPTE of 0 ticks", header(0, 1, 0xE700) + good, "a time division of 0 ticks a frame"},
        {"fewer tracks than announced", header(1, 3, 480) + good + good,
         "the header announces 3 tracks, the file holds 2"},
        {"track chunk header cut short", header(1, 2, 480) + good + "MTr",
         "the file ends inside the header of track 2 at byte 35"},
        {"truncated file", oneTrackFile(good).substr(0, 30),
         "track 1 at byte 14 announces 13 bytes, past the file's end (8 left)"},
        {"track length past the file's end",
         header(0, 1, 480) + "MTrk" + bigEndian(1000, 4) + notes,
         "track 1 at byte 14 announces 1000 bytes, past the file's end (9 left)"},
        {"huge length", header(0, 1, 480) + "MTrk" + bigEndian(0xFFFFFFFF, 4) + notes,
         "announces 4294967295 bytes, past the file's end"},
        {"delta time of 5 bytes", oneTrackFile(chunk("MTrk", "\x81\x81\x81\x81\x01\x90\x45\x40")),
         "track 1 at byte 22: a delta time longer than 4 bytes"},
        {"track ends inside a delta time", oneTrackFile(chunk("MTrk", "\x81")),
         "track 1 at byte 22: the track ends inside a delta time"},
        {"track ends inside a message", oneTrackFile(chunk("MTrk", notes + event(0, {0x90, 60}))),
         "track 1 at byte 31: the track ends inside a channel message"},
        {"data byte with nothing to run on", oneTrackFile(track(event(0, {0x45, 0x40}))),
         "track 1 at byte 22: a data byte with no status before it"},
        {"running status ended by a meta event",
         oneTrackFile(track(event(0, {0x90, 69, 100}) + tempo(0, 500000) + event(0, {69, 0}))),
         "track 1 at byte 33: a data byte with no status before it"},
        {"status a file may not hold", oneTrackFile(track(event(0, {0xF8}))),
         "track 1 at byte 22: status 0xF8 has no place in a MIDI file"},
        {"status byte inside a message", oneTrackFile(track(event(0, {0x90, 69, 0x90}))),
         "byte 0x90 inside a channel message, where a data byte (below 0x80) belongs"},
        {"meta length past the track's end",
         oneTrackFile(chunk("MTrk", event(0, {0xFF, 0x01}) + quantity(0x0FFFFFFF) + "abc")),
         "track 1 at byte 22: a meta event of 268435455 bytes runs past the track's end (3 left)"},
        {"system exclusive past the track's end",
         oneTrackFile(chunk("MTrk", event(0, {0xF0}) + quantity(100) + "abc")),
         "a system exclusive event of 100 bytes runs past the track's end (3 left)"},
        {"tempo of 2 bytes", oneTrackFile(track(event(0, {0xFF, 0x51, 0x02, 0x07, 0xA1}))),
         "track 1 at byte 22: a tempo event of 2 bytes, not 3"},
        {"tempo of 0", oneTrackFile(track(tempo(0, 0))), "a tempo of 0 microseconds"},
        // The slowest tempo and the longest delta time: about 75 years a quarter note.
        {"times past a day",
         oneTrackFile(track(tempo(0, 0xFFFFFF) + event(0x0FFFFFFF, {0x90, 60, 1}))),
         "its times reach past 24 hours"},
    };
    for (const HostileCase& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        EXPECT_NE(refusal(hostile.bytes).find(hostile.message), std::string::npos)
            << refusal(hostile.bytes);
    }
}

// Files that are unusual but well formed play: a reader that refuses them, or loses the events
// beside them, fails a user with a valid file.
TEST(MidiFileReader, ReadsTheWellFormedOddities) {
    const std::vector<Played> note = {{0, 0x90, 69, 100}, {24000, 0x80, 69, 0}};
    const struct {
        const char* name;
        std::string bytes;
        std::vector<Played> events;
        std::uint64_t endFrame;
    } cases[] = {
        {"plain", oneTrackFile(noteTrack()), note, 24000},
        // Typed byte by byte, not built: the builder and the reader cannot share a mistake.
        {"literal bytes",
         std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xE0"
                     "MTrk\0\0\0\x0C\0\x90\x3C\x40\x83\x60\x3C\0\0\xFF\x2F\0",
                     34),
         {{0, 0x90, 60, 64}, {24000, 0x90, 60, 0}},
         24000},
        {"running status",
         oneTrackFile(track(event(0, {0x90, 69, 100}) + event(480, {69, 0}))),
         {{0, 0x90, 69, 100}, {24000, 0x90, 69, 0}},
         24000},
        {"running status across skipped messages",
         oneTrackFile(track(event(0, {0xC0, 5}) + event(0, {7}) + event(0, {0x90, 69, 100}) +
                            event(480, {69, 0}))),
         {{0, 0x90, 69, 100}, {24000, 0x90, 69, 0}},
         24000},
        {"zero-length tracks",
         header(1, 3, 480) + chunk("MTrk", "") + noteTrack() + chunk("MTrk", ""), note, 24000},
        {"no End of Track",
         oneTrackFile(chunk("MTrk", event(0, {0x90, 69, 100}) + event(480, {0x80, 69, 0}))), note,
         24000},
        {"End of Track after the notes",
         oneTrackFile(chunk("MTrk", event(0, {0x90, 69, 100}) + event(480, {0x80, 69, 0}) +
                                        endOfTrack(960) + event(0, {0x90, 1, 1}))),
         note, 72000},
        {"longer header, unknown chunks, trailing bytes",
         chunk("MThd", bigEndian(0, 2) + bigEndian(1, 2) + bigEndian(480, 2) + "xy") +
             chunk("XFIH", "anything") + noteTrack() + "junk",
         note, 24000},
        {"meta and system exclusive events skipped",
         oneTrackFile(track(event(0, {0xFF, 0x03, 0x02, 'h', 'i'}) +
                            event(0, {0xF0, 0x02, 0x7E, 0xF7}) + event(0, {0xF7, 0x01, 0x00}) +
                            event(0, {0x90, 69, 100}) + event(480, {0x80, 69, 0}))),
         note, 24000},
        {"controllers and bend kept, pressure skipped",
         oneTrackFile(track(event(0, {0xB3, 64, 127}) + event(0, {0xA0, 60, 9}) +
                            event(0, {0xD0, 9}) + event(240, {0xE5, 0, 64}))),
         {{0, 0xB3, 64, 127}, {12000, 0xE5, 0, 64}},
         12000},
    };
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        try {
            const MidiFileContent content = parseMidiFile(file.bytes, rate);
            EXPECT_EQ(played(content), file.events);
            EXPECT_EQ(content.endFrame, file.endFrame);
        } catch (const MidiFileRefused& refused) {
            ADD_FAILURE() << refused.what();
        }
    }
}

// A tempo change moves every later event and none before it, from whichever track it comes; a
// reader that ignored the map, applied a change from the start, or rounded each step on its
// own would put the notes at other frames. Format 0 and format 1 of one piece play the same.
TEST(MidiFileReader, PutsEventsWhereTheTempoMapSays) {
    // 480 ticks a quarter note: 120 beats a minute, then 240 from tick 960, then 3 seconds a
    // quarter note from tick 1200. Notes at ticks 0, 480, 960, 1201 and 1440.
    const std::string tempos = tempo(0, 500000) + tempo(960, 250000) + tempo(240, 3000000);
    const std::string notes = event(0, {0x90, 60, 1}) + event(480, {0x90, 61, 1}) +
                              event(480, {0x90, 62, 1}) + event(241, {0x90, 63, 1}) +
                              event(239, {0x90, 64, 1});
    const std::string format1 = header(1, 2, 480) + track(tempos) + track(notes);
    // One track of both, merged by hand: times are deltas from the event before.
    const std::string format0 =
        header(0, 1, 480) +
        track(tempo(0, 500000) + event(0, {0x90, 60, 1}) + event(480, {0x90, 61, 1}) +
              tempo(480, 250000) + event(0, {0x90, 62, 1}) + tempo(240, 3000000) +
              event(1, {0x90, 63, 1}) + event(239, {0x90, 64, 1}));
    for (const std::uint32_t at : {44100u, 48000u, 96000u}) {
        SCOPED_TRACE(at);
        // Seconds: 0, 0.5, 1, 1.125 + 3 / 480, 1.125 + 240 × 3 / 480.
        const auto frame = [&](double seconds) {
            return static_cast<std::uint64_t>(seconds * at + 0.5);
        };
        const std::vector<Played> expected = {{0, 0x90, 60, 1},
                                              {frame(0.5), 0x90, 61, 1},
                                              {frame(1.0), 0x90, 62, 1},
                                              {frame(1.125 + 3.0 / 480), 0x90, 63, 1},
                                              {frame(1.125 + 1.5), 0x90, 64, 1}};
        EXPECT_EQ(played(parseMidiFile(format1, at)), expected);
        EXPECT_EQ(played(parseMidiFile(format0, at)), expected);
    }
}

// Exact time: a time half a frame past frame 1 is frame 2, where floating arithmetic lands a
// hair below the half and gives frame 1; SMPTE divisions count real frames a second, drop
// frame at 30000/1001; at one frame the tracks keep their order.
TEST(MidiFileReader, CountsTimeExactly) {
    const struct {
        const char* name;
        std::uint16_t division;
        std::uint32_t quarter;
        std::uint32_t ticks;
        std::uint64_t frame;
    } cases[] = {
        {"a half frame rounds up", 441, 5000, 3, 2},
        {"a minute in 96 ticks a quarter note", 96, 500000, 96 * 120, 44100 * 60},
        {"25 frames a second, 40 ticks a frame", 0xE728, 500000, 1000, 44100},
        {"drop frame, 1 tick a frame", 0xE301, 500000, 30, 44144},
    };
    for (const auto& time : cases) {
        SCOPED_TRACE(time.name);
        const std::string file = header(0, 1, time.division) +
                                 track(tempo(0, time.quarter) + event(time.ticks, {0x80, 1, 0}));
        const MidiFileContent content = parseMidiFile(file, 44100);
        ASSERT_EQ(content.events.size(), 1u);
        EXPECT_EQ(content.events[0].frame, time.frame);
    }
    const std::string merged = header(1, 2, 480) +
                               track(event(10, {0x90, 1, 1}) + event(0, {0x90, 3, 1})) +
                               track(event(0, {0x90, 0, 1}) + event(10, {0x90, 2, 1}));
    const std::vector<Played> order = {
        {0, 0x90, 0, 1}, {500, 0x90, 1, 1}, {500, 0x90, 3, 1}, {500, 0x90, 2, 1}};
    EXPECT_EQ(played(parseMidiFile(merged, 48000)), order);
}

// Random damage to a valid file, as a fuzzer would make it: each one is refused or read into
// messages a player can take, never a crash, a hang or an event out of order.
TEST(MidiFileReader, SurvivesRandomDamage) {
    const std::string valid =
        header(1, 2, 96) + track(tempo(0, 400000) + tempo(200, 600000)) +
        track(event(0, {0x90, 60, 100}) + event(10, {64, 90}) + event(0, {0xF0, 0x02, 0x10, 0xF7}) +
              event(5, {0xB0, 64, 127}) + event(40, {0xE0, 0, 70}) + event(30, {0x80, 60, 0}) +
              event(0, {0xFF, 0x01, 0x03, 'a', 'b', 'c'}) + event(0, {0x90, 64, 0}));
    std::mt19937 random(20261218);
    int read = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string bytes = valid;
        const int damage = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < damage; ++i) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0:
                bytes[at] = static_cast<char>(random());
                break;
            case 1:
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
                break;
            case 2:
                bytes.erase(at, 1 + random() % 8);
                break;
            default:
                bytes.insert(at, 1, static_cast<char>(random()));
                break;
            }
            if (bytes.empty()) bytes = "M";
        }
        try {
            const MidiFileContent content = parseMidiFile(bytes, 44100);
            ++read;
            std::uint64_t last = 0;
            for (const MidiFileEvent& event : content.events) {
                const int kind = event.bytes[0] & 0xF0;
                ASSERT_TRUE(kind == 0x80 || kind == 0x90 || kind == 0xB0 || kind == 0xE0) << round;
                ASSERT_LT(event.bytes[1], 0x80) << round;
                ASSERT_LT(event.bytes[2], 0x80) << round;
                ASSERT_GE(event.frame, last) << round;
                last = event.frame;
            }
            ASSERT_LE(last, content.endFrame) << round;
        } catch (const MidiFileRefused&) {
        }
    }
    // Both outcomes were met: the damage neither always broke nor never broke the file.
    EXPECT_GT(read, 0);
    EXPECT_LT(read, 20000);
}

// A file of 100 MB, or an endless device, is refused before it is read whole.
TEST(MidiFileReader, RefusesAFileLargerThanItsLimit) {
    ScratchFolder scratch;
    const std::string path = scratch.write("large.mid", oneTrackFile(noteTrack()));
    ASSERT_EQ(truncate(path.c_str(), 100 * 1000 * 1000), 0);
    try {
        readMidiFile(path, rate);
        ADD_FAILURE() << "read";
    } catch (const SmallFileRefused& refused) {
        EXPECT_STREQ(refused.what(), "is larger than 16 MiB");
    }
    try {
        readMidiFile("/dev/zero", rate);
        ADD_FAILURE() << "read";
    } catch (const SmallFileRefused& refused) {
        EXPECT_STREQ(refused.what(), "is larger than 16 MiB");
    }
}
