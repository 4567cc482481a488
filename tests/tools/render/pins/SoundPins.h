#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// The sound of synth-render, pinned: what its raw output (-o -) was for every example and for the
// benchmark's rich setting when the pins were last written. The pins share no code with the
// voice; they only hold what the built program printed, so any change of sound, inside dsp/ or
// anywhere else, shows as a difference.
//
// A pin file holds a 64-bit FNV-1a hash of every block of blockFrames frames, which finds the
// first block that changed anywhere in the render, and the exact samples of the first
// exactFrames frames, which name the first changed frame and both values there. Keeping every
// sample would name it anywhere, but the samples hardly compress (about 2.5 bytes a frame), so a
// render long enough to cross several envelope loops would weigh megabytes per case.

// One pinned render: synth-render -n frames -o - with the arguments.
struct SoundCase {
    // The pin file's name, without ".pin".
    std::string name;
    std::uint64_t frames;
    // The settings, as given to synth-render; a settings file relative to the source tree.
    std::vector<std::string> arguments;
};

// Every example in examples/ and the benchmark's rich setting.
std::vector<SoundCase> soundCases(const std::filesystem::path& sourceDir);

// synth-render's raw output for the case; throws std::runtime_error when it fails.
std::string renderRaw(const std::filesystem::path& synthRender,
                      const std::filesystem::path& sourceDir, const SoundCase& sound);

struct SoundPins {
    static constexpr std::uint64_t blockFrames = 1024;
    static constexpr std::uint64_t exactFrames = 2048;

    std::string arguments;
    std::uint64_t frames = 0;
    std::vector<std::uint64_t> blockHashes;
    // Left and right sample bits of the first frames.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> exact;
};

// The pins of a raw render.
SoundPins pinsOf(const SoundCase& sound, const std::string& raw);
void writePins(std::ostream& out, const SoundPins& pins);
// Throws std::runtime_error for a file that is not a pin file.
SoundPins readPins(std::istream& in);

// How raw differs from the pinned sound, or nothing: the first frame that differs with both
// values, or where the pins keep no samples, the first block that differs and what it holds.
std::optional<std::string> soundDifference(const SoundPins& pinned, const std::string& raw);
