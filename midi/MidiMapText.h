#pragma once

#include "midi/MidiControlMap.h"

#include <string>
#include <string_view>
#include <vector>

// The MIDI map as a person reads and edits it: one line per setting, named as synth-render
// names it,
//
//   oscAmp1 cc 14                 controller 14 on every channel
//   oscAmp2 cc 20 channel 3       controller 20 on channel 3 only (channels 1 to 16)
//   oscFreq1 none                 no control
//
// with blank lines and lines starting with # passed over.

// All 34 settings in table order, under a comment that says how to edit the file.
std::string midiMapText(const MidiControlMap& map);

struct MidiMapReading {
    // The default map with every good line applied in order; a setting no good line names
    // keeps its default control.
    MidiControlMap map;
    // "FILE:LINE: what is wrong", one per bad line, in order.
    std::vector<std::string> problems;
};

// Reads the text of a map; `fileName` names it in the problems.
MidiMapReading readMidiMapText(std::string_view text, const std::string& fileName);
