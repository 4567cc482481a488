#include "LineThrottle.h"

namespace {
constexpr std::string_view cutMark = " [...]";
}

std::string LineThrottle::take(std::string_view line, Clock::time_point now) {
    std::string text(line.substr(0, longestLine));
    if (line.size() > longestLine) text += cutMark;
    std::string out;
    if (anyLine && text == lastLine) {
        if (repeats == 0) repeatsSince = now;
        ++repeats;
        if (now - repeatsSince >= repeatReportInterval) {
            out += repeatReport();
            repeatsSince = now;
        }
        return out;
    }
    startWindowIfDue(now, out);
    if (linesInWindow < linesPerSecond) {
        ++linesInWindow;
        // The count belongs to the line above, so it goes before the next one shown; while lines
        // are held back it waits, or a flood of them would bring a count each.
        out += repeatReport();
        out += text;
        out += '\n';
        lastLine = std::move(text);
        anyLine = true;
    } else {
        ++dropped;
    }
    return out;
}

std::string LineThrottle::tick(Clock::time_point now) {
    std::string out;
    if (repeats > 0 && now - repeatsSince >= repeatReportInterval) {
        out += repeatReport();
        repeatsSince = now;
    }
    startWindowIfDue(now, out);
    return out;
}

std::string LineThrottle::finish() {
    return repeatReport() + droppedReport();
}

std::string LineThrottle::repeatReport() {
    if (repeats == 0) return {};
    std::string out = "[the line above repeated " + std::to_string(repeats) + " more times]\n";
    repeats = 0;
    return out;
}

std::string LineThrottle::droppedReport() {
    if (dropped == 0) return {};
    // Appended: the README's notes for developers on -Wrestrict.
    std::string out = "[";
    out += std::to_string(dropped);
    out += " more lines not shown]\n";
    dropped = 0;
    return out;
}

void LineThrottle::startWindowIfDue(Clock::time_point now, std::string& out) {
    if (windowOpen && now - windowStart < std::chrono::seconds(1)) return;
    out += droppedReport();
    windowOpen = true;
    windowStart = now;
    linesInWindow = 0;
}
