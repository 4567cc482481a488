#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// One command-line setting: a value for a parameter-block field, in force from a frame on.
struct Setting {
    // Index of the field in the parameter table.
    std::size_t index;
    // The value, as the nearest 32-bit float to what was given.
    float value;
    // First frame at which the value is in force.
    std::uint64_t frame;

    // Parses NAME=VALUE or NAME=VALUE@FRAME; throws UsageError naming the text when it is bad.
    static Setting parse(std::string_view text);
};

// Parses a whole number 0 or greater written as plain decimal digits.
bool parseWholeNumber(std::string_view text, std::uint64_t& number);

// A setting name that an earlier synth-render took and that now means nothing: the envelope
// times were numbered 1 to 5 by field before they took their sliders' numbers.
struct RenamedSetting {
    std::string_view old;
    std::string_view current;
};

// Old names that are refused with a hint. The old envTime5 (the release, now envTime6) cannot be
// among them: envTime5 is the second hold now.
inline constexpr std::array<RenamedSetting, 2> renamedSettings = {{
    {"envTime3", "envTime34"},
    {"envTime4", "envTime5"},
}};
