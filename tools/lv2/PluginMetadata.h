#pragma once

#include "engine/ParameterTable.h"

#include <array>
#include <string>
#include <vector>

// The plugin's LV2 metadata, written at build time from the parameter table and the example
// sounds, so that the bundle describes exactly the ports and sounds the code has.

// A sound as an LV2 preset: a value for every control input.
struct PluginPreset {
    // The sound file's name without its folder and extension, e.g. "fm-bell".
    std::string name;
    std::array<float, parameterCount> values;
};

// The preset that sounds as synth-render --settings path does: the start values with the
// file's settings applied in order, each as the control value that sounds the same. Throws
// SoundFileError for a file that is no sound, std::invalid_argument for a name that cannot be
// part of a URI.
PluginPreset presetFromSoundFile(const std::string& path);

// The URI of a preset of the plugin.
std::string presetUri(const std::string& name);

// manifest.ttl: the plugin, its shared object and data file, and its presets.
std::string manifestTurtle(const std::vector<PluginPreset>& presets);
// The plugin's own data file: class, licence, description and ports.
std::string pluginTurtle();
// The presets' data file.
std::string presetsTurtle(const std::vector<PluginPreset>& presets);

// The README's table of the control inputs, between its markers.
std::string portTableMarkdown();

// The data files' names inside the bundle.
inline constexpr const char* pluginDataFile = "brenlow-synth.ttl";
inline constexpr const char* presetsDataFile = "presets.ttl";
