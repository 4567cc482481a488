/*
 * Builds the Turtle texts of an LV2 bundle and a Markdown port table as strings, leaving it to the
 * caller to store them. Control ports come from parameterTable and controlPortRange, and a
 * control's port number is its place in that table; the audio, MIDI and play mode ports have index
 * constants of their own. A sound file becomes a PluginPreset in presetFromSoundFile, which checks
 * its name and values, and manifestTurtle and presetsTurtle then refer to it by the same URI. A
 * unit, version or preset that does not fit the metadata throws instead of yielding a wrong text.
 */
#include "tools/lv2/PluginMetadata.h"

#include "engine/VoiceRules.h"
#include "generated/SynthVersion.h"
#include "plugin/PluginPorts.h"
#include "sound/SoundFileReader.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>

namespace {
// Each of the three Turtle texts starts with this whole block, so the functions below can use any
// of these short names. A new vocabulary needs its line here first.
constexpr std::string_view prefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
    "\n";

// Written with uriRef, since doap:license points to a resource and not to a string.
constexpr std::string_view licence = "https://spdx.org/licenses/GPL-3.0-or-later";

// The pieces join into one line without breaks, as turtleString needs; it becomes the plugin's
// rdfs:comment.
constexpr std::string_view description =
    "The synthesizer's voice, played by MIDI notes or as a drone: four sine oscillators with "
    "their own amplitude, frequency, amplitude-modulation, frequency-modulation and envelope "
    "depths, shaped by a shared AM signal, a shared FM signal and a looping six-segment "
    "envelope. Raise Osc1 Amp to hear it. In notes mode (the default) each note plays the voice "
    "transposed from A4, up to 16 at once (a 17th takes the oldest), with velocity, the sustain "
    "pedal and pitch bend of 2 semitones, each event at its frame; at note-off a note fades over "
    "the release time Env Time6 gives. In drone mode the voice sounds continuously, sample for "
    "sample as the window and synth-render render it with the same settings. A control change "
    "takes effect at the start of the host's next block.";

// Explains the two modes on the play mode port, whose scale points have room for one word each.
constexpr std::string_view modeComment =
    "Drone: the voice sounds continuously, as in the window; Notes: MIDI notes play it, silent "
    "between notes";

// Puts the text between angle brackets without escaping, so callers must pass characters that may
// stand in a URI as they are.
std::string uriRef(std::string_view uri) {
    // Appended piece by piece: GCC 12 reports a false -Wrestrict overlap for "<" + a string.
    std::string ref = "<";
    ref += uri;
    ref += '>';
    return ref;
}

// A Turtle string literal.
std::string turtleString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // A quote would end the literal and a backslash would start an escape, so both get a
        // backslash in front. Line breaks pass through unchanged, and this short form of literal
        // cannot hold them, so texts must be a single line.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A decimal that reads back, through a double as lilv reads it, as exactly this float.
std::string decimal(float value) {
    // Fixed notation avoids an exponent, and the shortest fixed form of a finite float fits well
    // within 64 characters.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    std::string out(text, result.ptr);
    // Turtle reads digits without a point as an integer, so 440 is written as 440.0.
    if (out.find('.') == std::string::npos) out += ".0";
    // The shortest digits are chosen to read back as a float directly. Going through a double
    // rounds twice, so the result is checked here and a mismatch throws.
    if (static_cast<float>(std::strtod(out.c_str(), nullptr)) != value) {
        throw std::logic_error("no exact decimal for a port value: " + out);
    }
    return out;
}

// The table's cell for a range end or default, as the settings table writes numbers.
std::string plain(float value) {
    // With no format given, to_chars takes the shorter of fixed and scientific notation, and 440
    // stays 440. That suits a reader; Turtle values go through decimal instead.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
// Gives the inside of one port's brackets; pluginTurtle writes the brackets themselves. As index
// is both the table position and lv2:index, reordering parameterTable renumbers the plugin's
// ports.
std::string controlPort(std::size_t index) {
    const ParameterInfo& info = parameterTable[index];
    const ControlPortRange range = controlPortRange(index);
    std::string port = "        a lv2:InputPort, lv2:ControlPort ;\n";
    port += "        lv2:index ";
    port += std::to_string(index) + " ;\n";
    // LV2 hosts identify a port by its symbol, and presetsTurtle addresses it by the same table
    // name, while the label is only for display.
    port += "        lv2:symbol " + turtleString(info.name) + " ;\n";
    port += "        lv2:name " + turtleString(info.label) + " ;\n";
    port += "        lv2:default " + decimal(range.defaultValue) + " ;\n";
    port += "        lv2:minimum " + decimal(range.minimum) + " ;\n";
    port += "        lv2:maximum " + decimal(range.maximum) + " ;\n";
    // The label pairs the real start value with the frequency that baseFrequency gives for the
    // port's default. Its wording assumes a frequency control, so another kind of parameter with a
    // differing default would need its own text.
    if (range.defaultValue != startupValue(index)) {
        // The start value lies beyond the port's range; a scale point names its stand-in.
        port += "        lv2:scalePoint [ rdfs:label " +
                turtleString("start: sounds as " + plain(startupValue(index)) + " does, at " +
                             plain(baseFrequency(range.defaultValue)) + " Hz") +
                " ; rdf:value " + decimal(range.defaultValue) + " ] ;\n";
    }
    // Hz is the one unit with a mapping here. An empty unit leaves the line out, and any other
    // throws, so a new unit in the table has to be mapped before metadata can be written.
    if (info.unit == "Hz") {
        port += "        units:unit units:hz ;\n";
    } else if (!info.unit.empty()) {
        throw std::logic_error("no LV2 unit for " + std::string(info.unit));
    }
    if (!info.note.empty()) port += "        rdfs:comment " + turtleString(info.note) + " ;\n";
    return port;
}

// The version's numbers after the major one, which the plugin's URI carries: LV2's minor and
// micro versions.
std::pair<int, int> minorAndMicroVersion() {
    // Parts the version does not give stay 0: "1.2" yields minor 2 and micro 0.
    int parts[3] = {0, 0, 0};
    const char* at = synthVersion;
    const char* const end = at + std::char_traits<char>::length(synthVersion);
    for (int& part : parts) {
        // Each number must be followed by a dot or the end. "1.4.2" is read as 1, 4 and 2, while
        // "1.4-rc" throws at the '-'. A dot at the end also throws when fewer than three numbers
        // came before it, since the next part is then empty.
        const auto result = std::from_chars(at, end, part);
        if (result.ec != std::errc() || (result.ptr != end && *result.ptr != '.')) {
            throw std::logic_error(std::string("a version that is not numbers: ") + synthVersion);
        }
        if (result.ptr == end) break;
        at = result.ptr + 1;
    }
    return {parts[1], parts[2]};
}

// The lv2:control designation marks this as the input to which a host should send its events.
std::string midiInputPortTurtle() {
    std::string port = "        a lv2:InputPort, atom:AtomPort ;\n"
                       "        atom:bufferType atom:Sequence ;\n"
                       "        atom:supports midi:MidiEvent ;\n"
                       "        lv2:designation lv2:control ;\n        lv2:index ";
    port += std::to_string(midiInputPort) + " ;\n        lv2:symbol " +
            turtleString(midiInputSymbol) + " ;\n        lv2:name \"MIDI In\" ;\n";
    return port;
}

// Play mode has no entry in parameterTable, so its port is put together here. The drone value
// serves as minimum and the notes value as maximum and default, so droneModeValue must stay the
// lower one. The integer and enumeration properties limit a host to the two scale points.
std::string playModePortTurtle() {
    std::string port = "        a lv2:InputPort, lv2:ControlPort ;\n        lv2:index ";
    port += std::to_string(playModePort) + " ;\n        lv2:symbol " +
            turtleString(playModeSymbol) + " ;\n        lv2:name \"Play Mode\" ;\n";
    port += "        lv2:default " + decimal(notesModeValue) + " ;\n";
    port += "        lv2:minimum " + decimal(droneModeValue) + " ;\n";
    port += "        lv2:maximum " + decimal(notesModeValue) + " ;\n";
    port += "        lv2:portProperty lv2:integer, lv2:enumeration ;\n";
    port += "        lv2:scalePoint [ rdfs:label \"Drone\" ; rdf:value " +
            decimal(droneModeValue) + " ] , [ rdfs:label \"Notes\" ; rdf:value " +
            decimal(notesModeValue) + " ] ;\n";
    port += "        rdfs:comment " + turtleString(modeComment) + " ;\n";
    return port;
}

// Audio ports carry no range or default, so index, symbol and name are all that differs between
// left and right.
std::string audioPort(std::uint32_t index, std::string_view symbol, std::string_view name) {
    std::string port = "        a lv2:OutputPort, lv2:AudioPort ;\n        lv2:index ";
    port += std::to_string(index) + " ;\n        lv2:symbol " + turtleString(symbol) +
            " ;\n        lv2:name " + turtleString(name) + " ;\n";
    return port;
}

} // namespace

// Checks the name, loads the settings into a scratch SynthParams, then converts each field to its
// port value. Any failure throws, so a returned preset has every value filled in.
PluginPreset presetFromSoundFile(const std::string& path) {
    PluginPreset preset;
    // Only the last extension goes: "sounds/fm-bell.v2.txt" gives "fm-bell.v2", which the check
    // below accepts.
    preset.name = std::filesystem::path(path).stem().string();
    // presetUri and uriRef do not escape, so only characters that stand for themselves in a URI
    // may pass.
    if (preset.name.empty() ||
        preset.name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                      "0123456789-_.") != std::string::npos) {
        throw std::invalid_argument(path + ": a preset's name takes letters, digits, '-', '_' "
                                           "and '.' only");
    }
    SynthParams params;
    // The start values must come first: a control the file does not mention keeps its start value,
    // and of two settings for the same control the later one wins.
    applyStartupValues(params);
    for (const Setting& setting : readSoundFile(path)) {
        parameterField(params, setting.index).store(setting.value);
    }
    for (std::size_t i = 0; i < parameterCount; ++i) {
        // The range is that of the port, so the check looks at the converted value and not at the
        // one stored in params. Both ends of the range are allowed.
        preset.values[i] = controlPortValue(i, parameterField(params, i).load());
        const ControlPortRange range = controlPortRange(i);
        if (preset.values[i] < range.minimum || preset.values[i] > range.maximum) {
            throw std::invalid_argument(path + ": " + std::string(parameterTable[i].name) +
                                        " lies outside the plugin's range");
        }
    }
    return preset;
}

// The manifest and the presets' data file must name a preset by an identical URI, or a host could
// not join the two descriptions. "fm-bell" gives the plugin's URI followed by "/presets/fm-bell".
std::string presetUri(const std::string& name) {
    return std::string(pluginUri) + "/presets/" + name;
}

// Hosts read the manifest first to find out what a bundle holds, so it names each resource briefly
// and leaves the rest to the file given by rdfs:seeAlso.
std::string manifestTurtle(const std::vector<PluginPreset>& presets) {
    std::string text(prefixes);
    text += uriRef(pluginUri) + "\n    a lv2:Plugin, lv2:InstrumentPlugin ;\n    lv2:binary <" +
            std::string(pluginBinaryName) + ".so> ;\n    rdfs:seeAlso <" + pluginDataFile + "> .\n";
    for (const PluginPreset& preset : presets) {
        text += '\n';
        text += uriRef(presetUri(preset.name)) + "\n    a pset:Preset ;\n    lv2:appliesTo " +
                uriRef(pluginUri) + " ;\n    rdfs:seeAlso <" + presetsDataFile + "> .\n";
    }
    return text;
}

std::string pluginTurtle() {
    std::string text(prefixes);
    // A project as DOAP describes one, so that its maintainer is one.
    text += uriRef(pluginUri) + "\n    a lv2:Plugin, lv2:InstrumentPlugin, doap:Project ;\n";
    text += "    doap:name " + turtleString(synthWindowTitle) + " ;\n";
    text += "    doap:license " + uriRef(licence) + " ;\n";
    text += "    doap:maintainer [\n        a foaf:Person ;\n        foaf:name " +
            turtleString(synthMaintainerName) + " ;\n        foaf:mbox " +
            uriRef(std::string("mailto:") + synthMaintainerEmail) + "\n    ] ;\n";
    const auto [minor, micro] = minorAndMicroVersion();
    text += "    lv2:minorVersion " + std::to_string(minor) + " ;\n";
    text += "    lv2:microVersion " + std::to_string(micro) + " ;\n";
    text += "    rdfs:comment " + turtleString(description) + " ;\n";
    // Atom events carry their types as mapped integers, so the MIDI input needs a host that
    // provides urid:map.
    text += "    lv2:requiredFeature urid:map ;\n";
    text += "    lv2:optionalFeature lv2:hardRTCapable ;\n";
    // All ports form one list. Each "] , [" closes a port and opens the next, so the last port
    // must end with "] ." instead, which also ends the plugin's statement.
    text += "    lv2:port [\n";
    // LV2 wants port indices to run from 0 without gaps. The controls take 0 to parameterCount -
    // 1, so the four other ports must fill the four places after them.
    for (std::size_t i = 0; i < parameterCount; ++i) {
        text += controlPort(i) + "    ] , [\n";
    }
    text += audioPort(leftOutputPort, "left", "Left") + "    ] , [\n";
    text += audioPort(rightOutputPort, "right", "Right") + "    ] , [\n";
    text += midiInputPortTurtle() + "    ] , [\n";
    text += playModePortTurtle() + "    ] .\n";
    return text;
}

// Every preset sets every control, so nothing of the sound played before remains. Play mode is not
// among the values, so choosing a preset does not set it.
std::string presetsTurtle(const std::vector<PluginPreset>& presets) {
    std::string text(prefixes);
    for (const PluginPreset& preset : presets) {
        text += uriRef(presetUri(preset.name)) + "\n    a pset:Preset ;\n    lv2:appliesTo " +
                uriRef(pluginUri) + " ;\n    rdfs:label " + turtleString(preset.name) +
                " ;\n    lv2:port ";
        for (std::size_t i = 0; i < parameterCount; ++i) {
            // The comma separates list entries, so it goes before each one but the first.
            text += std::string(i == 0 ? "" : " , ") + "[\n        lv2:symbol " +
                    turtleString(parameterTable[i].name) + " ;\n        pset:value " +
                    decimal(preset.values[i]) + "\n    ]";
        }
        text += " .\n\n";
    }
    return text;
}

// Takes the controls from the same table and ranges as controlPort, so the two agree, and adds the
// remaining ports in the order pluginTurtle uses.
std::string portTableMarkdown() {
    std::string text = "| Port | Symbol | Name | Minimum | Maximum | Default | Unit |\n"
                       "|---|---|---|---|---|---|---|\n";
    for (std::size_t i = 0; i < parameterCount; ++i) {
        const ParameterInfo& info = parameterTable[i];
        const ControlPortRange range = controlPortRange(i);
        text += "| ";
        text += std::to_string(i) + " | `" + std::string(info.name) + "` | " +
                std::string(info.label) + " | " + plain(range.minimum) + " | " +
                plain(range.maximum) + " | " + plain(range.defaultValue) + " | " +
                (info.unit.empty() ? std::string("-") : std::string(info.unit)) + " |\n";
    }
    // std::tuple stores the literals as const char*, so both entries have one type although "left"
    // and "right" differ in length; the list needs that.
    for (const auto& [port, symbol, name] : {std::tuple{leftOutputPort, "left", "Left"},
                                             std::tuple{rightOutputPort, "right", "Right"}}) {
        text += "| ";
        text +=
            std::to_string(port) + " | `" + symbol + "` | " + name + " | audio output | | | |\n";
    }
    text += "| " + std::to_string(midiInputPort) + " | `" + std::string(midiInputSymbol) +
            "` | MIDI In | MIDI events (atom sequence) | | | |\n";
    // The range cells name the mode beside its number, as the table has no column for scale
    // points.
    text += "| " + std::to_string(playModePort) + " | `" + std::string(playModeSymbol) +
            "` | Play Mode | " + plain(droneModeValue) + " (drone) | " + plain(notesModeValue) +
            " (notes) | " + plain(notesModeValue) + " | - |\n";
    return text;
}
