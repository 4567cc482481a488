#include "process/LineThrottle.h"

namespace {
constexpr std::string_view cutMark = " [...]";
}

std::string LineThrottle::take(std::string_view line, Clock::time_point now) {
    const std::string_view kept = line.substr(0, longestLine);
    const bool cut = line.size() > longestLine;
    std::string out;
    // Compared before anything is copied: a looping library sends the same line hundreds of
    // thousands of times a second.
    if (anyLine && cut == lastCut && kept == lastLine) {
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
    out += kept;
    if (cut) out += cutMark;
    out += '\n';
    lastLine.assign(kept);
    lastCut = cut;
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
