#pragma once

#include "Setting.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What synth-render was asked to do.
struct RenderRequest {
    // Frames to render.
    std::uint64_t frames = 44100;
    // Frames per callback.
    std::uint64_t block = 256;
    // A WAV file path, or "-" for raw frames on standard output.
    std::string output;
    // Settings in the order given.
    std::vector<Setting> settings;

    // Largest callback, which bounds the render buffer (8 MiB).
    static constexpr std::uint64_t maxBlock = 1 << 20;
    // Most frames a WAV file holds: its data size is a 32-bit count of bytes.
    static constexpr std::uint64_t maxWavFrames = (0xFFFFFFFFULL - 4096) / 8;

    // Parses the arguments. Prints the usage or the version to helpOut and returns nothing for
    // --help and --version; throws UsageError, naming the argument, for bad input.
    static std::optional<RenderRequest> parse(int argc, const char* const* argv,
                                              std::ostream& helpOut);
};
