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
    // The count belongs to the line above, so it goes before the next one.
    out += repeatReport();
    out += text;
    out += '\n';
    lastLine = std::move(text);
    anyLine = true;
    return out;
}

std::string LineThrottle::tick(Clock::time_point now) {
    std::string out;
    if (repeats > 0 && now - repeatsSince >= repeatReportInterval) {
        out += repeatReport();
        repeatsSince = now;
    }
    return out;
}

std::string LineThrottle::finish() {
    return repeatReport();
}

std::string LineThrottle::repeatReport() {
    if (repeats == 0) return {};
    std::string out = "[the line above repeated " + std::to_string(repeats) + " more times]\n";
    repeats = 0;
    return out;
}
