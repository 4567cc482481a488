// Notes on their way from the MIDI inputs to the stream's callback: the ring between the two
// threads, where each message lands in the callback's frames, and what the callback plays.
#include "audio/NoteScheduler.h"
#include "audio/NoteStream.h"
#include "engine/ParameterTable.h"
#include "engine/RenderVoice.h"
#include "engine/SignalObjects.h"
#include "notes/MidiEventRing.h"
#include "notes/NoteInbox.h"
#include "tests/support/SameBits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

QueuedMidiMessage numbered(std::uint32_t n) {
    QueuedMidiMessage message;
    message.frame = n;
    message.timed = true;
    message.size = 3;
    message.bytes[0] = static_cast<std::uint8_t>(0x90 | (n & 0x0F));
    message.bytes[1] = static_cast<std::uint8_t>((n >> 4) & 0x7F);
    message.bytes[2] = static_cast<std::uint8_t>((n >> 11) & 0x7F);
    return message;
}

bool sameMessage(const QueuedMidiMessage& a, const QueuedMidiMessage& b) {
    return a.frame == b.frame && a.timed == b.timed && a.size == b.size &&
           a.bytes[0] == b.bytes[0] && a.bytes[1] == b.bytes[1] && a.bytes[2] == b.bytes[2];
}

constexpr std::uint8_t noteOn[] = {0x90, 60, 100};
constexpr std::uint32_t cycle = 256;

struct Placed {
    std::uint32_t frame;
    std::uint8_t note;
    friend bool operator==(const Placed&, const Placed&) = default;
};

std::ostream& operator<<(std::ostream& out, const Placed& placed) {
    return out << "note " << int(placed.note) << " at " << placed.frame;
}

// Runs the callback's side for one call of `frames` and lists what it placed.
std::vector<Placed> call(NoteScheduler& scheduler, NoteInbox& inbox, unsigned long frames) {
    TimedMidiMessage due[64];
    const std::size_t count = scheduler.take(inbox, frames, due, std::size(due));
    std::vector<Placed> placed;
    for (std::size_t i = 0; i < count; ++i)
        placed.push_back({due[i].frame, due[i].bytes[1]});
    return placed;
}

void pushNote(NoteInbox& inbox, std::uint8_t note, std::uint32_t frame) {
    const std::uint8_t bytes[] = {0x90, note, 100};
    inbox.pushTimed(bytes, 3, frame);
}

} // namespace

// One thread queues a million messages as fast as it can while another takes them: every
// message arrives whole, once, in order, or the ring refused it when full and it is sent again.
// Guards against a ring that hands over a slot before its bytes are written, or loses or
// repeats one across the wrap of its indices.
TEST(MidiEventRing, HandsEveryMessageOverWholeAndInOrderBetweenTwoThreads) {
    MidiEventRing ring;
    constexpr std::uint32_t total = 1'000'000;
    std::thread producer([&] {
        for (std::uint32_t n = 0; n < total; ++n) {
            while (!ring.push(numbered(n)))
                std::this_thread::yield();
        }
    });
    std::uint32_t expected = 0;
    std::uint32_t wrong = 0;
    while (expected < total) {
        const QueuedMidiMessage* message = ring.front();
        if (message == nullptr) {
            std::this_thread::yield();
            continue;
        }
        if (!sameMessage(*message, numbered(expected))) ++wrong;
        ring.pop();
        ++expected;
    }
    producer.join();
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(ring.front(), nullptr);
}

// Full, the ring refuses the next message and keeps those it holds; emptied, it takes again.
TEST(MidiEventRing, AFullRingRefusesAndKeepsWhatItHolds) {
    MidiEventRing ring;
    for (std::uint32_t n = 0; n < MidiEventRing::capacity; ++n)
        ASSERT_TRUE(ring.push(numbered(n))) << n;
    EXPECT_FALSE(ring.push(numbered(99999)));
    for (std::uint32_t n = 0; n < MidiEventRing::capacity; ++n) {
        ASSERT_NE(ring.front(), nullptr) << n;
        EXPECT_TRUE(sameMessage(*ring.front(), numbered(n))) << n;
        ring.pop();
    }
    EXPECT_EQ(ring.front(), nullptr);
    EXPECT_TRUE(ring.push(numbered(7)));
}

// Messages from JACK keep their place inside their cycle and play one cycle later, whichever
// client the server runs first in a cycle; a cycle's later messages wait for the next call; the
// sequencer's untimed ones play at the call's first frame. Each row: the cycle the MIDI client
// tells of before the callback's call (0: this call's own, -1: the one before) and where the
// notes queued in cycle 10 land. Guards against placing by arrival (a note moved to the start of
// a call) and against a tie that moves with the order the clients run in.
TEST(NoteScheduler, PlacesJackMessagesOneCycleLaterAtTheirFrameInTheCycle) {
    const std::uint32_t base = 1'000'000; // the server's frame time at the stream's first call
    for (const bool midiFirst : {true, false}) {
        NoteInbox inbox;
        NoteScheduler scheduler;
        scheduler.restart();
        std::vector<std::vector<Placed>> calls;
        for (std::uint32_t c = 0; c < 14; ++c) {
            const std::uint32_t start = base + c * cycle;
            // The MIDI client's cycle: its notes, then its clock.
            const auto midiCycle = [&] {
                if (c == 10) {
                    pushNote(inbox, 60, start + 0);
                    pushNote(inbox, 64, start + 37);
                    pushNote(inbox, 67, start + 255);
                }
                inbox.publishCycle({start, cycle});
            };
            // Every other cycle the order of the two clients changes, once the tie is found.
            const bool first = midiFirst ? (c % 2 == 0 || c < 2) : (c % 2 == 1 && c > 2);
            if (first) midiCycle();
            calls.push_back(call(scheduler, inbox, cycle));
            if (!first) midiCycle();
        }
        for (std::uint32_t c = 0; c < calls.size(); ++c) {
            if (c == 11) {
                EXPECT_EQ(calls[c], (std::vector<Placed>{{0, 60}, {37, 64}, {255, 67}}))
                    << "MIDI first: " << midiFirst;
            } else {
                EXPECT_TRUE(calls[c].empty()) << "call " << c << ", MIDI first: " << midiFirst;
            }
        }
    }
}

// The sequencer's messages have no time: each plays at the first frame of the next call, before
// JACK's.
TEST(NoteScheduler, UntimedMessagesPlayAtTheNextCallsFirstFrame) {
    NoteInbox inbox;
    NoteScheduler scheduler;
    scheduler.restart();
    inbox.publishCycle({5000, cycle});
    EXPECT_TRUE(call(scheduler, inbox, cycle).empty());
    pushNote(inbox, 70, 5000 + cycle + 10);
    const std::uint8_t untimed[] = {0x90, 50, 90};
    inbox.pushUntimed(untimed, 3);
    inbox.publishCycle({5000 + cycle, cycle});
    EXPECT_EQ(call(scheduler, inbox, cycle), (std::vector<Placed>{{0, 50}}));
    EXPECT_EQ(call(scheduler, inbox, cycle), (std::vector<Placed>{{10, 70}}));
}

// Where the tie means nothing (the MIDI client's server is not the one the audio plays through,
// or its clock began anew), a message still plays within two calls: never held back for good,
// never lost. Each row: the frame time of the message against the cycle told of.
TEST(NoteScheduler, AMessageFarFromTheTiePlaysAtOnceInsteadOfWaiting) {
    const std::int64_t table[] = {-1'000'000, -5 * cycle, 40 * cycle, 1'000'000};
    for (const std::int64_t away : table) {
        NoteInbox inbox;
        NoteScheduler scheduler;
        scheduler.restart();
        inbox.publishCycle({100'000, cycle});
        call(scheduler, inbox, cycle);
        pushNote(inbox, 61, static_cast<std::uint32_t>(100'000 + away));
        inbox.publishCycle({100'000 + cycle, cycle});
        std::vector<Placed> placed = call(scheduler, inbox, cycle);
        if (placed.empty()) placed = call(scheduler, inbox, cycle);
        ASSERT_EQ(placed.size(), 1u) << away;
        EXPECT_LT(placed[0].frame, cycle) << away;
    }
}

namespace {

class NoteStreamTest : public testing::Test {
  protected:
    void SetUp() override {
        // The start-up sound is silent: Osc1 sounds, so that the drone and the notes are heard.
        for (SynthParams* block : {&params, &reference}) {
            applyStartupValues(*block);
            block->oscAmp[0].store(1.0f);
        }
        voice.create(params);
        referenceVoice.create(reference);
    }
    void TearDown() override {
        voice.destroy(params);
        referenceVoice.destroy(reference);
    }
    SynthParams params;
    SignalObjects voice;
    SynthParams reference;
    SignalObjects referenceVoice;
    NoteInbox inbox;
};

} // namespace

// Until a note-on comes, the stream plays the drone to the bit as renderVoice does, whatever
// else comes (note-offs, pedal, bend are dropped); a note-on switches the mode before it is
// queued and the notes play from then on. Guards against a drone that changed a sample, and
// against notes that sound while the drone plays.
TEST_F(NoteStreamTest, PlaysTheDroneToTheBitUntilANoteOnSwitchesToNotes) {
    NoteStream stream(inbox);
    stream.prepare(SignalObjects::sampleRate);
    std::vector<float> out(2 * cycle), expected(2 * cycle);
    const std::uint8_t others[][3] = {{0x80, 60, 0}, {0xB0, 64, 127}, {0xE0, 0, 100}};
    for (int c = 0; c < 8; ++c) {
        for (const auto& message : others)
            inbox.pushUntimed(message, 3);
        stream.render(params, out.data(), cycle);
        renderVoice(reference, expected.data(), cycle);
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_TRUE(sameBits(out[i], expected[i])) << "call " << c << ", sample " << i;
        ASSERT_NE(out[3], 0.0f) << "the drone is silent";
    }
    EXPECT_EQ(inbox.playMode().mode(), PlayMode::drone);
    ASSERT_TRUE(inbox.playMode().noteOn());
    inbox.pushUntimed(noteOn, 3);
    stream.render(params, out.data(), cycle);
    // The drone's objects stood still: what they play next is the drone's next call.
    NotePlayer player(SignalObjects::sampleRate);
    TimedMidiMessage first;
    first.size = 3;
    std::copy(std::begin(noteOn), std::end(noteOn), first.bytes);
    player.render(params, expected.data(), cycle, &first, 1);
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_TRUE(sameBits(out[i], expected[i])) << "sample " << i;
    bool sounds = false;
    for (float sample : out)
        sounds = sounds || sample != 0.0f;
    EXPECT_TRUE(sounds) << "the note did not sound";
}

// The user's choice holds: the drone chosen, a note-on neither switches nor sounds; notes
// chosen, the stream is silent until a note.
TEST(PlayModeSwitch, AChosenModeHoldsAgainstNoteOns) {
    PlayModeSwitch modes;
    EXPECT_EQ(modes.mode(), PlayMode::drone);
    EXPECT_FALSE(modes.chosen());
    EXPECT_TRUE(modes.noteOn());
    EXPECT_EQ(modes.mode(), PlayMode::notes);
    EXPECT_FALSE(modes.noteOn()) << "only the first note-on switches";
    modes.choose(PlayMode::drone);
    EXPECT_FALSE(modes.noteOn());
    EXPECT_EQ(modes.mode(), PlayMode::drone);
    modes.choose(PlayMode::notes);
    EXPECT_EQ(modes.mode(), PlayMode::notes);
}
