#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

// Decides how lines of standard error are passed on: a line repeated without a break is shown
// once and then counted, every different line passes. A library stuck in a loop so costs a line
// or two, not a journal full, while an assertion's or a sanitizer's report of many lines arrives
// whole. Knows no clock: every call is given the time.
class LineThrottle {
  public:
    using Clock = std::chrono::steady_clock;

    // A line that keeps repeating has its count reported this often.
    static constexpr std::chrono::seconds repeatReportInterval{10};
    // Bytes of a line passed on; a longer line is cut and marked.
    static constexpr std::size_t longestLine = 1000;

    // One line, without its newline, at time now. Returns the text to write: zero or more
    // lines, each ending in a newline.
    std::string take(std::string_view line, Clock::time_point now);
    // Reports that have come due at time now without a new line.
    std::string tick(Clock::time_point now);
    // What is still owed at the end.
    std::string finish();

  private:
    std::string repeatReport();

    // The last line shown, as far as it was kept, and whether it was cut.
    std::string lastLine;
    bool lastCut = false;
    bool anyLine = false;
    std::size_t repeats = 0;
    Clock::time_point repeatsSince{};
};
