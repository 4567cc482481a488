/*
 * Turns the bytes of a Standard MIDI File into channel messages timed in sample frames. The header
 * is checked first, then the track chunks are read in file order into one shared collection of
 * events and tempo changes. Times stay in ticks until every announced track is read, because the
 * tempo map is built from the tempo changes of all of them; only then are events sorted and
 * converted to frames. A malformed or unsupported file ends the reading with a MidiFileRefused, so
 * no partial content is returned.
 */
#include "midifile/MidiFileReader.h"

#include "files/SmallFile.h"
#include "midifile/MidiFileRefused.h"
#include "midifile/MidiTrack.h"
#include "midifile/TempoMap.h"

#include <algorithm>

namespace {

// Four bytes of type, then four of body length.
constexpr std::size_t chunkHeaderSize = 8;
// Format, track count and division, two bytes each.
constexpr std::size_t fileHeaderSize = 6;

// The most significant byte comes first: 0x01 0xE0 gives 480. The caller makes sure the bytes
// exist, and count is at most 4. Without the cast, a byte above 0x7F would be sign-extended where
// char is signed and overwrite the higher bits.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// A chunk: its four-letter type and its body, which lies inside the file.
struct Chunk {
    // Both views point into the file's bytes and must not outlive them.
    std::string_view type;
    std::string_view body;
    std::size_t offset; // of the body in the file
};

// Reads the chunk at offset, refusing one cut short or longer than what is left of the file.
Chunk chunkAt(std::string_view bytes, std::size_t offset, const char* name) {
    // The offset must not lie past the end, or this would wrap round; parseMidiFile advances only
    // by lengths checked here.
    const std::size_t left = bytes.size() - offset;
    if (left < chunkHeaderSize) {
        throw MidiFileRefused(std::string("the file ends inside the header of ") + name +
                              " at byte " + std::to_string(offset));
    }
    const std::uint32_t length = bigEndian(bytes, offset + 4, 4);
    // Compared with what is left, not added to the offset, so a huge length cannot overflow. With
    // 30 bytes and offset 14, 16 are left and the body may take 8.
    if (length > left - chunkHeaderSize) {
        throw MidiFileRefused(std::string(name) + " at byte " + std::to_string(offset) +
                              " announces " + std::to_string(length) +
                              " bytes, past the file's end (" +
                              std::to_string(left - chunkHeaderSize) + " left)");
    }
    return {bytes.substr(offset, 4), bytes.substr(offset + chunkHeaderSize, length),
            offset + chunkHeaderSize};
}

} // namespace

MidiFileContent parseMidiFile(std::string_view bytes, std::uint32_t rate) {
    // A file shorter than four bytes gives a shorter view and is refused here too.
    if (bytes.substr(0, 4) != "MThd") {
        throw MidiFileRefused("is not a Standard MIDI File: it does not start with MThd");
    }
    const Chunk header = chunkAt(bytes, 0, "the header chunk");
    // A longer header is accepted; its extra bytes are stepped over with the body.
    if (header.body.size() < fileHeaderSize) {
        throw MidiFileRefused("a header chunk of " + std::to_string(header.body.size()) +
                              " bytes, not 6");
    }
    const std::uint32_t format = bigEndian(header.body, 0, 2);
    const std::uint32_t trackCount = bigEndian(header.body, 2, 2);
    const auto division = static_cast<std::uint16_t>(bigEndian(header.body, 4, 2));
    if (format == 2) {
        throw MidiFileRefused("format 2 (independent sequences) cannot be played; formats 0 and "
                              "1 can");
    }
    if (format > 2) throw MidiFileRefused("format " + std::to_string(format) + " is unknown");
    if (trackCount == 0) throw MidiFileRefused("the header announces no track");
    if (format == 0 && trackCount != 1) {
        throw MidiFileRefused("format 0 holds one track, the header announces " +
                              std::to_string(trackCount));
    }

    MidiTrackContent content;
    std::uint64_t endTick = 0;
    std::size_t tracks = 0;
    std::size_t offset = header.offset + header.body.size();
    while (tracks < trackCount) {
        // Equality is enough, as chunkAt never lets the offset pass the end.
        if (offset == bytes.size()) {
            throw MidiFileRefused("the header announces " + std::to_string(trackCount) +
                                  " tracks, the file holds " + std::to_string(tracks));
        }
        const std::string name = "track " + std::to_string(tracks + 1);
        const Chunk chunk = chunkAt(bytes, offset, name.c_str());
        offset = chunk.offset + chunk.body.size();
        // The offset has already moved on, so skipping cannot loop on the same chunk, and the
        // track count stays as it was.
        if (chunk.type != "MTrk") continue; // a chunk of another kind is skipped
        ++tracks;
        endTick = std::max(endTick, readMidiTrack(chunk.body, tracks, chunk.offset, content));
    }

    // Track by track each list is in time order; merged, one tick keeps the tracks' order.
    const auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    std::stable_sort(content.tempos.begin(), content.tempos.end(), byTick);
    const TempoMap tempo(division, content.tempos);
    // Checked before any tick is converted to a frame.
    if (tempo.after(endTick, longestMidiFileSeconds)) {
        throw MidiFileRefused("its times reach past " +
                              std::to_string(longestMidiFileSeconds / 3600) + " hours");
    }
    MidiFileContent result;
    // Until the loop below, each event's frame field still holds its tick, so this sorts by tick.
    // Stability keeps track 1's events ahead of track 2's at the same tick.
    result.events = std::move(content.events);
    std::stable_sort(
        result.events.begin(), result.events.end(),
        [](const MidiFileEvent& a, const MidiFileEvent& b) { return a.frame < b.frame; });
    for (MidiFileEvent& event : result.events)
        event.frame = tempo.frameAt(event.frame, rate);
    result.endFrame = tempo.frameAt(endTick, rate);
    return result;
}

MidiFileContent readMidiFile(const std::string& path, std::uint32_t rate) {
    return parseMidiFile(readSmallFile(path, {midiFileLimit, false}), rate);
}

// Appends controller 64 at 0 (sustain pedal up) and controller 123 (all notes off), both with the
// status byte of the first channel. The list stays in time order because endFrame is never before
// the last message.
void releaseAtEnd(MidiFileContent& content) {
    content.events.push_back({content.endFrame, {0xB0, 64, 0}});
    content.events.push_back({content.endFrame, {0xB0, 123, 0}});
}
