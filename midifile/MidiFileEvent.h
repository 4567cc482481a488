#pragma once

#include <cstdint>
#include <vector>

// A channel message of a MIDI file at the sample frame it sounds at, counted from the file's
// start: a note on or off, a control change or a pitch bend, status first, always 3 bytes.
struct MidiFileEvent {
    std::uint64_t frame = 0;
    std::uint8_t bytes[3] = {};
};

// What a MIDI file plays: its messages in the order they take effect (by frame; at one frame,
// track by track, each track in its own order), and the frame its last track ends at (its End
// of Track, or its last event where it has none), never before its last message.
struct MidiFileContent {
    std::vector<MidiFileEvent> events;
    std::uint64_t endFrame = 0;
};
