#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// The bytes of Standard MIDI Files, built piece by piece, for tests that need files both well
// made and broken.
namespace MidiFileBytes {

// A variable-length quantity: 7 bits a byte, most significant first.
inline std::string quantity(std::uint32_t value) {
    std::string bytes(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0)
        bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    return bytes;
}

inline std::string bigEndian(std::uint32_t value, int count) {
    std::string bytes;
    for (int i = count - 1; i >= 0; --i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

inline std::string chunk(const std::string& type, const std::string& body) {
    return type + bigEndian(static_cast<std::uint32_t>(body.size()), 4) + body;
}

inline std::string header(int format, int tracks, std::uint16_t division) {
    return chunk("MThd", bigEndian(static_cast<std::uint32_t>(format), 2) +
                             bigEndian(static_cast<std::uint32_t>(tracks), 2) +
                             bigEndian(division, 2));
}

// An event delta ticks after the one before it, of the bytes given (status or running data).
inline std::string event(std::uint32_t delta, std::initializer_list<int> bytes) {
    std::string text = quantity(delta);
    for (int byte : bytes)
        text += static_cast<char>(byte);
    return text;
}

// A tempo meta event: a quarter note lasts microseconds.
inline std::string tempo(std::uint32_t delta, std::uint32_t microseconds) {
    return quantity(delta) + "\xFF\x51\x03" + bigEndian(microseconds, 3);
}

inline std::string endOfTrack(std::uint32_t delta = 0) {
    return quantity(delta) + std::string("\xFF\x2F\x00", 3);
}

// A track chunk of the events given, closed by its End of Track.
inline std::string track(const std::string& events) {
    return chunk("MTrk", events + endOfTrack());
}

} // namespace MidiFileBytes
