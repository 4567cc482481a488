/*
 * Renders sound cases with synth-render in a child process, condenses the raw output into pins,
 * and compares later renders with them. A case goes through renderRaw and pinsOf, then either
 * writePins stores the result or soundDifference checks a render against what readPins loaded.
 * Block hashes cover the whole render and tell whether and where it changed; exact sample bits,
 * kept for the leading frames only, name the frame. Calls share no mutable state, but the hash,
 * the block size, the frame layout and the argument text must stay the same between pinning and
 * comparing, or existing pin files stop matching.
 */
#include "tests/tools/render/pins/SoundPins.h"

#include "bench/BenchSettings.h"
#include "engine/ParameterTable.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

// POSIX leaves this declaration to the program; renderRaw passes it on so that the child inherits
// the environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Frames long enough for every case to cross its envelope loop at least three times where the
// envelope shapes the sound: fm-bell loops every 2.0 s, the rich setting every 1.06 s.
constexpr std::uint64_t defaultFrames = 3 * 44100;
// At 44100 frames a second these are 6.5 s and 4 s: fm-bell crosses its loop at 2, 4 and 6 s, rich
// at 1.06, 2.12 and 3.18 s. The default is 3 s. The count is part of the pinned arguments, so
// changing it makes that case's pin file stale.
constexpr std::pair<const char*, std::uint64_t> longerCases[] = {
    {"fm-bell", 286650},
    {"rich", 176400},
};

// A frame is the left float followed by the right one, 8 bytes in all.
constexpr std::uint64_t frameBytes = 2 * sizeof(float);

std::uint64_t framesOf(const std::string& name) {
    for (const auto& [caseName, frames] : longerCases) {
        if (name == caseName) return frames;
    }
    return defaultFrames;
}

// 64-bit FNV-1a: xor first, then multiply, with overflow wrapping modulo 2^64. The cast to
// unsigned char matters, as a negative char would otherwise be sign-extended into the upper bits
// of the hash.
std::uint64_t fnv1a(const char* bytes, std::size_t size) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::vector<std::uint64_t> blockHashes(const std::string& raw) {
    std::vector<std::uint64_t> hashes;
    const std::size_t blockBytes = SoundPins::blockFrames * frameBytes;
    for (std::size_t at = 0; at < raw.size(); at += blockBytes) {
        // The last block may be short: 5000 frames are 40000 bytes, so with 8192-byte blocks the
        // fifth starts at 32768 and hashes 7232 bytes. An empty render gives no hashes.
        hashes.push_back(fnv1a(raw.data() + at, std::min(blockBytes, raw.size() - at)));
    }
    return hashes;
}

// Works on bits, not float values, so 0 and -0 count as different and a NaN equals itself. The
// caller must keep the frame within the render, as nothing is checked here.
std::pair<std::uint32_t, std::uint32_t> frameBits(const std::string& raw, std::uint64_t frame) {
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::memcpy(&left, raw.data() + frame * frameBytes, sizeof left);
    std::memcpy(&right, raw.data() + frame * frameBytes + sizeof left, sizeof right);
    return {left, right};
}

std::string sample(std::uint32_t bits) {
    char text[48];
    // Nine significant digits tell any two floats apart; the hex shows the exact bits, as in 1.5
    // (3fc00000).
    std::snprintf(text, sizeof text, "%.9g (%08" PRIx32 ")",
                  static_cast<double>(std::bit_cast<float>(bits)), bits);
    return text;
}

std::string frameText(std::pair<std::uint32_t, std::uint32_t> bits) {
    return "left " + sample(bits.first) + ", right " + sample(bits.second);
}

std::string seconds(std::uint64_t frame) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f s", static_cast<double>(frame) / 44100.0);
    return text;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

} // namespace

std::vector<SoundCase> soundCases(const fs::path& sourceDir) {
    std::vector<SoundCase> cases;
    std::vector<fs::path> examples;
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceDir / "examples")) {
        if (entry.path().extension() == ".synth") examples.push_back(entry.path());
    }
    // Directory iteration has no defined order; sorting keeps the order of the cases stable
    // between runs.
    std::sort(examples.begin(), examples.end());
    for (const fs::path& example : examples) {
        const std::string name = example.stem().string();
        // The settings path is relative to the source tree, which works because renderRaw starts
        // the program there.
        cases.push_back({name, framesOf(name), {"--settings", "examples/" + name + ".synth"}});
    }
    SynthParams startup;
    SynthParams rich;
    applyBenchSetting(startup, BenchSetting::startup);
    applyBenchSetting(rich, BenchSetting::rich);
    SoundCase richCase{"rich", framesOf("rich"), {}};
    for (std::size_t i = 0; i < parameterCount; ++i) {
        const float value = parameterField(rich, i).load();
        // Only parameters that differ from the startup setting become name=value arguments, in
        // table order, so a change to either setting can alter the pinned argument text.
        if (value == parameterField(startup, i).load()) continue;
        char text[32];
        std::snprintf(text, sizeof text, "=%.9g", static_cast<double>(value));
        richCase.arguments.push_back(std::string(parameterTable[i].name) + text);
    }
    cases.push_back(richCase);
    return cases;
}

// Runs the program to its end and returns its standard output. Output goes to files, not pipes, so
// waiting before reading cannot block on a full pipe.
std::string renderRaw(const fs::path& synthRender, const fs::path& sourceDir,
                      const SoundCase& sound) {
    char folderTemplate[] = "/tmp/sound-pins-XXXXXX";
    if (mkdtemp(folderTemplate) == nullptr) throw std::runtime_error("mkdtemp failed");
    const fs::path folder = folderTemplate;
    const fs::path out = folder / "out.raw";
    const fs::path err = folder / "err.txt";

    // Absolute, as the program starts in the source tree.
    std::vector<std::string> all = {fs::absolute(synthRender).string(), "-n",
                                    std::to_string(sound.frames), "-o", "-"};
    all.insert(all.end(), sound.arguments.begin(), sound.arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // From the top of the source tree, so that the settings files' paths are the ones shown.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, sourceDir.c_str());
    pid_t pid = 0;
    // Returns the error number directly instead of setting errno, which is why strerror gets this
    // value below.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned == 0) waitpid(pid, &status, 0);

    const auto content = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string raw = content(out);
    const std::string errors = content(err);
    // Both files are read and the folder removed before the failures below are thrown, so a failed
    // run leaves no folder behind.
    fs::remove_all(folder);
    if (spawned != 0) {
        throw std::runtime_error("cannot run " + synthRender.string() + ": " +
                                 std::strerror(spawned));
    }
    // A child killed by a signal has no exit status, so WIFEXITED has to be asked first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(sound.name + ": synth-render failed: " + errors);
    }
    return raw;
}

SoundPins pinsOf(const SoundCase& sound, const std::string& raw) {
    SoundPins pins;
    // Mirrors the options renderRaw passes, so the two must change together. The text is compared
    // as a whole and never parsed back.
    pins.arguments = "-n " + std::to_string(sound.frames) + " -o - " + joined(sound.arguments);
    pins.frames = raw.size() / frameBytes;
    pins.blockHashes = blockHashes(raw);
    for (std::uint64_t frame = 0; frame < std::min(pins.frames, SoundPins::exactFrames); ++frame) {
        pins.exact.push_back(frameBits(raw, frame));
    }
    return pins;
}

// Stream errors are not checked here; that is left to the caller.
void writePins(std::ostream& out, const SoundPins& pins) {
    out << "# synth-render's sound, pinned by scripts/pin-sound: run it again only when a change\n"
           "# of sound is meant.\n";
    out << "arguments " << pins.arguments << '\n';
    out << "frames " << pins.frames << '\n';
    out << "block-frames " << SoundPins::blockFrames << '\n';
    char line[64];
    for (std::uint64_t hash : pins.blockHashes) {
        std::snprintf(line, sizeof line, "block %016" PRIx64 "\n", hash);
        out << line;
    }
    // One sample where both channels carry it, else left/right.
    for (const auto& [left, right] : pins.exact) {
        if (left == right) {
            std::snprintf(line, sizeof line, "%08" PRIx32 "\n", left);
        } else {
            std::snprintf(line, sizeof line, "%08" PRIx32 "/%08" PRIx32 "\n", left, right);
        }
        out << line;
    }
}

// The first word picks the kind of line, and a line with no known key is read as a sample. Hashes
// and samples keep the order of their lines, as their position gives the block or frame number.
SoundPins readPins(std::istream& in) {
    SoundPins pins;
    std::string line;
    const auto bad = [&](const std::string& why) {
        return std::runtime_error("not a pin file: " + why + ": '" + line + "'");
    };
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "arguments") {
            // Takes the rest of the line after one space, because the arguments contain spaces
            // themselves.
            pins.arguments = line.substr(key.size() + 1);
        } else if (key == "frames") {
            if (!(words >> pins.frames)) throw bad("frames");
        } else if (key == "block-frames") {
            std::uint64_t blockFrames = 0;
            // Hashes over another block size could not be compared with those of a new render.
            if (!(words >> blockFrames) || blockFrames != SoundPins::blockFrames) {
                throw bad("another block size");
            }
        } else if (key == "block") {
            std::uint64_t hash = 0;
            if (!(words >> std::hex >> hash)) throw bad("block");
            pins.blockHashes.push_back(hash);
        } else {
            std::uint32_t left = 0;
            std::uint32_t right = 0;
            char slash = 0;
            std::istringstream bits(key);
            if (!(bits >> std::hex >> left)) throw bad("sample");
            right = left;
            // In 3fc00000/3fc00001 the first read stops at the slash and the second fills the
            // right channel. Without a slash the right keeps the copy of the left; any other
            // character after the digits is an error.
            if (bits >> slash && !(slash == '/' && bits >> std::hex >> right)) throw bad("sample");
            pins.exact.emplace_back(left, right);
        }
    }
    // Rounds up so that a short last block counts: (5000 + 1023) / 1024 is 5.
    const std::uint64_t blocks =
        (pins.frames + SoundPins::blockFrames - 1) / SoundPins::blockFrames;
    // Catches a truncated file, and lets soundDifference index both lists by block and frame
    // without checks of its own.
    if (pins.blockHashes.size() != blocks ||
        pins.exact.size() != std::min(pins.frames, SoundPins::exactFrames)) {
        throw std::runtime_error("pin file incomplete: " + std::to_string(pins.blockHashes.size()) +
                                 " blocks and " + std::to_string(pins.exact.size()) +
                                 " samples for " + std::to_string(pins.frames) + " frames");
    }
    return pins;
}

std::optional<std::string> soundDifference(const SoundPins& pinned, const std::string& raw) {
    // Equal length comes first, since it makes both hash lists equally long for the loop below.
    if (raw.size() != pinned.frames * frameBytes) {
        return "rendered " + std::to_string(raw.size() / frameBytes) + " frames and " +
               std::to_string(raw.size() % frameBytes) + " bytes, the pins hold " +
               std::to_string(pinned.frames) + " frames";
    }
    const std::vector<std::uint64_t> hashes = blockHashes(raw);
    std::size_t changedBlocks = 0;
    std::optional<std::size_t> firstBlock;
    for (std::size_t b = 0; b < hashes.size(); ++b) {
        if (hashes[b] == pinned.blockHashes[b]) continue;
        ++changedBlocks;
        if (!firstBlock) firstBlock = b;
    }
    if (!firstBlock) return std::nullopt;

    const std::string extent = "; " + std::to_string(changedBlocks) + " of " +
                               std::to_string(hashes.size()) + " blocks of " +
                               std::to_string(SoundPins::blockFrames) + " frames differ";
    const std::uint64_t first = *firstBlock * SoundPins::blockFrames;
    const std::uint64_t end = std::min(first + SoundPins::blockFrames, pinned.frames);
    // The hash only says that the block changed; this scan finds the frame. It ends without a
    // result when the change lies past the pinned samples, even if they cover part of the block.
    for (std::uint64_t frame = first; frame < std::min(end, pinned.exact.size()); ++frame) {
        const auto got = frameBits(raw, frame);
        if (got == pinned.exact[frame]) continue;
        return "the sound differs first at frame " + std::to_string(frame) + " (" + seconds(frame) +
               "): pinned " + frameText(pinned.exact[frame]) + "; rendered " + frameText(got) +
               extent;
    }
    // Beyond the pinned samples: the block is all the pins can name.
    std::string text = "the sound differs first in frames " + std::to_string(first) + " to " +
                       std::to_string(end - 1) + " (from " + seconds(first) +
                       "; the pins keep the samples of the first " +
                       std::to_string(pinned.exact.size()) + " frames only); rendered from " +
                       std::to_string(first) + ":";
    // Shows up to four left samples from the start of the block as a hint; the changed frame need
    // not be among them.
    for (std::uint64_t frame = first; frame < std::min(end, first + 4); ++frame) {
        text += " " + sample(frameBits(raw, frame).first);
    }
    return text + extent;
}
