#include "midifile/TempoMap.h"

#include "midifile/MidiFileRefused.h"

#include <algorithm>
#include <string>

namespace {

// A quarter note's length until the first tempo event: 120 beats a minute.
constexpr std::uint32_t defaultTempo = 500000;
constexpr std::uint64_t microsecondsPerSecond = 1000000;
// SMPTE's "29" is drop-frame time code, 30000 / 1001 frames a second.
constexpr int dropFrameRate = 29;

} // namespace

TempoMap::TempoMap(std::uint16_t division, const std::vector<TempoChange>& tempos) {
    if ((division & 0x8000u) != 0) {
        // The high byte is minus the frames a second, the low one the ticks a frame.
        const int framesPerSecond = -static_cast<int>(static_cast<std::int8_t>(division >> 8));
        const std::uint32_t ticksPerFrame = division & 0xFFu;
        if (framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != dropFrameRate &&
            framesPerSecond != 30) {
            throw MidiFileRefused("a time division of " + std::to_string(framesPerSecond) +
                                  " SMPTE frames a second (24, 25, 29 and 30 are known)");
        }
        if (ticksPerFrame == 0) throw MidiFileRefused("a time division of 0 ticks a frame");
        // Units of 1 / (fps × ticks a frame) s, or 1001 of 1 / (30000 × ticks a frame) s.
        const bool dropFrame = framesPerSecond == dropFrameRate;
        unitsPerSecond = Units(dropFrame ? 30000 : framesPerSecond) * ticksPerFrame;
        segments.push_back({0, 0, dropFrame ? 1001u : 1u});
        return;
    }
    if (division == 0) throw MidiFileRefused("a time division of 0 ticks a quarter note");
    // Units of 1 / (division × 10^6) s: a tick lasts as many as a quarter note's microseconds.
    unitsPerSecond = Units(division) * microsecondsPerSecond;
    segments.push_back({0, 0, defaultTempo});
    for (const TempoChange& change : tempos) {
        Segment& last = segments.back();
        if (change.tick == last.tick) {
            last.unitsPerTick = change.microseconds;
            continue;
        }
        const Units start = last.start + Units(change.tick - last.tick) * last.unitsPerTick;
        segments.push_back({change.tick, start, change.microseconds});
    }
}

TempoMap::Units TempoMap::unitsAt(std::uint64_t tick) const {
    const auto later = std::upper_bound(
        segments.begin(), segments.end(), tick,
        [](std::uint64_t value, const Segment& segment) { return value < segment.tick; });
    const Segment& segment = *(later - 1);
    return segment.start + Units(tick - segment.tick) * segment.unitsPerTick;
}

std::uint64_t TempoMap::frameAt(std::uint64_t tick, std::uint32_t rate) const {
    return static_cast<std::uint64_t>((unitsAt(tick) * rate + unitsPerSecond / 2) / unitsPerSecond);
}

bool TempoMap::after(std::uint64_t tick, std::uint64_t seconds) const {
    return unitsAt(tick) > Units(seconds) * unitsPerSecond;
}
