// Closing a JACK client whose server has gone may never return; the closer runs it where it
// holds up nobody.
#include "jack/JackClientCloser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

// A close that does not return holds up neither the caller nor one who waits a while, and
// done() stays false until it returns; then it holds. Guards against a window that hangs as it
// closes, and a search for a new server that begins while libjack still closes the last client.
TEST(JackClientCloser, AStuckCloseHoldsUpNobodyAndIsDoneOnlyOnceItReturns) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> closed{false};
    JackClientCloser closer;
    EXPECT_TRUE(closer.done()) << "nothing asked yet";
    const auto asked = std::chrono::steady_clock::now();
    closer.close([released, &closed] {
        released.wait();
        closed.store(true);
    });
    EXPECT_FALSE(closer.waitFor(std::chrono::milliseconds(100)));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
    EXPECT_FALSE(closer.done());
    EXPECT_FALSE(closed.load());
    release.set_value();
    EXPECT_TRUE(closer.waitFor(std::chrono::seconds(10)));
    EXPECT_TRUE(closer.done());
    EXPECT_TRUE(closed.load());
}

// The closer may go while a close it started still waits: the close finishes on its own. Guards
// against a closer that waits for its close as it goes (it goes with the window's MIDI input).
TEST(JackClientCloser, ACloseOutlivesTheCloser) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto closed = std::make_shared<std::atomic<bool>>(false);
    {
        JackClientCloser closer;
        closer.close([released, closed] {
            released.wait();
            closed->store(true);
        });
    }
    release.set_value();
    for (int tries = 0; tries < 1000 && !closed->load(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(closed->load());
}
