#pragma once

#include "AudioFormat.h"
#include "Setting.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What synth-render was asked to do.
struct RenderRequest {
    // Frames to render: one second unless asked otherwise.
    std::uint64_t frames = AudioFormat::sampleRate;
    // Frames per callback: as the audio library asks for them.
    std::uint64_t block = AudioFormat::framesPerCallback;
    // A WAV file path, or "-" for raw frames on standard output.
    std::string output;
    // Settings in the order given: those of the settings files, file by file, then those of the
    // arguments.
    std::vector<Setting> settings;

    // Largest callback, which bounds the render buffer (8 MiB).
    static constexpr std::uint64_t maxBlock = 1 << 20;
    // Most frames a WAV file holds: its data size is a 32-bit count of bytes.
    static constexpr std::uint64_t maxWavFrames =
        (0xFFFFFFFFULL - 4096) / AudioFormat::bytesPerFrame;

    // Parses the arguments and reads the settings files. Prints the usage to helpOut and returns
    // nothing for --help, likewise the version for --version and the Markdown table of settings
    // for --settings-markdown; throws UsageError, naming the argument or FILE:LINE, for bad input.
    static std::optional<RenderRequest> parse(int argc, const char* const* argv,
                                              std::ostream& helpOut);
};
