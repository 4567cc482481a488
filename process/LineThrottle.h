#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

// Decides which lines of standard error get through: a line repeated without a break is shown
// once and then counted, and at most linesPerSecond different lines pass each second; what is
// held back is reported as a count, so that a library stuck in a loop costs a line or two, not
// a journal full. Knows no clock: every call is given the time.
class LineThrottle {
  public:
    using Clock = std::chrono::steady_clock;

    // Different lines passed per second; the rest are counted.
    static constexpr std::size_t linesPerSecond = 20;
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
    std::string droppedReport();
    void startWindowIfDue(Clock::time_point now, std::string& out);

    std::string lastLine;
    bool anyLine = false;
    std::size_t repeats = 0;
    Clock::time_point repeatsSince{};
    Clock::time_point windowStart{};
    bool windowOpen = false;
    std::size_t linesInWindow = 0;
    std::size_t dropped = 0;
};
