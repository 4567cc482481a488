#pragma once

#include "files/OutputTarget.h"

#include <string>

// What synth-render writes to its --output.
enum class OutputFormat {
    // Raw interleaved little-endian float32 frames on standard output ("-").
    Raw,
    // A 32-bit float WAV file: a path ending in .wav, or with no extension (a device, a FIFO).
    Wav,
    // A 24-bit FLAC file: a path ending in .flac.
    Flac,
};

// The format --output path asks for, by its extension in any letter case; throws UsageError,
// listing the formats written, for an extension of any other format (x.mp3 would otherwise get
// a WAV file that a player takes for an MP3).
OutputFormat outputFormatFor(const std::string& path);

// What --output may name: a file, replaced whole, or a device or FIFO written through.
inline const OutputRules renderOutputRules{
    "--output: ", true, "synth-render writes regular files, character devices and FIFOs"};
