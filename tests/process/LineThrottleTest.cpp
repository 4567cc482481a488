#include "LineThrottle.h"
#include "TextLines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = LineThrottle::Clock;

const Clock::time_point t0{};

TEST(LineThrottle, DifferentLinesBelowTheRatePassUnchanged) {
    LineThrottle throttle;
    std::string out;
    for (int i = 0; i < 20; ++i)
        out += throttle.take("line " + std::to_string(i), t0 + i * 10ms);
    out += throttle.finish();
    const std::vector<std::string> lines = linesOf(out);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.front(), "line 0");
    EXPECT_EQ(lines.back(), "line 19");
}

// The PortAudio ALSA loop: one line, a million times in a second.
TEST(LineThrottle, ARunawayLineIsShownOnceAndThenCounted) {
    LineThrottle throttle;
    std::string out;
    for (int i = 0; i < 1000000; ++i)
        out += throttle.take("Expression 'ready' failed", t0 + std::chrono::microseconds(i));
    out += throttle.finish();
    EXPECT_EQ(linesOf(out), (std::vector<std::string>{
                                "Expression 'ready' failed",
                                "[the line above repeated 999999 more times]",
                            }));
}

TEST(LineThrottle, ALineThatKeepsRepeatingHasItsCountReportedEveryTenSeconds) {
    LineThrottle throttle;
    std::string out;
    for (int ms = 0; ms <= 25000; ms += 5)
        out += throttle.take("again", t0 + std::chrono::milliseconds(ms));
    // 5000 repeats from 5 ms on: a report covers ten seconds from the first repeat after the
    // last report (5 to 10005 ms, 10010 to 20010 ms), the rest comes at the end.
    const std::vector<std::string> lines = linesOf(out + throttle.finish());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "again",
                         "[the line above repeated 2001 more times]",
                         "[the line above repeated 2001 more times]",
                         "[the line above repeated 998 more times]",
                     }));
}

TEST(LineThrottle, TheCountComesDueWithoutANewLine) {
    LineThrottle throttle;
    throttle.take("again", t0);
    throttle.take("again", t0 + 1ms);
    EXPECT_EQ(throttle.tick(t0 + 5s), "");
    EXPECT_EQ(throttle.tick(t0 + 10001ms), "[the line above repeated 1 more times]\n");
    EXPECT_EQ(throttle.finish(), "");
}

TEST(LineThrottle, RepeatsAreReportedBeforeTheNextDifferentLine) {
    LineThrottle throttle;
    std::string out = throttle.take("a", t0);
    out += throttle.take("a", t0 + 1ms);
    out += throttle.take("a", t0 + 2ms);
    out += throttle.take("b", t0 + 3ms);
    out += throttle.take("a", t0 + 4ms);
    EXPECT_EQ(out, "a\n[the line above repeated 2 more times]\nb\na\n");
}

TEST(LineThrottle, AtMostTwentyDifferentLinesPassEachSecondAndTheRestAreCounted) {
    LineThrottle throttle;
    std::string first;
    for (int i = 0; i < 50; ++i)
        first += throttle.take("line " + std::to_string(i), t0 + i * 1ms);
    EXPECT_EQ(linesOf(first).size(), 20u);
    EXPECT_EQ(linesOf(first).back(), "line 19");

    const std::string next = throttle.take("later", t0 + 1500ms);
    EXPECT_EQ(next, "[30 more lines not shown]\nlater\n");
}

TEST(LineThrottle, ALongLineIsCutAndMarked) {
    LineThrottle throttle;
    const std::string out = throttle.take(std::string(5000, 'x'), t0);
    EXPECT_EQ(out, std::string(LineThrottle::longestLine, 'x') + " [...]\n");
}

// Seeded: a mix of a few lines at a high rate for a simulated minute. Whatever the mix, the
// output stays within the rate (each second at most the lines shown, a count before each and
// one count of those held back), and every line is an input line or a report. Guards against
// a count written for every line held back.
TEST(LineThrottle, OutputStaysWithinTheRateForAnyMix) {
    std::mt19937 random(20);
    std::uniform_int_distribution<int> pick(0, 5);
    const std::vector<std::string> inputs{"alpha", "beta", "gamma", "delta", "alpha", "alpha"};
    LineThrottle throttle;
    std::string out;
    for (int us = 0; us < 60'000'000; us += 50) {
        out += throttle.take(inputs[static_cast<std::size_t>(pick(random))],
                             t0 + std::chrono::microseconds(us));
    }
    out += throttle.finish();
    std::size_t shown = 0;
    std::size_t reports = 0;
    for (const std::string& line : linesOf(out)) {
        const bool report = line.front() == '[' && line.back() == ']';
        const bool input = line == "alpha" || line == "beta" || line == "gamma" || line == "delta";
        EXPECT_TRUE(report || input) << line;
        if (input) ++shown;
        if (report) ++reports;
    }
    const std::size_t seconds = 61;
    EXPECT_LE(shown, seconds * LineThrottle::linesPerSecond);
    EXPECT_LE(reports, seconds * (LineThrottle::linesPerSecond + 1) + 2);
}

} // namespace
