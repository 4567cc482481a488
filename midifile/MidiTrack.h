#pragma once

#include "midifile/MidiFileEvent.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A tempo meta event: from tick on, a quarter note lasts microseconds µs.
struct TempoChange {
    std::uint64_t tick = 0;
    std::uint32_t microseconds = 0;
};

// What the track chunks hold, with times in ticks from the file's start.
struct MidiTrackContent {
    // Note on and off, control change and pitch bend, in the track's order; each event's frame
    // holds its tick until the ticks become frames.
    std::vector<MidiFileEvent> events;
    std::vector<TempoChange> tempos;
};

// Reads the body of track chunk number `track` (from 1), which starts at byte `offset` of the
// file, appending to content. Running status is followed; meta and system exclusive events are
// skipped by their lengths (and end any running status), tempo events kept; polyphonic and
// channel pressure and program changes are skipped. Whatever cannot be read as such throws
// MidiFileRefused naming the track and the file byte: a cut-short event, a length past the
// track's end, a data byte without status, a status byte a file may not hold. Returns the tick
// of its End of Track, or of its last event where it has none.
std::uint64_t readMidiTrack(std::string_view body, std::size_t track, std::size_t offset,
                            MidiTrackContent& content);
