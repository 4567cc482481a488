#include "process/LineThrottle.h"
#include "tests/support/TextLines.h"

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

// A report of many lines (an assertion's, a sanitizer's) written at once: every line arrives,
// in order. Guards against a cap on different lines a second, which cut such reports short.
// "#N frame"; appended, since GCC 12 reports a false -Wrestrict overlap for "#" + text.
std::string frameLine(std::size_t number) {
    std::string line = "#";
    line += std::to_string(number);
    line += " frame";
    return line;
}

TEST(LineThrottle, EveryDifferentLinePassesHoweverFastTheyCome) {
    LineThrottle throttle;
    std::string out;
    for (std::size_t i = 0; i < 5000; ++i)
        out += throttle.take(frameLine(i), t0);
    out += throttle.finish();
    const std::vector<std::string> lines = linesOf(out);
    ASSERT_EQ(lines.size(), 5000u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], frameLine(i));
}

TEST(LineThrottle, ALongLineIsCutAndMarked) {
    LineThrottle throttle;
    const std::string out = throttle.take(std::string(5000, 'x'), t0);
    EXPECT_EQ(out, std::string(LineThrottle::longestLine, 'x') + " [...]\n");
}

// Seeded: a mix of a few lines at a high rate for a simulated minute. Whatever the mix, nothing
// is lost: the output with each count written out again is the input, and each run of one line
// costs at most its line and its counts (one per ten seconds, and one at the end of the run).
TEST(LineThrottle, NothingIsLostAndRunsCostALineAndTheirCountsForAnyMix) {
    std::mt19937 random(20);
    std::uniform_int_distribution<int> pick(0, 5);
    const std::vector<std::string> inputs{"alpha", "beta", "gamma", "delta", "alpha", "alpha"};
    LineThrottle throttle;
    std::vector<std::string> sent;
    std::string out;
    for (int us = 0; us < 60'000'000; us += 50) {
        sent.push_back(inputs[static_cast<std::size_t>(pick(random))]);
        out += throttle.take(sent.back(), t0 + std::chrono::microseconds(us));
    }
    out += throttle.finish();
    std::size_t runs = 0;
    for (std::size_t i = 0; i < sent.size(); ++i)
        if (i == 0 || sent[i] != sent[i - 1]) ++runs;

    std::vector<std::string> expanded;
    const std::vector<std::string> lines = linesOf(out);
    const std::string before = "[the line above repeated ";
    for (const std::string& line : lines) {
        if (line.rfind(before, 0) == 0) {
            ASSERT_FALSE(expanded.empty()) << "a count before any line";
            const std::size_t count = std::stoul(line.substr(before.size()));
            ASSERT_EQ(line, before + std::to_string(count) + " more times]");
            expanded.insert(expanded.end(), count, expanded.back());
        } else {
            expanded.push_back(line);
        }
    }
    EXPECT_EQ(expanded, sent);
    // Six simulated ten-second periods at most for any one run.
    EXPECT_LE(lines.size(), runs * 2 + 6);
}

} // namespace
