#pragma once

#include "midifile/MidiTrack.h"

#include <cstdint>
#include <vector>

// When a file's ticks sound: by its tempo changes, for a division in ticks a quarter note (120
// beats a minute until the first change), or at a fixed SMPTE rate, for a division in frames a
// second and ticks a frame (tempo changes then count for nothing). Exact: times are kept as
// whole numbers of a unit that every tempo and division divides.
class TempoMap {
  public:
    // division as the file's header holds it; tempos in order of their ticks (at one tick the
    // last one counts). Throws MidiFileRefused for a division of 0 ticks or an unknown SMPTE
    // frame rate.
    TempoMap(std::uint16_t division, const std::vector<TempoChange>& tempos);

    // The sample frame nearest to tick's time at rate frames a second (a half rounds up).
    std::uint64_t frameAt(std::uint64_t tick, std::uint32_t rate) const;
    // True when tick's time lies past seconds.
    bool after(std::uint64_t tick, std::uint64_t seconds) const;

  private:
    __extension__ typedef unsigned __int128 Units;

    // Time from the file's start in units (1 / unitsPerSecond s).
    Units unitsAt(std::uint64_t tick) const;

    // From tick on, each tick lasts unitsPerTick units.
    struct Segment {
        std::uint64_t tick;
        Units start;
        std::uint32_t unitsPerTick;
    };
    std::vector<Segment> segments;
    Units unitsPerSecond = 1;
};
