// plugin-realtime-host: a small host without lilv that loads the plugin's shared object, takes
// its descriptor and runs it as a host's audio thread does, for scripts/test-realtime: built
// with RealtimeSanitizer, an allocation, lock or blocking call inside run() aborts it. Every
// block must be written whole: as the drone, bit for bit in both outputs what renderVoicePlanar
// renders from the same controls on a voice of the host's own; played by notes, every sample. A
// run() that renders nothing, or less, fails too.
//
//   plugin-realtime-host PATH_TO_SHARED_OBJECT
#include "bench/BenchSettings.h"
#include "engine/ParameterTable.h"
#include "engine/RenderVoice.h"
#include "engine/SignalObjects.h"
#include "plugin/PluginPorts.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {
// NaN, which run() never leaves in an output, so that a sample it did not write shows.
void poison(std::vector<float>& samples) {
    std::fill(samples.begin(), samples.end(), std::numeric_limits<float>::quiet_NaN());
}

// The first `frames` samples of a and b are the same bits.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b, std::uint32_t frames) {
    return std::memcmp(a.data(), b.data(), frames * sizeof(float)) == 0;
}

// None of the first `frames` samples is NaN.
bool written(const std::vector<float>& samples, std::uint32_t frames) {
    return std::none_of(samples.begin(), samples.begin() + frames,
                        [](float sample) { return std::isnan(sample); });
}

// The host's URID map: the URIs in the order first asked for.
std::vector<std::string> uris;
LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri) {
    for (std::size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

// A block's MIDI input: count note-ons and note-offs spread over frames, written as a host
// writes its atom sequence, before the block runs.
void writeNotes(std::vector<std::uint64_t>& buffer, std::uint32_t count, std::uint32_t frames,
                std::uint32_t seed) {
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
    sequence->atom.type = mapUri(nullptr, LV2_ATOM__Sequence);
    sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
    sequence->body.unit = 0;
    sequence->body.pad = 0;
    const LV2_URID midiEvent = mapUri(nullptr, LV2_MIDI__MidiEvent);
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t used = sizeof(LV2_Atom) + sequence->atom.size;
        auto* event = reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<char*>(sequence) + used);
        event->time.frames = static_cast<std::int64_t>(k) * frames / count;
        event->body.type = midiEvent;
        event->body.size = 3;
        const auto note = static_cast<std::uint8_t>((seed + k * 7) % 128);
        const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(k % 3 == 2 ? 0x80 : 0x90), note,
                                       static_cast<std::uint8_t>(1 + k % 127)};
        std::memcpy(event + 1, bytes, 3);
        sequence->atom.size += sizeof(LV2_Atom_Event) + lv2_atom_pad_size(3);
    }
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: plugin-realtime-host PATH_TO_SHARED_OBJECT\n", stderr);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "plugin-realtime-host: %s\n", dlerror());
        return 1;
    }
    const auto entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"));
    const LV2_Descriptor* descriptor = entry != nullptr ? entry(0) : nullptr;
    if (descriptor == nullptr) {
        std::fputs("plugin-realtime-host: no plugin in the shared object\n", stderr);
        return 1;
    }
    constexpr std::uint32_t longest = 5000;
    std::array<float, parameterCount> controls{};
    std::vector<float> left(longest);
    std::vector<float> right(longest);
    std::vector<float> expectedLeft(longest);
    std::vector<float> expectedRight(longest);
    // The rich setting, so that every path of the voice runs.
    SynthParams rich;
    applyBenchSetting(rich, BenchSetting::rich);
    for (std::size_t i = 0; i < parameterCount; ++i)
        controls[i] = parameterField(rich, i).load();

    LV2_URID_Map map{nullptr, mapUri};
    const LV2_Feature mapFeature{LV2_URID__map, &map};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    // Room for a thousand events a block.
    std::vector<std::uint64_t> midi(4 + 1000 * 3);
    float mode = 0.0f; // the drone first
    LV2_Handle plugin = descriptor->instantiate(descriptor, 48000.0, "", features);
    if (plugin == nullptr) {
        std::fputs("plugin-realtime-host: the plugin refused to instantiate\n", stderr);
        return 1;
    }
    for (std::uint32_t i = 0; i < parameterCount; ++i)
        descriptor->connect_port(plugin, i, &controls[i]);
    descriptor->connect_port(plugin, leftOutputPort, left.data());
    descriptor->connect_port(plugin, rightOutputPort, right.data());
    descriptor->connect_port(plugin, midiInputPort, midi.data());
    descriptor->connect_port(plugin, playModePort, &mode);
    descriptor->activate(plugin);
    // The drone the plugin must render, on a voice built as its activate() builds its own.
    SynthParams reference;
    applyStartupValues(reference);
    SignalObjects referenceObjects;
    referenceObjects.create(reference, 48000.0f);

    // Block lengths a host uses, from one frame to the longest, with a control
    // moving between blocks, as the drone and then played by notes (a burst of a thousand in
    // one block among them); then the cases where run() must do nothing.
    std::uint64_t frames = 0;
    for (int round = 0; round < 100; ++round) {
        if (round == 50) mode = 1.0f;
        for (std::uint32_t block : {1u, 100u, 256u, 257u, 1000u, 4096u, longest}) {
            controls[*parameterIndex("oscFreq1")] = static_cast<float>(100 + round * 10);
            writeNotes(midi, block == 4096u ? 1000u : std::min(block, 20u), block,
                       static_cast<std::uint32_t>(round));
            poison(left);
            poison(right);
            descriptor->run(plugin, block);
            bool good = written(left, block) && written(right, block);
            if (good && mode == 0.0f) {
                for (std::size_t i = 0; i < parameterCount; ++i)
                    parameterField(reference, i).store(controls[i]);
                renderVoicePlanar(reference, expectedLeft.data(), expectedRight.data(), block);
                good = sameBits(left, expectedLeft, block) && sameBits(right, expectedRight, block);
            }
            if (!good) {
                std::fprintf(stderr,
                             "plugin-realtime-host: block %d of %u frames (after %llu frames), "
                             "%s: %s\n",
                             round, block, static_cast<unsigned long long>(frames),
                             mode == 0.0f ? "the drone" : "played by notes",
                             mode == 0.0f ? "not renderVoicePlanar's samples"
                                          : "samples left unwritten");
                return 1;
            }
            frames += block;
        }
    }
    // Where run() must do nothing: the outputs keep what they held.
    poison(left);
    poison(right);
    descriptor->run(plugin, 0);
    descriptor->connect_port(plugin, leftOutputPort, nullptr);
    descriptor->run(plugin, 256);
    if (!std::isnan(left[0]) || !std::isnan(right[0])) {
        std::fputs("plugin-realtime-host: run() wrote with 0 frames or an output unconnected\n",
                   stderr);
        return 1;
    }

    if (descriptor->deactivate != nullptr) descriptor->deactivate(plugin);
    descriptor->cleanup(plugin);
    dlclose(library);
    std::printf("plugin-realtime-host: %llu frames through run(), the drone's as "
                "renderVoicePlanar renders them, no report\n",
                static_cast<unsigned long long>(frames));
    return 0;
}
