#pragma once

#include "midifile/MidiFileEvent.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The largest MIDI file read: far above any piece's, and its events fit in a few hundred MiB.
inline constexpr std::size_t midiFileLimit = 16 * 1024 * 1024;
// The longest a file may play: beyond this its times are taken for damage.
inline constexpr std::uint64_t longestMidiFileSeconds = 24 * 60 * 60;

// The channel messages a Standard MIDI File of format 0 or 1 plays, at rate frames a second:
// tracks merged, times by the tempo map (or the SMPTE division). Throws MidiFileRefused, saying
// what is wrong and where, for anything else: another format, a cut-short header or chunk, a
// chunk length past the file's end, fewer tracks than announced, a malformed event (see
// readMidiTrack), times past longestMidiFileSeconds. Chunks of unknown types are skipped, and so
// is whatever follows the announced tracks.
MidiFileContent parseMidiFile(std::string_view bytes, std::uint32_t rate);

// parseMidiFile of the file at path, read in memory bounded by midiFileLimit. Throws
// SmallFileRefused when it cannot be read (a folder, too large, a failing read).
MidiFileContent readMidiFile(const std::string& path, std::uint32_t rate);

// Lets go of every note the file leaves held, at its end: the sustain pedal up, then all notes
// off (CC 64 0 and CC 123 0, on channel 1), appended to its events. A player that plays a file
// to its end plays these too, so that no note sounds for ever.
void releaseAtEnd(MidiFileContent& content);
