/*
 * Decodes the events of one MIDI track chunk in a single forward pass, adding up delta times into
 * an absolute tick. A cursor owns the read position and bounds-checks every read, so the decoding
 * loop holds only the tick and the running status. Each turn of the loop marks the event's start,
 * reads a delta time and then a first byte that decides the event's kind. Playable channel
 * messages and tempo changes are appended to the caller's content, still in ticks.
 */
#include "midifile/MidiTrack.h"

#include "midifile/MidiFileRefused.h"
#include "notes/MidiMessages.h"

#include <cstdio>
#include <string>

namespace {

constexpr std::uint8_t metaStatus = 0xFF;
constexpr std::uint8_t tempoType = 0x51;
constexpr std::uint8_t endOfTrackType = 0x2F;
constexpr std::uint8_t sysExStatus = 0xF0;
constexpr std::uint8_t sysExContinuation = 0xF7;
// A variable-length quantity holds at most 28 bits, in 4 bytes.
constexpr int longestQuantity = 4;

std::string hexByte(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// Walks one track's bytes, refusing with the track and file position of the fault.
class TrackCursor {
  public:
    TrackCursor(std::string_view body, std::size_t track, std::size_t offset)
        : body(body), track(track), offset(offset) {}

    bool atEnd() const { return position == body.size(); }
    std::size_t left() const { return body.size() - position; }

    std::uint8_t byte(const char* inside) {
        if (atEnd()) refuse(std::string("the track ends inside ") + inside);
        return static_cast<std::uint8_t>(body[position++]);
    }

    // Seven bits a byte, highest first, with the top bit set on all but the last: 0x81 0x48 gives
    // (1 << 7) | 0x48 = 200. A fourth byte with its top bit still set is refused.
    std::uint32_t quantity(const char* inside) {
        std::uint32_t value = 0;
        for (int i = 0; i < longestQuantity; ++i) {
            const std::uint8_t next = byte(inside);
            value = (value << 7) | (next & 0x7Fu);
            if ((next & 0x80u) == 0) return value;
        }
        refuse(std::string(inside) + " longer than 4 bytes");
    }

    // Moves past length bytes of the current event, which must lie inside the track.
    std::string_view skip(std::uint32_t length, const char* what) {
        // Compared with what is left before position moves, so position never passes the body's
        // end and left() cannot wrap below zero.
        if (length > left()) {
            refuse(std::string(what) + " of " + std::to_string(length) +
                   " bytes runs past the track's end (" + std::to_string(left()) + " left)");
        }
        const std::string_view skipped = body.substr(position, length);
        position += length;
        return skipped;
    }

    // Marks where the event being read starts, for the messages.
    void startEvent() { eventStart = position; }

    // The position named is where the current event's delta time starts, not the byte at fault:
    // offset 22 and eventStart 10 give byte 32. Being noreturn, it lets quantity() end without a
    // return.
    [[noreturn]] void refuse(const std::string& what) const {
        throw MidiFileRefused("track " + std::to_string(track) + " at byte " +
                              std::to_string(offset + eventStart) + ": " + what);
    }

  private:
    // A view only: the bytes must outlive the cursor and whatever skip() returns.
    std::string_view body;
    std::size_t track;
    std::size_t offset;
    std::size_t position = 0;
    std::size_t eventStart = 0;
};

} // namespace

// Events and tempos read before a fault stay in content when this throws.
std::uint64_t readMidiTrack(std::string_view body, std::size_t track, std::size_t offset,
                            MidiTrackContent& content) {
    TrackCursor cursor(body, track, offset);
    std::uint64_t tick = 0;
    // 0 stands for no running status; a real one is at least 0x80.
    std::uint8_t running = 0;
    while (!cursor.atEnd()) {
        cursor.startEvent();
        // Added for skipped events too, since the next delta time counts from them.
        tick += cursor.quantity("a delta time");
        std::uint8_t first = cursor.byte("an event");
        if (first == metaStatus) {
            running = 0;
            const std::uint8_t type = cursor.byte("a meta event");
            const std::string_view data =
                cursor.skip(cursor.quantity("a meta event's length"), "a meta event");
            // Anything after it is no part of the track.
            if (type == endOfTrackType) return tick;
            if (type == tempoType) {
                if (data.size() != 3) {
                    cursor.refuse("a tempo event of " + std::to_string(data.size()) +
                                  " bytes, not 3");
                }
                // Each char goes through uint8_t first, as a signed one would spread its sign bits
                // over the sum: 0x07 0xA1 0x20 gives 458752 + 41216 + 32 = 500000.
                const std::uint32_t microseconds =
                    (static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[0])) << 16) |
                    (static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[1])) << 8) |
                    static_cast<std::uint8_t>(data[2]);
                if (microseconds == 0) cursor.refuse("a tempo of 0 microseconds a quarter note");
                content.tempos.push_back({tick, microseconds});
            }
        } else if (first == sysExStatus || first == sysExContinuation) {
            running = 0;
            cursor.skip(cursor.quantity("a system exclusive event's length"),
                        "a system exclusive event");
        } else if (first >= 0xF0) {
            cursor.refuse("status " + hexByte(first) + " has no place in a MIDI file");
        } else {
            std::uint8_t status = first;
            std::uint8_t data[2] = {};
            int count = 0;
            // Under running status the byte just read is already the first data byte: after 0x90
            // 0x3C 0x40, an event of 0x3C 0x00 is a note on with data 0x3C and 0, and the loop
            // below reads just one more byte.
            if (first < 0x80) {
                if (running == 0) cursor.refuse("a data byte with no status before it");
                status = running;
                data[count++] = first;
            }
            running = status;
            while (count < midiStatus::dataBytesOf(status)) {
                const std::uint8_t next = cursor.byte("a channel message");
                if (next >= 0x80) {
                    cursor.refuse("byte " + hexByte(next) +
                                  " inside a channel message, where "
                                  "a data byte (below 0x80) belongs");
                }
                data[count++] = next;
            }
            // Tested only once the data bytes are consumed, so that a dropped message still leaves
            // the cursor at the next delta time.
            if (midiStatus::playsNotes(status)) content.events.push_back({tick, {status, data[0], data[1]}});
        }
    }
    return tick;
}
