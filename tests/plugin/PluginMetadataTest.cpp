// The bundle's metadata and the README describe the ports the parameter table has.
#include "engine/VoiceRules.h"
#include "generated/SynthVersion.h"
#include "plugin/PluginPorts.h"
#include "tests/plugin/LilvHost.h"
#include "tools/lv2/PluginMetadata.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The README's table is the generated one: regenerate it with
// make-lv2-metadata --ports-markdown after changing the parameter table or the port ranges.
TEST(PluginMetadata, ReadmeCarriesTheGeneratedPortTable) {
    const std::filesystem::path readme = std::filesystem::path(SYNTH_SOURCE_DIR) / "README.md";
    std::ifstream in(readme);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(text.empty()) << readme;
    const std::string begin = "<!-- port-table:begin -->\n";
    const std::string end = "<!-- port-table:end -->";
    const std::size_t heading = text.find("\n## In a DAW\n");
    const std::size_t first = text.find(begin);
    const std::size_t last = text.find(end);
    ASSERT_NE(heading, std::string::npos);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(heading, first);
    EXPECT_GT(text.find("\n## ", heading + 1), last);
    ASSERT_LT(first, last);
    EXPECT_EQ(text.substr(first + begin.size(), last - first - begin.size()), portTableMarkdown());
}

// Every port's default lies in its range and is the setting's start value, but for the voice
// frequencies (below).
TEST(PluginMetadata, DefaultsLieInRangeAndAreTheStartValues) {
    for (std::size_t i = 0; i < parameterCount; ++i) {
        SCOPED_TRACE(parameterTable[i].name);
        const ControlPortRange range = controlPortRange(i);
        EXPECT_LE(range.minimum, range.defaultValue);
        EXPECT_LE(range.defaultValue, range.maximum);
        if (parameterTable[i].name.starts_with("oscFreq")) continue;
        EXPECT_EQ(range.minimum, parameterTable[i].minimum);
        EXPECT_EQ(range.maximum, parameterTable[i].maximum);
        EXPECT_EQ(range.defaultValue, startupValue(i));
    }
}

// The voice frequencies keep a host's slider usable: 0 to 1000 Hz, the sounding range, fill
// all but one window step of it, and the port starts at its top, 1010, which sounds as the
// start value 50000 does: at 220 Hz, with the frequency-modulation scale of settings of 10 and
// above. The expected values are written out, not computed by the functions under test.
TEST(PluginMetadata, VoiceFrequencyRangeIsTheSoundingOneAndOneStep) {
    for (const char* name : {"oscFreq1", "oscFreq2", "oscFreq3", "oscFreq4"}) {
        SCOPED_TRACE(name);
        const std::size_t index = *parameterIndex(name);
        const ControlPortRange range = controlPortRange(index);
        EXPECT_EQ(range.minimum, 0.0f);
        EXPECT_EQ(range.maximum, 1010.0f);
        EXPECT_EQ(range.defaultValue, 1010.0f);
        EXPECT_EQ(startupValue(index), 50000.0f);
        // A value from a file above the range sounds as the top does.
        EXPECT_EQ(controlPortValue(index, 50000.0f), 1010.0f);
        EXPECT_EQ(controlPortValue(index, 1010.5f), 1010.0f);
        EXPECT_EQ(controlPortValue(index, 440.0f), 440.0f);
    }
    EXPECT_EQ(controlPortValue(*parameterIndex("amOscFreq1"), 252.0f), 252.0f);
    EXPECT_EQ(baseFrequency(1010.0f), 220.0f);
    EXPECT_EQ(baseFrequency(50000.0f), 220.0f);
    SynthParams atTheTop;
    SynthParams atStart;
    for (int i = 0; i < 4; ++i) {
        atTheTop.oscFreq[i].store(1010.0f);
        atStart.oscFreq[i].store(50000.0f);
    }
    EXPECT_EQ(fmScale(atTheTop), 10.0f);
    EXPECT_EQ(fmScale(atStart), 10.0f);
}

namespace {
std::vector<std::string> versionParts() {
    std::vector<std::string> parts;
    std::string part;
    for (const char* c = synthVersion;; ++c) {
        if (*c == '.' || *c == '\0') {
            parts.push_back(part);
            part.clear();
            if (*c == '\0') break;
        } else {
            part += *c;
        }
    }
    return parts;
}

// A node's integer, or -1 where there is none.
int integerValue(const LilvPlugin* plugin, LilvWorld* world, const char* predicate) {
    LilvNode* uri = lilv_new_uri(world, predicate);
    LilvNodes* values = lilv_plugin_get_value(plugin, uri);
    lilv_node_free(uri);
    int value = -1;
    if (values != nullptr && lilv_nodes_size(values) == 1) {
        value = lilv_node_as_int(lilv_nodes_get(values, lilv_nodes_begin(values)));
    }
    lilv_nodes_free(values);
    return value;
}
} // namespace

// As a host reads the bundle: a MIDI input of MIDI events (so that hosts list it as an
// instrument whatever class vocabulary they have), the mode input, the version after the
// URI's major one (hosts prefer the newer of two bundles by it) and a maintainer with an
// e-mail address.
TEST(PluginMetadata, HostsSeeAMidiInputTheVersionAndTheMaintainer) {
    LilvHost host;
    const LilvPlugin* plugin = host.plugin();
    ASSERT_NE(plugin, nullptr);
    LilvWorld* world = host.world();

    const LilvPort* midiPort = lilv_plugin_get_port_by_index(plugin, midiInputPort);
    ASSERT_NE(midiPort, nullptr);
    LilvNode* atomPort = lilv_new_uri(world, LV2_ATOM__AtomPort);
    LilvNode* inputPort = lilv_new_uri(world, LV2_CORE__InputPort);
    LilvNode* midiEvent = lilv_new_uri(world, LV2_MIDI__MidiEvent);
    EXPECT_TRUE(lilv_port_is_a(plugin, midiPort, atomPort));
    EXPECT_TRUE(lilv_port_is_a(plugin, midiPort, inputPort));
    EXPECT_TRUE(lilv_port_supports_event(plugin, midiPort, midiEvent));
    EXPECT_EQ(lilv_plugin_get_num_ports_of_class(plugin, atomPort, nullptr), 1u);
    EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, midiPort)),
                 std::string(midiInputSymbol).c_str());
    lilv_node_free(atomPort);
    lilv_node_free(inputPort);
    lilv_node_free(midiEvent);

    const LilvPort* modePort = lilv_plugin_get_port_by_index(plugin, playModePort);
    ASSERT_NE(modePort, nullptr);
    EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, modePort)),
                 std::string(playModeSymbol).c_str());
    std::vector<float> defaults(lilv_plugin_get_num_ports(plugin));
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    EXPECT_EQ(defaults[playModePort], notesModeValue);
    EXPECT_EQ(lilv_plugin_get_num_ports(plugin), pluginPortCount);

    const auto parts = versionParts();
    ASSERT_GE(parts.size(), 2u);
    EXPECT_EQ(std::to_string(integerValue(plugin, world, LV2_CORE__minorVersion)), parts[1]);
    EXPECT_EQ(std::to_string(integerValue(plugin, world, LV2_CORE__microVersion)),
              parts.size() > 2 ? parts[2] : "0");

    LilvNode* name = lilv_plugin_get_author_name(plugin);
    LilvNode* email = lilv_plugin_get_author_email(plugin);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(email, nullptr);
    EXPECT_STREQ(lilv_node_as_string(name), synthMaintainerName);
    EXPECT_EQ(std::string(lilv_node_as_uri(email)), std::string("mailto:") + synthMaintainerEmail);
    lilv_node_free(name);
    lilv_node_free(email);
}
