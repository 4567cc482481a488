#pragma once

#include "dsp/AudioFormat.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Why a setting's text is no setting; what() names the text and the fault.
class SettingRefused : public std::runtime_error {
  public:
    SettingRefused(const std::string& message, bool unknownName = false)
        : std::runtime_error(message), unknown(unknownName) {}
    // The name is no setting name and none is close enough to suggest: the reader's program
    // says where the names are listed.
    bool unknownName() const { return unknown; }

  private:
    bool unknown;
};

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
    // at rate frames per second, spaces and tabs around each part allowed; throws SettingRefused
    // naming the text when it is bad.
    static Setting parse(std::string_view text, std::uint64_t rate = AudioFormat::sampleRate);
};

// Without the white space around it: spaces, tabs, and a CR of a CRLF line ("oscAmp1 = 0.5" is
// typed as often as "oscAmp1=0.5"). What a blank is, for settings and sound files alike.
std::string_view trimmed(std::string_view text);

// Parses a whole number 0 or greater written as plain decimal digits.
bool parseWholeNumber(std::string_view text, std::uint64_t& number);
