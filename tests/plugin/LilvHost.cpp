/*
 * Plays the part of an LV2 host so that tests can drive the plugin through lilv and compare it
 * with the command-line renderer. A LilvHost loads the bundles and lends its plugin, URID map and
 * feature list to each HostedInstance, which must therefore be destroyed before it. An instance
 * connects its ports once to its own memory; setting a control or restoring a state writes there,
 * and the next run hears it. The free functions at the end turn control values into renderer
 * arguments and read back its samples.
 */
#include "tests/plugin/LilvHost.h"

#include "bench/BenchSettings.h"
#include "plugin/PluginPorts.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/presets/presets.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

std::string LilvHost::bundleUnderTest() {
    const char* chosen = std::getenv("SYNTH_TEST_LV2_BUNDLE");
    // A variable that is set but empty counts as unset.
    return chosen != nullptr && *chosen != '\0' ? chosen : SYNTH_STAGED_LV2_BUNDLE;
}

// A bundle at /a/synth.lv2 gives /a:/usr/lib/lv2. The path must not end in a slash, as parent_path
// would then strip just the slash and name the bundle itself.
std::string LilvHost::lv2Path() {
    // The system's folder holds LV2's core bundle, which names the plugin classes.
    return std::filesystem::path(bundleUnderTest()).parent_path().string() + ":/usr/lib/lv2";
}

LilvHost::LilvHost() {
    // Must come before the world loads, and replaces any LV2_PATH the process already had.
    setenv("LV2_PATH", lv2Path().c_str(), 1);
    lilvWorld = lilv_world_new();
    // Reads LV2_PATH as every lilv host does.
    lilv_world_load_all(lilvWorld);
    LilvNode* uri = lilv_new_uri(lilvWorld, std::string(pluginUri).c_str());
    // The plugin belongs to the world, so it is not freed on its own and is valid until
    // lilv_world_free.
    ours = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(lilvWorld), uri);
    lilv_node_free(uri);
    if (ours != nullptr) {
        ourBundlePath = lilv_node_get_path(lilv_plugin_get_bundle_uri(ours), nullptr);
    }
}

const char* LilvHost::bundlePath() const {
    return ourBundlePath;
}

LilvHost::~LilvHost() {
    lilv_free(ourBundlePath);
    lilv_world_free(lilvWorld);
}

LV2_URID LilvHost::urid(const char* uri) {
    return mapUri(this, uri);
}

// A URID is the URI's position in the list plus one, since 0 is reserved in LV2 for no URID. The
// first URI asked for gets 1, a second one 2, and asking for the first again finds 1. Entries are
// not removed or reordered, so a number keeps its meaning for the host's lifetime.
LV2_URID LilvHost::mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    auto& uris = static_cast<LilvHost*>(handle)->uris;
    for (std::size_t i = 0; i < uris.size(); ++i) {
        if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    }
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

const char* LilvHost::unmapUrid(LV2_URID_Unmap_Handle handle, LV2_URID urid) {
    const auto& uris = static_cast<LilvHost*>(handle)->uris;
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

std::vector<std::string> LilvHost::presetUris() const {
    std::vector<std::string> found;
    if (ours == nullptr) return found;
    LilvNode* presetClass = lilv_new_uri(lilvWorld, LV2_PRESETS__Preset);
    LilvNodes* presets = lilv_plugin_get_related(ours, presetClass);
    LILV_FOREACH(nodes, i, presets) {
        // Copies the text, because the node that owns it goes with the collection below.
        found.emplace_back(lilv_node_as_uri(lilv_nodes_get(presets, i)));
    }
    lilv_nodes_free(presets);
    lilv_node_free(presetClass);
    return found;
}

HostedInstance::HostedInstance(LilvHost& host, double rate, std::optional<PlayMode> mode,
                               std::uint32_t maxBlock)
    : host(host), left(maxBlock), right(maxBlock) {
    const LilvPlugin* plugin = host.plugin();
    if (plugin == nullptr) return;
    // Sized by all ports, not just the controls, because lilv fills one entry per port.
    std::vector<float> defaults(lilv_plugin_get_num_ports(plugin));
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    for (std::size_t i = 0; i < parameterCount; ++i)
        controlValues[i] = defaults[i];
    modeValue = defaults[playModePort];
    if (mode) modeValue = *mode == PlayMode::drone ? droneModeValue : notesModeValue;
    lilvInstance = lilv_plugin_instantiate(plugin, rate, host.features());
    // The control values are already filled in here, but run() must not be called without an
    // instance.
    if (lilvInstance == nullptr) return;
    for (std::uint32_t i = 0; i < parameterCount; ++i)
        lilv_instance_connect_port(lilvInstance, i, &controlValues[i]);
    // The plugin keeps these addresses, so the buffers must not be resized after this.
    lilv_instance_connect_port(lilvInstance, leftOutputPort, left.data());
    lilv_instance_connect_port(lilvInstance, rightOutputPort, right.data());
    lilv_instance_connect_port(lilvInstance, playModePort, &modeValue);
    lilv_instance_connect_port(lilvInstance, midiInputPort, midiBuffer.data());
    lilv_instance_activate(lilvInstance);
}

HostedInstance::~HostedInstance() {
    if (lilvInstance != nullptr) {
        lilv_instance_deactivate(lilvInstance);
        lilv_instance_free(lilvInstance);
    }
}

// Stores the value as given, without holding it to the port's range.
bool HostedInstance::set(const std::string& symbol, float value) {
    if (symbol == playModeSymbol) {
        modeValue = value;
        return true;
    }
    const auto index = parameterIndex(symbol);
    if (!index) return false;
    controlValues[*index] = value;
    return true;
}

void HostedInstance::run(std::uint32_t frames, std::vector<float>& out,
                         const std::vector<TimedMidiMessage>& events) {
    if (frames > left.size()) throw std::logic_error("block longer than the host's buffers");
    // The block's events as a host writes them: a sequence in frames, each event padded to
    // 64 bits.
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(midiBuffer.data());
    sequence->atom.type = host.urid(LV2_ATOM__Sequence);
    // An atom's size leaves out its own 8-byte header, so an empty sequence has size 8, the body's
    // unit and pad.
    sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
    sequence->body.unit = 0;
    sequence->body.pad = 0;
    const LV2_URID midiEvent = host.urid(LV2_MIDI__MidiEvent);
    for (const TimedMidiMessage& message : events) {
        const std::uint32_t used = sizeof(LV2_Atom) + sequence->atom.size;
        // A 3-byte message takes 24 bytes: 16 of event header and 3 padded to 8. The first event
        // starts at byte 16, the next at 40, and the 65536-byte buffer holds 2730 of them.
        const std::uint32_t size = sizeof(LV2_Atom_Event) + lv2_atom_pad_size(message.size);
        if (used + size > midiBuffer.size() * sizeof(std::uint64_t)) {
            throw std::logic_error("more events than the host's MIDI buffer holds");
        }
        auto* event = reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<char*>(sequence) + used);
        // Events are written in the order given, without sorting, so the caller passes them by
        // ascending frame.
        event->time.frames = message.frame;
        event->body.type = midiEvent;
        // The unpadded length; the padding counts in the sequence's size alone.
        event->body.size = message.size;
        std::memcpy(event + 1, message.bytes, message.size);
        sequence->atom.size += size;
    }
    lilv_instance_run(lilvInstance, frames);
    // Appends without clearing, so successive calls build up one continuous recording.
    for (std::uint32_t i = 0; i < frames; ++i) {
        out.push_back(left[i]);
        out.push_back(right[i]);
    }
}

void HostedInstance::setPortValue(const char* symbol, void* self, const void* value,
                                  std::uint32_t size, std::uint32_t type) {
    auto* instance = static_cast<HostedInstance*>(self);
    // Type and size are checked first, so that the value is read as a float only when it is one.
    // The callback cannot return a failure, so it leaves a flag for restore() and the remaining
    // ports are still set.
    if (type != instance->host.urid(LV2_ATOM__Float) || size != sizeof(float) ||
        !instance->set(symbol, *static_cast<const float*>(value))) {
        instance->restoreFaultless = false;
    }
}

const void* HostedInstance::portValue(const char* symbol, void* self, std::uint32_t* size,
                                      std::uint32_t* type) {
    auto* instance = static_cast<HostedInstance*>(self);
    if (symbol == playModeSymbol) {
        *size = sizeof(float);
        *type = instance->host.urid(LV2_ATOM__Float);
        // Points at the live value, not a copy.
        return &instance->modeValue;
    }
    const auto index = parameterIndex(symbol);
    if (!index) {
        *size = 0;
        *type = 0;
        return nullptr;
    }
    *size = sizeof(float);
    *type = instance->host.urid(LV2_ATOM__Float);
    return &instance->controlValues[*index];
}

bool HostedInstance::restore(const LilvState* state) {
    // lilv calls setPortValue during the restore, so the flag is reset before it and read after
    // it.
    restoreFaultless = true;
    lilv_state_restore(state, lilvInstance, setPortValue, this, 0, host.features());
    return restoreFaultless;
}

LilvState* HostedInstance::save() {
    // The four null directories mean that no files are saved with the state. The caller frees the
    // result with lilv_state_free.
    return lilv_state_new_from_instance(host.plugin(), lilvInstance, host.map(), nullptr, nullptr,
                                        nullptr, nullptr, portValue, this, 0, host.features());
}

std::string shortestDecimal(float value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the end comes from its result. 0.1f gives 0.1, not
    // the longer expansion of the stored float.
    return std::string(text, result.ptr);
}

std::array<float, parameterCount> richControlValues() {
    SynthParams params;
    applyBenchSetting(params, BenchSetting::rich);
    // Settings that the rich setting leaves alone keep the start values of a fresh SynthParams.
    std::array<float, parameterCount> values{};
    for (std::size_t i = 0; i < parameterCount; ++i)
        values[i] = parameterField(params, i).load();
    return values;
}

std::vector<std::string> settingArguments(const std::array<float, parameterCount>& values) {
    std::vector<std::string> args;
    for (std::size_t i = 0; i < parameterCount; ++i) {
        // A value of 440 for oscFreq1 becomes oscFreq1=440.
        args.push_back(std::string(parameterTable[i].name) + "=" + shortestDecimal(values[i]));
    }
    return args;
}

std::vector<float> synthRender(const std::vector<std::string>& args) {
    // Every argument is a plain word or a path without quotes, so single quotes suffice.
    std::string command = "'" SYNTH_RENDER_PATH "' --quiet -o -";
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::vector<float> samples;
    float chunk[4096];
    std::size_t got = 0;
    // Reads until the renderer closes its output; fread counts whole floats, so a trailing
    // fragment is dropped.
    while ((got = std::fread(chunk, sizeof(float), 4096, pipe)) > 0)
        samples.insert(samples.end(), chunk, chunk + got);
    // A non-zero exit discards what was read, so a partial rendering is not taken for a complete
    // one.
    if (pclose(pipe) != 0) return {};
    return samples;
}
