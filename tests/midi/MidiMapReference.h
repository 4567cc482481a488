#pragma once

#include <string>

// The default MIDI map in Markdown, as the README carries it: one row per setting in table
// order with its controller, its synth-render name and its slider's label.
std::string defaultMidiMapMarkdown();
