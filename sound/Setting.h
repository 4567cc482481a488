#pragma once

#include "AudioFormat.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// One command-line setting: a value for a parameter-block field, in force from a frame on.
struct Setting {
    // Index of the field in the parameter table.
    std::size_t index;
    // The value, as the nearest 32-bit float to what was given (0 for a number too close to 0
    // for a float, with its sign).
    float value;
    // First frame at which the value is in force.
    std::uint64_t frame;

    // Parses NAME=VALUE or NAME=VALUE@TIME, TIME in frames or in seconds with an s (2s, 1.5s)
    // at rate frames per second, spaces and tabs around each part allowed; throws UsageError
    // naming the text when it is bad.
    static Setting parse(std::string_view text, std::uint64_t rate = AudioFormat::sampleRate);
};

// Parses a whole number 0 or greater written as plain decimal digits.
bool parseWholeNumber(std::string_view text, std::uint64_t& number);
