// The watch that tells a JACK server gone without a word (PipeWire's JACK) from its cycles.
#include "jack/JackCycleWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using std::chrono::milliseconds;
using Clock = JackCycleWatch::Clock;

struct Look {
    int atMs;
    std::uint32_t count;
    bool stalled;
};

} // namespace

// Guards against a server taken for gone while its cycles run (a connected port closed under
// the user), a stall never reported (MIDI that never comes back after PipeWire restarted), and a
// stall reported at every look (the server asked twice a second while it only pauses).
TEST(JackCycleWatch, ReportsCyclesThatStandStillForTheLimitOnceEachTime) {
    const struct {
        const char* what;
        std::vector<Look> looks;
    } table[] = {
        {"cycles that run",
         {{0, 0, false}, {500, 20, false}, {2600, 90, false}, {5000, 200, false}}},
        {"a count that starts anywhere", {{0, 4000000000U, false}, {2500, 4000000000U, true}}},
        {"standing still for the limit",
         {{0, 5, false}, {500, 7, false}, {1500, 7, false}, {2499, 7, false}, {2500, 7, true}}},
        {"reported once, again after another limit",
         {{0, 7, false}, {2000, 7, true}, {2500, 7, false}, {3999, 7, false}, {4000, 7, true}}},
        {"moving again starts afresh",
         {{0, 7, false}, {1900, 7, false}, {2100, 8, false}, {4000, 8, false}, {4100, 8, true}}},
        {"a count that wraps moves", {{0, 0xFFFFFFFFU, false}, {1500, 0, false}, {3000, 1, false}}},
    };
    for (const auto& row : table) {
        JackCycleWatch watch(milliseconds(2000));
        const Clock::time_point start{};
        watch.restart(start);
        for (const Look& look : row.looks) {
            EXPECT_EQ(watch.stalled(look.count, start + milliseconds(look.atMs)), look.stalled)
                << row.what << ", at " << look.atMs << " ms";
        }
    }
}

// A new client after restart() is judged from its own first count: a count that happens to
// equal the old client's last one is not a stall. Guards against a server just joined and at
// once taken for gone.
TEST(JackCycleWatch, ANewClientIsWatchedFromItsOwnFirstCount) {
    JackCycleWatch watch(milliseconds(2000));
    const Clock::time_point start{};
    watch.restart(start);
    EXPECT_FALSE(watch.stalled(0, start));
    EXPECT_TRUE(watch.stalled(0, start + milliseconds(2000)));
    watch.restart(start + milliseconds(3000));
    EXPECT_FALSE(watch.stalled(0, start + milliseconds(4000)));
    EXPECT_FALSE(watch.stalled(0, start + milliseconds(5999)));
    EXPECT_TRUE(watch.stalled(0, start + milliseconds(6000)));
}
