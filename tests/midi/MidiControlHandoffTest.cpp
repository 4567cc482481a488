// The handoff from the MIDI thread: routing by the published map, only the newest position per
// slider, learning the next control.
#include "midi/MidiControlHandoff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(MidiControlHandoff, RoutesByThePublishedMapAndKeepsOnlyTheNewestPosition) {
    MidiControlHandoff handoff;
    handoff.receive({0, 14, 127});
    EXPECT_EQ(handoff.takePosition(0), std::nullopt)
        << "nothing is routed before a map is published";

    handoff.publish(MidiControlMap::defaults());
    handoff.receive({0, 14, 127});
    handoff.receive({9, 14, 0});
    handoff.receive({3, 117, 64});
    handoff.receive({3, 7, 64}); // volume: no slider
    EXPECT_EQ(handoff.takePosition(0), 0);
    EXPECT_EQ(handoff.takePosition(0), std::nullopt) << "taken once";
    EXPECT_EQ(handoff.takePosition(33), 50);
    for (std::size_t i = 1; i < 33; ++i)
        EXPECT_EQ(handoff.takePosition(i), std::nullopt) << i;

    MidiControlMap map;
    map.bind(4, MidiBinding{7, 0});
    handoff.publish(map);
    handoff.receive({0, 14, 127});
    handoff.receive({1, 7, 127});
    handoff.receive({0, 7, 127});
    EXPECT_EQ(handoff.takePosition(0), std::nullopt);
    EXPECT_EQ(handoff.takePosition(4), 100);
}

TEST(MidiControlHandoff, LearningCatchesTheNextMessageOnlyAndCanBeCancelled) {
    MidiControlHandoff handoff;
    handoff.publish(MidiControlMap::defaults());
    handoff.startLearning(4);
    EXPECT_EQ(handoff.takeLearnt(), std::nullopt);
    handoff.receive({5, 14, 99});
    handoff.receive({5, 15, 127});
    EXPECT_EQ(handoff.takePosition(0), std::nullopt) << "the caught message moves no slider";
    EXPECT_EQ(handoff.takePosition(1), 100) << "later messages route as before";
    EXPECT_EQ(handoff.takeLearnt(), (ControlChange{5, 14, 99}));
    EXPECT_EQ(handoff.takeLearnt(), std::nullopt);
    handoff.receive({5, 14, 0});
    EXPECT_EQ(handoff.takePosition(0), 0) << "learning ends with the catch";

    handoff.startLearning(4);
    handoff.stopLearning();
    handoff.receive({0, 20, 127});
    EXPECT_EQ(handoff.takeLearnt(), std::nullopt);
    EXPECT_EQ(handoff.takePosition(6), 100);

    handoff.startLearning(4);
    handoff.receive({0, 20, 1});
    handoff.stopLearning();
    EXPECT_EQ(handoff.takeLearnt(), std::nullopt) << "a catch after the cancel is dropped";
}

// The fault guarded against: messages of a caught control that arrive before the window binds
// the catch still moved the control's old owner (CC 104 swept 1..127 moved AM Osc1 Amp). From
// the catch on, routing is the map the catch makes: the old owner's whole binding is gone, the
// caught control on its channel moves the learner, the learner's old control moves nothing, and
// the other controls route as before; a cancel routes by the published map again.
TEST(MidiControlHandoff, OnceCaughtNothingMovesThroughTheOldBinding) {
    MidiControlHandoff handoff;
    handoff.publish(MidiControlMap::defaults());
    const std::size_t oldOwner = 20; // CC 104 on every channel
    const std::size_t learner = 4;   // CC 18 on every channel
    handoff.startLearning(learner);
    handoff.receive({2, 104, 1});
    ASSERT_EQ(handoff.learnt(), (ControlChange{2, 104, 1}));
    for (int value = 2; value <= 127; ++value)
        handoff.receive({2, 104, static_cast<std::uint8_t>(value)});
    handoff.receive({9, 104, 64}); // the old owner listened on every channel
    handoff.receive({0, 18, 127}); // the learner's old control
    handoff.receive({0, 15, 127}); // someone else's
    EXPECT_EQ(handoff.takePosition(oldOwner), std::nullopt) << "the old owner moved";
    EXPECT_EQ(handoff.takePosition(learner), 100) << "the caught control moves the learner";
    EXPECT_EQ(handoff.takePosition(1), 100);
    EXPECT_EQ(handoff.learnt(), (ControlChange{2, 104, 1})) << "the catch waits to be bound";

    handoff.stopLearning();
    handoff.receive({2, 104, 127});
    handoff.receive({0, 18, 0});
    EXPECT_EQ(handoff.takePosition(oldOwner), 100) << "cancelled: the published map routes";
    EXPECT_EQ(handoff.takePosition(learner), 0);
}

// The fault guarded against: the window polled every 5 ms for the whole of its life, woken
// about 200 times a second with nothing arriving. Now only the first value of a burst asks for
// the GUI to be woken, once: later values, messages that route nowhere and a catch that follows
// them ask nothing until the GUI begins taking.
TEST(MidiControlHandoff, OnlyTheFirstValueOfABurstWakesTheGui) {
    MidiControlHandoff handoff;
    handoff.publish(MidiControlMap::defaults());
    EXPECT_FALSE(handoff.receive({0, 7, 127})) << "a control of no slider wakes nobody";
    EXPECT_TRUE(handoff.receive({0, 14, 1}));
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(handoff.receive({static_cast<std::uint8_t>(i % 16), 15, 2})) << i;
    handoff.startLearning(3);
    EXPECT_FALSE(handoff.receive({0, 40, 3})) << "the GUI has not taken the burst yet";

    handoff.beginTaking();
    EXPECT_EQ(handoff.takePosition(0), 1);
    EXPECT_EQ(handoff.learnt(), (ControlChange{0, 40, 3}));
    EXPECT_TRUE(handoff.receive({0, 14, 127})) << "a new burst after the GUI began taking";
    EXPECT_FALSE(handoff.receive({0, 14, 0}));

    handoff.beginTaking();
    handoff.stopLearning();
    handoff.startLearning(3);
    EXPECT_TRUE(handoff.receive({0, 41, 5})) << "a catch alone wakes the GUI";
}

// One thread floods every default control while another takes positions as the window does:
// whatever interleaving, the last positions taken are the last values sent.
TEST(MidiControlHandoff, FloodEndsWithEveryTakerAtTheLastValueSent) {
    MidiControlHandoff handoff;
    handoff.publish(MidiControlMap::defaults());
    std::array<int, parameterCount> seen{};
    seen.fill(-1);
    std::atomic<bool> done{false};
    std::thread sender([&] {
        for (int round = 0; round < 2000; ++round) {
            for (std::size_t i = 0; i < parameterCount; ++i) {
                const MidiBinding control = MidiControlMap::defaultBinding(i);
                handoff.receive({static_cast<std::uint8_t>(round % 16), control.controller,
                                 static_cast<std::uint8_t>((round + i) % 128)});
            }
        }
        done = true;
    });
    auto takeAll = [&] {
        for (std::size_t i = 0; i < parameterCount; ++i) {
            if (const std::optional<int> position = handoff.takePosition(i)) seen[i] = *position;
        }
    };
    while (!done)
        takeAll();
    sender.join();
    takeAll();
    for (std::size_t i = 0; i < parameterCount; ++i) {
        EXPECT_EQ(seen[i], sliderPositionForValue(static_cast<int>((1999 + i) % 128))) << i;
    }
}
