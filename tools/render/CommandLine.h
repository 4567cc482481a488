#pragma once

#include "dsp/AudioFormat.h"
#include "midifile/MidiFileEvent.h"
#include "sound/Setting.h"
#include "tools/render/OutputFormat.h"
#include "tools/render/WavHeader.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What synth-render was asked to do.
struct RenderRequest {
    // Frames a second: the window's rate, or the one a device plays at when it refuses that.
    std::uint32_t rate = AudioFormat::sampleRate;
    // Frames to render: one second unless asked otherwise.
    std::uint64_t frames = AudioFormat::sampleRate;
    // Frames per callback: as the audio library asks for them.
    std::uint64_t block = AudioFormat::framesPerCallback;
    // A WAV or FLAC file path, or "-" for raw frames on standard output.
    std::string output;
    // What output's name asks for.
    OutputFormat format = OutputFormat::Wav;
    // No warnings: the render succeeds in silence even when the sound differs from the settings.
    bool quiet = false;
    // Settings in the order given: those of the settings files, file by file, then those of the
    // arguments.
    std::vector<Setting> settings;
    // With --midi: the file's events, its end letting every note go; the voice plays them, from
    // frame 0, instead of the drone.
    std::optional<std::vector<MidiFileEvent>> notes;

    // Largest callback, which bounds the render buffer (8 MiB).
    static constexpr std::uint64_t maxBlock = 1 << 20;
    // Most frames a WAV file holds: its data size is a 32-bit count of bytes.
    static constexpr std::uint64_t maxWavFrames = maxWavHeaderFrames;

    // Parses the arguments and reads the settings files and the MIDI file; with --midi and no
    // --frames, plays the notes once to find where they end. Prints the usage to helpOut and
    // returns nothing for --help, likewise the version for --version and the Markdown table of
    // settings for --settings-markdown; throws UsageError, naming the argument or FILE:LINE, for
    // bad input.
    static std::optional<RenderRequest> parse(int argc, const char* const* argv,
                                              std::ostream& helpOut);
};
