// plugin-realtime-host: a small host without lilv that loads the plugin's shared object, takes
// its descriptor and runs it as a host's audio thread does, for scripts/test-realtime: built
// with RealtimeSanitizer, an allocation, lock or blocking call inside run() aborts it.
//
//   plugin-realtime-host PATH_TO_SHARED_OBJECT
#include "BenchSettings.h"
#include "ParameterTable.h"
#include "PluginPorts.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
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
            descriptor->run(plugin, block);
            frames += block;
        }
    }
    descriptor->run(plugin, 0);
    descriptor->connect_port(plugin, leftOutputPort, nullptr);
    descriptor->run(plugin, 256);

    if (descriptor->deactivate != nullptr) descriptor->deactivate(plugin);
    descriptor->cleanup(plugin);
    dlclose(library);
    std::printf("plugin-realtime-host: %llu frames through run(), no report\n",
                static_cast<unsigned long long>(frames));
    return 0;
}
